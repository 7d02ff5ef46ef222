#include "qimen_create.h"

#include <QQmlEngine>

#include "core/common/random_date.h"
#include "record_maps.h"
#include "record_texts.h"
#include "qimen_list.h"

using tarnel::CivilDateTime;
using tarnel::store::Qimen;

namespace {

QString fromOptional(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

}  // namespace

QimenCreate::QimenCreate(std::function<CivilDateTime()> now, QObject* parent)
    : QObject(parent), now_(now ? std::move(now) : [] { return tarnel::localNow(); }),
      record_(tarnel::store::nowInstant()) {}

CivilDateTime QimenCreate::now() const { return now_(); }

CivilDateTime QimenCreate::chartMoment() const { return record_.date().value_or(now()); }

QString QimenCreate::dateText() const { return QString::fromStdString(chartMoment().toDateString()); }

QString QimenCreate::timeText() const { return QString::fromStdString(chartMoment().toTimeString()); }

QString QimenCreate::question() const { return fromOptional(record_.question()); }

QString QimenCreate::summary() const { return fromOptional(record_.summary()); }

QStringList QimenCreate::tags() const {
    QStringList list;
    if (record_.tags()) {
        for (const auto& tag : *record_.tags()) list.append(QString::fromStdString(tag));
    }
    return list;
}

bool QimenCreate::stored() const { return record_.id() != tarnel::store::kAutoIncrement; }

tarnel::school::School QimenCreate::school() const {
    return tarnel::school::chartSchool(stored(), record_.school(), schoolSource_ ? schoolSource_() : tarnel::school::School{},
                                       tarnel::school::ChartKind::qimen);
}

void QimenCreate::setSchoolSource(SchoolSource source) {
    schoolSource_ = std::move(source);
    newChartSchoolChanged();
}

void QimenCreate::newChartSchoolChanged() {
    if (stored()) return;
    emit schoolChanged();
    emit chartInputChanged();
}

void QimenCreate::replace(Qimen next) {
    const Qimen previous = record_;
    record_ = std::move(next);
    if (record_ == previous) return;
    const bool dateMoved = record_.date() != previous.date();
    const bool schoolMoved = record_.school() != previous.school() || record_.id() != previous.id();
    if (dateMoved) emit dateChanged();
    if (record_.question() != previous.question()) emit questionChanged();
    if (record_.summary() != previous.summary()) emit summaryChanged();
    if (record_.tags() != previous.tags()) emit tagsChanged();
    if (schoolMoved) emit schoolChanged();
    if (dateMoved || schoolMoved) emit chartInputChanged();
    emit recordChanged();
}

void QimenCreate::setDate(std::optional<CivilDateTime> date) { replace(record_.withDate(date)); }

void QimenCreate::setQuestion(const QString& text) { replace(record_.withQuestion(text.toStdString())); }

void QimenCreate::setSummary(const QString& text) { replace(record_.withSummary(text.toStdString())); }

void QimenCreate::setTags(const QStringList& tags) {
    std::vector<std::string> list;
    list.reserve(static_cast<std::size_t>(tags.size()));
    for (const auto& tag : tags) list.push_back(tag.toStdString());
    replace(record_.withTags(std::move(list)));
}

void QimenCreate::reset() {
    setOpened(false);
    startAfresh();
}

void QimenCreate::startAfresh() {
    // Always announced: a fresh record made within the same millisecond would
    // compare equal to the previous fresh one, yet the page that asked for it
    // must start from scratch.
    record_ = Qimen(tarnel::store::nowInstant());
    setQuestionCheck({});
    emit dateChanged();
    emit questionChanged();
    emit summaryChanged();
    emit tagsChanged();
    emit schoolChanged();
    emit chartInputChanged();
    emit recordChanged();
}

void QimenCreate::setOpened(bool opened) {
    if (opened == opened_) return;
    opened_ = opened;
    emit openedChanged();
}

void QimenCreate::load(const Qimen& record) {
    setQuestionCheck({});
    replace(record);
    setOpened(stored());
}

void QimenCreate::loadRecord(const QVariantMap& record) { load(tarnel::app::qimenFromMap(record)); }

bool QimenCreate::pickDate(int year, int month, int day) {
    const CivilDateTime moment = chartMoment();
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
    setQuestionCheck(questionError(record_.question()));
    return questionCheck_.isEmpty();
}

void QimenCreate::setRecordSinks(RecordSink add, RecordSink remove) {
    add_ = std::move(add);
    remove_ = std::move(remove);
}

bool QimenCreate::save() {
    // A new chart is stored with the choices it was drawn under; a stored one
    // keeps its own text as it is, even one this version cannot read.
    const Qimen record = stored() ? record_ : record_.withSchool(tarnel::school::toJsonText(school()));
    if (!add_ || !add_(record)) return false;
    startAfresh();
    return true;
}

bool QimenCreate::remove() {
    if (!stored() || !remove_) return false;
    return remove_(record_);
}
