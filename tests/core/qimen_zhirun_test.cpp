// The leap method of Qimen (qimen.ju=zhirun): the worked cases of 《遁甲演义》,
// where it differs from 拆补 and where they agree, and the shape of the run
// sequence over decades (contiguous runs, one term each, leaps only at 芒种 and
// 大雪 every two to three years, independent of where the walk starts).

#include <gtest/gtest.h>

#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"
#include "core/qimen/qimen_board.h"
#include "core/qimen/qimen_zhirun.h"
#include "core/school/school.h"

using namespace tarnel;
using namespace tarnel::qimen;

namespace {

CivilDateTime at(const char* text) { return CivilDateTime::parse(text).value(); }
const calendar::ChineseCalendar& cal() { return calendar::ChineseCalendar::instance(); }
std::int64_t chartDay(const CivilDateTime& m) { return m.daysSinceEpoch() + (m.hour >= 23 ? 1 : 0); }

std::vector<TermDay> termsFrom(int firstYear, int lastYear) {
    std::vector<TermDay> terms;
    for (int y = firstYear; y <= lastYear; ++y) {
        for (const auto& t : cal().termsOfYear(y)) terms.push_back({ganzhi::termIndex(t.name), chartDay(t.moment)});
    }
    return terms;
}

school::School zhirun() { return school::withChoice({}, "qimen.ju", "zhirun"); }

}  // namespace

TEST(QimenZhiRun, TheBooksWorkedCases) {
    // 《遁甲演义》卷一: 万历二十六年 (1598) 芒种 超八日 no leap, 大雪 超十二日 leap;
    // 万历二十七年 (1599) 小暑 甲子 正授; 万历二十九年 (1601) 芒种 超九日 leap.
    // The term moments come from the ephemeris; the day pillars from the calendar.
    struct Row {
        const char* moment;
        const char* text;
        const char* alignment;
    };
    const Row rows[] = {
        {"1598-06-01 12:00:00", "芒种上元", "超神8日"},
        {"1598-06-20 12:00:00", "夏至中元", "超神9日"},  // no repeat after 超八日
        {"1598-11-28 12:00:00", "大雪上元", "超神12日"},
        {"1598-12-10 12:00:00", "大雪上元（闰奇）", "接气3日"},
        {"1598-12-20 12:00:00", "大雪下元（闰奇）", "接气3日"},
        {"1598-12-25 12:00:00", "冬至上元", "接气3日"},
        {"1599-07-08 12:00:00", "小暑上元", "正授"},
        {"1601-05-30 12:00:00", "芒种上元", "超神9日"},
        {"1601-06-20 12:00:00", "芒种中元（闰奇）", "接气6日"},
    };
    for (const auto& r : rows) {
        const auto run = getZhiRunJu(at(r.moment), cal());
        EXPECT_EQ(run.text(), r.text) << r.moment;
        EXPECT_EQ(run.alignment(), r.alignment) << r.moment;
    }
}

TEST(QimenZhiRun, DiffersFromChaiBuNearMangZhongAndAgreesElsewhere) {
    struct Row {
        const char* moment;
        const char* chaibu;
        const char* zhirun;
    };
    const Row rows[] = {
        // 1598-06-20, the day before 夏至: 拆补 still 芒种 中元 (yang 3); the leap
        // method already serves 夏至 (超神) with its 中元 (yin 3).
        {"1598-06-20 12:00:00", "阳遁3局", "阴遁3局"},
        // 1601-06-20: the repeated 芒种 run; 拆补 reads 芒种 中元 too — they agree.
        {"1601-06-20 12:00:00", "阳遁3局", "阳遁3局"},
        // 1598-12-25, after 冬至: 拆补 冬至 with the day's yuan; the leap method has
        // 冬至 接气 and its 上元 as well.
        {"1598-12-25 12:00:00", "阳遁1局", "阳遁1局"},
        // 1598-12-23: 拆补 冬至 (the term has come) against the repeated 大雪.
        {"1598-12-23 12:00:00", "阳遁4局", "阴遁1局"},
    };
    for (const auto& r : rows) {
        const auto house = buildQimenBoard(at(r.moment), cal());
        const auto leap = buildQimenBoard(at(r.moment), cal(), zhirun());
        EXPECT_EQ(house.dunJu.toString(), r.chaibu) << r.moment;
        EXPECT_EQ(leap.dunJu.toString(), r.zhirun) << r.moment;
        EXPECT_FALSE(house.zhiRun.has_value());
        ASSERT_TRUE(leap.zhiRun.has_value());
        EXPECT_EQ(leap.zhiRun->dunJu, leap.dunJu);
        // The board is laid out from that ju: the earth plate follows it.
        EXPECT_EQ(leap.diPan, getDiPan(leap.dunJu)) << r.moment;
        EXPECT_EQ(leap.pillarsText(), house.pillarsText()) << r.moment;
    }
}

TEST(QimenZhiRun, RunsOverDecadesKeepTheirShape) {
    // Every third day of 1990..2030: consecutive runs, one term after another,
    // a repeat only for 芒种 or 大雪, 超神 under fifteen days and 接气 under ten
    // (a leap leaves 接气 of two to six days, and the short winter terms deepen
    // it by up to two more before the drift turns it into 超神).
    std::vector<std::int64_t> leapDays;
    ZhiRunJu previous;
    bool first = true;
    for (CivilDateTime m{1990, 1, 1, 12, 0, 0}; m.year <= 2030; m = m.addDays(3)) {
        const auto run = getZhiRunJu(m, cal());
        EXPECT_GE(run.chaoShen, -9) << m.toMinuteString();
        EXPECT_LT(run.chaoShen, 15) << m.toMinuteString();
        EXPECT_EQ(run.yuan, (chartDay(m) - run.fuTouDay) / 5);
        if (!first && run.fuTouDay != previous.fuTouDay) {
            ASSERT_EQ(run.fuTouDay, previous.fuTouDay + 15) << m.toMinuteString();
            if (run.leap) {
                EXPECT_EQ(run.term, previous.term) << m.toMinuteString();
                EXPECT_TRUE(run.term == 11 || run.term == 23) << run.termName();
                EXPECT_GE(previous.chaoShen, kZhiRunLeapDays) << m.toMinuteString();
                leapDays.push_back(run.fuTouDay);
            } else {
                EXPECT_EQ(run.term, (previous.term + 1) % 24) << m.toMinuteString();
            }
        }
        previous = run;
        first = false;
    }
    ASSERT_GE(leapDays.size(), 12u);
    for (std::size_t i = 1; i < leapDays.size(); ++i) {
        const auto gap = leapDays[i] - leapDays[i - 1];
        EXPECT_GE(gap, 700) << i;  // never closer than about two years
        EXPECT_LE(gap, 1300) << i;  // never further than about three and a half
    }
}

TEST(QimenZhiRun, WhereTheWalkStartsDoesNotMatter) {
    // The walk starts at the first 芒种/大雪 of its term list. Starting four or
    // eight years back gives the same run for every day (the start settles).
    for (CivilDateTime m{2018, 1, 1, 12, 0, 0}; m.year <= 2024; m = m.addDays(11)) {
        const int dayIndex = ganzhi::pillarIndex(cal().dayPillar(m));
        const auto near = zhiRunJuOf(chartDay(m), dayIndex, termsFrom(m.year - 4, m.year + 1));
        for (const int back : {3, 6, 8}) {
            const auto far = zhiRunJuOf(chartDay(m), dayIndex, termsFrom(m.year - back, m.year + 1));
            EXPECT_EQ(far.text(), near.text()) << m.toMinuteString() << " from " << back;
            EXPECT_EQ(far.fuTouDay, near.fuTouDay);
        }
    }
}

TEST(QimenZhiRun, RefusedTermLists) {
    const std::vector<TermDay> none;
    EXPECT_THROW(zhiRunJuOf(1000, 0, none), std::invalid_argument);
    // Terms that end before the day.
    const auto early = termsFrom(2000, 2001);
    EXPECT_THROW(zhiRunJuOf(chartDay(at("2010-01-01 12:00:00")), 0, early), std::invalid_argument);
    // A moment whose walk cannot start inside the calendar's years.
    EXPECT_THROW(getZhiRunJu(at("0001-02-01 12:00:00"), cal()), calendar::CalendarError);
}
