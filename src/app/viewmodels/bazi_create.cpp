#include "bazi_create.h"

#include <QLocale>
#include <cmath>
#include <random>

#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/common/random_date.h"
#include "core/time/chart_boundaries.h"
#include "store/model/record_limits.h"
#include "providers/app_root.h"
#include "providers/bazi_list.h"
#include "support/qt_text.h"

using tarnel::CivilDateTime;
using tarnel::app::qs;
using tarnel::store::Bazi;

namespace {

const tarnel::calendar::ChineseCalendar& calendar() { return tarnel::calendar::ChineseCalendar::instance(); }

}  // namespace

BaziCreate::BaziCreate(QObject* parent) : BaziCreate(Clock(), parent) {
    followSchoolSettings();
    setList(AppRoot::get().baziList());
}

BaziCreate::BaziCreate(Clock now, QObject* parent)
    : ChartSessionOf(tarnel::ChartKind::bazi, parent),
      record_(Bazi(tarnel::store::nowInstant()).withZone(std::string(tarnel::zone::kBeijing))) {
    setClock(std::move(now));
    connect(this, &ChartSession::chartInputChanged, this, &BaziCreate::updateUncertainCharts);
    updateBoundary();
}

CivilDateTime BaziCreate::birthMoment() const { return record_.date().value_or(now()); }

QString BaziCreate::name() const { return qs(record_.name()); }

QString BaziCreate::dateText() const {
    if (record_.hourUnknown())
        return QString::fromStdString(birthMoment().toDateString() + " " + std::string(tarnel::bazi::kHourUnknown));
    return QString::fromStdString(birthMoment().toMinuteString());
}

QString BaziCreate::lunarText() const {
    const CivilDateTime moment = birthMoment();
    try {
        const auto lunar = calendar().lunarDate(moment);
        return QString::fromStdString(tarnel::calendar::lunarDateText(lunar) + " " + moment.toTimeString());
    } catch (const tarnel::calendar::CalendarError&) {
        // A moment outside the calendar's years (only an imported record can
        // carry one) has no lunar form.
        return {};
    }
}

QString BaziCreate::region() const { return qs(record_.region()); }

QString BaziCreate::longitudeText() const {
    if (!record_.longitude()) return {};
    return QString::number(*record_.longitude(), 'g', QLocale::FloatingPointShortest);
}

QString BaziCreate::summary() const { return qs(record_.summary()); }

QStringList BaziCreate::tags() const { return tarnel::app::tagList(record_.tags()); }

QString BaziCreate::siZhu() const { return qs(record_.siZhu()); }

bool BaziCreate::stored() const { return record_.id() != tarnel::store::kAutoIncrement; }

tarnel::school::ChartGrid BaziCreate::grid(const tarnel::school::School& choices) const {
    const tarnel::bazi::BirthInput input = tarnel::app::birthInputOf(record_);
    const CivilDateTime moment = now();
    return tarnel::school::gridOf(tarnel::bazi::buildBaziChart(input, moment, moment.year, calendar(), choices));
}

tarnel::school::ChartGrid BaziCreate::gridAt(const tarnel::school::School& choices, const CivilDateTime& clock) const {
    const tarnel::bazi::BirthInput input = tarnel::app::birthInputOf(record_.withDate(clock));
    const CivilDateTime moment = now();
    return tarnel::school::gridOf(tarnel::bazi::buildBaziChart(input, moment, moment.year, calendar(), choices));
}

std::optional<ChartSession::ChartTime> BaziCreate::chartTime() const {
    const tarnel::bazi::BirthInput input = tarnel::app::birthInputOf(record_);
    ChartTime time;
    time.clock = tarnel::bazi::enteredMomentOf(input, now());
    time.zone = input.zone;
    time.hourKnown = !input.hourUnknown;
    if (input.isSolar && input.longitude && std::isfinite(*input.longitude)) {
        try {
            time.solar = tarnel::bazi::chartMomentOf(input, now(), school());
        } catch (const std::exception&) {
            // A zone this system lacks: the clock as it is.
        }
    }
    return time;
}

void BaziCreate::applyZone(const std::string& zone) { replace(record_.withZone(zone)); }

void BaziCreate::updateUncertainCharts() {
    QVariantList rows;
    const auto time = chartTime();
    if (record_.uncertainty() && time && time->hourKnown) {
        const int minutes = *record_.uncertainty();
        try {
            const bool solar = time->solar.has_value();
            const CivilDateTime center = solar ? *time->solar : time->clock;
            const std::string zone = solar ? std::string(tarnel::zone::kFixedUtc8) : time->zone;
            const auto boundaries = tarnel::boundary::chartBoundaries(tarnel::ChartKind::bazi, center, zone, minutes,
                                                                      calendar(), school());
            // Each span shown on the entered clock: the birth's standard time
            // moved by the span's distance from the chart moment.
            const CivilDateTime standard = tarnel::zone::toStandardTime(time->clock, time->zone).standard;
            const CivilDateTime chartCenter = solar ? *time->solar : standard;
            const auto clockAt = [&](std::int64_t offset) {
                return tarnel::zone::fromStandardTime(standard.addSeconds(offset), time->zone);
            };
            const auto pillarsAt = [&](std::int64_t offset) {
                const auto c = calendar().chart(chartCenter.addSeconds(offset), school().zishi);
                return QString::fromStdString(c.year.pillar + " " + c.month.pillar + " " + c.day.pillar + " " +
                                              c.hour.pillar);
            };
            const std::int64_t half = static_cast<std::int64_t>(minutes) * 60;
            std::int64_t start = -half;
            QString changed;
            const auto close = [&](std::int64_t end) {
                const CivilDateTime fromClock = clockAt(start), toClock = clockAt(end);
                const QString from = QString::fromStdString(fromClock.toString());
                const QString to = QString::fromStdString(toClock.toString());
                const QString pillars = pillarsAt(start);
                // The line names the date only where it is not the birth's.
                const auto shown = [&](const CivilDateTime& t) {
                    const std::string full = t.toString();
                    return QString::fromStdString(t.toDateString() == time->clock.toDateString() ? full.substr(11)
                                                                                                 : full);
                };
                rows.append(QVariantMap{
                    {"from", from},
                    {"to", to},
                    {"pillars", pillars},
                    {"changed", changed},
                    {"text", shown(fromClock) + QStringLiteral(" 至 ") + shown(toClock) + QStringLiteral("　") + pillars},
                    {"changeText", changed.isEmpty() ? QString() : QStringLiteral("自此起 ") + changed}});
            };
            for (const auto& b : boundaries) {
                // A change of the clock moves no pillar; every other boundary starts a span.
                if (b.kind == tarnel::boundary::BoundaryKind::zone || b.offsetSeconds <= -half) continue;
                close(b.offsetSeconds - 1);
                QStringList parts;
                for (const auto& c : b.changes)
                    parts << QString::fromStdString(c.field + " " + c.before + "→" + c.after);
                changed = parts.join(QStringLiteral("，"));
                start = b.offsetSeconds;
            }
            close(half);
        } catch (const std::exception&) {
            rows.clear();  // beyond the calendar's years, or an unknown zone: no list
        }
    }
    if (rows == uncertainCharts_) return;
    uncertainCharts_ = rows;
    uncertainTitle_ = rows.isEmpty() ? QString()
                                     : QStringLiteral("出生时间 ±%1 分钟内共 %2 种盘")
                                           .arg(*record_.uncertainty())
                                           .arg(rows.size());
    emit uncertainChartsChanged();
}

void BaziCreate::setHourUnknown(bool unknown) { replace(record_.withHourUnknown(unknown)); }

bool BaziCreate::setUncertainty(int minutes) {
    if (minutes < 0 || minutes > tarnel::store::kMaxUncertaintyMinutes) return false;
    replace(record_.withUncertainty(minutes == 0 ? std::nullopt : std::optional<int>(minutes)));
    return true;
}

bool BaziCreate::pickFound(const QString& standardTime, bool hourKnown) {
    const auto standard = CivilDateTime::parse(standardTime.toStdString());
    if (!standard) return false;
    const std::string zone = tarnel::zone::storedZone(record_.zone());
    const auto clockOf = [&](const CivilDateTime& at) {
        try {
            return tarnel::zone::fromStandardTime(at, zone);
        } catch (const tarnel::zone::ZoneError&) {
            return at;  // a zone this system lacks: the standard time as the clock
        }
    };
    const auto picked = [&](const CivilDateTime& clock, bool unknown) {
        return record_.with([&](Bazi::Fields& f) {
            f.date = clock;
            f.isLunar = false;
            f.hourUnknown = unknown;
        });
    };
    Bazi next = picked(clockOf(*standard), false);
    if (!hourKnown) {
        // A day of three pillars: the date without its hour, whose chart is
        // read at noon — when noon of that date (on the zone's clock) still
        // has these pillars. A span starting at 23:00 belongs to the next date;
        // one cut short by a term, or noon abroad falling on another Beijing
        // day, keeps the span's first second instead.
        const CivilDateTime day = clockOf(standard->addSeconds(3600));
        const Bazi unknown = picked(CivilDateTime{day.year, day.month, day.day, 12, 0, 0}, true);
        try {
            const auto c = calendar().chart(*standard, school().zishi);
            const std::string wanted = c.year.pillar + " " + c.month.pillar + " " + c.day.pillar;
            if (tarnel::bazi::siZhuOf(tarnel::app::birthInputOf(unknown), now(), calendar(), school().zishi) == wanted)
                next = unknown;
        } catch (const std::invalid_argument&) {
            // Beyond the calendar's years: the span's first second.
        }
    }
    replace(std::move(next));
    return true;
}

bool BaziCreate::hasUnsavedWork() const {
    if (opening_) {
        // The panel's empty fields write "" and an empty tag list where the
        // record had none: the same work.
        const auto plain = [](const Bazi& r) {
            return r.with([](Bazi::Fields& f) {
                if (f.summary && f.summary->empty()) f.summary.reset();
                if (f.tags && f.tags->empty()) f.tags.reset();
            });
        };
        return !(plain(record_) == plain(*opening_));
    }
    const auto typed = [](const std::optional<std::string>& text) { return text && !text->empty(); };
    return typed(record_.name()) || typed(record_.summary()) || (record_.tags() && !record_.tags()->empty());
}

void BaziCreate::replace(Bazi next) {
    const Bazi previous = record_;
    record_ = std::move(next);
    if (record_ == previous) return;
    const bool schoolMoved = record_.school() != previous.school() || record_.id() != previous.id();
    const bool chartInput = record_.date() != previous.date() || record_.gender() != previous.gender() ||
                            record_.isSolar() != previous.isSolar() || record_.longitude() != previous.longitude() ||
                            record_.zone() != previous.zone() || record_.hourUnknown() != previous.hourUnknown() ||
                            record_.uncertainty() != previous.uncertainty() || schoolMoved;
    emit recordChanged();
    if (schoolMoved) emit schoolChanged();
    if (chartInput) emit chartInputChanged();
    updateUnsaved();
}

void BaziCreate::setName(const QString& name) { replace(record_.withName(name.toStdString())); }

void BaziCreate::setGender(int gender) { replace(record_.withGender(gender)); }

void BaziCreate::setDate(const CivilDateTime& date) { replace(record_.withDate(date)); }

void BaziCreate::setDateAndLunar(const CivilDateTime& date, bool isLunar) {
    replace(record_.with([&](Bazi::Fields& f) {
        f.date = date;
        f.isLunar = isLunar;
    }));
}

void BaziCreate::setIsSolar(bool isSolar) { replace(record_.withIsSolar(isSolar)); }

void BaziCreate::setLongitude(double longitude) { replace(record_.withLongitude(longitude)); }

void BaziCreate::setRegion(const QString& region, double longitude) {
    replace(record_.with([&](Bazi::Fields& f) {
        f.region = region.toStdString();
        f.longitude = longitude;
    }));
}

void BaziCreate::setSummary(const QString& summary) { replace(record_.withSummary(summary.toStdString())); }

void BaziCreate::setTags(const QStringList& tags) { replace(record_.withTags(tarnel::app::stdList(tags))); }

void BaziCreate::setSiZhu(const std::string& siZhu) { replace(record_.withSiZhu(siZhu)); }

bool BaziCreate::pickMoment(int year, int month, int day, int hour, int minute, bool lunar) {
    const CivilDateTime picked{year, month, day, hour, minute, 0};
    if (!picked.isValid()) return false;
    setDateAndLunar(picked, lunar);
    return true;
}

void BaziCreate::randomDate() {
    std::mt19937_64 engine{std::random_device{}()};
    setDate(tarnel::getRandomDate(now(), engine));
}

void BaziCreate::formSiZhu() {
    if (!hasDate()) setDate(now());
    try {
        setSiZhu(tarnel::bazi::siZhuOf(tarnel::app::birthInputOf(record_), now(), calendar(), school().zishi));
    } catch (const std::invalid_argument&) {
        // (CalendarError, or a ZoneError for a zone this system lacks.)
        // The picker and the dice only give moments inside the calendar's
        // years; a clock set outside them leaves the text as it was.
    }
}

void BaziCreate::fresh() {
    // Always announced: a fresh record made within the same millisecond would
    // compare equal to the previous one, yet the page must start afresh.
    // A new chart's clock time is 北京时间, with China's daylight-saving years.
    record_ = Bazi(tarnel::store::nowInstant()).withZone(std::string(tarnel::zone::kBeijing));
    opening_.reset();
    takeOutcome({});
    emit recordChanged();
    emit schoolChanged();
    emit chartInputChanged();
    updateUnsaved();
}

void BaziCreate::reset() {
    fresh();
    setOpened(false);
}

void BaziCreate::load(const Bazi& record) {
    record_ = record;
    opening_ = record;
    takeOutcome(record.outcome());
    emit recordChanged();
    emit schoolChanged();
    emit chartInputChanged();
    setOpened(true);
    updateUnsaved();
}

Bazi BaziCreate::recordForSave() const {
    // A new chart is stored with the choices it was drawn under; a stored one
    // keeps its own text as it is, even one this version cannot read.
    const tarnel::school::School choices = school();
    Bazi record = (stored() ? record_ : record_.withSchool(tarnel::school::toJsonText(choices))).withOutcome(outcome());
    if (!record.date()) return record;
    try {
        // The pillars text follows the chart's day boundary, as its table does.
        return record.withSiZhu(
            tarnel::bazi::siZhuOf(tarnel::app::birthInputOf(record), now(), calendar(), choices.zishi));
    } catch (const std::invalid_argument&) {
        // An imported moment outside the calendar (or a zone this system
        // lacks) keeps the text it came with.
        return record;
    }
}

bool BaziCreate::save() {
    if (!storeRecord(recordForSave())) return false;
    fresh();
    return true;
}

bool BaziCreate::remove() {
    if (!stored()) return false;
    return removeRecord(record_);
}
