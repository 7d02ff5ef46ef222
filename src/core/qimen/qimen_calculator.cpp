#include "core/qimen/qimen_calculator.h"

#include <stdexcept>

#include "core/ganzhi.h"

namespace tarnel::qimen {

namespace {

/// The six ceremonies and three wonders (六仪三奇) in the order they fill the earth plate.
constexpr std::array<std::string_view, 9> kFillOrder = {"戊", "己", "庚", "辛", "壬", "癸", "丁", "丙", "乙"};

/// Home star of palaces 1..9 (index = palace − 1).
constexpr std::array<std::string_view, 9> kHomeStars = {"天蓬", "天芮", "天冲", "天辅", "天禽",
                                                        "天心", "天柱", "天任", "天英"};
/// Home door of palaces 1..9; the centre has none and counts as 死门 (it lodges in 坤二).
constexpr std::array<std::string_view, 9> kHomeDoors = {"休门", "死门", "伤门", "杜门", "死门",
                                                        "开门", "惊门", "生门", "景门"};
/// The stars in ring order from palace 6; 芮禽 is 天芮 carrying the centre's 天禽.
constexpr std::array<std::string_view, 8> kStarRing = {"天心", "天蓬", "天任", "天冲", "天辅", "天英", "芮禽", "天柱"};
/// The doors clockwise from palace 9.
constexpr std::array<std::string_view, 8> kDoorRing = {"景门", "死门", "惊门", "开门", "休门", "生门", "伤门", "杜门"};
/// The gods after 值符, in placing order.
constexpr std::array<std::string_view, 7> kGods = {"螣蛇", "太阴", "六合", "白虎", "玄武", "九地", "九天"};

int ringIndex(int palace) {
    for (std::size_t i = 0; i < kRing.size(); ++i) {
        if (kRing[i] == palace) return static_cast<int>(i);
    }
    throw std::invalid_argument("宫位不在外八宫上: " + std::to_string(palace));
}

int lodged(int palace, int lodge) { return palace == 5 ? lodge : palace; }

void checkLodge(int lodge) {
    if (lodge != 2 && lodge != 8) throw std::invalid_argument("寄宫只能是坤二或艮八: " + std::to_string(lodge));
}

int checkedPillarIndex(std::string_view pillar, const char* what) {
    const int index = ganzhi::pillarIndex(pillar);
    if (index < 0) throw std::invalid_argument(std::string("无效的") + what + ": " + std::string(pillar));
    return index;
}

/// Head of the ten-day week of a pillar: the nearest 甲 pillar at or before it.
int xunHeadIndex(int pillarIndex) { return pillarIndex - pillarIndex % 10; }

/// Hidden stem of a 甲 pillar (遁甲: each 甲 hides under one of the six ceremonies).
std::string_view hiddenStemOfHead(int headIndex) {
    // 甲子 戊, 甲戌 己, 甲申 庚, 甲午 辛, 甲辰 壬, 甲寅 癸: the week heads at 0, 10 … 50.
    return kFillOrder[static_cast<std::size_t>(headIndex / 10)];
}

int palaceOfStem(const std::map<std::string, int, std::less<>>& stemToPalace, std::string_view stem) {
    const auto it = stemToPalace.find(stem);
    if (it == stemToPalace.end()) throw std::invalid_argument("地盘中没有天干: " + std::string(stem));
    return it->second;
}

}  // namespace

const std::map<std::string, JieQi, std::less<>>& jieQiMap() {
    // 阳遁 from 冬至 to 芒种, 阴遁 from 夏至 to 大雪; the three numbers are the ju of
    // the upper, middle and lower yuan (e.g. 冬至 惊蛰 一七四, 夏至 白露 九三六).
    static const std::map<std::string, JieQi, std::less<>> table = {
        {"冬至", {1, 7, 4, "阳"}}, {"小寒", {2, 8, 5, "阳"}}, {"大寒", {3, 9, 6, "阳"}}, {"立春", {8, 5, 2, "阳"}},
        {"雨水", {9, 6, 3, "阳"}}, {"惊蛰", {1, 7, 4, "阳"}}, {"春分", {3, 9, 6, "阳"}}, {"清明", {4, 1, 7, "阳"}},
        {"谷雨", {5, 2, 8, "阳"}}, {"立夏", {4, 1, 7, "阳"}}, {"小满", {5, 2, 8, "阳"}}, {"芒种", {6, 3, 9, "阳"}},
        {"夏至", {9, 3, 6, "阴"}}, {"小暑", {8, 2, 5, "阴"}}, {"大暑", {7, 1, 4, "阴"}}, {"立秋", {2, 5, 8, "阴"}},
        {"处暑", {1, 4, 7, "阴"}}, {"白露", {9, 3, 6, "阴"}}, {"秋分", {7, 1, 4, "阴"}}, {"寒露", {6, 9, 3, "阴"}},
        {"霜降", {5, 8, 2, "阴"}}, {"立冬", {6, 9, 3, "阴"}}, {"小雪", {5, 8, 2, "阴"}}, {"大雪", {4, 7, 1, "阴"}},
    };
    return table;
}

const std::map<std::string, std::string, std::less<>>& fuTouMap() {
    // The yuan follows the branch of the fu tou: the four cardinal branches (子午卯酉)
    // head the upper yuan, the four growth branches (寅申巳亥) the middle, the four
    // tomb branches (辰戌丑未) the lower.
    static const std::map<std::string, std::string, std::less<>> table = {
        {"子", "上元"}, {"午", "上元"}, {"卯", "上元"}, {"酉", "上元"}, {"寅", "中元"}, {"申", "中元"},
        {"巳", "中元"}, {"亥", "中元"}, {"辰", "下元"}, {"戌", "下元"}, {"丑", "下元"}, {"未", "下元"},
    };
    return table;
}

std::string DunJu::toString() const { return std::string(isYang ? "阳" : "阴") + "遁" + std::to_string(ju) + "局"; }

std::string getFuTou(std::string_view dayPillar) {
    const int day = checkedPillarIndex(dayPillar, "日柱");
    const int head = xunHeadIndex(day);
    // 甲 to 戊 days take the 甲 day, 己 to 癸 days the 己 day (five days a yuan).
    const int fuTou = day - head < 5 ? head : head + 5;
    return std::string(ganzhi::pillarBranch(ganzhi::pillar(fuTou)));
}

DunJu getDunJu(std::string_view termName, std::string_view dayPillar) {
    const auto& terms = jieQiMap();
    const auto row = terms.find(termName);
    if (row == terms.end()) throw std::invalid_argument("无效的节气: " + std::string(termName));
    const auto yuan = fuTouMap().at(getFuTou(dayPillar));
    const int ju = yuan == "上元"   ? row->second.shangYuan
                   : yuan == "中元" ? row->second.zhongYuan
                                    : row->second.xiaYuan;
    return DunJu{row->second.yinYang == "阳", ju};
}

int jiGongPalace(bool isYang, school::QimenJiGong rule) {
    // 寄坤 is the house board's lodging (中五寄坤二). The other tradition lodges
    // the centre by the escape: 阳遁寄艮 (the north-east, where the yang year
    // begins), 阴遁寄坤 (the south-west).
    return rule == school::QimenJiGong::genkun && isYang ? 8 : 2;
}

PalaceGridItem PalaceGridItem::next(bool clockwise) const {
    const int i = ringIndex(palace);
    return PalaceGridItem{kRing[static_cast<std::size_t>((i + (clockwise ? 1 : 7)) % 8)]};
}

Plate getDiPan(const DunJu& dunJu) {
    if (dunJu.ju < 1 || dunJu.ju > 9) throw std::invalid_argument("局数必须在1到9之间: " + std::to_string(dunJu.ju));
    Plate plate;
    int n = dunJu.ju;
    for (const auto stem : kFillOrder) {
        if (dunJu.isYang && n > 9) n = 1;
        if (!dunJu.isYang && n < 1) n = 9;
        plate[n] = std::string(stem);
        n += dunJu.isYang ? 1 : -1;
    }
    return plate;
}

std::map<std::string, int, std::less<>> invertPlate(const Plate& diPan) {
    std::map<std::string, int, std::less<>> inverse;
    for (const auto& [palace, stem] : diPan) inverse[stem] = palace;
    return inverse;
}

std::string safeGetShiGan(std::string_view hourPillar) {
    const int index = checkedPillarIndex(hourPillar, "时柱");
    if (index % 10 == 0) return std::string(hiddenStemOfHead(index));
    return std::string(ganzhi::pillarStem(hourPillar));
}

ZhiFuZhiShi getZhiFuAndZhiShi(std::string_view hourPillar, const std::map<std::string, int, std::less<>>& stemToPalace,
                              int lodge) {
    checkLodge(lodge);
    const int head = xunHeadIndex(checkedPillarIndex(hourPillar, "时柱"));
    const auto hidden = hiddenStemOfHead(head);
    const int a = palaceOfStem(stemToPalace, hidden);
    if (a < 1 || a > 9) throw std::invalid_argument("宫位必须在1到9之间: " + std::to_string(a));
    // The centre has no door: its duty door is the lodge palace's.
    const int doorPalace = lodged(a, lodge);
    return ZhiFuZhiShi{std::string(kHomeStars[static_cast<std::size_t>(a - 1)]),
                       std::string(kHomeDoors[static_cast<std::size_t>(doorPalace - 1)]), std::string(hidden),
                       ganzhi::pillar(head)};
}

Plate getEightGods(PalaceGridItem start, bool isYang, school::QimenGods names, int lodge) {
    checkLodge(lodge);
    // In the older tradition the eight gods differ by escape: a yang escape
    // places 勾陈 and 朱雀 where a yin escape places 白虎 and 玄武.
    // The house board (QimenGods::baihu) uses 白虎 and 玄武 in both.
    const bool gouchen = isYang && names == school::QimenGods::gouchen;
    PalaceGridItem item{lodged(start.palace, lodge)};
    Plate gods;
    gods[item.palace] = "值符";
    for (const auto god : kGods) {
        item = item.next(isYang);
        std::string name(god);
        if (gouchen && name == "白虎") name = "勾陈";
        if (gouchen && name == "玄武") name = "朱雀";
        gods[item.palace] = std::move(name);
    }
    return gods;
}

Plate getStars(PalaceGridItem start, std::string_view zhiFu, int lodge) {
    checkLodge(lodge);
    // The ring as it stands for this lodging: 天禽 rides with the lodge palace's star.
    std::array<std::string, 8> ring;
    for (std::size_t i = 0; i < kStarRing.size(); ++i) ring[i] = std::string(kStarRing[i]);
    const int lodgeIndex = ringIndex(lodge);
    if (lodge == 8) {
        ring[6] = "天芮";
        ring[static_cast<std::size_t>(lodgeIndex)] = "任禽";
    }
    // The lodge star's own character: 芮 or 任.
    const std::string host = ganzhi::utf8Chars(ring[static_cast<std::size_t>(lodgeIndex)]).front();
    int index = -1;
    std::string first(zhiFu);
    if (zhiFu == "天禽") {
        index = lodgeIndex;
        first = host + "禽";
    } else if (zhiFu == "天" + host) {
        index = lodgeIndex;
        first = "禽" + host;
    } else {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            if (ring[i] == zhiFu) index = static_cast<int>(i);
        }
    }
    if (index < 0) throw std::invalid_argument("无效的值符星: " + std::string(zhiFu));
    PalaceGridItem item{lodged(start.palace, lodge)};
    Plate stars;
    stars[item.palace] = first;
    while (stars.size() < 8) {
        item = item.next();
        index = (index + 1) % 8;
        stars[item.palace] = ring[static_cast<std::size_t>(index)];
    }
    return stars;
}

Plate getEightDoors(std::string_view xunHead, std::string_view hourPillar, std::string_view zhiShi, bool isYang,
                    const std::map<std::string, int, std::less<>>& stemToPalace, int lodge) {
    checkLodge(lodge);
    const int head = checkedPillarIndex(xunHead, "旬首");
    const int hour = checkedPillarIndex(hourPillar, "时柱");
    // Hours elapsed since the week head (0..9); the duty door walks that many
    // palaces through 1..9 (centre included) from the head's palace.
    const int n = ((hour - head) % 60 + 60) % 60;
    const int r = palaceOfStem(stemToPalace, hiddenStemOfHead(xunHeadIndex(head)));
    int c = isYang ? r + n : r - n;
    if (c > 9) {
        c -= 9;
    } else if (c < 1) {
        c += 9;
    }
    c = lodged(c, lodge);
    int doorIndex = -1;
    for (std::size_t i = 0; i < kDoorRing.size(); ++i) {
        if (kDoorRing[i] == zhiShi) doorIndex = static_cast<int>(i);
    }
    if (doorIndex < 0) throw std::invalid_argument("无效的值使门: " + std::string(zhiShi));
    PalaceGridItem item{c};
    Plate doors;
    doors[item.palace] = std::string(zhiShi);
    while (doors.size() < 8) {
        item = item.next();
        doorIndex = (doorIndex + 1) % 8;
        doors[item.palace] = std::string(kDoorRing[static_cast<std::size_t>(doorIndex)]);
    }
    return doors;
}

Plate getTianPan(std::string_view shiGan, std::string_view fuShouGan, const Plate& diPan, int lodge) {
    checkLodge(lodge);
    const auto stemToPalace = invertPlate(diPan);
    const int a = lodged(palaceOfStem(stemToPalace, fuShouGan), lodge);
    const int b = lodged(palaceOfStem(stemToPalace, shiGan), lodge);
    const int i = ringIndex(b);
    const int j = ringIndex(a);
    const auto earthOf = [&diPan](int palace) {
        const auto it = diPan.find(palace);
        if (it == diPan.end()) throw std::invalid_argument("地盘缺少宫位: " + std::to_string(palace));
        return it->second;
    };
    Plate heaven;
    for (int k = 0; k < 8; ++k) {
        const int source = kRing[static_cast<std::size_t>(((k + j - i) % 8 + 8) % 8)];
        auto stems = earthOf(source);
        if (source == lodge) stems += earthOf(5);
        heaven[kRing[static_cast<std::size_t>(k)]] = std::move(stems);
    }
    return heaven;
}

std::string getYima(std::string_view branch) {
    // 申子辰 马在寅, 寅午戌 马在申, 巳酉丑 马在亥, 亥卯未 马在巳.
    static constexpr std::array<std::string_view, 12> kHorse = {"寅", "亥", "申", "巳", "寅", "亥",
                                                                "申", "巳", "寅", "亥", "申", "巳"};
    const int i = ganzhi::branchIndex(branch);
    return i < 0 ? std::string("未知") : std::string(kHorse[static_cast<std::size_t>(i)]);
}

int calculatePalace(std::string_view branch) {
    // Branches by compass direction: 子 north 坎1, 丑寅 north-east 艮8, 卯 east 震3,
    // 辰巳 south-east 巽4, 午 south 离9, 未申 south-west 坤2, 酉 west 兑7, 戌亥
    // north-west 乾6.
    static constexpr std::array<int, 12> kPalace = {1, 8, 8, 3, 4, 4, 9, 2, 2, 7, 6, 6};
    const int i = ganzhi::branchIndex(branch);
    return i < 0 ? -1 : kPalace[static_cast<std::size_t>(i)];
}

}  // namespace tarnel::qimen
