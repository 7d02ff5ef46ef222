#pragma once
// The side-by-side comparison of one chart under two Schools ("对比").
//
// Each kind's panel content is first put into one neutral form, a ChartGrid:
// sections of titled columns and labelled rows of cell texts, the same texts
// the panel draws. Two grids of the same chart then compare cell by cell, so
// the screen can set the chart under its own choices beside the chart under
// the other choice and mark exactly the cells a choice changes. Nothing here
// knows which key made the difference: the comparison is of the texts a
// practitioner reads, which is what a choice of school finally decides.

#include <string>
#include <vector>

#include "core/bazi/bazi_chart.h"
#include "core/liuyao/liuyao_panel_content.h"
#include "core/qimen/qimen_board.h"

namespace tarnel::school {

/// One labelled row of cell texts.
struct GridRow {
    std::string label;  ///< e.g. "天干", "巽四宫", "上爻"; may be empty
    std::vector<std::string> cells;  ///< one text per column
    bool operator==(const GridRow&) const = default;
};

/// A titled block of rows under column titles ("四柱", "九宫", "六爻" …).
struct GridSection {
    std::string title;
    std::vector<std::string> columns;  ///< column titles; empty for a block without headings
    std::vector<GridRow> rows;
    bool operator==(const GridSection&) const = default;
};

/// A chart's content in the neutral grid form.
struct ChartGrid {
    std::vector<GridSection> sections;
    bool operator==(const ChartGrid&) const = default;
};

/// Four Pillars: "命盘" (the pillars and the start of luck), "四柱" (the eight
/// table rows, the pillars as columns; 命宫, 胎元 and 旬空 are in "命宫胎元"),
/// "大运" (the cycles of the luck card's first tab) and "神煞" (the eighteen stars).
ChartGrid gridOf(const bazi::BaziChartContent& content);

/// Qimen: "定局" (pillars, ju, duty star and door) and "九宫" (one row per palace
/// in board order: god, stars, heaven stems, door, earth stems).
ChartGrid gridOf(const qimen::QimenBoard& board);

/// Six lines: "卦名" (main and changed hexagram) and "六爻" (one row per line from
/// the top: spirit, hidden spirit, main line, 世/应 with the moving mark, changed line).
/// With `withReadings` a third section "旺衰动变" follows: per line the reading by the
/// month, by the day and of the change, and the hexagram's line; the comparison
/// shows it (暗动 and 化进 are choices of school), and so does a shared sheet.
ChartGrid gridOf(const liuyao::LiuyaoPanelContent& content, bool withReadings = false);

/// One row of two grids set side by side.
struct ComparedRow {
    std::string label;
    std::vector<std::string> left, right;  ///< equally long; a missing cell is ""
    std::vector<bool> changed;  ///< per cell: the two texts differ, or one side lacks it
};

struct ComparedSection {
    std::string title;
    std::vector<std::string> columns;
    std::vector<ComparedRow> rows;
};

struct GridComparison {
    std::vector<ComparedSection> sections;
    int changedCount = 0;  ///< cells marked changed, over all sections
};

/// Compares two grids cell by cell. Grids of one chart normally have the same
/// shape; where they do not (a section, row or cell present on one side only)
/// the extra cells count as changed and the missing side reads "". Sections,
/// rows and cells are matched by position; titles and labels come from the
/// left grid when it has the piece, else from the right one.
GridComparison compareGrids(const ChartGrid& left, const ChartGrid& right);

}  // namespace tarnel::school
