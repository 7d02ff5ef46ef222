#include "core/qimen/qimen_board.h"

#include "core/ganzhi.h"
#include "core/qimen/qimen_meaning.h"

namespace tarnel::qimen {

namespace {

std::optional<std::string> entry(const Plate& plate, int palace) {
    const auto it = plate.find(palace);
    if (it == plate.end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::string palaceName(int palace) {
    static constexpr std::array<const char*, 9> kNames = {"坎一宫", "坤二宫", "震三宫", "巽四宫", "中五宫",
                                                          "乾六宫", "兑七宫", "艮八宫", "离九宫"};
    return palace >= 1 && palace <= 9 ? kNames[static_cast<std::size_t>(palace - 1)] : "";
}

std::string QimenGridItem::marks() const {
    std::string text;
    for (const auto& branch : ganzhi::utf8Chars(shiKong)) {
        if (calculatePalace(branch) == palace) {
            text += "〇";
            break;
        }
    }
    if (calculatePalace(yima) == palace) text += "🐴";
    return text;
}

std::optional<std::string> QimenGridItem::meaning() const { return composeMeaning(tianPan.value_or(""), diPan); }

std::vector<MarkedText> QimenGridItem::starParts() const {
    if (!star) return {};
    const bool combined = *star == "芮禽" || *star == "禽芮";
    if (combined && (zhiFu == "天芮" || zhiFu == "天禽")) {
        const auto dutyChar = ganzhi::utf8Chars(zhiFu).back();
        std::vector<MarkedText> parts;
        for (const auto& ch : ganzhi::utf8Chars(*star)) parts.push_back({ch, ch == dutyChar});
        return parts;
    }
    return {{*star, *star == zhiFu}};
}

std::vector<MarkedText> QimenGridItem::heavenParts() const {
    if (!tianPan) return {};
    const auto dayStem = safeGetShiGan(riGanZhi);
    const auto hourStem = safeGetShiGan(shiGanZhi);
    std::vector<MarkedText> parts;
    for (const auto& ch : ganzhi::utf8Chars(*tianPan)) parts.push_back({ch, ch == dayStem || ch == hourStem});
    return parts;
}

bool QimenGridItem::doorIsDuty() const { return door && *door == zhiShi; }

std::string QimenBoard::pillarsText() const {
    return input.yearPillar + " " + input.monthPillar + " " + input.dayPillar + " " + input.hourPillar;
}

std::string QimenBoard::headerLine() const {
    return "值符:" + zhi.zhiFu + "  值使:" + zhi.zhiShi + "   日空:" + input.dayVoid + "  时空:" + input.hourVoid +
           "  驿马:" + horse;
}

QimenBoard buildQimenBoard(const QimenInput& input, const school::School& school) {
    return buildQimenBoard(input, getDunJu(input.termName, input.dayPillar), school);
}

QimenBoard buildQimenBoard(const QimenInput& input, const DunJu& dunJu, const school::School& school) {
    QimenBoard board;
    board.input = input;
    board.school = school::schoolFor(school, school::ChartKind::qimen);
    if (board.input.dayVoid.empty()) board.input.dayVoid = ganzhi::xunKong(input.dayPillar);
    if (board.input.hourVoid.empty()) board.input.hourVoid = ganzhi::xunKong(input.hourPillar);

    // The calling order of a rotating-plate chart: escape and ju, earth plate,
    // duty chief and door, then everything that turns to the hour stem's palace.
    board.dunJu = dunJu;
    board.diPan = getDiPan(board.dunJu);
    const auto stemToPalace = invertPlate(board.diPan);
    board.zhi = getZhiFuAndZhiShi(input.hourPillar, stemToPalace);
    board.shiGan = safeGetShiGan(input.hourPillar);
    board.startPalace = stemToPalace.at(board.shiGan);
    const PalaceGridItem start{board.startPalace};
    board.gods = getEightGods(start, board.dunJu.isYang, school.gods);
    board.stars = getStars(start, board.zhi.zhiFu);
    board.doors = getEightDoors(board.zhi.xunHead, input.hourPillar, board.zhi.zhiShi, board.dunJu.isYang, stemToPalace);
    board.tianPan = getTianPan(board.shiGan, board.zhi.fuShouGan, board.diPan);
    board.horse = getYima(ganzhi::pillarBranch(input.hourPillar));

    for (int palace = 1; palace <= 9; ++palace) {
        auto& cell = board.cells[static_cast<std::size_t>(palace - 1)];
        cell.palace = palace;
        cell.diPan = board.diPan.at(palace);
        if (palace == 2) cell.diPan += board.diPan.at(5);
        cell.tianPan = entry(board.tianPan, palace);
        cell.door = entry(board.doors, palace);
        cell.god = entry(board.gods, palace);
        cell.star = entry(board.stars, palace);
        cell.yima = board.horse;
        cell.shiKong = board.input.hourVoid;
        cell.zhiFu = board.zhi.zhiFu;
        cell.zhiShi = board.zhi.zhiShi;
        cell.dunJu = board.dunJu;
        cell.riGanZhi = input.dayPillar;
        cell.shiGanZhi = input.hourPillar;
    }
    return board;
}

}  // namespace tarnel::qimen
