#pragma once
// What a practitioner reads off a laid-out Qimen board beyond its plates: the
// hidden stems (暗干) of the palaces and the patterns (格局) the board forms.
//
// Each pattern is a rule of one tradition, written as a table and cited where
// it is written; a board shows the patterns it has, each with the palace it
// stands in (or the whole board) and why it holds.

#include <string>
#include <vector>

#include "core/qimen/qimen_calculator.h"

namespace tarnel::qimen {

/// The rule the hidden stems follow, as the board names it.
inline constexpr const char* kAnGanRule =
    "暗干：时干加值使门落宫，阳遁顺飞、阴遁逆飞九宫，依戊己庚辛壬癸丁丙乙之序；时干与该宫地盘干相同时从中五宫起";

/// 暗干 of the nine palaces (palace → one stem): the hour stem (a 甲 hour as its
/// hidden ceremony) placed on the palace of the duty door, the others following
/// in the fill order 戊己庚辛壬癸丁丙乙 through the palaces 1–9 by number, forward
/// in a yang escape and backward in a yin one, the centre included. When the
/// hour stem is already the earth stem of that palace (the doors stand still, 伏吟)
/// the hour stem starts in the centre instead. Throws std::invalid_argument when
/// the duty door is on no palace or the stem is not a plate stem.
Plate getAnGan(const std::string& shiGan, const std::string& zhiShi, const Plate& doors, const Plate& diPan,
               bool isYang);

/// One pattern on the board.
struct GeJu {
    std::string name;  ///< "门迫", "六仪击刑", "星伏吟" …
    int palace = 0;  ///< the palace it stands in, 0 for the board as a whole
    std::string why;  ///< e.g. "伤门（木）临坤二宫（土），门克宫"
    bool operator==(const GeJu&) const = default;
};

/// What the pattern rules read: the plates of a board and its pillars.
struct GeJuInput {
    Plate diPan, tianPan, stars, doors;
    std::string dayPillar, hourPillar;
    std::string fuShouGan;  ///< the hour's week head's hidden stem (the duty chief's ceremony)
    std::string zhiShi;  ///< the duty door
    std::string hourVoid;  ///< the hour's void branches
    std::string horse;  ///< the horse branch
    int lodge = 2;  ///< the palace the centre lodges in
};

/// The board's patterns in a fixed order: 星伏吟, 星反吟, 门伏吟, 门反吟, 五不遇时,
/// 时干入墓 (the board), then palace by palace 1–9: 六仪击刑, 三奇入墓, 门迫,
/// 三奇得使, 玉女守门, 空亡, 马星.
std::vector<GeJu> findGeJu(const GeJuInput& input);

}  // namespace tarnel::qimen
