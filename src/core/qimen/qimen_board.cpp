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
    // A combined star is 天禽 riding with its lodge star: "芮禽", "禽芮", "任禽", "禽任".
    const auto chars = ganzhi::utf8Chars(*star);
    const bool combined = chars.size() == 2 && chars[0] != "天" && (chars[0] == "禽" || chars[1] == "禽");
    const std::string host = combined ? (chars[0] == "禽" ? chars[1] : chars[0]) : std::string();
    if (combined && (zhiFu == "天" + host || zhiFu == "天禽")) {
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

std::string QimenBoard::termLine() const {
    static constexpr std::array<const char*, 10> kNumerals = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const std::string ju = std::string(dunJu.isYang ? "阳" : "阴") + "遁" +
                           (dunJu.ju >= 1 && dunJu.ju <= 9 ? kNumerals[static_cast<std::size_t>(dunJu.ju)] : "") + "局";
    if (zhiRun) return zhiRun->text() + " " + ju + "，" + zhiRun->alignment();
    const auto yuan = fuTouMap().find(getFuTou(input.dayPillar));
    return input.termName + (yuan == fuTouMap().end() ? std::string() : yuan->second) + " " + ju;
}

std::vector<GeJu> QimenBoard::gejuOf(int palace) const {
    std::vector<GeJu> found;
    for (const auto& g : geju) {
        if (g.palace == palace) found.push_back(g);
    }
    return found;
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
    board.jiGong = jiGongPalace(dunJu.isYang, school.jigong);
    const int lodge = board.jiGong;
    board.diPan = getDiPan(board.dunJu);
    const auto stemToPalace = invertPlate(board.diPan);
    board.zhi = getZhiFuAndZhiShi(input.hourPillar, stemToPalace, lodge);
    board.shiGan = safeGetShiGan(input.hourPillar);
    board.startPalace = stemToPalace.at(board.shiGan);
    const PalaceGridItem start{board.startPalace};
    board.gods = getEightGods(start, board.dunJu.isYang, school.gods, lodge);
    board.stars = getStars(start, board.zhi.zhiFu, lodge);
    board.doors =
        getEightDoors(board.zhi.xunHead, input.hourPillar, board.zhi.zhiShi, board.dunJu.isYang, stemToPalace, lodge);
    board.tianPan = getTianPan(board.shiGan, board.zhi.fuShouGan, board.diPan, lodge);
    board.horse = getYima(ganzhi::pillarBranch(input.hourPillar));
    board.anGan = getAnGan(board.shiGan, board.zhi.zhiShi, board.doors, board.diPan, board.dunJu.isYang);
    board.geju =
        findGeJu(GeJuInput{board.diPan, board.tianPan, board.stars, board.doors, input.dayPillar, input.hourPillar,
                           board.zhi.fuShouGan, board.zhi.zhiShi, board.input.hourVoid, board.horse, lodge});

    for (int palace = 1; palace <= 9; ++palace) {
        auto& cell = board.cells[static_cast<std::size_t>(palace - 1)];
        cell.palace = palace;
        cell.diPan = board.diPan.at(palace);
        if (palace == lodge) cell.diPan += board.diPan.at(5);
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
        cell.anGan = board.anGan.at(palace);
        for (const auto& g : board.gejuOf(palace)) {
            // 空亡 and 马星 have their own marks (〇, 🐴) in the cell's corner.
            if (g.name == "空亡" || g.name == "马星") continue;
            if (!cell.gejuMarks.empty()) cell.gejuMarks += " ";
            cell.gejuMarks += g.name;
        }
    }
    return board;
}

}  // namespace tarnel::qimen
