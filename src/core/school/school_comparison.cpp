#include "core/school/school_comparison.h"

#include <algorithm>
#include <array>

#include "core/bazi/bazi_relations.h"

namespace tarnel::school {

namespace {

std::vector<std::string> cellsOf(const bazi::Row4& row) { return {row.begin(), row.end()}; }

std::string joined(const std::vector<qimen::MarkedText>& parts) {
    std::string text;
    for (const auto& part : parts) text += part.text;
    return text;
}

/// Lines from the top: the row order of the six-line table.
constexpr std::array<const char*, 6> kLineNames = {"上爻", "五爻", "四爻", "三爻", "二爻", "初爻"};

/// "第N运" for the N-th cycle of the luck card (1-based).
std::string cycleLabel(std::size_t n) { return "第" + std::to_string(n) + "运"; }

}  // namespace

ChartGrid gridOf(const bazi::BaziChartContent& content) {
    ChartGrid grid;

    grid.sections.push_back(GridSection{
        "命盘", {}, {GridRow{"四柱", {content.chart.siZhu()}}, GridRow{"起运", {content.luck.startText()}}}});

    // The chart table as the panel draws it, row for row; the day column of the
    // first row holds the gender, the fifth row the palaces and the element count.
    static constexpr std::array<const char*, 8> kTableLabels = {"天干十神", "天干",     "地支", "地支十神",
                                                                "命宫胎元", "纳音长生", "藏干", "藏干十神"};
    GridSection table{"四柱", {"年柱", "月柱", "日柱", "时柱"}, {}};
    const auto rows = content.table.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) table.rows.push_back(GridRow{kTableLabels[i], cellsOf(rows[i])});
    grid.sections.push_back(std::move(table));

    GridSection luck{"大运", {"起运年岁", "干支十神", "纳音", "长生"}, {}};
    for (std::size_t i = 0; i < content.luckCard.cycles.size(); ++i) {
        luck.rows.push_back(GridRow{cycleLabel(i + 1), cellsOf(content.luckCard.cycles[i].texts)});
    }
    grid.sections.push_back(std::move(luck));

    GridSection stars{"神煞", {}, {}};
    for (const auto& row : content.starRows) stars.rows.push_back(GridRow{"", row});
    grid.sections.push_back(std::move(stars));

    // The relations as the panel lists them, in one cell: a choice that adds
    // or drops one marks the list, not every relation after it.
    std::string relations;
    for (const auto& r : bazi::chartRelations(content.chart, content.school)) {
        relations += (relations.empty() ? "" : "、") + r.text();
    }
    grid.sections.push_back(GridSection{"刑冲合会", {}, {GridRow{"", {relations.empty() ? "无" : relations}}}});
    return grid;
}

ChartGrid gridOf(const qimen::QimenBoard& board) {
    ChartGrid grid;
    grid.sections.push_back(
        GridSection{"定局",
                    {},
                    {GridRow{"四柱", {board.pillarsText()}}, GridRow{"局数", {board.dunJu.toString()}},
                     GridRow{"值符", {board.zhi.zhiFu}}, GridRow{"值使", {board.zhi.zhiShi}}}});

    GridSection palaces{"九宫", {"八神", "九星", "天盘", "八门", "地盘"}, {}};
    for (const auto& boardRow : qimen::kBoardRows) {
        for (const int palace : boardRow) {
            const auto& cell = board.cell(palace);
            palaces.rows.push_back(GridRow{qimen::palaceName(palace),
                                           {cell.god.value_or(""), joined(cell.starParts()), joined(cell.heavenParts()),
                                            cell.door.value_or(""), cell.diPan}});
        }
    }
    grid.sections.push_back(std::move(palaces));
    return grid;
}

ChartGrid gridOf(const liuyao::LiuyaoPanelContent& content, bool withReadings) {
    ChartGrid grid;
    grid.sections.push_back(
        GridSection{"卦名", {}, {GridRow{"本卦", {content.mainNameLine}}, GridRow{"变卦", {content.changedNameLine}}}});

    GridSection lines{"六爻", {"六神", "伏神", "本卦", "世应", "变卦"}, {}};
    for (std::size_t i = 0; i < content.rows.size(); ++i) {
        const auto& row = content.rows[i];
        lines.rows.push_back(
            GridRow{kLineNames[i], {row.spirit, row.hidden, row.main, row.mark + row.movingMark, row.changed}});
    }
    grid.sections.push_back(std::move(lines));
    if (withReadings) {
        GridSection readings{"旺衰动变", {"月建", "日辰", "动变"}, {}};
        for (std::size_t i = 0; i < content.rows.size(); ++i) {
            const auto& r = content.rows[i].reading;
            std::string month = r.wangShuai;
            if (r.yuePo) month += "，月破";
            std::string day, change;
            for (const auto& w : r.ri) day += (day.empty() ? "" : "、") + w;
            for (const auto& w : r.hua) change += (change.empty() ? "" : "、") + w;
            readings.rows.push_back(GridRow{kLineNames[i], {month, day, change}});
        }
        readings.rows.push_back(GridRow{"卦身", {content.guaLine, "", ""}});
        grid.sections.push_back(std::move(readings));
    }
    return grid;
}

GridComparison compareGrids(const ChartGrid& left, const ChartGrid& right) {
    GridComparison result;
    const std::size_t sectionCount = std::max(left.sections.size(), right.sections.size());
    for (std::size_t s = 0; s < sectionCount; ++s) {
        const GridSection* a = s < left.sections.size() ? &left.sections[s] : nullptr;
        const GridSection* b = s < right.sections.size() ? &right.sections[s] : nullptr;
        const GridSection& named = a ? *a : *b;
        ComparedSection section{named.title, named.columns, {}};
        const std::size_t rowCount = std::max(a ? a->rows.size() : 0, b ? b->rows.size() : 0);
        for (std::size_t r = 0; r < rowCount; ++r) {
            const GridRow* ra = a && r < a->rows.size() ? &a->rows[r] : nullptr;
            const GridRow* rb = b && r < b->rows.size() ? &b->rows[r] : nullptr;
            ComparedRow row{(ra ? *ra : *rb).label, {}, {}, {}};
            const std::size_t cellCount = std::max(ra ? ra->cells.size() : 0, rb ? rb->cells.size() : 0);
            for (std::size_t c = 0; c < cellCount; ++c) {
                const bool inLeft = ra && c < ra->cells.size();
                const bool inRight = rb && c < rb->cells.size();
                row.left.push_back(inLeft ? ra->cells[c] : std::string());
                row.right.push_back(inRight ? rb->cells[c] : std::string());
                const bool changed = !inLeft || !inRight || row.left.back() != row.right.back();
                row.changed.push_back(changed);
                if (changed) ++result.changedCount;
            }
            section.rows.push_back(std::move(row));
        }
        result.sections.push_back(std::move(section));
    }
    return result;
}

}  // namespace tarnel::school
