#pragma once
// `tarnel --export-chart ID --kind liuyao|bazi|qimen --out FILE.png|FILE.pdf`:
// one stored record drawn as a picture or an A4 PDF without a window, for
// scripts and tests. The same sheet and drawing as the chart page's "保存图片"
// and "导出PDF"; the picture at twice the scale, black on white unless the
// dark theme is asked for.

#include <QString>

#include "store/data_paths.h"

namespace tarnel::app {

struct ChartExportRequest {
    QString id;  ///< the record's id, as typed
    QString kind;  ///< "liuyao", "bazi" or "qimen"
    QString out;  ///< ends in ".png" or ".pdf"
    bool dark = false;
};

/// Draws the record and writes the file. Returns the exit code (0 done, 1 the
/// record or the file failed, 2 refused input) and prints why in Chinese on
/// standard error.
int exportChart(const ChartExportRequest& request, const store::DataPaths& paths);

}  // namespace tarnel::app
