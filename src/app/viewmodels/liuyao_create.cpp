#include "viewmodels/liuyao_create.h"

#include <algorithm>
#include <exception>
#include <random>

#include <stdexcept>

#include "core/calendar/chinese_calendar.h"
#include "core/common/random_date.h"
#include "core/ganzhi.h"
#include "core/liuyao/gua_repository.h"
#include "core/time/clock_zone.h"
#include "providers/app_root.h"
#include "providers/liuyao_list.h"
#include "support/qt_text.h"

using tarnel::CivilDateTime;
using tarnel::liuyao::YaoList;
using tarnel::liuyao::YaoType;
using tarnel::store::Liuyao;

namespace {

// The picker's range: 1 January of year 1 up to 1 January 2200; the calendar
// answers for these years only.
constexpr CivilDateTime kFirstDay{1, 1, 1, 0, 0, 0};
constexpr CivilDateTime kLastDay{2200, 1, 1, 23, 59, 59};

/// One coin from a generator made for it: 1 (`down`) or 0 (`up`).
int systemCoin() {
    std::mt19937 generator{std::random_device{}()};
    return static_cast<int>(generator() & 1U);
}

QStringList matching(const std::vector<std::string>& entries, const QString& typed) {
    QStringList found;
    if (typed.isEmpty()) return found;
    for (const auto& entry : entries) {
        const QString text = QString::fromStdString(entry);
        if (text.contains(typed)) found.append(text);
    }
    return found;
}

}  // namespace

using tarnel::app::qs;

LiuyaoCreate::LiuyaoCreate(QObject* parent) : LiuyaoCreate(Clock(), parent) {
    followSchoolSettings();
    setList(AppRoot::get().liuyaoList());
}

LiuyaoCreate::LiuyaoCreate(Clock now, QObject* parent) : ChartSessionOf(tarnel::ChartKind::liuyao, parent) {
    setClock(std::move(now));
    setCoinSource({});
    date_ = this->now();
    date_.millisecond = 0;
    connect(this, &LiuyaoCreate::linesChanged, this, &LiuyaoCreate::noteInputMoved);
    connect(this, &LiuyaoCreate::timeChanged, this, &LiuyaoCreate::noteInputMoved);
    connect(this, &LiuyaoCreate::questionChanged, this, &LiuyaoCreate::updateUnsaved);
    connect(this, &LiuyaoCreate::summaryChanged, this, &LiuyaoCreate::updateUnsaved);
    connect(this, &LiuyaoCreate::tagsChanged, this, &LiuyaoCreate::updateUnsaved);
    updateBoundary();
}

void LiuyaoCreate::noteInputMoved() {
    if (inputSteps_ > 0)
        inputMoved_ = true;
    else
        emit chartInputChanged();
}

LiuyaoCreate::InputStep::~InputStep() {
    if (--state_.inputSteps_ > 0 || !state_.inputMoved_) return;
    state_.inputMoved_ = false;
    emit state_.chartInputChanged();
}

tarnel::school::ChartGrid LiuyaoCreate::grid(const tarnel::school::School& choices) const {
    const auto content =
        tarnel::liuyao::buildLiuyaoPanelContent(lines_, timeInput(), tarnel::liuyao::GuaRepository::instance(),
                                                tarnel::calendar::ChineseCalendar::instance(), choices);
    if (!content.error.empty()) throw std::runtime_error(content.error);
    return tarnel::school::gridOf(content, true);
}

tarnel::school::ChartGrid LiuyaoCreate::gridAt(const tarnel::school::School& choices, const CivilDateTime& clock) const {
    const auto content =
        tarnel::liuyao::buildLiuyaoPanelContent(lines_, timeInputAt(clock), tarnel::liuyao::GuaRepository::instance(),
                                                tarnel::calendar::ChineseCalendar::instance(), choices);
    if (!content.error.empty()) throw std::runtime_error(content.error);
    return tarnel::school::gridOf(content, true);
}

std::optional<ChartSession::ChartTime> LiuyaoCreate::chartTime() const {
    if (pillarMode_) return std::nullopt;
    ChartTime time;
    time.clock = date_;
    time.zone = zone_;
    return time;
}

void LiuyaoCreate::applyZone(const std::string& zone) {
    if (zone == zone_) return;
    zone_ = zone;
    emit timeChanged();
}

bool LiuyaoCreate::hasUnsavedWork() const {
    if (!opening_) return !question_.isEmpty() || !summary_.isEmpty() || !tags_.isEmpty();
    // Only the panel's fields can change on an opened record.
    return question_ != qs(opening_->question()) || summary_ != qs(opening_->summary()) ||
           tags_ != tarnel::app::tagList(opening_->tags());
}

void LiuyaoCreate::setCoinSource(CoinSource coins) { coins_ = coins ? std::move(coins) : CoinSource(systemCoin); }

// ---- time -------------------------------------------------------------------

void LiuyaoCreate::setPillarMode(bool on) {
    if (on == pillarMode_) return;
    pillarMode_ = on;
    emit pillarModeChanged();
    emit timeChanged();
}

void LiuyaoCreate::setSelectedDate(const CivilDateTime& date) {
    if (date == date_) return;
    date_ = date;
    emit dateChanged();
    if (!pillarMode_) emit timeChanged();
}

QString LiuyaoCreate::dateText() const { return QString::fromStdString(date_.toDateString()); }

QString LiuyaoCreate::timeText() const { return QString::fromStdString(date_.toTimeString()); }

void LiuyaoCreate::setMonthText(const QString& text) {
    if (text == monthText_) return;
    monthText_ = text;
    emit monthTextChanged();
    if (!monthError_.isEmpty()) setErrors({}, dayError_);
    if (pillarMode_) emit timeChanged();
}

void LiuyaoCreate::setDayText(const QString& text) {
    if (text == dayText_) return;
    dayText_ = text;
    emit dayTextChanged();
    if (!dayError_.isEmpty()) setErrors(monthError_, {});
    if (pillarMode_) emit timeChanged();
}

QStringList LiuyaoCreate::monthSuggestions() const { return matching(tarnel::ganzhi::dizhiMonths(), monthText_); }

QStringList LiuyaoCreate::daySuggestions() const {
    static const std::vector<std::string> days = tarnel::ganzhi::ganzhiDays();
    return matching(days, dayText_);
}

void LiuyaoCreate::setErrors(const QString& month, const QString& day) {
    if (month == monthError_ && day == dayError_) return;
    monthError_ = month;
    dayError_ = day;
    emit errorsChanged();
}

bool LiuyaoCreate::pickDate(int year, int month, int day) {
    if (year == date_.year && month == date_.month && day == date_.day) return true;
    const CivilDateTime picked{year, month, day, date_.hour, date_.minute, 0};
    if (!picked.isValid() || picked < kFirstDay || picked > kLastDay) return false;
    setSelectedDate(picked);
    return true;
}

bool LiuyaoCreate::pickTime(int hour, int minute) {
    if (hour == date_.hour && minute == date_.minute) return true;
    const CivilDateTime picked{date_.year, date_.month, date_.day, hour, minute, 0};
    if (!picked.isValid()) return false;
    setSelectedDate(picked);
    return true;
}

// ---- lines ------------------------------------------------------------------

void LiuyaoCreate::setLines(const YaoList& lines) {
    if (lines == lines_) return;
    lines_ = lines;
    emit linesChanged();
}

void LiuyaoCreate::setYaoList(const YaoList& lines) { setLines(lines); }

QVariantList LiuyaoCreate::lines() const {
    QVariantList list;
    for (const auto kind : lines_) list.append(static_cast<int>(kind));
    return list;
}

void LiuyaoCreate::setDigits(const QString& text) {
    if (text == digits_) return;
    digits_ = text;
    emit digitsChanged();
}

void LiuyaoCreate::setQiGuaType(int type) {
    type = type == Random ? Random : Manual;
    if (type == qiGuaType_) return;
    qiGuaType_ = type;
    setLines(tarnel::liuyao::kEmptyYaoList);
    if (type == Random) resetCoins();
    emit qiGuaTypeChanged();
}

void LiuyaoCreate::tapLine(int position) {
    if (qiGuaType_ != Manual || position < 0 || position > 5) return;
    YaoList next = lines_;
    auto& kind = next[static_cast<std::size_t>(position)];
    kind = tarnel::liuyao::nextYaoType(kind);
    setLines(next);
    setDigits(QString::fromStdString(tarnel::liuyao::yaoListToDigits(lines_)));
}

QString LiuyaoCreate::editDigits(const QString& text) {
    QString accepted;
    for (const QChar c : text) {
        if (accepted.size() >= 6) break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('3')) accepted.append(c);
    }
    YaoList next = lines_;
    for (qsizetype i = 0; i < accepted.size(); ++i) {
        const int count = accepted.at(i).unicode() - '0';
        next[static_cast<std::size_t>(5 - i)] = *tarnel::liuyao::yaoFromYangCount(count);
    }
    setDigits(accepted);
    setLines(next);
    return accepted;
}

// ---- coins ------------------------------------------------------------------

QVariantList LiuyaoCreate::coinFaces() const {
    QVariantList list;
    for (const bool down : faces_) list.append(down);
    return list;
}

QString LiuyaoCreate::coinButtonText() const {
    if (coinPhase_ == Cycling) return QStringLiteral("停止");
    if (coinCounter_ == -1) return QStringLiteral("重新摇卦");
    return QStringLiteral("点击开始第%1次摇卦").arg(coinCounter_ + 1);
}

void LiuyaoCreate::setCoin(int counter, int phase) {
    coinCounter_ = counter;
    coinPhase_ = phase;
    emit coinChanged();
}

void LiuyaoCreate::resetCoins() {
    faces_ = {};
    setCoin(0, Done);
}

void LiuyaoCreate::throwCoins(int position) {
    // The count of `down` faces is the yang-face count of the line.
    int down = 0;
    for (auto& face : faces_) {
        face = coins_() != 0;
        if (face) ++down;
    }
    YaoList next = lines_;
    next[static_cast<std::size_t>(position)] = *tarnel::liuyao::yaoFromYangCount(down);
    setLines(next);
    emit coinThrown(position);
}

void LiuyaoCreate::pressCoinButton() {
    switch (coinPhase_) {
    case Done: setCoin(coinCounter_, Cycling); break;
    case Cycling: {
        // The first throw fills the bottom line (position 5), the sixth the top.
        const int counter = std::clamp(coinCounter_, 0, 5);
        throwCoins(5 - counter);
        if (counter >= 5) {
            setCoin(-1, Initial);
        } else {
            setCoin(counter + 1, Done);
        }
        break;
    }
    default:  // Initial: start again
        setCoin(0, Done);
        setLines(tarnel::liuyao::kEmptyYaoList);
        break;
    }
}

void LiuyaoCreate::randomAll() {
    const InputStep step(*this);
    setCoin(0, Done);
    setLines(tarnel::liuyao::kEmptyYaoList);
    // Six lines at once; the coins on screen keep the faces they show.
    const auto shown = faces_;
    for (int position = 0; position < 6; ++position) throwCoins(position);
    faces_ = shown;
    emit coinChanged();
}

// ---- start and back -----------------------------------------------------------

bool LiuyaoCreate::start() {
    if (!pillarMode_) return true;
    const auto monthCheck = tarnel::liuyao::checkMonthText(monthText_.toStdString());
    const auto dayCheck = tarnel::liuyao::checkDayText(dayText_.toStdString());
    setErrors(qs(monthCheck), qs(dayCheck));
    return !monthCheck && !dayCheck;
}

void LiuyaoCreate::back() {
    // The casting screen shown again: the cast lines stay (unlike a switch of
    // the casting mode), the mode is "手工", the digit field empty.
    if (qiGuaType_ != Manual) {
        qiGuaType_ = Manual;
        emit qiGuaTypeChanged();
    }
    setDigits({});
    resetCoins();
}

tarnel::liuyao::LiuyaoTimeInput LiuyaoCreate::timeInput() const {
    tarnel::liuyao::LiuyaoTimeInput input;
    if (pillarMode_) {
        input.month = monthText_.toStdString();
        input.day = dayText_.toStdString();
    } else {
        input = timeInputAt(date_);
    }
    return input;
}

tarnel::liuyao::LiuyaoTimeInput LiuyaoCreate::timeInputAt(const CivilDateTime& clock) const {
    tarnel::liuyao::LiuyaoTimeInput input;
    try {
        input.date = tarnel::zone::toStandardTime(clock, zone_).standard;
    } catch (const tarnel::zone::ZoneError&) {
        input.date = clock;  // a zone this system's database lacks: the clock as it is
    }
    return input;
}

// ---- panel fields -----------------------------------------------------------

void LiuyaoCreate::setQuestion(const QString& text) {
    if (text == question_) return;
    question_ = text;
    emit questionChanged();
}

void LiuyaoCreate::setSummary(const QString& text) {
    if (text == summary_) return;
    summary_ = text;
    emit summaryChanged();
}

void LiuyaoCreate::setTags(const QStringList& tags) {
    if (tags == tags_) return;
    tags_ = tags;
    emit tagsChanged();
}

void LiuyaoCreate::reset() {
    const InputStep step(*this);
    const bool wasOpened = opening_.has_value();
    opening_.reset();
    applyZone(std::string(tarnel::zone::kBeijing));
    takeOutcome({});
    setPillarMode(false);
    CivilDateTime now = this->now();
    now.millisecond = 0;
    setSelectedDate(now);
    setMonthText({});
    setDayText({});
    setErrors({}, {});
    setQiGuaType(Manual);
    setLines(tarnel::liuyao::kEmptyYaoList);
    setDigits({});
    resetCoins();
    setQuestion({});
    setSummary({});
    setTags({});
    setOpened(false);
    if (wasOpened) {
        emit schoolChanged();
        noteInputMoved();
    }
    updateUnsaved();
}

void LiuyaoCreate::load(const Liuyao& record) {
    const InputStep step(*this);
    opening_ = record;
    applyZone(tarnel::zone::storedZone(record.zone()));
    takeOutcome(record.outcome());
    YaoList lines = tarnel::liuyao::kEmptyYaoList;
    // A stored list of another length (an imported row) keeps what it has.
    for (std::size_t i = 0; i < lines.size() && i < record.yaoList().size(); ++i) lines[i] = record.yaoList()[i];
    setQiGuaType(Manual);
    setLines(lines);
    setDigits({});
    resetCoins();
    setErrors({}, {});
    if (record.ganZhiDate() && !record.date()) {
        const auto parts = tarnel::liuyao::LiuyaoTimeInput::fromGanZhiDate(*record.ganZhiDate());
        setMonthText(QString::fromStdString(parts.month));
        setDayText(QString::fromStdString(parts.day));
        setPillarMode(true);
    } else {
        setMonthText({});
        setDayText({});
        // A record without any time is read at the present moment, which is
        // not stored when it is saved again.
        CivilDateTime when = record.date().value_or(now());
        when.millisecond = 0;
        setSelectedDate(when);
        setPillarMode(false);
    }
    setQuestion(QString::fromStdString(record.question()));
    setSummary(qs(record.summary()));
    setTags(tarnel::app::tagList(record.tags()));
    setOpened(true);
    emit schoolChanged();
    noteInputMoved();
    updateUnsaved();
}

QString LiuyaoCreate::checkQuestion(const QString& text) const {
    return text.isEmpty() ? QStringLiteral("卦题不能为空") : QString();
}

std::optional<Liuyao> LiuyaoCreate::recordForSave() const {
    const tarnel::liuyao::GuaRepository* repository = nullptr;
    try {
        repository = &tarnel::liuyao::GuaRepository::instance();
    } catch (const std::exception&) {
        return std::nullopt;  // no catalogue, no hexagram names to store
    }
    const auto& catalogue = *repository;
    const auto main = catalogue.getGuaByCode(tarnel::liuyao::hexagramCode(lines_));
    if (!main) return std::nullopt;
    std::optional<std::string> changedName;
    if (const auto changed = tarnel::liuyao::changedLines(lines_)) {
        const auto gua = catalogue.getGuaByCode(tarnel::liuyao::hexagramCode(*changed));
        if (gua) changedName = gua->n;
    }

    Liuyao::Fields record;
    if (opening_) {
        record = opening_->fields();  // same id, lines and creation time
    } else {
        record.createdAt = tarnel::store::nowInstant();
        record.yaoList.assign(lines_.begin(), lines_.end());
        // Stored with the choices it was drawn under; an opened record keeps
        // its own text as it is, even one this version cannot read.
        record.school = tarnel::school::toJsonText(school());
        record.zone = zone_;
    }
    record.question = question_.toStdString();
    record.zhuaGua = main->n;
    record.bianGua = changedName;
    record.tags = tarnel::app::stdList(tags_);
    record.summary = summary_.toStdString();
    record.outcome = outcome();
    if (pillarMode_) {
        record.date.reset();
        record.ganZhiDate = monthText_.toStdString() + "-" + dayText_.toStdString();
    } else if (!opening_ || opening_->date()) {
        record.date = date_;
        record.ganZhiDate.reset();
        // A stored cast saved before zones keeps none unless another was chosen.
        if (opening_ && zone_ != tarnel::zone::storedZone(opening_->zone())) record.zone = zone_;
    }
    return Liuyao(std::move(record));
}

bool LiuyaoCreate::save() {
    if (!checkQuestion(question_).isEmpty()) return false;
    auto record = recordForSave();
    // Every write goes through the six-line record list: one transaction, then
    // the count and every page that lists divinations refresh. A new record
    // gets its id there.
    if (!record || !list_) return false;
    const auto id = list_->add(*record);
    if (!id) return false;
    // The page edits this record from now on: a second save replaces it.
    opening_ = record->withId(*id);
    outcomeStored();
    setOpened(true);
    updateUnsaved();
    return true;
}

bool LiuyaoCreate::remove() {
    if (!opening_) return false;
    return removeRecord(*opening_);
}
