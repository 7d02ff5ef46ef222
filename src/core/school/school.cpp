#include "core/school/school.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace tarnel::school {

namespace {

// How one key reads and writes its enum in a School, by choice index
// (0 = the default, the first choice of the key's list).
struct Access {
    int (*get)(const School&);
    void (*set)(School&, int);
};

template <auto Member>
constexpr Access accessOf() {
    return Access{
        [](const School& s) { return static_cast<int>(s.*Member); },
        [](School& s, int index) {
            using Enum = std::remove_reference_t<decltype(s.*Member)>;
            s.*Member = static_cast<Enum>(index);
        },
    };
}

struct Entry {
    SchoolKey key;
    Access access;
};

const std::vector<Entry>& entries() {
    // The order is the listing order: Four Pillars, Qimen, six lines. The first
    // choice of every key is the house convention (the enum's first value).
    static const std::vector<Entry> table = {
        {{"bazi.shishen",
          "八字十神",
          "十神按固定表查，或按五行生克与阴阳推算（甲日见戊：固定表为正财，推算为偏财）；推算时地支取本气",
          {{"table", "固定表"}, {"derived", "生克推算"}}},
         accessOf<&School::shishen>()},
        {{"bazi.canggan",
          "地支藏干",
          "寅申午亥的藏干：固定表为寅甲丙己、申庚壬己、午丁、亥壬甲戊，通行表为寅甲丙戊、申庚壬戊、午丁己、亥壬甲",
          {{"table", "固定表"}, {"common", "通行表"}}},
         accessOf<&School::canggan>()},
        {{"bazi.minggong",
          "命宫",
          "命宫地支：固定公式（寅月子时为酉），或古法子上起正月逆数至生月、再顺数生时至卯（寅月子时为卯）；宫干同用五虎"
          "遁",
          {{"formula", "固定公式"}, {"classical", "古法"}}},
         accessOf<&School::minggong>()},
        {{"bazi.wuji",
          "戊己长生",
          "戊己的十二长生：随壬癸（水土同宫，戊长生在申），或随丙丁（火土同宫，戊长生在寅）",
          {{"water", "水土同宫"}, {"fire", "火土同宫"}}},
         accessOf<&School::wuji>()},
        {{"bazi.zishi",
          "子时换日",
          "23:00至24:00出生：23:00换日取次日日柱，或0:00换日保留当日日柱、时柱取次日子时",
          {{"2300", "23:00换日"}, {"0000", "0:00换日"}}},
         accessOf<&School::zishi>()},
        {{"bazi.qiyun",
          "起运",
          "起运时间：按天数与时辰折算（三天为一年，一时辰为十天），或按实际分钟数折算（十二分钟为一天）",
          {{"days", "天数时辰"}, {"minutes", "分钟折算"}}},
         accessOf<&School::qiyun>()},
        {{"bazi.solar",
          "真太阳时",
          "开启真太阳时的八字：只按经度每度4分钟校正（平太阳时），或再加上当时的均时差（真太阳时，11月初约快16分钟、2月"
          "中约慢14分钟）",
          {{"mean", "平太阳时"}, {"apparent", "真太阳时（含均时差）"}}},
         accessOf<&School::solar>()},
        {{"bazi.nayin",
          "甲辰乙巳纳音",
          "甲辰、乙巳的纳音写作“佛灯火”或“覆灯火”",
          {{"fodeng", "佛灯火"}, {"fudeng", "覆灯火"}}},
         accessOf<&School::nayin>()},
        {{"bazi.xing",
          "三刑成对",
          "寅巳申、丑戌未三刑：见其中两支即算相刑（寅巳、巳申、寅申，丑戌、戌未、丑未），或三支俱全才算；子卯相刑与自刑"
          "不变",
          {{"pair", "两支即刑"}, {"full", "三支俱全"}}},
         accessOf<&School::xing>()},
        {{"bazi.banhe",
          "半合",
          "半合须有帝旺（子午卯酉）：申子、子辰算半合而申辰不算；或生地与墓地相见（申辰、亥未、寅戌、巳丑）也算半合",
          {{"wang", "须有帝旺"}, {"mu", "生墓亦合"}}},
         accessOf<&School::banhe>()},
        {{"bazi.hehua",
          "合化",
          "天干五合与地支六合：一律注明所化五行，或月支与所化五行相同（得月令）才注明，否则合而不化",
          {{"always", "一律论化"}, {"month", "得月令才化"}}},
         accessOf<&School::hehua>()},
        {{"qimen.ju",
          "奇门定局",
          "阴阳遁与局数：拆补法按当时节气与日的三元，或置闰法以上元符头连排节气（超神、接气），芒种、大雪超神九日以上时"
          "重排一节",
          {{"chaibu", "拆补"}, {"zhirun", "置闰"}}},
         accessOf<&School::ju>()},
        {{"qimen.gods",
          "阳遁八神",
          "阳遁时八神的白虎、玄武改为勾陈、朱雀（阴遁不变）",
          {{"baihu", "白虎玄武"}, {"gouchen", "勾陈朱雀"}}},
         accessOf<&School::gods>()},
        {{"qimen.jigong",
          "中宫寄宫",
          "中五宫与天禽星寄在坤二宫，或阳遁寄艮八宫（天禽随天任）、阴遁寄坤二宫（天禽随天芮）",
          {{"kun", "寄坤"}, {"genkun", "阳艮阴坤"}}},
         accessOf<&School::jigong>()},
        {{"liuyao.fushen",
          "伏神",
          "伏神：凡与本宫首卦不同的爻都列出，或只在本卦缺少某一六亲时列出首卦中的该六亲",
          {{"all", "逐爻列出"}, {"missing", "缺六亲才列"}}},
         accessOf<&School::fushen>()},
        {{"liuyao.andong",
          "暗动",
          "静爻逢日辰冲：只有月令旺相时为暗动、休囚死为日破，或凡逢日冲皆为暗动",
          {{"wangxiang", "旺相方动"}, {"all", "逢冲即动"}}},
         accessOf<&School::andong>()},
        {{"liuyao.huajin",
          "化进退神",
          "进神：亥化子、寅化卯、巳化午、申化酉，连同丑化辰、辰化未、未化戌、戌化丑（退神反之），或只取前四对，土化土不"
          "论进退",
          {{"earth", "含辰戌丑未"}, {"four", "只取四对"}}},
         accessOf<&School::huajin>()},
    };
    return table;
}

std::string keyList() {
    std::string text;
    for (const auto& e : entries()) {
        if (!text.empty()) text += "、";
        text += e.key.key;
    }
    return text;
}

const Entry& entryOf(std::string_view key) {
    const auto& all = entries();
    const auto it = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return e.key.key == key; });
    if (it == all.end()) {
        throw SchoolError("不认识的流派选项“" + std::string(key) + "”，可用的有：" + keyList());
    }
    return *it;
}

/// Whether a key belongs to a chart kind: its name starts with the kind's prefix.
bool ofKind(std::string_view key, ChartKind kind) {
    // In the order of the kind's stable values: liuyao 0, bazi 1, qimen 2.
    static constexpr std::array<std::string_view, 3> kPrefixes = {"liuyao.", "bazi.", "qimen."};
    return key.starts_with(kPrefixes[static_cast<std::size_t>(kind)]);
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

School schoolFor(const School& school, ChartKind kind) {
    School result;
    switch (kind) {
    case ChartKind::bazi:
        result.shishen = school.shishen;
        result.canggan = school.canggan;
        result.minggong = school.minggong;
        result.wuji = school.wuji;
        result.zishi = school.zishi;
        result.qiyun = school.qiyun;
        result.solar = school.solar;
        result.nayin = school.nayin;
        result.xing = school.xing;
        result.banhe = school.banhe;
        result.hehua = school.hehua;
        break;
    case ChartKind::qimen:
        result.ju = school.ju;
        result.gods = school.gods;
        result.jigong = school.jigong;
        break;
    case ChartKind::liuyao:
        result.fushen = school.fushen;
        result.andong = school.andong;
        result.huajin = school.huajin;
        break;
    }
    return result;
}

const std::vector<SchoolKey>& schoolKeys() {
    static const std::vector<SchoolKey> keys = [] {
        std::vector<SchoolKey> list;
        for (const auto& e : entries()) list.push_back(e.key);
        return list;
    }();
    return keys;
}

std::vector<const SchoolKey*> keysOf(ChartKind kind) {
    std::vector<const SchoolKey*> keys;
    for (const auto& key : schoolKeys()) {
        if (ofKind(key.key, kind)) keys.push_back(&key);
    }
    return keys;
}

std::string_view choiceOf(const School& school, std::string_view key) {
    const Entry& e = entryOf(key);
    return e.key.choices.at(static_cast<std::size_t>(e.access.get(school))).value;
}

School withChoice(School school, std::string_view key, std::string_view value) {
    const Entry& e = entryOf(key);
    const auto& choices = e.key.choices;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].value == value) {
            e.access.set(school, static_cast<int>(i));
            return school;
        }
    }
    std::string allowed;
    for (const auto& c : choices) {
        if (!allowed.empty()) allowed += "、";
        allowed += std::string(c.value) + "（" + std::string(c.name) + "）";
    }
    throw SchoolError("流派选项 " + std::string(key) + " 没有“" + std::string(value) + "”这一项，可选：" + allowed);
}

School withOtherChoice(School school, std::string_view key) {
    const Entry& e = entryOf(key);
    e.access.set(school, 1 - e.access.get(school));
    return school;
}

School withAllOtherChoices(School school, ChartKind kind) {
    for (const auto& e : entries()) {
        if (ofKind(e.key.key, kind)) e.access.set(school, 1 - e.access.get(school));
    }
    return school;
}

School withAssignment(School school, std::string_view assignment) {
    const auto eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0 || eq + 1 == assignment.size()) {
        throw SchoolError("流派应写作“选项=取值”，例如 bazi.shishen=derived（收到“" + std::string(assignment) + "”）");
    }
    return withChoice(school, trimmed(assignment.substr(0, eq)), trimmed(assignment.substr(eq + 1)));
}

std::vector<std::pair<std::string, std::string>> differences(const School& school) {
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& e : entries()) {
        const int index = e.access.get(school);
        if (index != 0) {
            list.emplace_back(e.key.key, e.key.choices.at(static_cast<std::size_t>(index)).value);
        }
    }
    return list;
}

std::vector<std::string> differenceNames(const School& school) {
    std::vector<std::string> list;
    for (const auto& e : entries()) {
        const int index = e.access.get(school);
        if (index != 0) {
            list.push_back(std::string(e.key.title) + "：" +
                           std::string(e.key.choices.at(static_cast<std::size_t>(index)).name));
        }
    }
    return list;
}

std::string toText(const School& school) {
    std::string text;
    for (const auto& [key, value] : differences(school)) {
        if (!text.empty()) text += ',';
        text += key + "=" + value;
    }
    return text;
}

School fromText(std::string_view text) {
    School school;
    std::vector<std::string> seen;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto item =
            trimmed(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!item.empty()) {
            const auto key = trimmed(std::string_view(item).substr(0, item.find('=')));
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                throw SchoolError("流派选项 " + key + " 给了不止一次");
            }
            school = withAssignment(school, item);
            seen.push_back(key);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return school;
}

std::string toJsonText(const School& school) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : differences(school)) object[key] = value;
    return object.dump();
}

School storedSchool(std::string_view jsonText, ChartKind kind) noexcept {
    try {
        return schoolFor(fromJsonText(jsonText.empty() ? std::string_view("{}") : jsonText), kind);
    } catch (const std::exception&) {
        return School{};
    }
}

School chartSchool(bool stored, std::string_view storedText, const School& forNewCharts, ChartKind kind) noexcept {
    return stored ? storedSchool(storedText, kind) : schoolFor(forNewCharts, kind);
}

School fromJsonText(std::string_view text) {
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw SchoolError("流派数据不是“选项: 取值”的 JSON 对象（收到“" + std::string(text) + "”）");
    }
    School school;
    for (const auto& [key, value] : parsed.items()) {
        if (!value.is_string()) throw SchoolError("流派选项 " + key + " 的取值应为文字");
        school = withChoice(school, key, value.get<std::string>());
    }
    return school;
}

}  // namespace tarnel::school
