// Schools of practice: the School value (keys, parsing, text and JSON forms) and,
// key by key, the cases where the two choices differ and where they agree, at the
// level of the calculator and of the panel content built under a School.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/bazi/bazi_chart.h"
#include "core/bazi/cang_gan_calculator.h"
#include "core/bazi/minggong_calculator.h"
#include "core/bazi/nayin.h"
#include "core/bazi/shier_gong_calculator.h"
#include "core/bazi/shishen.h"
#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"
#include "core/liuyao/gua_repository.h"
#include "core/liuyao/liuyao_panel_content.h"
#include "core/liuyao/nadizhi_peiliuqin.h"
#include "core/qimen/qimen_board.h"
#include "core/qimen/qimen_calculator.h"
#include "core/school/school.h"

using namespace tarnel;
using school::School;

namespace {

CivilDateTime at(const char* text) { return CivilDateTime::parse(text).value(); }
const calendar::ChineseCalendar& cal() { return calendar::ChineseCalendar::instance(); }
School with(const char* assignment) { return school::withAssignment(School{}, assignment); }

}  // namespace

// ---- the School value ---------------------------------------------------------

TEST(SchoolValue, DefaultIsTheHouseConvention) {
    const School s;
    EXPECT_TRUE(s.isDefault());
    EXPECT_EQ(school::toText(s), "");
    EXPECT_EQ(school::toJsonText(s), "{}");
    EXPECT_TRUE(school::differences(s).empty());
    // Every key lists its default first, and the default School reads it back.
    ASSERT_EQ(school::schoolKeys().size(), 17u);
    for (const auto& key : school::schoolKeys()) {
        ASSERT_EQ(key.choices.size(), 2u) << key.key;
        EXPECT_EQ(school::choiceOf(s, key.key), key.choices.front().value) << key.key;
        EXPECT_FALSE(key.title.empty()) << key.key;
        EXPECT_FALSE(key.changes.empty()) << key.key;
    }
}

TEST(SchoolValue, EveryAlternativeRoundTripsThroughTextAndJson) {
    std::set<std::string> seen;
    for (const auto& key : school::schoolKeys()) {
        const auto& alt = key.choices.back();
        const School s = school::withChoice(School{}, key.key, alt.value);
        EXPECT_FALSE(s.isDefault()) << key.key;
        EXPECT_EQ(school::choiceOf(s, key.key), alt.value);
        const auto text = school::toText(s);
        EXPECT_EQ(text, std::string(key.key) + "=" + std::string(alt.value));
        EXPECT_EQ(school::fromText(text), s) << text;
        EXPECT_EQ(school::fromJsonText(school::toJsonText(s)), s) << school::toJsonText(s);
        // Each key moves its own field only: no two keys share one.
        EXPECT_TRUE(seen.insert(school::toJsonText(s)).second) << key.key;
        // Setting the default back gives the default School.
        EXPECT_TRUE(school::withChoice(s, key.key, key.choices.front().value).isDefault()) << key.key;
    }
}

TEST(SchoolValue, SeveralDifferencesInKeyOrder) {
    School s = with("qimen.gods=gouchen");
    s = school::withAssignment(s, " bazi.shishen = derived ");
    s = school::withAssignment(s, "bazi.zishi=0000");
    EXPECT_EQ(school::toText(s), "bazi.shishen=derived,bazi.zishi=0000,qimen.gods=gouchen");
    EXPECT_EQ(school::toJsonText(s), R"({"bazi.shishen":"derived","bazi.zishi":"0000","qimen.gods":"gouchen"})");
    EXPECT_EQ((school::differenceNames(s)),
              (std::vector<std::string>{"八字十神：生克推算", "子时换日：0:00换日", "阳遁八神：勾陈朱雀"}));
    EXPECT_EQ(school::fromText(" bazi.zishi=0000 , qimen.gods=gouchen,bazi.shishen=derived "), s);
    // Naming a default explicitly is allowed and changes nothing.
    EXPECT_TRUE(school::fromText("bazi.shishen=table").isDefault());
    EXPECT_TRUE(school::fromJsonText(R"({"liuyao.fushen":"all"})").isDefault());
}

TEST(SchoolValue, EachChartKindKeepsOnlyItsOwnChoices) {
    School all;
    for (const auto& key : school::schoolKeys()) all = school::withChoice(all, key.key, key.choices.back().value);
    using school::ChartKind;
    const std::pair<ChartKind, const char*> kinds[] = {
        {ChartKind::bazi, "bazi."}, {ChartKind::qimen, "qimen."}, {ChartKind::liuyao, "liuyao."}};
    for (const auto& [kind, prefix] : kinds) {
        const auto own = school::schoolFor(all, kind);
        for (const auto& key : school::schoolKeys()) {
            const bool mine = key.key.starts_with(prefix);
            EXPECT_EQ(school::choiceOf(own, key.key), mine ? key.choices.back().value : key.choices.front().value)
                << prefix << " " << key.key;
        }
        EXPECT_TRUE(school::schoolFor(School{}, kind).isDefault());
    }
}

TEST(SchoolValue, OtherChoicesForAComparison) {
    using school::ChartKind;
    const School derived = school::withOtherChoice(School{}, "bazi.shishen");
    EXPECT_EQ(school::toText(derived), "bazi.shishen=derived");
    EXPECT_TRUE(school::withOtherChoice(derived, "bazi.shishen").isDefault());
    EXPECT_THROW(school::withOtherChoice(School{}, "bazi"), school::SchoolError);
    // All keys of a kind flip; the other kinds stay.
    const School qimen = school::withAllOtherChoices(derived, ChartKind::qimen);
    EXPECT_EQ(school::toText(qimen), "bazi.shishen=derived,qimen.ju=zhirun,qimen.gods=gouchen,qimen.jigong=genkun");
    const School bazi = school::withAllOtherChoices(derived, ChartKind::bazi);
    EXPECT_EQ(school::toText(bazi),
              "bazi.canggan=common,bazi.minggong=classical,bazi.wuji=fire,bazi.zishi=0000,bazi.qiyun=minutes,"
              "bazi.solar=apparent,bazi.nayin=fudeng,bazi.xing=full,bazi.banhe=mu,bazi.hehua=month");
    EXPECT_EQ(school::toText(school::withAllOtherChoices(School{}, ChartKind::liuyao)),
              "liuyao.fushen=missing,liuyao.andong=all,liuyao.huajin=four");
}

TEST(SchoolValue, RefusedInputSaysWhatIsWrongInChinese) {
    struct Row {
        const char* name;
        std::function<void()> act;
        const char* mustContain;
    };
    const Row rows[] = {
        {"unknown key", [] { with("bazi.foo=table"); }, "不认识的流派选项“bazi.foo”"},
        {"unknown key lists the keys", [] { with("qimen=chaibu"); }, "bazi.shishen、bazi.canggan"},
        {"unknown value", [] { with("bazi.shishen=rule"); }, "流派选项 bazi.shishen 没有“rule”这一项"},
        {"unknown value lists the choices", [] { with("qimen.ju=x"); }, "chaibu（拆补）、zhirun（置闰）"},
        {"no equals sign", [] { with("bazi.shishen"); }, "流派应写作“选项=取值”"},
        {"empty value", [] { with("bazi.shishen="); }, "流派应写作“选项=取值”"},
        {"empty key", [] { with("=derived"); }, "流派应写作“选项=取值”"},
        {"key twice in text", [] { school::fromText("bazi.wuji=fire,bazi.wuji=water"); }, "给了不止一次"},
        {"JSON not an object", [] { school::fromJsonText("[1]"); }, "不是“选项: 取值”的 JSON 对象"},
        {"JSON broken", [] { school::fromJsonText("{"); }, "不是“选项: 取值”的 JSON 对象"},
        {"JSON value not text", [] { school::fromJsonText(R"({"bazi.wuji":1})"); }, "取值应为文字"},
        {"JSON unknown value", [] { school::fromJsonText(R"({"bazi.wuji":"earth"})"); }, "没有“earth”"},
        {"choiceOf unknown key", [] { (void)school::choiceOf(School{}, "x"); }, "不认识的流派选项“x”"},
    };
    for (const auto& row : rows) {
        try {
            row.act();
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const school::SchoolError& e) {
            EXPECT_NE(std::string(e.what()).find(row.mustContain), std::string::npos) << row.name << ": " << e.what();
        }
    }
}

// ---- bazi.shishen ---------------------------------------------------------------

TEST(SchoolShiShen, TableAndDerivedDifferAndAgree) {
    using school::ShiShenRule;
    struct Row {
        const char* name;
        bool branch;
        const char* day;
        const char* other;
        const char* table;
        const char* derived;
    };
    const Row rows[] = {
        {"甲 sees 戊: the tables' 正财, the rule's 偏财 (both yang)", false, "甲", "戊", "正财", "偏财"},
        {"甲 sees 己: 偏财 / 正财", false, "甲", "己", "偏财", "正财"},
        {"庚 sees 甲: 正财 / 偏财", false, "庚", "甲", "正财", "偏财"},
        {"甲 sees 丑 (本气 己): 偏财 / 正财", true, "甲", "丑", "偏财", "正财"},
        {"甲 sees 辰 (本气 戊): 正财 / 偏财", true, "甲", "辰", "正财", "偏财"},
        {"壬 sees 子 (本气 癸): 比肩 / 劫财", true, "壬", "子", "比肩", "劫财"},
        {"壬 sees 亥 (本气 壬): 劫财 / 比肩", true, "壬", "亥", "劫财", "比肩"},
        // Where the two agree.
        {"甲 sees 丙: 食神 both", false, "甲", "丙", "食神", "食神"},
        {"丙 sees 甲: 枭神 both", false, "丙", "甲", "枭神", "枭神"},
        {"甲 sees 庚: 七杀 both", false, "甲", "庚", "七杀", "七杀"},
        {"甲 sees 寅 (本气 甲): 比肩 both", true, "甲", "寅", "比肩", "比肩"},
        {"甲 sees 子 (本气 癸): 正印 both", true, "甲", "子", "正印", "正印"},
        {"day stem not a stem: empty both", false, "子", "甲", "", ""},
        {"branch not a branch: empty both", true, "甲", "x", "", ""},
    };
    for (const auto& r : rows) {
        const auto f = r.branch ? &bazi::calculateShiShenZhi : &bazi::calculateShiShenGan;
        EXPECT_EQ(f(r.day, r.other, ShiShenRule::table), r.table) << r.name;
        EXPECT_EQ(f(r.day, r.other, ShiShenRule::derived), r.derived) << r.name;
        EXPECT_EQ(f(r.day, r.other, {}), r.table) << r.name << " (default)";
    }
}

TEST(SchoolShiShen, DerivedFollowsElementAndPolarityEverywhere) {
    using school::ShiShenRule;
    for (const auto& d : ganzhi::kStems) {
        // Each day stem meets each ten god once among the ten stems, and a branch
        // is always the god of its main hidden stem.
        std::set<std::string> gods;
        for (const auto& s : ganzhi::kStems) gods.insert(bazi::calculateShiShenGan(d, s, ShiShenRule::derived));
        EXPECT_EQ(gods.size(), 10u) << d;
        for (const auto& b : ganzhi::kBranches) {
            EXPECT_EQ(bazi::calculateShiShenZhi(d, b, ShiShenRule::derived),
                      bazi::calculateShiShenGan(d, bazi::mainHiddenStem(b), ShiShenRule::derived))
                << d << b;
        }
    }
    // Same element and polarity is 比肩; the polarity rule gives symmetric pairs:
    // if 甲 sees 辛 as 正官, 辛 sees 甲 as 正财.
    EXPECT_EQ(bazi::calculateShiShenGan("癸", "癸", ShiShenRule::derived), "比肩");
    EXPECT_EQ(bazi::calculateShiShenGan("甲", "辛", ShiShenRule::derived), "正官");
    EXPECT_EQ(bazi::calculateShiShenGan("辛", "甲", ShiShenRule::derived), "正财");
    EXPECT_EQ(bazi::mainHiddenStem("丑"), "己");
    EXPECT_EQ(bazi::mainHiddenStem("x"), "");
}

// ---- bazi.canggan ---------------------------------------------------------------

TEST(SchoolCangGan, CommonTableDiffersOnFourBranches) {
    using school::CangGanTable;
    using V = std::vector<std::string>;
    const std::map<std::string, std::pair<V, V>> differ = {
        {"寅", {{"甲", "丙", "己"}, {"甲", "丙", "戊"}}},
        {"申", {{"庚", "壬", "己"}, {"庚", "壬", "戊"}}},
        {"午", {{"丁"}, {"丁", "己"}}},
        {"亥", {{"壬", "甲", "戊"}, {"壬", "甲"}}},
    };
    for (const auto& b : ganzhi::kBranches) {
        const std::string branch(b);
        const auto table = bazi::getHiddenStems(branch, CangGanTable::table);
        const auto common = bazi::getHiddenStems(branch, CangGanTable::common);
        EXPECT_EQ(bazi::getHiddenStems(branch), table) << branch << " (default)";
        if (const auto it = differ.find(branch); it != differ.end()) {
            EXPECT_EQ(table, it->second.first) << branch;
            EXPECT_EQ(common, it->second.second) << branch;
        } else {
            EXPECT_EQ(common, table) << branch << " agrees";
        }
    }
    EXPECT_TRUE(bazi::getHiddenStems("x", CangGanTable::common).empty());
}

// ---- bazi.nayin ---------------------------------------------------------------

TEST(SchoolNaYin, OnlyTheLampSoundChanges) {
    using school::NaYinName;
    EXPECT_EQ(bazi::fixNaYin("覆灯火"), "佛灯火");
    EXPECT_EQ(bazi::fixNaYin("覆灯火", NaYinName::fodeng), "佛灯火");
    EXPECT_EQ(bazi::fixNaYin("覆灯火", NaYinName::fudeng), "覆灯火");
    for (const auto spelling : {NaYinName::fodeng, NaYinName::fudeng}) {
        EXPECT_EQ(bazi::fixNaYin("海中金", spelling), "海中金");
        EXPECT_EQ(bazi::fixNaYin("", spelling), "");
    }
}

// ---- bazi.wuji ------------------------------------------------------------------

TEST(SchoolWuJi, EarthStemsFollowWaterOrFire) {
    using school::WuJiGrowth;
    struct Row {
        const char* stem;
        const char* branch;
        const char* water;
        const char* fire;
    };
    const Row rows[] = {
        {"戊", "申", "长生", "病"},  // with 壬 / with 丙
        {"戊", "寅", "病", "长生"},
        {"戊", "午", "胎", "帝旺"},
        {"己", "卯", "长生", "病"},  // with 癸 / with 丁
        {"己", "酉", "病", "长生"},
        // Other stems agree.
        {"甲", "亥", "长生", "长生"},
        {"壬", "申", "长生", "长生"},
        {"丁", "酉", "长生", "长生"},
        {"x", "子", "未知", "未知"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(bazi::calculateTwelvePalaces(r.stem, r.branch, WuJiGrowth::water), r.water) << r.stem << r.branch;
        EXPECT_EQ(bazi::calculateTwelvePalaces(r.stem, r.branch, WuJiGrowth::fire), r.fire) << r.stem << r.branch;
        EXPECT_EQ(bazi::calculateTwelvePalaces(r.stem, r.branch), r.water) << r.stem << r.branch << " (default)";
    }
    // Under fire, 戊 runs exactly as 丙 and 己 as 丁 on every branch.
    for (const auto& b : ganzhi::kBranches) {
        EXPECT_EQ(bazi::calculateTwelvePalaces("戊", b, WuJiGrowth::fire), bazi::calculateTwelvePalaces("丙", b));
        EXPECT_EQ(bazi::calculateTwelvePalaces("己", b, WuJiGrowth::fire), bazi::calculateTwelvePalaces("丁", b));
    }
}

// ---- bazi.minggong --------------------------------------------------------------

TEST(SchoolMingGong, ClassicalCount) {
    using school::MingGongRule;
    struct Row {
        const char* name;
        const char* yearStem;
        const char* month;
        const char* hour;
        const char* formula;
        const char* classical;
    };
    const Row rows[] = {
        // 正月 on 子, 子时 on 子, counted to 卯时 → 卯.
        {"寅月 子时", "甲", "寅", "子", "癸酉", "丁卯"},
        // 十月 (亥) counted back from 子 lands on 卯; 亥时 there, forward to 卯时 → 未.
        {"亥月 亥时", "甲", "亥", "亥", "丁丑", "辛未"},
        // 二月 (卯) stands on 亥 and the 卯 hour is already there → 亥.
        {"卯月 卯时", "乙", "卯", "卯", "辛巳", "丁亥"},
        // 正月 with the 卯 hour: on 子 itself.
        {"寅月 卯时", "戊", "寅", "卯", "戊午", "甲子"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(bazi::calculateMingGong(r.yearStem, r.month, r.hour, MingGongRule::formula), r.formula) << r.name;
        EXPECT_EQ(bazi::calculateMingGong(r.yearStem, r.month, r.hour, MingGongRule::classical), r.classical) << r.name;
        EXPECT_EQ(bazi::calculateMingGong(r.yearStem, r.month, r.hour), r.formula) << r.name << " (default)";
    }
}

TEST(SchoolMingGong, TheTwoCountsNeverShareABranch) {
    // The house formula counts from the wrong side of the circle: for every month
    // and hour its palace is the branch opposite the classical one, so there is no
    // case where the two agree. The stem rule (five tigers) is shared: the same
    // palace branch gets the same stem under both.
    using school::MingGongRule;
    for (const auto& m : ganzhi::kBranches) {
        for (const auto& h : ganzhi::kBranches) {
            const auto f = bazi::calculateMingGong("丙", m, h, MingGongRule::formula);
            const auto c = bazi::calculateMingGong("丙", m, h, MingGongRule::classical);
            const int fb = ganzhi::branchIndex(ganzhi::pillarBranch(f));
            const int cb = ganzhi::branchIndex(ganzhi::pillarBranch(c));
            EXPECT_EQ((fb + 6) % 12, cb) << m << h;
            // The classical palace's pillar is what the formula gives for a hour
            // that lands it on that branch (hour moved by six).
            const auto& shifted = ganzhi::kBranches[static_cast<std::size_t>((ganzhi::branchIndex(h) + 6) % 12)];
            EXPECT_EQ(c, bazi::calculateMingGong("丙", m, shifted, MingGongRule::formula)) << m << h;
        }
    }
}

// ---- bazi.zishi ---------------------------------------------------------------

TEST(SchoolZiShi, LateRatHourKeepsTheDayAtTheMidnightBoundary) {
    using school::DayBoundary;
    struct Row {
        const char* moment;
        const char* day2300;
        const char* day0000;
        const char* hour;  // the same under both
    };
    const Row rows[] = {
        // 2000-01-01 is a 戊午 day; its 子 hour (from 23:00 the evening before) is 壬子.
        {"1999-12-31 23:30:00", "戊午", "丁巳", "壬子"},
        {"1999-12-31 23:00:00", "戊午", "丁巳", "壬子"},
        // Where they agree: before 23:00, and after midnight.
        {"1999-12-31 22:59:00", "丁巳", "丁巳", "辛亥"},
        {"2000-01-01 00:30:00", "戊午", "戊午", "壬子"},
    };
    for (const auto& r : rows) {
        const auto early = cal().chart(at(r.moment), DayBoundary::at2300);
        const auto late = cal().chart(at(r.moment), DayBoundary::at0000);
        EXPECT_EQ(early.day.pillar, r.day2300) << r.moment;
        EXPECT_EQ(late.day.pillar, r.day0000) << r.moment;
        EXPECT_EQ(early.hour.pillar, r.hour) << r.moment;
        EXPECT_EQ(late.hour.pillar, r.hour) << r.moment;
        EXPECT_EQ(cal().chart(at(r.moment)).day.pillar, r.day2300) << r.moment << " (default)";
        EXPECT_EQ(cal().dayPillar(at(r.moment), DayBoundary::at0000), r.day0000) << r.moment;
        // The day's void branches follow the day pillar that is shown.
        EXPECT_EQ(late.dayVoid, ganzhi::xunKong(r.day0000)) << r.moment;
    }
    // The whole chart under 0000: the day column and what hangs on it change.
    School s = with("bazi.zishi=0000");
    const bazi::BirthInput birth{at("1999-12-31 23:30:00"), 1, false, std::nullopt};
    const auto a = bazi::buildBaziChart(birth, at("2025-01-01 12:00:00"), 2025, cal());
    const auto b = bazi::buildBaziChart(birth, at("2025-01-01 12:00:00"), 2025, cal(), s);
    EXPECT_EQ(b.school, s);
    EXPECT_EQ(a.table.stems[2], "戊");
    EXPECT_EQ(b.table.stems[2], "丁");
    EXPECT_EQ(a.table.stems[3], b.table.stems[3]);
    EXPECT_EQ(bazi::siZhuOf(at("1999-12-31 23:30:00"), cal(), DayBoundary::at0000).substr(14, 6), "丁巳");
}

// ---- bazi.qiyun ---------------------------------------------------------------

TEST(SchoolQiYun, MinutesCountAgainstDaysAndPeriods) {
    using school::QiYunCount;
    // A man born in a 甲辰 year counts forward to the next jie. Births set a
    // known distance before the jie (found from the calendar), so the minutes
    // count is known exactly.
    const auto terms = cal().termsOfYear(2024);
    const auto mangzhong = std::find_if(terms.begin(), terms.end(), [](const auto& t) { return t.name == "芒种"; });
    ASSERT_NE(mangzhong, terms.end());
    const CivilDateTime jie = mangzhong->moment;
    struct Row {
        const char* name;
        std::int64_t secondsBefore;
        int years, months, days, hours;  // minutes count
    };
    const Row rows[] = {
        // 3 days exactly: 4320 minutes = 1 year; the day count says 1 year too.
        {"three days", 3 * 86400, 1, 0, 0, 0},
        // 3 days 1 hour 6 minutes: 4386 minutes = 1 year, 66 minutes = 5 days and
        // 6 minutes = 12 hours.
        {"three days and 66 minutes", 3 * 86400 + 66 * 60, 1, 0, 5, 12},
        // 10 days 7 hours: 14820 minutes = 3 years (12960), 1860 = 5 months (1800),
        // 60 = 5 days.
        {"ten days seven hours", 10 * 86400 + 7 * 3600, 3, 5, 5, 0},
    };
    for (const auto& r : rows) {
        const CivilDateTime birth = jie.addSeconds(-r.secondsBefore);
        const auto chart = cal().chart(birth);
        ASSERT_EQ(chart.year.pillar, "甲辰");
        const auto minutes = cal().luck(chart, 1, QiYunCount::minutes);
        ASSERT_TRUE(minutes.forward);
        EXPECT_EQ(minutes.startYears, r.years) << r.name;
        EXPECT_EQ(minutes.startMonths, r.months) << r.name;
        EXPECT_EQ(minutes.startDays, r.days) << r.name;
        EXPECT_EQ(minutes.startHours, r.hours) << r.name;
        EXPECT_EQ(minutes.start, (CivilDateTime{birth.year + r.years, birth.month + r.months, birth.day, birth.hour,
                                                birth.minute, birth.second})
                                     .addDays(r.days)
                                     .addSeconds(r.hours * 3600))
            << r.name;
        const auto days = cal().luck(chart, 1);
        EXPECT_EQ(days.startHours, 0) << r.name;
        EXPECT_EQ(days.start, cal().luck(chart, 1, QiYunCount::days).start) << r.name << " (default)";
        // The cycles' years follow the start; the pillars do not depend on it.
        EXPECT_EQ(days.cycles[3].pillar, minutes.cycles[3].pillar) << r.name;
        if (r.secondsBefore == 3 * 86400) {
            // Same clock time three dates earlier: the two counts agree.
            EXPECT_EQ(days.startYears, 1);
            EXPECT_EQ(days.startMonths, 0);
            EXPECT_EQ(days.startDays, 0);
            EXPECT_EQ(days.start, minutes.start);
        } else {
            EXPECT_NE(days.start, minutes.start) << r.name;
        }
    }
}

// ---- qimen.gods ---------------------------------------------------------------

TEST(SchoolQimenGods, YangEscapeTakesGouchenAndZhuque) {
    using school::QimenGods;
    // 冬至 甲子日 丙寅时, 阳遁1局: 白虎 in 2, 玄武 in 7 on the house board.
    const qimen::QimenInput yang{"冬至", "甲辰", "丙子", "甲子", "丙寅", "", ""};
    const auto house = qimen::buildQimenBoard(yang);
    const auto other = qimen::buildQimenBoard(yang, with("qimen.gods=gouchen"));
    EXPECT_EQ(house.gods.at(2), "白虎");
    EXPECT_EQ(house.gods.at(7), "玄武");
    EXPECT_EQ(other.gods.at(2), "勾陈");
    EXPECT_EQ(other.gods.at(7), "朱雀");
    for (const int p : {1, 3, 4, 6, 8, 9}) EXPECT_EQ(other.gods.at(p), house.gods.at(p)) << p;
    EXPECT_EQ(other.cell(2).god, "勾陈");
    EXPECT_EQ(other.school, with("qimen.gods=gouchen"));
    // A yin escape keeps 白虎 and 玄武 under both.
    const qimen::QimenInput yin{"夏至", "甲辰", "庚午", "甲子", "庚午", "", ""};
    EXPECT_EQ(qimen::buildQimenBoard(yin, with("qimen.gods=gouchen")).gods, qimen::buildQimenBoard(yin).gods);
    EXPECT_EQ(qimen::getEightGods({3}, false, QimenGods::gouchen), qimen::getEightGods({3}, false));
}

// ---- liuyao.fushen --------------------------------------------------------------

class SchoolFuShen : public ::testing::Test {
protected:
    const liuyao::GuaRepository& repo = liuyao::GuaRepository::instance();
    liuyao::Gua byName(const char* name) { return *repo.getGuaByName(name); }
};

TEST_F(SchoolFuShen, OnlyMissingRelationsAreSought) {
    using school::FuShenRule;
    struct Row {
        const char* gua;
        std::map<int, std::string> all;
        std::map<int, std::string> missing;
    };
    const Row rows[] = {
        // 天风姤 (乾宫, 金): 父母 子孙 兄弟 官鬼 兄弟 父母 — 妻财 is missing, found
        // on 乾为天's line 2.
        {"姤", {{1, "子孙子水"}, {2, "妻财寅木"}, {3, "父母辰土"}}, {{2, "妻财寅木"}}},
        // 天山遁 (乾宫): lower 艮 辰午申 — 父母 官鬼 兄弟; 子孙 and 妻财 missing.
        {"遁", {{1, "子孙子水"}, {2, "妻财寅木"}, {3, "父母辰土"}}, {{1, "子孙子水"}, {2, "妻财寅木"}}},
        // Agreement: a palace head has none under either.
        {"乾", {}, {}},
        {"坤", {}, {}},
    };
    for (const auto& r : rows) {
        const auto gua = byName(r.gua);
        EXPECT_EQ(liuyao::getZangFu(gua, repo, FuShenRule::all), r.all) << r.gua;
        EXPECT_EQ(liuyao::getZangFu(gua, repo, FuShenRule::missing), r.missing) << r.gua;
        EXPECT_EQ(liuyao::getZangFu(gua, repo), r.all) << r.gua << " (default)";
    }
    // A hexagram that shows all five relations seeks none under "missing".
    for (const auto& gua : repo.guaList()) {
        std::set<std::string> relations;
        for (int n = 1; n <= 6; ++n) relations.insert(liuyao::getZhuGuaDiZhiLiuQin(gua, n).substr(0, 6));
        const auto missing = liuyao::getZangFu(gua, repo, FuShenRule::missing);
        if (relations.size() == 5) {
            EXPECT_TRUE(missing.empty()) << gua.f;
        }
        for (const auto& [line, text] : missing) EXPECT_EQ(relations.count(text.substr(0, 6)), 0u) << gua.f << line;
    }
}

TEST_F(SchoolFuShen, PanelContentUnderTheSchool) {
    // 天风姤 from the bottom: 巽 below (阴 阳 阳), 乾 above; no line moves.
    const auto lines = liuyao::yaoListFromDigits("211111").value();
    const liuyao::LiuyaoTimeInput time{std::nullopt, "寅", "甲子"};
    const auto house = liuyao::buildLiuyaoPanelContent(lines, time, repo, cal());
    const auto other = liuyao::buildLiuyaoPanelContent(lines, time, repo, cal(), with("liuyao.fushen=missing"));
    ASSERT_EQ(house.mainNameLine, "乾宫:天风姤");
    std::vector<std::string> a, b;
    for (const auto& row : house.rows) a.push_back(row.hidden);
    for (const auto& row : other.rows) b.push_back(row.hidden);
    EXPECT_EQ(a, (std::vector<std::string>{"", "", "", "父母辰土", "妻财寅木", "子孙子水"}));
    EXPECT_EQ(b, (std::vector<std::string>{"", "", "", "", "妻财寅木", ""}));
    EXPECT_EQ(other.school, with("liuyao.fushen=missing"));
    EXPECT_TRUE(house.school.isDefault());
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(house.rows[i].main, other.rows[i].main);
}

// ---- the Four Pillars panel under a School ---------------------------------------

TEST(SchoolBaziChart, EveryKeyReachesThePanel) {
    // 1984-04-17 10:00 (甲子 戊辰 ... ): a 甲子 year with a 辰 month, so the
    // ten gods, palace and hidden stems all have something to change.
    const bazi::BirthInput birth{at("1984-04-17 10:00:00"), 1, false, std::nullopt};
    const CivilDateTime now = at("2025-01-01 12:00:00");
    const auto house = bazi::buildBaziChart(birth, now, 2025, cal());
    EXPECT_TRUE(house.school.isDefault());
    // Every key alone: which rows of the table change.
    struct Row {
        const char* assignment;
        std::vector<int> changedRows;  // indexes into ChartTable::rows()
    };
    const auto rowsOf = [](const bazi::BaziChartContent& c) { return c.table.rows(); };
    const auto h = rowsOf(house);
    const Row rows[] = {
        {"bazi.minggong=classical", {4}},
        {"bazi.nayin=fudeng", {}},  // no 甲辰/乙巳 pillar in this chart: agrees
        {"qimen.gods=gouchen", {}},  // not a Four Pillars key
        {"liuyao.fushen=missing", {}},
    };
    for (const auto& r : rows) {
        const auto c = bazi::buildBaziChart(birth, now, 2025, cal(), with(r.assignment));
        // The chart keeps only the Four Pillars choices.
        EXPECT_EQ(c.school, school::schoolFor(with(r.assignment), school::ChartKind::bazi)) << r.assignment;
        EXPECT_EQ(c.school.isDefault(), std::string_view(r.assignment).starts_with("bazi.") == false) << r.assignment;
        const auto t = rowsOf(c);
        for (int i = 0; i < 8; ++i) {
            const bool changed = std::find(r.changedRows.begin(), r.changedRows.end(), i) != r.changedRows.end();
            EXPECT_EQ(t[static_cast<std::size_t>(i)] != h[static_cast<std::size_t>(i)], changed)
                << r.assignment << " row " << i;
        }
        if (r.changedRows.empty()) {
            EXPECT_EQ(c.luckCard.cycles, house.luckCard.cycles) << r.assignment;
            EXPECT_EQ(c.luckCard.years, house.luckCard.years) << r.assignment;
        }
    }
}

TEST(SchoolBaziChart, TenGodsHiddenStemsAndSoundsInTheTableAndLuckCard) {
    // 甲辰 day (佛灯火) with a 寅 month: 2024-02-20 is 甲辰... the pillars are read
    // from the calendar, the expectations from the tables.
    const bazi::BirthInput birth{at("2024-02-29 10:00:00"), 1, false, std::nullopt};
    const CivilDateTime now = at("2025-01-01 12:00:00");
    const auto house = bazi::buildBaziChart(birth, now, 2025, cal());
    ASSERT_EQ(house.chart.year.pillar, "甲辰");
    const std::string d = house.chart.day.stem;

    const auto derived = bazi::buildBaziChart(birth, now, 2025, cal(), with("bazi.shishen=derived"));
    for (std::size_t i : {0u, 1u, 3u}) {
        const auto& p = i == 0 ? house.chart.year : i == 1 ? house.chart.month : house.chart.hour;
        EXPECT_EQ(derived.table.stemGods[i], bazi::calculateShiShenGan(d, p.stem, school::ShiShenRule::derived));
    }
    EXPECT_EQ(derived.luckCard.cycles.front().texts[1],
              "(" +
                  bazi::calculateShiShenGan(d, ganzhi::pillarStem(house.luck.cycles[1].pillar),
                                            school::ShiShenRule::derived) +
                  ")" + house.luck.cycles[1].pillar);

    // The year 甲辰 sounds 覆灯火: the house writes 佛灯火.
    const auto fudeng = bazi::buildBaziChart(birth, now, 2025, cal(), with("bazi.nayin=fudeng"));
    EXPECT_TRUE(house.table.sounds[0].starts_with("佛灯火-")) << house.table.sounds[0];
    EXPECT_TRUE(fudeng.table.sounds[0].starts_with("覆灯火-")) << fudeng.table.sounds[0];
    EXPECT_EQ(fudeng.table.sounds[1], house.table.sounds[1]);

    // Month 寅 (2024-02-29 is in the 丙寅 month): hidden 甲丙己 against 甲丙戊.
    ASSERT_EQ(house.chart.month.branch, "寅");
    const auto common = bazi::buildBaziChart(birth, now, 2025, cal(), with("bazi.canggan=common"));
    EXPECT_EQ(house.table.hiddenStems[1], "甲丙己");
    EXPECT_EQ(common.table.hiddenStems[1], "甲丙戊");
    EXPECT_EQ(common.table.hiddenStems[0], house.table.hiddenStems[0]);  // 辰 agrees
}

TEST(SchoolBaziChart, GrowthStagesAndStartOfLuckInTheContent) {
    // 2000-01-01 is a 戊午 day: under 火土同宫 every growth stage of the day stem
    // moves (the runs of 壬 and 丙 are six branches apart), in the table and in
    // the luck card; the sounds before the "-" stay.
    const bazi::BirthInput birth{at("2000-01-01 10:00:00"), 1, false, std::nullopt};
    const CivilDateTime now = at("2025-01-01 12:00:00");
    const auto house = bazi::buildBaziChart(birth, now, 2025, cal());
    ASSERT_EQ(house.chart.day.stem, "戊");
    const auto fire = bazi::buildBaziChart(birth, now, 2025, cal(), with("bazi.wuji=fire"));
    const std::array<std::string, 4> branches = {house.chart.year.branch, house.chart.month.branch,
                                                 house.chart.day.branch, house.chart.hour.branch};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& h = house.table.sounds[i];
        const auto& f = fire.table.sounds[i];
        EXPECT_NE(h, f) << i;
        EXPECT_EQ(h.substr(0, h.find('-')), f.substr(0, f.find('-'))) << i;
        // 戊 with fire runs as 丙 does.
        EXPECT_EQ(f.substr(f.find('-') + 1), bazi::calculateTwelvePalaces("丙", branches[i])) << i;
    }
    for (std::size_t r = 0; r < house.luckCard.cycles.size(); ++r) {
        EXPECT_NE(fire.luckCard.cycles[r].texts[3], house.luckCard.cycles[r].texts[3]) << r;
        EXPECT_EQ(fire.luckCard.cycles[r].texts[1], house.luckCard.cycles[r].texts[1]) << r;
    }
    // The start of luck by minutes: the content's luck is the calendar's luck of
    // the same chart under that count.
    const auto minutes = bazi::buildBaziChart(birth, now, 2025, cal(), with("bazi.qiyun=minutes"));
    const auto expected = cal().luck(house.chart, 1, school::QiYunCount::minutes);
    EXPECT_EQ(minutes.luck.start, expected.start);
    EXPECT_EQ(minutes.luck.startHours, expected.startHours);
    EXPECT_NE(minutes.luck.start, house.luck.start);
    EXPECT_EQ(minutes.table.rows(), house.table.rows());
}
