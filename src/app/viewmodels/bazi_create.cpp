#include "bazi_create.h"

#include <QLocale>
#include <random>

#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/common/random_date.h"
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
}

CivilDateTime BaziCreate::birthMoment() const { return record_.date().value_or(now()); }

QString BaziCreate::name() const { return qs(record_.name()); }

QString BaziCreate::dateText() const { return QString::fromStdString(birthMoment().toMinuteString()); }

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
                            record_.zone() != previous.zone() || schoolMoved;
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

void BaziCreate::useFixedZone() { replace(record_.withZone(std::string(tarnel::zone::kFixedUtc8))); }

bool BaziCreate::setZone(const QString& zone) {
    if (!tarnel::zone::isKnownZone(zone.toStdString())) return false;
    replace(record_.withZone(zone.toStdString()));
    return true;
}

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
    Bazi record = stored() ? record_ : record_.withSchool(tarnel::school::toJsonText(choices));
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
