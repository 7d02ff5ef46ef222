/*
 * Keeps one record and derives from it the moments, texts and grids that the page and the school
 * comparison ask for. An edit builds a changed copy and passes it to replace, which compares old
 * and new and emits the signals that fit the difference. startAfresh goes round that comparison:
 * it assigns the record directly and announces everything. Time runs from chartMoment, the clock
 * time as entered, to standardMoment and boardMoment, which read it through the record's settings.
 */
#include "qimen_create.h"

#include <QLocale>
#include <cmath>
#include <random>

#include "core/calendar/chinese_calendar.h"
#include "core/common/random_date.h"
#include "core/qimen/qimen_board.h"
#include "core/time/clock_zone.h"
#include "providers/app_root.h"
#include "providers/qimen_list.h"
#include "support/qimen_moment.h"
#include "support/qt_text.h"

using tarnel::CivilDateTime;
using tarnel::app::qs;
using tarnel::store::Qimen;

QimenCreate::QimenCreate(QObject* parent) : QimenCreate(Clock(), parent) {
    followSchoolSettings();
    setList(AppRoot::get().qimenList());
}

QimenCreate::QimenCreate(Clock now, QObject* parent)
    : ChartSessionOf(tarnel::ChartKind::qimen, parent),
      record_(Qimen(tarnel::store::nowInstant()).withZone(std::string(tarnel::zone::kBeijing))) {
    setClock(std::move(now));
    updateBoundary();
}

// Without a date this reads the clock at each call, so the result moves on; pickDate and pickTime
// therefore take one copy and read its parts from that.
CivilDateTime QimenCreate::chartMoment() const { return record_.date().value_or(now()); }

CivilDateTime QimenCreate::standardMoment() const { return tarnel::app::qimenStandardMoment(record_, chartMoment()); }

CivilDateTime QimenCreate::boardMoment() const { return tarnel::app::qimenBoardMoment(record_, chartMoment()); }

QString QimenCreate::longitudeText() const {
    if (!record_.longitude()) return {};
    // The shortest form that reads back as the same double: 121.473701 stays whole, where the
    // default six digits of 'g' would show 121.474.
    return QString::number(*record_.longitude(), 'g', QLocale::FloatingPointShortest);
}

QString QimenCreate::solarNote() const {
    if (!record_.isSolar()) return {};
    if (!record_.longitude() || !std::isfinite(*record_.longitude()))
        return QStringLiteral("未设置经度，按输入的时间排盘");
    return QStringLiteral("真太阳时 ") + QString::fromStdString(boardMoment().toMinuteString());
}

void QimenCreate::setIsSolar(bool on) { replace(record_.withIsSolar(on)); }

QString QimenCreate::editLongitude(const QString& text) {
    // A typed longitude is no longer the picked place's: the place goes.
    const QString trimmed = text.trimmed();
    // Blank text removes the longitude and the place together but leaves the solar switch alone,
    // so solarNote then reports the missing longitude.
    if (trimmed.isEmpty()) {
        replace(record_.withLongitude(std::nullopt).withRegion(std::nullopt));
        return {};
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return QStringLiteral("经度必须为数字");
    if (value < -180.0 || value > 180.0) return QStringLiteral("经度必须在-180~180之间");
    // Confirming the number already held must not reach replace, which would drop the region:
    // after a pick that gave 121.5, entering "121.5" again keeps the place name.
    if (record_.longitude() == value) return {};
    replace(record_.withLongitude(value).withRegion(std::nullopt));
    return {};
}

QString QimenCreate::regionText() const {
    const auto& region = record_.region();
    return region && !region->empty() ? QString::fromStdString(*region) : QStringLiteral("点击选择");
}

QString QimenCreate::regionPicked(const QString& areaCode, const QString& areaName, const QString& cityName,
                                  const QString& provinceName) {
    if (areaCode.isEmpty() || areaName.isEmpty()) return {};
    const auto place = tarnel::app::pickPlace(lookup_, areaName, cityName, provinceName);
    if (!place.error.isEmpty()) return place.error;
    // Both fields change in one replace, so no listener sees the new place with the old longitude.
    replace(record_.withRegion(place.text.toStdString()).withLongitude(place.longitude));
    return {};
}

std::optional<ChartSession::ChartTime> QimenCreate::chartTime() const {
    ChartTime time;
    time.clock = chartMoment();
    time.zone = tarnel::zone::storedZone(record_.zone());
    // Filled in only when the board's moment differs from standard time; otherwise solar stays
    // empty.
    if (const CivilDateTime solar = boardMoment(); solar != standardMoment()) time.solar = solar;
    return time;
}

void QimenCreate::applyZone(const std::string& zone) { replace(record_.withZone(zone)); }

// Like grid, but for a given clock time instead of the chart moment; the record's zone and solar
// settings still apply to it.
tarnel::school::ChartGrid QimenCreate::gridAt(const tarnel::school::School& choices, const CivilDateTime& clock) const {
    return tarnel::school::gridOf(tarnel::qimen::buildQimenBoard(tarnel::app::qimenBoardMoment(record_, clock),
                                                                 tarnel::calendar::ChineseCalendar::instance(), choices));
}

QString QimenCreate::dateText() const { return QString::fromStdString(chartMoment().toDateString()); }

QString QimenCreate::timeText() const { return QString::fromStdString(chartMoment().toTimeString()); }

QString QimenCreate::question() const { return qs(record_.question()); }

QString QimenCreate::summary() const { return qs(record_.summary()); }

QStringList QimenCreate::tags() const { return tarnel::app::tagList(record_.tags()); }

bool QimenCreate::stored() const { return record_.id() != tarnel::store::kAutoIncrement; }

tarnel::school::ChartGrid QimenCreate::grid(const tarnel::school::School& choices) const {
    return tarnel::school::gridOf(
        tarnel::qimen::buildQimenBoard(boardMoment(), tarnel::calendar::ChineseCalendar::instance(), choices));
}

bool QimenCreate::hasUnsavedWork() const {
    if (opening_) {
        // The panel's empty fields write "" and an empty tag list where the
        // record had none: the same work.
        const auto plain = [](const Qimen& r) {
            return r.with([](Qimen::Fields& f) {
                if (f.question && f.question->empty()) f.question.reset();
                if (f.summary && f.summary->empty()) f.summary.reset();
                if (f.tags && f.tags->empty()) f.tags.reset();
            });
        };
        return !(plain(record_) == plain(*opening_));
    }
    // A new chart has no opened record to compare with, so only typed text and tags count; a date,
    // zone or longitude alone is not unsaved work.
    const auto typed = [](const std::optional<std::string>& text) { return text && !text->empty(); };
    return typed(record_.question()) || typed(record_.summary()) || (record_.tags() && !record_.tags()->empty());
}

void QimenCreate::replace(Qimen next) {
    const Qimen previous = record_;
    // Assigned before any signal goes out, so a slot that reads the session back gets the new
    // values. An equal record ends here without a signal.
    record_ = std::move(next);
    if (record_ == previous) return;
    const bool dateMoved = record_.date() != previous.date();
    // A different id counts as well: loading another record announces the school and the chart
    // input even when its date and school text equal the previous ones.
    const bool schoolMoved = record_.school() != previous.school() || record_.id() != previous.id();
    if (dateMoved) emit dateChanged();
    if (record_.question() != previous.question()) emit questionChanged();
    if (record_.summary() != previous.summary()) emit summaryChanged();
    if (record_.tags() != previous.tags()) emit tagsChanged();
    if (schoolMoved) emit schoolChanged();
    // These three move the board without touching the date, so they must reach chartInputChanged
    // too. A change of region alone emits just recordChanged, as the place name does not enter the
    // calculation.
    const bool timeMoved = record_.zone() != previous.zone() || record_.isSolar() != previous.isSolar() ||
                           record_.longitude() != previous.longitude();
    if (dateMoved || schoolMoved || timeMoved) emit chartInputChanged();
    emit recordChanged();
    updateUnsaved();
}

void QimenCreate::setDate(std::optional<CivilDateTime> date) { replace(record_.withDate(date)); }

void QimenCreate::setQuestion(const QString& text) { replace(record_.withQuestion(text.toStdString())); }

void QimenCreate::setSummary(const QString& text) { replace(record_.withSummary(text.toStdString())); }

void QimenCreate::setTags(const QStringList& tags) { replace(record_.withTags(tarnel::app::stdList(tags))); }

void QimenCreate::reset() {
    // Must go before startAfresh: while opening_ is set, hasUnsavedWork would compare the fresh
    // record with the one opened earlier and find a difference.
    opening_.reset();
    setOpened(false);
    startAfresh();
}

void QimenCreate::startAfresh() {
    // Always announced: a fresh record made within the same millisecond would
    // compare equal to the previous fresh one, yet the page that asked for it
    // must start from scratch.
    // A new chart's clock time is 北京时间, with China's daylight-saving years.
    record_ = Qimen(tarnel::store::nowInstant()).withZone(std::string(tarnel::zone::kBeijing));
    setQuestionCheck({});
    takeOutcome({});
    emit dateChanged();
    emit questionChanged();
    emit summaryChanged();
    emit tagsChanged();
    emit schoolChanged();
    emit chartInputChanged();
    emit recordChanged();
    updateUnsaved();
}

void QimenCreate::load(const Qimen& record) {
    setQuestionCheck({});
    // Set before replace, whose updateUnsaved should already measure against the record being
    // loaded.
    opening_ = record;
    takeOutcome(record.outcome());
    replace(record);
    setOpened(stored());
    // Needed although replace does the same, because replace returns early when the loaded record
    // equals the current one.
    updateUnsaved();
}

bool QimenCreate::pickDate(int year, int month, int day) {
    const CivilDateTime moment = chartMoment();
    // On a record without date this also fixes the moment: picking 2024-05-06 at 14:37 stores
    // 2024-05-06 14:37:00, and the chart no longer follows the clock.
    const CivilDateTime picked{year, month, day, moment.hour, moment.minute, 0};
    if (!picked.isValid()) return false;
    setDate(picked);
    return true;
}

bool QimenCreate::pickTime(int hour, int minute) {
    const CivilDateTime moment = chartMoment();
    const CivilDateTime picked{moment.year, moment.month, moment.day, hour, minute, 0};
    if (!picked.isValid()) return false;
    setDate(picked);
    return true;
}

void QimenCreate::fixMoment() {
    setQuestionCheck({});
    // A date already chosen is kept, so starting again does not move the chart to the present.
    if (!hasDate()) setDate(now());
}

void QimenCreate::randomDate() {
    std::mt19937_64 engine{std::random_device{}()};
    setDate(tarnel::getRandomDate(now(), engine));
}

QString QimenCreate::questionError(const std::optional<std::string>& text) {
    if (!text || text->empty()) return QStringLiteral("卦题不能为空");
    return {};
}

void QimenCreate::setQuestionCheck(const QString& text) {
    if (text == questionCheck_) return;
    questionCheck_ = text;
    emit questionCheckChanged();
}

bool QimenCreate::validate() {
    // The message is stored as well as returned as a verdict. Editing the question does not clear
    // it; it stays until the next check, a fresh or loaded record, or fixMoment.
    setQuestionCheck(questionError(record_.question()));
    return questionCheck_.isEmpty();
}

// The question is not checked here, so validate has to be called first.
bool QimenCreate::save() {
    // A new chart is stored with the choices it was drawn under; a stored one
    // keeps its own text as it is, even one this version cannot read.
    const Qimen record =
        (stored() ? record_ : record_.withSchool(tarnel::school::toJsonText(school()))).withOutcome(outcome());
    if (!storeRecord(record)) return false;
    opening_.reset();
    startAfresh();
    return true;
}

bool QimenCreate::remove() {
    if (!stored()) return false;
    return removeRecord(record_);
}
