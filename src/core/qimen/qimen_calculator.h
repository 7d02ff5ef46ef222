#pragma once
// Qimen Dunjia (奇门遁甲) by the rotating-plate (转盘) method: escape and ju from
// the solar term and the day's yuan, then the earth plate, duty chief and duty
// door, the eight gods, nine stars, eight doors, heaven plate and horse star.
//
// Palaces are numbered by the Luoshu square (4 9 2 / 3 5 7 / 8 1 6). The centre
// palace 5 has no door, star ring place or god of its own: it is lodged in
// palace 2 (中五寄坤二) wherever a placement would start or land there.
//
// Every function is pure over constant tables. A term name, pillar or stem
// outside the tables is a programming error and throws std::invalid_argument.

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "core/school/school.h"

namespace tarnel::qimen {

/// One row of the solar-term table: the ju of the upper, middle and lower yuan
/// and the escape ("阳" or "阴").
struct JieQi {
    int shangYuan = 0;
    int zhongYuan = 0;
    int xiaYuan = 0;
    std::string yinYang;
    bool operator==(const JieQi&) const = default;
};

/// Solar-term name → its row, for the 24 terms.
const std::map<std::string, JieQi, std::less<>>& jieQiMap();
/// Fu tou branch → "上元", "中元" or "下元".
const std::map<std::string, std::string, std::less<>>& fuTouMap();

struct DunJu {
    bool isYang = true;
    int ju = 1;
    bool operator==(const DunJu&) const = default;
    /// "阳遁1局", "阴遁9局".
    [[nodiscard]] std::string toString() const;
};

/// Branch of the fu tou pillar of a day: the 甲 or 己 day heading the day's half
/// of its ten-day week.
std::string getFuTou(std::string_view dayPillar);
/// Escape and ju from the term in force and the day pillar (23:00 boundary).
DunJu getDunJu(std::string_view termName, std::string_view dayPillar);

/// The eight outer palaces clockwise on the board, starting at palace 6.
inline constexpr std::array<int, 8> kRing = {6, 1, 8, 3, 4, 9, 2, 7};

/// A position on the ring of outer palaces.
struct PalaceGridItem {
    int palace = 2;
    /// The palace after this one on the ring (clockwise) or before it.
    [[nodiscard]] PalaceGridItem next(bool clockwise = true) const;
    bool operator==(const PalaceGridItem&) const = default;
};
/// Palace 2 standing in for the centre.
inline constexpr PalaceGridItem kCentreStandIn{2};

/// The palace the centre lodges in (寄宫): 坤二 under 寄坤; under 阳艮阴坤 艮八 in a
/// yang escape and 坤二 in a yin one.
int jiGongPalace(bool isYang, school::QimenJiGong rule = school::QimenJiGong::kun);

/// Palace → text. Earth plate: nine entries; the others eight (none for 5).
using Plate = std::map<int, std::string>;

/// Earth plate: 戊 己 庚 辛 壬 癸 丁 丙 乙 from the ju's palace, forward through
/// 1..9 for a yang escape and backward for a yin escape (palace 5 included).
Plate getDiPan(const DunJu& dunJu);
/// Stem → palace, the inverse of an earth plate.
std::map<std::string, int, std::less<>> invertPlate(const Plate& diPan);

/// The hour stem as it stands on the plates: a 甲 hour hides under its week's
/// ceremony stem (甲子 戊, 甲戌 己, 甲申 庚, 甲午 辛, 甲辰 壬, 甲寅 癸).
std::string safeGetShiGan(std::string_view hourPillar);

struct ZhiFuZhiShi {
    std::string zhiFu;  ///< duty star
    std::string zhiShi;  ///< duty door
    std::string fuShouGan;  ///< hidden stem of the hour's week head
    std::string xunHead;  ///< the hour's week head, e.g. "甲子"
    bool operator==(const ZhiFuZhiShi&) const = default;
};
/// A week head hidden in the centre takes 天禽 as its duty star and the door of the
/// lodge palace as its duty door (死门 in 坤二, 生门 in 艮八).
ZhiFuZhiShi getZhiFuAndZhiShi(std::string_view hourPillar, const std::map<std::string, int, std::less<>>& stemToPalace,
                              int lodge = 2);

/// 值符 on the start palace, then 螣蛇 太阴 六合 白虎 玄武 九地 九天, clockwise for a
/// yang escape, anticlockwise for a yin escape. With QimenGods::gouchen a yang
/// escape has 勾陈 and 朱雀 in place of 白虎 and 玄武.
/// `lodge` is the palace a start in the centre moves to (jiGongPalace).
Plate getEightGods(PalaceGridItem start, bool isYang, school::QimenGods names = school::QimenGods::baihu,
                   int lodge = 2);
/// The star ring turned so that the duty star stands on the start palace; always
/// clockwise. 天禽 rides with the star of the lodge palace: "芮禽" in 坤二, "任禽"
/// in 艮八 (written "禽芮"/"禽任" when that star itself is the duty star).
Plate getStars(PalaceGridItem start, std::string_view zhiFu, int lodge = 2);
/// The duty door moved by the hours since the week head, the others following clockwise.
Plate getEightDoors(std::string_view xunHead, std::string_view hourPillar, std::string_view zhiShi, bool isYang,
                    const std::map<std::string, int, std::less<>>& stemToPalace, int lodge = 2);
/// The earth ring turned so that the duty chief's stem lands on the hour stem's
/// palace; the lodge palace's stem carries the centre's stem with it.
Plate getTianPan(std::string_view shiGan, std::string_view fuShouGan, const Plate& diPan, int lodge = 2);
/// Horse star (驿马) of a branch; "未知" for a text that is not a branch.
std::string getYima(std::string_view branch);
/// Palace of a branch on the board; -1 for a text that is not a branch.
int calculatePalace(std::string_view branch);

}  // namespace tarnel::qimen
