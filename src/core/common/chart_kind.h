#pragma once
// The three kinds of chart the program draws and keeps, one enum for every
// layer: the school keys of a kind ("liuyao.", "bazi.", "qimen."), the record
// collections of the store, the filter options of a list, the app's chart
// sessions. The values are stable: QML, the command line and the stored
// filter options pass them as numbers.

namespace tarnel {

enum class ChartKind { liuyao = 0, bazi = 1, qimen = 2 };

}  // namespace tarnel
