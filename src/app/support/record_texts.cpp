#include "record_texts.h"

#include <QTimeZone>

#include "core/calendar/chinese_calendar.h"
#include "core/common/random_date.h"
#include "core/qimen/qimen_board.h"
#include "support/qimen_moment.h"

namespace tarnel::app {

namespace cal = tarnel::calendar;

store::Instant localToInstant(const CivilDateTime& t) {
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, t.millisecond), Qt::LocalTime)
        .toMSecsSinceEpoch();
}

std::optional<CivilDateTime> dateFromText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    auto d = CivilDateTime::parse(text.toStdString());
    if (!d) return std::nullopt;
    return CivilDateTime{d->year, d->month, d->day, 0, 0, 0, 0};
}

QString dateToText(const CivilDateTime& d) { return QString::fromStdString(d.toDateString()); }

namespace {
// Pillars of a moment outside the calendar's years (1..2200) cannot be read;
// such a heading stays empty rather than failing the whole list.
template <typename Fn>
std::string pillarsOr(Fn&& fn) {
    try {
        return fn();
    } catch (const std::exception&) {
        return {};
    }
}
}  // namespace

std::string liuyaoHeading(const store::Liuyao& r) {
    const auto& calendar = cal::ChineseCalendar::instance();
    if (r.date() || !r.ganZhiDate()) {
        // A record with neither date is shown at the present moment (not stored).
        const CivilDateTime moment = r.date() ? *r.date() : tarnel::localNow();
        return pillarsOr([&] { return calendar.monthPillar(moment) + "月" + calendar.dayPillar(moment) + "日"; });
    }
    const std::string& g = *r.ganZhiDate();
    const auto dash = g.find('-');
    if (dash == std::string::npos) return g;  // not in month-day form: shown as written
    return g.substr(0, dash) + "月" + g.substr(dash + 1) + "日";
}

std::string liuyaoTitle(const store::Liuyao& r, const std::string& heading) {
    std::string t = heading + "，" + r.zhuaGua();
    if (r.bianGua()) t += "之" + *r.bianGua();
    return t;
}

std::string liuyaoDateText(const store::Liuyao& r, const std::string& heading) {
    return r.date() ? r.date()->toMinuteString() : heading;
}

std::string baziDateText(const store::Bazi& r) {
    if (!r.date()) return "未记录出生时间";
    const CivilDateTime& d = *r.date();
    if (!r.isLunar()) return d.toMinuteString();
    return pillarsOr([&] {
        const auto l = cal::ChineseCalendar::instance().lunarDate(d);
        return cal::lunarYearName(l.year) + "年" + cal::lunarMonthName(l.month, l.leap) + "月" +
               cal::lunarDayName(l.day) + "  " + d.toTimeString();
    });
}

QimenCardTexts qimenCardTexts(const store::Qimen& r) {
    if (!r.date()) return {};
    try {
        const auto board =
            qimen::buildQimenBoard(qimenBoardMoment(r, *r.date()), cal::ChineseCalendar::instance(),
                                   school::storedSchool(r.school(), school::ChartKind::qimen));
        return {board.pillarsText(), board.dunJu.toString()};
    } catch (const std::exception&) {
        return {};  // no board: the card names none
    }
}

std::string qimenDateText(const store::Qimen& r) { return r.date() ? r.date()->toMinuteString() : std::string(); }

QStringList schoolDifferenceList(const school::School& school) {
    QStringList list;
    for (const auto& name : school::differenceNames(school)) list.append(QString::fromStdString(name));
    return list;
}

std::string outcomeMark(const store::Outcome& outcome) { return outcome.settled() ? outcome.verdict : std::string(); }

}  // namespace tarnel::app
