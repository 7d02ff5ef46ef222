// The calendar side of a six-line chart's time, kept apart from the pure chart
// code so that the calculators can be used (and tested) without the ephemeris.
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/liuyao_chart.h"

namespace tarnel::liuyao {

LiuyaoTime liuyaoTimeFromDate(const CivilDateTime& date, const calendar::ChineseCalendar& calendar) {
    return liuyaoTimeFromDate(date, calendar.yearPillarByLichunDay(date), calendar.monthPillar(date),
                              calendar.dayPillar(date), calendar.hourPillar(date));
}

}  // namespace tarnel::liuyao
