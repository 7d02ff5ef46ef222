#pragma once
// Draws a ChartSheet (core/share/chart_sheet.h) with QPainter: as a picture
// of its own size, or onto A4 pages of a PDF or a printer. What is drawn is
// the sheet — its head, the grid's sections as framed tables, the notes and a
// footer — not the pixels of a screen, so a picture needs no window and a
// chart the depth of a panel grows shows what it adds.
//
// Layout units are the pixels of the picture at scale 1 (the screen's
// logical pixels); on a page they are scaled so that the sheet fills the
// width between the margins. Text is drawn as text: a PDF keeps it
// selectable and searchable, in the application's CJK face, embedded.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPagedPaintDevice>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

#include "core/share/chart_sheet.h"

class QPainter;

namespace tarnel::app {

/// The colours a sheet is drawn in.
struct SheetColors {
    QColor background, text, muted, rule, headingFill;
    /// Black on white: the "适合打印" picture and every page.
    static SheetColors light();
    /// Light text on the dark theme's surface.
    static SheetColors dark();
};

class ChartSheetPainter {
public:
    /// `footer` closes the sheet (the question and the program's name);
    /// `font` gives the face, its size is the painter's own.
    ChartSheetPainter(share::ChartSheet sheet, SheetColors colors, QString footer, const QFont& font = {});

    /// The sheet's size at scale 1, laid out at its natural width (at least
    /// kMinWidth, so that short sheets are not narrow strips).
    [[nodiscard]] QSizeF size() const;

    /// The sheet as a picture of size() × scale pixels (device pixel ratio
    /// `scale`); null when the size is out of reach.
    [[nodiscard]] QImage image(qreal scale) const;

    /// Draws sheets on the pages of `device` (a QPdfWriter or QPrinter): each
    /// sheet starts a page and runs on to the next when it is too long, the
    /// chart filling the width between the margins; when there is more than one
    /// page every page is numbered "第 n 页，共 N 页". Returns the page count,
    /// 0 when the device cannot be painted on.
    static int paintPages(const QList<ChartSheetPainter>& sheets, QPagedPaintDevice& device);

    /// The sheets as an A4 PDF (portrait, 15 mm margins), written to `path`
    /// through a save file, so that a failed write leaves an existing file as
    /// it was. Returns "" when written, else a Chinese message saying why not.
    static QString writePdf(const QList<ChartSheetPainter>& sheets, const QString& path, const QString& title);

    /// Mends the text map of a PDF Qt wrote: a CJK face draws a Kangxi radical
    /// (U+2F00…) and its ideograph with one glyph, and Qt's map from glyphs back
    /// to text takes the lowest code point, so "辰" would be copied and found as
    /// the radical "⾠". Every radical of the map that shares its glyph with an
    /// ideograph in `font` is written as that ideograph instead (same length, so
    /// the file's offsets stay right). Returns how many entries were mended.
    static int mendTextMap(QByteArray& pdf, const QFont& font);

    static constexpr qreal kMinWidth = 560;
    /// The least width of a page's sheet, in layout units: the body text comes
    /// to about 10.5 pt on A4, and a Qimen board or six-line chart fits one page.
    static constexpr qreal kMinPageWidth = 680;
    static constexpr qreal kMargin = 24;

private:
    struct Block {
        qreal height = 0;
        /// Draws the block with its top-left corner at (0, 0), `width` wide.
        std::function<void(QPainter&, qreal width)> paint;
        /// A block that must stay on the page of the one after it (a title).
        bool keepWithNext = false;
    };
    /// The blocks of the sheet laid out for a content width.
    [[nodiscard]] std::vector<Block> blocks(qreal width) const;
    /// The narrowest content width every table fits in.
    [[nodiscard]] qreal naturalContentWidth() const;

    share::ChartSheet sheet_;
    SheetColors colors_;
    QString footer_;
    QFont font_;
};

}  // namespace tarnel::app
