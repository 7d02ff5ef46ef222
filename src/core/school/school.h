#pragma once
// Schools of practice (流派): the conventions on which practitioners differ,
// each a named choice with the house convention as its default.
//
// A chart is a pure function of its moment, its inputs and a School: every
// calculator that depends on one of these conventions takes the choice as a
// parameter (defaulted to the house convention), nothing reads it from a global.
// A default-constructed School is exactly the behaviour of charts made before
// the choices existed, so stored charts and their readers see no change.
//
// Keys and values are ASCII so that they survive command lines, JSON and the
// database unchanged: "bazi.shishen=derived". The Chinese names and the line
// saying what a key changes come from schoolKeys(), for the command line's
// `schools` listing and for a settings screen.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/chart_kind.h"

namespace tarnel::school {

/// 八字十神 (bazi.shishen).
enum class ShiShenRule {
    table,  ///< the house's fixed stem and branch tables, cell by cell
    derived,  ///< by element and polarity; a branch by its main hidden stem (本气)
};

/// 地支藏干 (bazi.canggan).
enum class CangGanTable {
    table,  ///< house table: 寅 甲丙己, 申 庚壬己, 午 丁, 亥 壬甲戊
    common,  ///< common table: 寅 甲丙戊, 申 庚壬戊, 午 丁己, 亥 壬甲
};

/// 命宫 (bazi.minggong).
enum class MingGongRule {
    formula,  ///< the house formula (14 − s / 26 − s counted with 子 = 1)
    classical,  ///< 子 holds 正月, count back to the birth month, hours forward to 卯
};

/// 戊己十二长生 (bazi.wuji).
enum class WuJiGrowth {
    water,  ///< 水土同宫: 戊 follows 壬, 己 follows 癸
    fire,  ///< 火土同宫: 戊 follows 丙, 己 follows 丁
};

/// 日界 (bazi.zishi): where the day pillar changes.
enum class DayBoundary {
    at2300,  ///< 23:00: the late 子 hour already belongs to the next day
    at0000,  ///< 00:00: 23:00–24:00 keeps the day's pillar (夜子时)
};

/// 起运 (bazi.qiyun): how the distance to the jie becomes the start of luck.
enum class QiYunCount {
    days,  ///< whole days and two-hour periods: 3 days = 1 year, 1 period = 10 days
    minutes,  ///< the exact minutes: 4320 minutes = 1 year, 12 minutes = 1 day
};

/// 真太阳时 (bazi.solar): what "true solar time" adds to the clock's UTC+8 time.
enum class SolarTime {
    mean,  ///< 平太阳时: 4 minutes per degree from 120° E, whole minutes (local mean time)
    apparent,  ///< 真太阳时（含均时差）: local mean time plus the equation of time (the real Sun)
};

/// 纳音 of 甲辰/乙巳 (bazi.nayin).
enum class NaYinName {
    fodeng,  ///< written "佛灯火"
    fudeng,  ///< written "覆灯火"
};

/// 三刑成对 (bazi.xing): whether two branches of 寅巳申 or 丑戌未 already punish.
enum class XingPair {
    pair,  ///< any two of the three count as 相刑 (寅巳, 巳申, 寅申; 丑戌, 戌未, 丑未)
    full,  ///< only the whole three count (三刑); 子卯 and 自刑 are pairs by nature and stay
};

/// 半合 (bazi.banhe): which two branches of a 三合 count as a half combination.
enum class BanHe {
    wang,  ///< the 帝旺 branch (子午卯酉) with its 长生 or its 墓 branch only: 申子, 子辰, but not 申辰
    mu,  ///< also the 长生 branch with the 墓 branch (拱合): 申辰, 亥未, 寅戌, 巳丑
};

/// 合化 (bazi.hehua): when a 五合 or 六合 is said to become its element.
enum class HeHua {
    always,  ///< every combination names the element it is said to become (甲己合化土)
    month,  ///< only when the month branch is of that element (得月令); otherwise 合而不化
};

/// 奇门定局 (qimen.ju).
enum class QimenJu {
    chaibu,  ///< 拆补: the term in force and the day's yuan
    zhirun,  ///< 置闰: 超神 and 接气, with a leap ju at 芒种 and 大雪
};

/// 阳遁八神 (qimen.gods).
enum class QimenGods {
    baihu,  ///< 白虎, 玄武 in both escapes
    gouchen,  ///< 勾陈, 朱雀 in a yang escape (白虎, 玄武 in a yin escape)
};

/// 寄宫 of the centre (qimen.jigong): where 中五 and its star 天禽 lodge.
enum class QimenJiGong {
    kun,  ///< 寄坤: always in 坤二 (天禽 rides with 天芮)
    genkun,  ///< 阳遁寄艮八 (天禽 rides with 天任), 阴遁寄坤二
};

/// 暗动 (liuyao.andong): which still lines the day's clash sets moving.
enum class AnDongRule {
    wangxiang,  ///< only a line 旺 or 相 by the month; a weak one is 日破
    all,  ///< every still line the day clashes
};

/// 化进神/化退神 (liuyao.huajin): which changes of branch advance or retreat.
enum class HuaJinList {
    withEarth,  ///< 亥子 寅卯 巳午 申酉 and the earth run 丑辰 辰未 未戌 戌丑
    fourPairs,  ///< only 亥子 寅卯 巳午 申酉; an earth branch turning to earth is neither
};

/// 伏神 (liuyao.fushen).
enum class FuShenRule {
    all,  ///< every line that differs from the palace head's line
    missing,  ///< only the relations the main hexagram lacks
};

/// The choices a chart is made under. Default-constructed: the house conventions.
struct School {
    ShiShenRule shishen = ShiShenRule::table;
    CangGanTable canggan = CangGanTable::table;
    MingGongRule minggong = MingGongRule::formula;
    WuJiGrowth wuji = WuJiGrowth::water;
    DayBoundary zishi = DayBoundary::at2300;
    QiYunCount qiyun = QiYunCount::days;
    SolarTime solar = SolarTime::mean;
    NaYinName nayin = NaYinName::fodeng;
    XingPair xing = XingPair::pair;
    BanHe banhe = BanHe::wang;
    HeHua hehua = HeHua::always;
    QimenJu ju = QimenJu::chaibu;
    QimenGods gods = QimenGods::baihu;
    QimenJiGong jigong = QimenJiGong::kun;
    FuShenRule fushen = FuShenRule::all;
    AnDongRule andong = AnDongRule::wangxiang;
    HuaJinList huajin = HuaJinList::withEarth;

    bool operator==(const School&) const = default;
    /// True when every choice is the house convention.
    [[nodiscard]] bool isDefault() const { return *this == School{}; }
};

/// The chart kind a key belongs to, by its prefix ("bazi.", "qimen.", "liuyao."):
/// the program's one kind enum (core/common/chart_kind.h).
using ChartKind = tarnel::ChartKind;

/// The choices that decide a chart of one kind: the School with every key of the
/// other kinds set back to its default. A chart keeps (and shows) only these, so
/// a six-line record never reads as "custom" because of a Four Pillars choice.
School schoolFor(const School& school, ChartKind kind);

/// A refused key, value or text; the message is Chinese and says what was expected.
class SchoolError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// One choice of a key.
struct SchoolChoice {
    std::string_view value;  ///< ASCII spelling, e.g. "derived"
    std::string_view name;  ///< Chinese name, e.g. "按五行生克推算"
};

/// One key with its choices; choices.front() is the default.
struct SchoolKey {
    std::string_view key;  ///< e.g. "bazi.shishen"
    std::string_view title;  ///< e.g. "八字十神"
    std::string_view changes;  ///< one Chinese line saying what the choice changes
    std::vector<SchoolChoice> choices;
};

/// Every key, in a stable order (八字, 奇门, 六爻).
const std::vector<SchoolKey>& schoolKeys();

/// The keys of one chart kind, in schoolKeys() order.
std::vector<const SchoolKey*> keysOf(ChartKind kind);

/// The value of one key in a School, e.g. "table"; throws SchoolError for an unknown key.
std::string_view choiceOf(const School& school, std::string_view key);

/// The School with one key set; throws SchoolError for an unknown key or value.
School withChoice(School school, std::string_view key, std::string_view value);

/// The School with one key set to its other choice (every key has two): the
/// "same chart under the other choice" of a side-by-side comparison.
School withOtherChoice(School school, std::string_view key);

/// The School with every key of one chart kind set to its other choice.
School withAllOtherChoices(School school, ChartKind kind);

/// Applies one "key=value" text; throws SchoolError when it is not of that form
/// or names an unknown key or value.
School withAssignment(School school, std::string_view assignment);

/// The keys whose choice is not the default, as (key, value), in schoolKeys() order.
std::vector<std::pair<std::string, std::string>> differences(const School& school);

/// The differences in Chinese, one "title：choice name" each, e.g. "八字十神：按五行生克推算".
std::vector<std::string> differenceNames(const School& school);

/// Compact text of the differences: "bazi.shishen=derived,qimen.gods=gouchen";
/// "" for the default School.
std::string toText(const School& school);

/// Reads toText's form ("" is the default School; blanks around items ignored).
/// Throws SchoolError for an unknown key or value or a key given twice.
School fromText(std::string_view text);

/// Compact JSON object of the differences, e.g. {"bazi.shishen":"derived"}; "{}"
/// for the default School.
std::string toJsonText(const School& school);

/// Reads toJsonText's form: a JSON object of key → value (missing keys keep the
/// default). Throws SchoolError for text that is not such an object or an unknown
/// key or value.
School fromJsonText(std::string_view text);

/// The choices a stored chart of one kind is drawn under: its JSON text read
/// leniently. A text this version cannot read (written by a later version with
/// a key it does not know, or damaged) draws the chart under the house
/// conventions instead of refusing to open it; the record keeps its text.
School storedSchool(std::string_view jsonText, ChartKind kind) noexcept;

/// The choices the chart on a page is drawn under: a stored record's own (its
/// text, read by storedSchool), a chart not yet saved those of the settings for
/// new charts, reduced to its kind.
School chartSchool(bool stored, std::string_view storedText, const School& forNewCharts, ChartKind kind) noexcept;

}  // namespace tarnel::school
