// The calendar side of a Qimen board, kept apart from the pure board code so
// that the calculators can be used (and tested) without the ephemeris.
#include "core/calendar/chinese_calendar.h"
#include "core/qimen/qimen_board.h"

namespace tarnel::qimen {

QimenBoard buildQimenBoard(const CivilDateTime& moment, const calendar::ChineseCalendar& calendar,
                           const school::School& school) {
    const auto chart = calendar.chart(moment);
    QimenInput input;
    input.termName = chart.prevTerm.name;
    input.yearPillar = chart.year.pillar;
    input.monthPillar = chart.month.pillar;
    input.dayPillar = chart.day.pillar;
    input.hourPillar = chart.hour.pillar;
    input.dayVoid = chart.dayVoid;
    input.hourVoid = chart.hourVoid;
    if (school.ju == school::QimenJu::zhirun) {
        const auto run = getZhiRunJu(moment, calendar);
        auto board = buildQimenBoard(input, run.dunJu, school);
        board.zhiRun = run;
        board.moment = moment;
        return board;
    }
    auto board = buildQimenBoard(input, school);
    board.moment = moment;
    return board;
}

}  // namespace tarnel::qimen
