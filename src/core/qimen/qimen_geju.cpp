#include "core/qimen/qimen_geju.h"

#include <array>
#include <stdexcept>

#include "core/ganzhi.h"
#include "core/qimen/qimen_board.h"

namespace tarnel::qimen {

namespace {

constexpr std::array<std::string_view, 9> kFillOrder = {"戊", "己", "庚", "辛", "壬", "癸", "丁", "丙", "乙"};

/// Element of each palace 1–9 (its trigram's): 坎水 坤土 震木 巽木 中土 乾金 兑金 艮土 离火.
constexpr std::array<std::string_view, 9> kPalaceElements = {"水", "土", "木", "木", "土", "金", "金", "土", "火"};

struct DoorInfo {
    std::string_view name;
    int home;
    std::string_view element;
};
// The doors with their home palace and element.
constexpr std::array<DoorInfo, 8> kDoors = {{{"休门", 1, "水"},
                                             {"死门", 2, "土"},
                                             {"伤门", 3, "木"},
                                             {"杜门", 4, "木"},
                                             {"开门", 6, "金"},
                                             {"惊门", 7, "金"},
                                             {"生门", 8, "土"},
                                             {"景门", 9, "火"}}};

// The stars by the character that names them, with their home palace.
struct StarHome {
    std::string_view character;
    int home;
};
constexpr std::array<StarHome, 9> kStarHomes = {
    {{"蓬", 1}, {"芮", 2}, {"冲", 3}, {"辅", 4}, {"禽", 5}, {"心", 6}, {"柱", 7}, {"任", 8}, {"英", 9}}};

/// Home palace of a star as it stands on a board ("天蓬", or a combined "芮禽"
/// whose host is the star other than 禽); 0 when unknown.
int starHome(const std::string& star) {
    std::string host;
    for (const auto& ch : ganzhi::utf8Chars(star)) {
        if (ch != "天" && ch != "禽") host = ch;
    }
    if (host.empty() && star == "天禽") host = "禽";
    for (const auto& s : kStarHomes) {
        if (s.character == host) return s.home;
    }
    return 0;
}

const DoorInfo* doorInfo(const std::string& door) {
    for (const auto& d : kDoors) {
        if (d.name == door) return &d;
    }
    return nullptr;
}

int elementIndex(std::string_view element) {
    for (std::size_t i = 0; i < ganzhi::kElements.size(); ++i) {
        if (ganzhi::kElements[i] == element) return static_cast<int>(i);
    }
    return -1;
}

bool overcomes(std::string_view a, std::string_view b) {
    // 金→木, 木→土, 水→火, 火→金, 土→水 in the vocabulary's order 金 木 水 火 土.
    static constexpr std::array<int, 5> kOvercomes = {1, 4, 3, 0, 2};
    const int i = elementIndex(a), j = elementIndex(b);
    return i >= 0 && j >= 0 && kOvercomes[static_cast<std::size_t>(i)] == j;
}

std::string at(const Plate& plate, int palace) {
    const auto it = plate.find(palace);
    return it == plate.end() ? std::string() : it->second;
}

bool holds(const std::string& stems, std::string_view stem) {
    for (const auto& ch : ganzhi::utf8Chars(stems)) {
        if (ch == stem) return true;
    }
    return false;
}

/// The board-wide 伏吟/反吟 of the stars or the doors: every one on its home
/// palace, or every one on the palace opposite it (the two sum to ten).
void fuFan(const Plate& plate, int (*home)(const std::string&), const std::string& what, std::vector<GeJu>& out) {
    if (plate.size() != 8) return;
    bool fu = true, fan = true;
    for (const auto& [palace, name] : plate) {
        int h = home(name);
        if (h == 5) h = 0;  // 天禽 alone never stands on an outer palace
        fu = fu && h == palace;
        fan = fan && h == 10 - palace;
    }
    if (fu) out.push_back({what + "伏吟", 0, "九" + std::string(what == "星" ? "星" : "门") + "各在本宫"});
    if (fan) out.push_back({what + "反吟", 0, "九" + std::string(what == "星" ? "星" : "门") + "各在对冲之宫"});
}

int doorHome(const std::string& door) {
    const auto* d = doorInfo(door);
    return d ? d->home : 0;
}

}  // namespace

Plate getAnGan(const std::string& shiGan, const std::string& zhiShi, const Plate& doors, const Plate& diPan,
               bool isYang) {
    int start = 0;
    for (const auto& [palace, door] : doors) {
        if (door == zhiShi) start = palace;
    }
    if (start == 0) throw std::invalid_argument("值使门不在盘上: " + zhiShi);
    int first = -1;
    for (std::size_t i = 0; i < kFillOrder.size(); ++i) {
        if (kFillOrder[i] == shiGan) first = static_cast<int>(i);
    }
    if (first < 0) throw std::invalid_argument("暗干起干无效: " + shiGan);
    // The hour stem already standing under the duty door: it starts in the centre.
    if (at(diPan, start) == shiGan) start = 5;
    Plate hidden;
    for (int k = 0; k < 9; ++k) {
        const int step = isYang ? k : -k;
        const int palace = ((start - 1 + step) % 9 + 9) % 9 + 1;
        hidden[palace] = std::string(kFillOrder[static_cast<std::size_t>((first + k) % 9)]);
    }
    return hidden;
}

std::vector<GeJu> findGeJu(const GeJuInput& in) {
    std::vector<GeJu> out;
    // 伏吟 and 反吟 of the stars and of the doors (the turning plates standing
    // still, or turned half a circle).
    fuFan(in.stars, &starHome, "星", out);
    fuFan(in.doors, &doorHome, "门", out);

    // 五不遇时: the hour stem overcomes the day stem of the same polarity —
    // 《烟波钓叟歌》“五不遇时龙不精……时干来克日干上，甲日须知时忌庚”. The ten hours
    // as the classical list gives them (the first such hour of each day).
    static constexpr std::array<std::string_view, 10> kWuBuYu = {"庚午", "辛巳", "壬辰", "癸卯", "甲寅",
                                                                 "乙丑", "丙子", "丁酉", "戊申", "己未"};
    const int dayStem = ganzhi::stemIndex(ganzhi::pillarStem(in.dayPillar));
    if (dayStem >= 0 && kWuBuYu[static_cast<std::size_t>(dayStem)] == in.hourPillar) {
        out.push_back({"五不遇时", 0,
                       in.hourPillar + "时，时干" + std::string(ganzhi::pillarStem(in.hourPillar)) + "克日干" +
                           std::string(ganzhi::pillarStem(in.dayPillar))});
    }
    // 时干入墓: the hour stem over its own tomb branch, yin stems growing backwards
    // (丙戊墓戌, 壬墓辰, 丁己墓丑, 癸墓未): 丙戌 戊戌 壬辰 丁丑 己丑 癸未.
    static constexpr std::array<std::string_view, 6> kRuMu = {"丙戌", "戊戌", "壬辰", "丁丑", "己丑", "癸未"};
    for (const auto pillar : kRuMu) {
        if (pillar == in.hourPillar) {
            out.push_back({"时干入墓", 0,
                           in.hourPillar + "时，" + std::string(ganzhi::pillarStem(in.hourPillar)) + "墓在" +
                               std::string(ganzhi::pillarBranch(in.hourPillar))});
        }
    }

    // 六仪击刑: the duty chief's ceremony on the palace of its week head's
    // punishment — 《烟波钓叟歌》“六仪击刑何太凶，甲子直符愁向东，戌刑在未申刑虎，
    // 寅巳辰辰午刑午”.
    struct XingRow {
        std::string_view stem, head;
        int palace;
        std::string_view xing;
    };
    static constexpr std::array<XingRow, 6> kXing = {{{"戊", "甲子", 3, "子刑卯"},
                                                      {"己", "甲戌", 2, "戌刑未"},
                                                      {"庚", "甲申", 8, "申刑寅"},
                                                      {"辛", "甲午", 9, "午自刑"},
                                                      {"壬", "甲辰", 4, "辰自刑"},
                                                      {"癸", "甲寅", 4, "寅刑巳"}}};
    // 三奇入墓: 《烟波钓叟歌》“更兼六乙来临二，月奇临六亦同论” — 乙 in 坤二 (木墓未),
    // 丙 in 乾六 (火墓戌); 丁 in 艮八 (丁火逆行墓丑).
    struct MuRow {
        std::string_view stem;
        int palace;
        std::string_view mu;
    };
    static constexpr std::array<MuRow, 3> kMu = {
        {{"乙", 2, "木墓在未"}, {"丙", 6, "火墓在戌"}, {"丁", 8, "丁火墓在丑"}}};
    // 三奇得使: 《烟波钓叟歌》“三奇得使诚堪使……乙逢犬马丙鼠猴，六丁玉女骑龙虎” — a
    // wonder on the heaven plate over the ceremony of its own week heads: 乙 over
    // 己 (甲戌) or 辛 (甲午), 丙 over 戊 (甲子) or 庚 (甲申), 丁 over 壬 (甲辰) or 癸 (甲寅).
    struct ShiRow {
        std::string_view qi, yi, head;
    };
    static constexpr std::array<ShiRow, 6> kShi = {{{"乙", "己", "甲戌"},
                                                    {"乙", "辛", "甲午"},
                                                    {"丙", "戊", "甲子"},
                                                    {"丙", "庚", "甲申"},
                                                    {"丁", "壬", "甲辰"},
                                                    {"丁", "癸", "甲寅"}}};

    for (int palace = 1; palace <= 9; ++palace) {
        if (palace == 5) continue;
        const auto heaven = at(in.tianPan, palace);
        auto earth = at(in.diPan, palace);
        if (palace == in.lodge) earth += at(in.diPan, 5);
        const auto name = palaceName(palace);
        for (const auto& row : kXing) {
            if (row.stem == in.fuShouGan && row.palace == palace && holds(heaven, row.stem)) {
                out.push_back({"六仪击刑", palace,
                               "值符" + std::string(row.head) + std::string(row.stem) + "临" + name + "，" +
                                   std::string(row.xing)});
            }
        }
        for (const auto& row : kMu) {
            if (row.palace == palace && holds(heaven, row.stem)) {
                out.push_back({"三奇入墓", palace, std::string(row.stem) + "奇临" + name + "，" + std::string(row.mu)});
            }
        }
        const auto door = at(in.doors, palace);
        if (const auto* d = doorInfo(door); d && overcomes(d->element, kPalaceElements[palace - 1])) {
            out.push_back({"门迫", palace,
                           door + "（" + std::string(d->element) + "）临" + name + "（" +
                               std::string(kPalaceElements[palace - 1]) + "），门克宫"});
        }
        for (const auto& row : kShi) {
            if (holds(heaven, row.qi) && holds(earth, row.yi)) {
                out.push_back({"三奇得使", palace,
                               std::string(row.qi) + "奇加" + std::string(row.yi) + "（" + std::string(row.head) +
                                   "）于" + name});
            }
        }
        // 玉女守门: the duty door over the earth plate's 丁 (丁为玉女).
        if (!door.empty() && door == in.zhiShi && holds(earth, "丁")) {
            out.push_back({"玉女守门", palace, "值使" + door + "临地盘丁奇于" + name});
        }
        std::string voids;  // both void branches may fall in one palace (戌亥 in 乾六)
        for (const auto& branch : ganzhi::utf8Chars(in.hourVoid)) {
            if (calculatePalace(branch) == palace) voids += branch;
        }
        if (!voids.empty()) out.push_back({"空亡", palace, "时空" + voids + "在" + name});
        if (calculatePalace(in.horse) == palace) out.push_back({"马星", palace, "驿马" + in.horse + "在" + name});
    }
    return out;
}

}  // namespace tarnel::qimen
