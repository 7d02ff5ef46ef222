/*
 * Keeps the state that a chart page has whatever its kind: the nearest boundary, the school
 * choices, the unsaved flag and the outcome of the reading. A chart input signal runs the boundary
 * search, which asks the derived class for the chart's time, stores the boundary with the clock
 * time across it, and signals only when the result differs. The chip, its title and the comparison
 * grid then read those two stored values. Outcome edits change a copy and pass through one replace
 * step, which refreshes the unsaved flag by comparing the outcome with the one last loaded or
 * stored.
 */
#include "viewmodels/chart_session.h"

#include <algorithm>
#include <stdexcept>

#include "core/calendar/chinese_calendar.h"
#include "core/time/clock_zone.h"
#include "providers/app_root.h"
#include "providers/school_settings.h"
#include "store/model/record_limits.h"
#include "support/qt_text.h"

namespace {
/// An empty note is no note: a cleared field and one never typed are the same outcome.
tarnel::store::Outcome plain(tarnel::store::Outcome outcome) {
    if (outcome.note && outcome.note->empty()) outcome.note.reset();
    // Only the day counts, so rebuilding from the date fields keeps a differing time of day from
    // looking like an edit.
    if (outcome.settledOn) {
        const tarnel::CivilDateTime& d = *outcome.settledOn;
        outcome.settledOn = tarnel::CivilDateTime{d.year, d.month, d.day};
    }
    return outcome;
}
}  // namespace

ChartSession::ChartSession(tarnel::ChartKind kind, QObject* parent) : QObject(parent), kind_(kind) {
    // Every step (a moment, a zone, other choices) may bring the chart near a
    // boundary or away from one.
    connect(this, &ChartSession::chartInputChanged, this, &ChartSession::updateBoundary);
}

// Both sources read the settings anew at each call, so a change needs only a signal, not a new
// source. They hold a bare pointer, so the settings object must live as long as the session may
// call them. Nothing is announced here: the chip stays as it was until updateBoundary() runs.
void ChartSession::followSchoolSettings() {
    SchoolSettings* settings = AppRoot::get().schoolSettings();
    schoolSource_ = [settings] { return settings->school(); };
    connect(settings, &SchoolSettings::choicesChanged, this, &ChartSession::newChartSchoolChanged);
    limitsSource_ = [settings] { return BoundaryLimits{settings->boundaryMinutes(), settings->shortBoundaryMinutes()}; };
    connect(settings, &SchoolSettings::boundaryLimitsChanged, this, &ChartSession::updateBoundary);
}

void ChartSession::setLimitsSource(LimitsSource source) {
    limitsSource_ = std::move(source);
    updateBoundary();
}

QString ChartSession::zone() const {
    const auto time = chartTime();
    return time ? QString::fromStdString(time->zone) : QString::fromLatin1(tarnel::zone::kFixedUtc8.data());
}

// Empty when the chart has no clock time; a zone that cannot be resolved gives a message instead
// of an exception.
QString ChartSession::zoneNote() const {
    const auto time = chartTime();
    if (!time) return {};
    try {
        return QString::fromStdString(tarnel::zone::zoneNote(tarnel::zone::toStandardTime(time->clock, time->zone)));
    } catch (const tarnel::zone::ZoneError&) {
        // A zone this system's database lacks (a record from another computer).
        return QStringLiteral("时区“") + QString::fromStdString(time->zone) + QStringLiteral("”本机没有，按钟面时间排盘");
    }
}

bool ChartSession::setZone(const QString& zone) {
    const std::string name = zone.toStdString();
    if (!tarnel::zone::isKnownZone(name)) return false;
    applyZone(name);
    return true;
}

void ChartSession::useFixedZone() { applyZone(std::string(tarnel::zone::kFixedUtc8)); }

// Calls the pure virtual chartTime(), so it cannot run from this base class's constructor. Both
// results start empty, so a chart with no time or an unknown hour clears an earlier chip.
void ChartSession::updateBoundary() {
    std::optional<tarnel::boundary::Boundary> found;
    std::optional<tarnel::CivilDateTime> across;
    const auto time = chartTime();
    if (time && time->hourKnown) {
        const BoundaryLimits limits = limitsSource_ ? limitsSource_() : BoundaryLimits{};
        try {
            // Around the moment the chart is drawn for: with true solar time the
            // corrected one (already on the UTC+8 scale), else the clock in its zone.
            const bool solar = time->solar.has_value();
            const std::string zone = solar ? std::string(tarnel::zone::kFixedUtc8) : time->zone;
            // One search covers the wider of the two limits; with 30 and 10 minutes it looks 30
            // minutes around. nearestBoundary() then gets both limits to choose by.
            const auto all = tarnel::boundary::chartBoundaries(
                kind_, solar ? *time->solar : time->clock, zone, std::max(limits.minutes, limits.shortMinutes),
                tarnel::calendar::ChineseCalendar::instance(), school());
            if (const auto* nearest = tarnel::boundary::nearestBoundary(all, limits.minutes, limits.shortMinutes)) {
                found = *nearest;
                // The same distance on the entered clock: the standard time moved
                // across, read back on the zone's clock.
                const auto standard = tarnel::zone::toStandardTime(time->clock, time->zone).standard;
                // The shift is made on the standard time because zone clocks can skip or repeat an
                // hour; adding seconds to the entered clock directly could land on the wrong
                // moment.
                across = tarnel::zone::fromStandardTime(
                    standard.addSeconds(tarnel::boundary::secondsAcross(*nearest)), time->zone);
                // The chip shows the boundary on the entered clock too (for a
                // chart by true solar time it was found on the Sun's scale).
                found->clock = tarnel::zone::fromStandardTime(standard.addSeconds(nearest->offsetSeconds), time->zone);
            }
        } catch (const std::exception&) {
            // At the calendar's last years the window reaches past them, or the
            // zone is unknown here: no chip.
        }
    }
    // Must be worked out before the members are overwritten. The clock across is compared too, so
    // a chart moved to another day at the same distance from a boundary of the same name still
    // signals.
    const bool same = found.has_value() == boundary_.has_value() && acrossClock_ == across &&
                      (!found || (found->name == boundary_->name && found->offsetSeconds == boundary_->offsetSeconds));
    boundary_ = std::move(found);
    acrossClock_ = across;
    if (!same) emit boundaryChanged();
}

QString ChartSession::boundaryChip() const {
    if (!boundary_) return {};
    // The boundary has already been chosen by the settings' limits, so a whole day (1440 minutes)
    // is passed for both here to keep it from being filtered again.
    return QString::fromStdString(tarnel::boundary::boundaryChip({*boundary_}, 24 * 60, 24 * 60));
}

QString ChartSession::acrossTitle() const {
    if (!boundary_ || !acrossClock_) return {};
    return QString::fromStdString(tarnel::boundary::shortName(*boundary_)) +
           (boundary_->offsetSeconds > 0 ? QStringLiteral("后 ") : QStringLiteral("前 ")) +
           QString::fromStdString(acrossClock_->toString());
}

tarnel::school::ChartGrid ChartSession::gridAcross() const {
    if (!acrossClock_) throw std::logic_error("no boundary near the chart");
    return gridAt(school(), *acrossClock_);
}

ChartSession::~ChartSession() = default;

tarnel::CivilDateTime ChartSession::now() const { return clock_ ? clock_() : tarnel::localNow(); }

void ChartSession::setClock(Clock clock) { clock_ = std::move(clock); }

// Worked out at each call, never cached, so a new chart sees the source's present choices.
tarnel::school::School ChartSession::school() const {
    return tarnel::school::chartSchool(stored(), storedSchoolText(),
                                       schoolSource_ ? schoolSource_() : tarnel::school::School{}, kind_);
}

void ChartSession::setSchoolSource(SchoolSource source) {
    schoolSource_ = std::move(source);
    newChartSchoolChanged();
}

// A stored chart keeps its own choices, so it returns without a signal and is not drawn again.
void ChartSession::newChartSchoolChanged() {
    if (stored()) return;
    emit schoolChanged();
    emit chartInputChanged();
}

void ChartSession::setOpened(bool opened) {
    if (opened == opened_) return;
    opened_ = opened;
    emit openedChanged();
}

void ChartSession::updateUnsaved() {
    // Both sides are normalised first: a note typed and then cleared on a record without one
    // compares equal and leaves nothing unsaved.
    const bool now = hasUnsavedWork() || plain(outcome_) != plain(storedOutcome_);
    if (now == unsaved_) return;
    unsaved_ = now;
    emit unsavedChanged();
}

QVariant ChartSession::recordId() const {
    const auto id = openedId();
    return id ? QVariant::fromValue(static_cast<qint64>(*id)) : QVariant();
}

// A value that does not convert to a whole number is ignored, and so is a failed open(): the
// session stays as it was.
void ChartSession::setRecordId(const QVariant& id) {
    if (!id.isValid() || id.isNull()) return;
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    if (ok) open(value);
}

// ---- outcome ----------------------------------------------------------------

QStringList ChartSession::verdicts() {
    QStringList list;
    for (const char* v : tarnel::store::kVerdicts) list.append(QString::fromUtf8(v));
    return list;
}

QString ChartSession::verdict() const { return QString::fromStdString(outcome_.verdict); }

// Gives -1 when the record's verdict is not in the list.
int ChartSession::verdictIndex() const { return static_cast<int>(verdicts().indexOf(verdict())); }

QString ChartSession::settledText() const {
    return outcome_.settledOn ? QString::fromStdString(outcome_.settledOn->toDateString()) : QString();
}

tarnel::CivilDateTime ChartSession::settledOrToday() const {
    if (outcome_.settledOn) return *outcome_.settledOn;
    const tarnel::CivilDateTime t = now();
    return {t.year, t.month, t.day};
}

QString ChartSession::today() const {
    const tarnel::CivilDateTime t = now();
    return QString::fromStdString(tarnel::CivilDateTime{t.year, t.month, t.day}.toDateString());
}

QString ChartSession::outcomeNote() const { return tarnel::app::qs(outcome_.note); }

QString ChartSession::outcomeCheck() const {
    const auto problem = tarnel::store::outcomeProblem(outcome_);
    return problem ? QString::fromStdString(*problem) : QString();
}

// The day is adjusted on the copy before it is put in place, so listeners never see a verdict with
// a day that does not fit it. Going from one settled verdict to another keeps the day already set.
bool ChartSession::setVerdict(const QString& verdict) {
    const std::string text = verdict.toStdString();
    if (!tarnel::store::isVerdict(text)) return false;
    tarnel::store::Outcome next = outcome_;
    next.verdict = text;
    if (!next.settled()) {
        next.settledOn.reset();  // an unsettled reading has no settled day
    } else if (!next.settledOn) {
        const tarnel::CivilDateTime t = now();
        next.settledOn = tarnel::CivilDateTime{t.year, t.month, t.day};
    }
    replaceOutcome(std::move(next));
    return true;
}

bool ChartSession::setVerdictAt(int index) {
    const QStringList list = verdicts();
    if (index < 0 || index >= list.size()) return false;
    return setVerdict(list[index]);
}

bool ChartSession::pickSettledDate(int year, int month, int day) {
    if (!outcome_.settled()) return false;
    const tarnel::CivilDateTime picked{year, month, day};
    if (!picked.isValid()) return false;
    const tarnel::CivilDateTime t = now();
    // Today is cut to its date before comparing, so today itself is accepted and tomorrow is
    // refused.
    if (tarnel::CivilDateTime{t.year, t.month, t.day} < picked) return false;
    tarnel::store::Outcome next = outcome_;
    next.settledOn = picked;
    replaceOutcome(std::move(next));
    return true;
}

void ChartSession::setOutcomeNote(const QString& note) {
    tarnel::store::Outcome next = outcome_;
    if (note.isEmpty())
        next.note.reset();
    else
        next.note = note.toStdString();
    replaceOutcome(std::move(next));
}

// The new value is in place before the signal, so slots that read the getters see it. An equal
// outcome sends nothing.
void ChartSession::replaceOutcome(tarnel::store::Outcome next) {
    if (next == outcome_) return;
    outcome_ = std::move(next);
    emit outcomeChanged();
    updateUnsaved();
}

// The baseline is replaced even when the shown outcome already matches. The unsaved flag is not
// refreshed here; that takes a later updateUnsaved().
void ChartSession::takeOutcome(const tarnel::store::Outcome& stored) {
    storedOutcome_ = stored;
    if (outcome_ != stored) {
        outcome_ = stored;
        emit outcomeChanged();
    }
}

// Moves only the baseline; unsaved() keeps its old answer until updateUnsaved() runs. Call it only
// after the write succeeded, or a lost edit would count as stored.
void ChartSession::outcomeStored() { storedOutcome_ = outcome_; }
