/*
 * Lays a sheet out as a column of blocks, each a height plus a closure that draws it at the
 * origin, and sends that column to a picture or a paged device. Both outputs settle a content
 * width from the widest table, then have blocks() wrap and size everything for it; painting must
 * use that same width. The picture strings the blocks down one image, while the page path first
 * gives each block a page and an offset, then paints. A PDF is built in memory, has its
 * glyph-to-text map corrected there, and only then goes to disk.
 */
#include "support/chart_sheet_painter.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QRawFont>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tarnel::app {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Type sizes in layout units: the panel's body text, its titles and its captions.
constexpr qreal kTitleSize = 20;
constexpr qreal kSectionSize = 15;
constexpr qreal kBodySize = 14;
constexpr qreal kSmallSize = 12;
// Kept on both sides of a cell's text, so a column is at least its widest text plus 16.
constexpr qreal kCellPadX = 8;
constexpr qreal kCellPadY = 4;
// Stands above each drawn section, above the notes, and inside the footer block above its text.
constexpr qreal kSectionGap = 14;
/// The band under a page's sheet that holds its page number.
constexpr qreal kPageNumberBand = 22;
/// The largest picture drawn (either side, in pixels): a sheet that long is a fault, not a chart.
constexpr qreal kMaxPicturePixels = 20000;

QFont sized(QFont font, qreal size, bool bold = false) {
    // Pixels rather than points: one font pixel is one layout unit, so a painter's scale enlarges
    // the text and the boxes measured for it alike.
    font.setPixelSize(static_cast<int>(std::lround(size)));
    font.setBold(bold);
    return font;
}

/// The lines of a paragraph with blanks in it, broken only at the blanks:
/// a star row ("禄神-申 羊刃-酉 …") keeps each item whole. Nothing when one
/// item alone is too wide.
std::optional<QStringList> wrappedAtBlanks(const QString& paragraph, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    QStringList lines;
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        // One word that is too wide drops the whole attempt, lines already gathered included, and
        // wrapped() breaks the paragraph by characters instead.
        if (metrics.horizontalAdvance(word) > width) return std::nullopt;
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // Words are added while the joined text fits. At width 100, with words of 40, 40 and 30
        // and blanks of 5, the first two make 85; the third would make 120, so it starts the next
        // line.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line.trimmed());
            line = word;
        } else {
            line = longer;
        }
    }
    lines.append(line.trimmed());
    return lines;
}

/// The lines a paragraph breaks into at `width`: at its blanks when it has
/// some, else by Unicode line breaking (Han text between any two characters).
QStringList wrapped(const QString& text, const QFont& font, qreal width) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // An empty paragraph still yields one empty line. Thus even an empty text gives labelled()
        // a line to draw its label on.
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        if (paragraph.contains(QLatin1Char(' '))) {
            if (const auto atBlanks = wrappedAtBlanks(paragraph, font, width)) {
                lines.append(*atBlanks);
                continue;
            }
        }
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the next createLine(), which goes on from where this
            // line ended.
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

/// True for a section drawn as a table: it has column titles, or some row holds several cells.
bool isTable(const school::GridSection& section) {
    if (!section.columns.empty()) return true;
    return std::any_of(section.rows.begin(), section.rows.end(), [](const auto& row) { return row.cells.size() > 1; });
}

bool hasLabels(const school::GridSection& section) {
    return std::any_of(section.rows.begin(), section.rows.end(), [](const auto& row) { return !row.label.empty(); });
}

/// Column widths of a table (the label column first when there is one), at
/// least their texts' widths, stretched evenly to `width` when that is wider.
std::vector<qreal> columnWidths(const school::GridSection& section, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    const bool labels = hasLabels(section);
    std::size_t cellCount = section.columns.size();
    // Rows may differ in length; the longest row or the column titles decide how many columns
    // there are.
    for (const auto& row : section.rows) cellCount = std::max(cellCount, row.cells.size());
    std::vector<qreal> widths((labels ? 1 : 0) + cellCount, 0);
    const auto fit = [&](std::size_t column, const std::string& text) {
        widths[column] = std::max(widths[column], metrics.horizontalAdvance(qs(text)) + 2 * kCellPadX);
    };
    for (std::size_t c = 0; c < section.columns.size(); ++c) fit(c + (labels ? 1 : 0), section.columns[c]);
    for (const auto& row : section.rows) {
        if (labels) fit(0, row.label);
        for (std::size_t c = 0; c < row.cells.size(); ++c) fit(c + (labels ? 1 : 0), row.cells[c]);
    }
    qreal total = 0;
    for (qreal& w : widths) {
        // A column with no text anywhere still gets the width of one full-width blank plus its
        // padding.
        w = std::max(w, 2 * kCellPadX + metrics.horizontalAdvance(QStringLiteral("　")));
        total += w;
    }
    // The spare width is shared equally, not in proportion. Natural widths of 100, 60 and 40 in a
    // width of 512 leave 312, so each column gains 104 and they become 204, 164 and 144. A table
    // already wider than `width` is returned unshrunk, and a `width` of 0 therefore asks for the
    // natural widths.
    if (width > total && !widths.empty()) {
        const qreal extra = (width - total) / static_cast<qreal>(widths.size());
        for (qreal& w : widths) w += extra;
    }
    return widths;
}

}  // namespace

SheetColors SheetColors::light() {
    // The colours are matched by position to the struct's fields: background, text, muted, rule,
    // headingFill. Reordering the fields would silently swap them here and in dark().
    return SheetColors{QColor(0xff, 0xff, 0xff), QColor(0x1c, 0x1b, 0x1f), QColor(0x6b, 0x69, 0x70),
                       QColor(0x9a, 0x98, 0xa0), QColor(0xf1, 0xee, 0xf6)};
}

SheetColors SheetColors::dark() {
    return SheetColors{QColor(0x1c, 0x1b, 0x1f), QColor(0xe6, 0xe1, 0xe5), QColor(0xa0, 0x9c, 0xa6),
                       QColor(0x93, 0x8f, 0x99), QColor(0x2b, 0x29, 0x30)};
}

ChartSheetPainter::ChartSheetPainter(share::ChartSheet sheet, SheetColors colors, QString footer, const QFont& font)
    : sheet_(std::move(sheet)), colors_(colors), footer_(std::move(footer)), font_(font) {}

// Only tables count, since labelled text can wrap to whatever width it is given. A sheet without
// tables gives 0, and the callers' minimum widths take over.
qreal ChartSheetPainter::naturalContentWidth() const {
    const QFont body = sized(font_, kBodySize);
    qreal width = 0;
    for (const auto& section : sheet_.grid.sections) {
        if (!isTable(section)) continue;
        qreal total = 0;
        for (const qreal w : columnWidths(section, body, 0)) total += w;
        width = std::max(width, total);
    }
    return width;
}

QSizeF ChartSheetPainter::size() const {
    const qreal width = std::max(kMinWidth, naturalContentWidth() + 2 * kMargin);
    qreal height = 2 * kMargin;
    // A full layout is made just for its heights, and image() makes another to paint. With a table
    // of 600.3 the width is 648.3, returned as 649, so image() lays out at 601, no narrower than
    // the 600.3 measured here.
    for (const auto& block : blocks(width - 2 * kMargin)) height += block.height;
    return {std::ceil(width), std::ceil(height)};
}

// Builds the column from top to bottom: title, head lines, sections, notes, footer. The title
// block is added unconditionally, so the result is never empty, and paintPages() relies on that to
// have something to place for each sheet.
std::vector<ChartSheetPainter::Block> ChartSheetPainter::blocks(qreal width) const {
    std::vector<Block> out;
    const QFont title = sized(font_, kTitleSize, true);
    const QFont section = sized(font_, kSectionSize, true);
    const QFont body = sized(font_, kBodySize);
    const QFont bold = sized(font_, kBodySize, true);
    const QFont small = sized(font_, kSmallSize);
    // A local copy, so that the closures below hold their own colours and do not refer back to
    // this painter.
    const SheetColors colors = colors_;

    // `after` is blank space below the text: it counts in the block's height but not in the box
    // the text is centred in.
    const auto textLine = [&out, colors](const QString& text, const QFont& font, QColor color, qreal after = 0) {
        const qreal height = QFontMetricsF(font).height() * 1.35;
        out.push_back(Block{height + after, [text, font, color, height](QPainter& p, qreal w) {
                                p.setFont(font);
                                p.setPen(color);
                                p.drawText(QRectF(0, 0, w, height), Qt::AlignLeft | Qt::AlignVCenter, text);
                            }});
        (void)colors;
    };
    /// "label：text", wrapped; the label in bold.
    const auto labelled = [&](const std::string& label, const std::string& text) {
        const QString lead = label.empty() ? QString() : qs(label) + QStringLiteral("：");
        const qreal leadWidth = QFontMetricsF(bold).horizontalAdvance(lead);
        // A long label still leaves a third of the width to wrap at. At width 512 a label of 60
        // leaves 452; one of 400 would leave 112, so 512 / 3, about 170.7, is used. Without the
        // floor a very long label would make the width negative.
        const QStringList lines = wrapped(qs(text), body, std::max<qreal>(width - leadWidth, width / 3));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const qreal height = QFontMetricsF(body).height() * 1.35;
            const QString& line = lines[i];
            const bool first = i == 0;
            // Each line is a block of its own, so a long paragraph can run over a page break.
            // Later lines keep the label's indent but not the label.
            out.push_back(Block{
                height, [=](QPainter& p, qreal w) {
                    if (first && !lead.isEmpty()) {
                        p.setFont(bold);
                        p.setPen(colors.text);
                        p.drawText(QRectF(0, 0, leadWidth, height), Qt::AlignLeft | Qt::AlignVCenter, lead);
                    }
                    p.setFont(body);
                    p.setPen(colors.text);
                    p.drawText(QRectF(leadWidth, 0, w - leadWidth, height), Qt::AlignLeft | Qt::AlignVCenter, line);
                }});
        }
    };

    textLine(qs(sheet_.title), title, colors.text, 6);
    for (const auto& line : sheet_.head) labelled(line.label, line.text);

    for (const auto& grid : sheet_.grid.sections) {
        // A section without rows leaves no trace: neither its gap nor its title is drawn.
        if (grid.rows.empty()) continue;
        out.push_back(Block{kSectionGap, [](QPainter&, qreal) {}});
        const qreal titleHeight = QFontMetricsF(section).height() * 1.5;
        const QString sectionTitle = qs(grid.title);
        out.push_back(Block{titleHeight,
                            [sectionTitle, section, colors, titleHeight](QPainter& p, qreal w) {
                                p.setFont(section);
                                p.setPen(colors.text);
                                p.drawText(QRectF(0, 0, w, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                           sectionTitle);
                            },
                            true});
        // Rows of a section that is no table are set like the head lines. A row without cells
        // still gets a line with its label.
        if (!isTable(grid)) {
            for (const auto& row : grid.rows) {
                std::string cells;
                for (const auto& cell : row.cells) cells += (cells.empty() || cell.empty() ? "" : "　") + cell;
                labelled(row.label, cells);
            }
            continue;
        }
        const bool labels = hasLabels(grid);
        // The widths are worked out once per section and copied into each row's closure, which
        // keeps the columns aligned from row to row, even across pages.
        const std::vector<qreal> widths = columnWidths(grid, body, width);
        const qreal rowHeight = QFontMetricsF(body).height() + 2 * kCellPadY;
        // One block per row, so that a long table can go on over a page; the
        // head row is shaded.
        const auto tableRow = [&](const QString& label, const std::vector<std::string>& cells, bool head, bool first) {
            QStringList texts;
            if (labels) texts.append(label);
            // Short rows are filled up with empty cells, so that `texts` has one entry per column
            // and the frame is closed on the right.
            for (std::size_t c = 0; c + (labels ? 1 : 0) < widths.size(); ++c) {
                texts.append(c < cells.size() ? qs(cells[c]) : QString());
            }
            // Captures by value: the closure runs after blocks() has returned, when the locals
            // named here are gone.
            out.push_back(Block{rowHeight, [=](QPainter& p, qreal) {
                                    qreal x = 0;
                                    qreal total = 0;
                                    for (const qreal w : widths) total += w;
                                    if (head) p.fillRect(QRectF(0, 0, total, rowHeight), colors.headingFill);
                                    p.setPen(QPen(colors.rule, 0.8));
                                    // Each row draws its own bottom line, which serves as the top
                                    // line of the next; only the first row needs one above it.
                                    if (first) p.drawLine(QPointF(0, 0), QPointF(total, 0));
                                    p.drawLine(QPointF(0, rowHeight), QPointF(total, rowHeight));
                                    for (qsizetype c = 0; c < texts.size(); ++c) {
                                        const qreal w = widths[static_cast<std::size_t>(c)];
                                        const bool labelColumn = labels && c == 0;
                                        // Set again for each cell, because the text of the cell
                                        // before left the pen in the text colour.
                                        p.setPen(QPen(colors.rule, 0.8));
                                        p.drawLine(QPointF(x, 0), QPointF(x, rowHeight));
                                        p.setFont(head || labelColumn ? bold : body);
                                        p.setPen(labelColumn ? colors.muted : colors.text);
                                        p.drawText(QRectF(x + kCellPadX, 0, w - 2 * kCellPadX, rowHeight),
                                                   static_cast<int>(Qt::AlignVCenter |
                                                                    (labelColumn ? Qt::AlignLeft : Qt::AlignHCenter)),
                                                   texts[c]);
                                        x += w;
                                    }
                                    p.setPen(QPen(colors.rule, 0.8));
                                    p.drawLine(QPointF(x, 0), QPointF(x, rowHeight));
                                }});
        };
        // Tells which row draws the table's top line: the column titles when there are any, else
        // the first data row.
        bool first = true;
        if (!grid.columns.empty()) {
            tableRow(QString(), grid.columns, true, true);
            first = false;
        }
        for (const auto& row : grid.rows) {
            tableRow(qs(row.label), row.cells, false, first);
            first = false;
        }
    }

    if (!sheet_.notes.empty()) out.push_back(Block{kSectionGap, [](QPainter&, qreal) {}});
    for (const auto& line : sheet_.notes) labelled(line.label, line.text);

    if (!footer_.isEmpty()) {
        // The block includes its own gap: the rule lies at 14 × 0.6 = 8.4 and the text starts at
        // 14. A footer too long for the line loses its middle and keeps both ends.
        const qreal height = QFontMetricsF(small).height() * 1.6 + kSectionGap;
        const QString footer = footer_;
        out.push_back(Block{height, [=](QPainter& p, qreal w) {
                                p.setPen(QPen(colors.rule, 0.8));
                                p.drawLine(QPointF(0, kSectionGap * 0.6), QPointF(w, kSectionGap * 0.6));
                                p.setFont(small);
                                p.setPen(colors.muted);
                                p.drawText(QRectF(0, kSectionGap, w, height - kSectionGap),
                                           Qt::AlignRight | Qt::AlignVCenter,
                                           QFontMetricsF(small).elidedText(footer, Qt::ElideMiddle, w));
                            }});
    }
    return out;
}

QImage ChartSheetPainter::image(qreal scale) const {
    const QSizeF logical = size();
    const QSize pixels(static_cast<int>(std::ceil(logical.width() * scale)),
                       static_cast<int>(std::ceil(logical.height() * scale)));
    // The limit applies to scaled pixels: at scale 2 a sheet may be at most 10000 units on either
    // side. A scale of zero or less also gives a null image, as does a failed allocation below.
    if (scale <= 0 || pixels.width() > kMaxPicturePixels || pixels.height() > kMaxPicturePixels) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    // Must come before the painter is opened: it makes the painter work in layout units, so no
    // scale call is needed. A sheet of 560 × 900 at scale 2 has 1120 × 1800 pixels but is still
    // drawn as 560 × 900.
    image.setDevicePixelRatio(scale);
    image.fill(colors_.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(kMargin, kMargin);
    const qreal width = logical.width() - 2 * kMargin;
    for (const auto& block : blocks(width)) {
        block.paint(painter, width);
        // The shift adds up, so each block finds its top-left corner at the origin. Blocks may
        // leave any pen or font behind, since each sets what it draws with.
        painter.translate(0, block.height);
    }
    return image;
}

// Works in two passes, placing all blocks before painting any, because the page number text needs
// the total count.
int ChartSheetPainter::paintPages(const QList<ChartSheetPainter>& sheets, QPagedPaintDevice& device) {
    if (sheets.isEmpty() || device.width() <= 0 || device.height() <= 0) return 0;
    // One layout width for every sheet, so that the charts of a document stand
    // at one size: the widest natural table, at least the picture's width.
    qreal width = kMinPageWidth;
    for (const auto& sheet : sheets) width = std::max(width, sheet.naturalContentWidth());
    // Device units per layout unit. A4 with 15 mm margins at 300 dpi is about 2125 wide, so a
    // width of 680 gives a factor of about 3.13 and leaves about 987 units of height for blocks.
    // The number band is taken off even when a single page ends up without a number.
    const qreal factor = device.width() / width;
    const qreal pageHeight = device.height() / factor - kPageNumberBand;

    struct Placed {
        int page;
        qreal y;
        // Points into `laidOut`, which must stay unchanged until painting is done.
        const Block* block;
    };
    std::vector<std::vector<Block>> laidOut;
    laidOut.reserve(static_cast<std::size_t>(sheets.size()));
    for (const auto& sheet : sheets) laidOut.push_back(sheet.blocks(width));
    std::vector<Placed> placed;
    int page = -1;
    for (const auto& blocks : laidOut) {
        ++page;  // every sheet starts a page
        qreal y = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            qreal needed = blocks[i].height;
            // Looks one block ahead. With 987 units to a page and y at 960, a title of 30 before a
            // row of 25 needs 55, so the title moves to the next page although it is the row that
            // matters.
            if (blocks[i].keepWithNext && i + 1 < blocks.size()) needed += blocks[i + 1].height;
            // At the top of a page the block is placed whatever its height; otherwise one taller
            // than a page would only leave a blank page before it.
            if (y > 0 && y + needed > pageHeight) {
                ++page;
                y = 0;
            }
            placed.push_back(Placed{page, y, &blocks[i]});
            y += blocks[i].height;
        }
    }
    const int pages = page + 1;

    QPainter painter;
    if (!painter.begin(&device)) return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont numberFont = sized(sheets.front().font_, kSmallSize);
    const SheetColors colors = sheets.front().colors_;
    const auto number = [&](int p) {
        if (pages < 2) return;
        painter.save();
        painter.scale(factor, factor);
        painter.setFont(numberFont);
        painter.setPen(colors.muted);
        painter.drawText(QRectF(0, pageHeight, width, kPageNumberBand), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("第 %1 页，共 %2 页").arg(p + 1).arg(pages));
        painter.restore();
    };
    int current = 0;
    for (const auto& item : placed) {
        // The number goes on before newPage(), as a finished page cannot be drawn on again. The
        // last page gets its number after the loop.
        while (current < item.page) {
            number(current);
            if (!device.newPage()) return 0;
            ++current;
        }
        // Unlike in image(), offsets are absolute from the top of the page, so the transform is
        // undone after each block.
        painter.save();
        painter.scale(factor, factor);
        painter.translate(0, item.y);
        item.block->paint(painter, width);
        painter.restore();
    }
    number(current);
    painter.end();
    return pages;
}

int ChartSheetPainter::mendTextMap(QByteArray& pdf, const QFont& font) {
    // Radicals (U+2E80–U+2FDF) by the ideograph (U+4E00–U+9FFF) drawn with the same glyph.
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return 0;
    QHash<quint32, char32_t> ideographOfGlyph;
    // Runs downwards because insert() overwrites: the last code point stored for a glyph is the
    // lowest. Glyph 0 stands for a character the font lacks and is skipped here and below, or
    // unrelated missing characters would count as sharing a glyph.
    for (char32_t cp = 0x9FFF; cp >= 0x4E00; --cp) {
        const quint32 glyph = raw.glyphIndexesForString(QString::fromUcs4(&cp, 1)).value(0);
        if (glyph != 0) ideographOfGlyph.insert(glyph, cp);  // the lowest ideograph wins
    }
    QHash<QByteArray, QByteArray> replacement;
    for (char32_t cp = 0x2E80; cp <= 0x2FDF; ++cp) {
        const quint32 glyph = raw.glyphIndexesForString(QString::fromUcs4(&cp, 1)).value(0);
        if (glyph == 0 || !ideographOfGlyph.contains(glyph)) continue;
        const auto hex = [](char32_t c) {
            // Both ranges fit in four digits, so key and value are six bytes each, brackets
            // included: "<2FA0>" becomes "<8FB0>" when the font draws both with one glyph.
            return QByteArray::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, '0');
        };
        replacement.insert('<' + hex(cp) + '>', '<' + hex(ideographOfGlyph.value(glyph)) + '>');
    }
    int mended = 0;
    // Only inside the maps' ranges ("<first> <last> [<text> <text> …]").
    for (qsizetype from = pdf.indexOf("begincmap"); from >= 0; from = pdf.indexOf("begincmap", from)) {
        const qsizetype end = pdf.indexOf("endcmap", from);
        // A map without an end is left as it is.
        if (end < 0) break;
        for (qsizetype open = pdf.indexOf('[', from); open >= 0 && open < end; open = pdf.indexOf('[', open)) {
            const qsizetype close = pdf.indexOf(']', open);
            if (close < 0 || close > end) break;
            // Codes outside the square brackets are glyph codes, not text, and must not change
            // even when their digits match. Replacing six bytes by six keeps `close` and `end`
            // valid while the loop goes on.
            for (qsizetype at = open + 1; at + 6 <= close; ++at) {
                if (pdf[at] != '<') continue;
                const auto it = replacement.constFind(pdf.mid(at, 6));
                if (it == replacement.constEnd()) continue;
                pdf.replace(at, 6, it.value());
                ++mended;
            }
            open = close;
        }
        from = end;
    }
    return mended;
}

QString ChartSheetPainter::writePdf(const QList<ChartSheetPainter>& sheets, const QString& path, const QString& title) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tarnel排盘"));
        if (paintPages(sheets, writer) == 0) return QStringLiteral("无法生成PDF");
    }
    // Uses the first sheet's font alone, so sheets written together should share one face.
    if (!sheets.isEmpty()) mendTextMap(bytes, sheets.front().font_);
    QSaveFile out(path);
    // A short write counts as a failure too; returning without commit() leaves the target
    // untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        return QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path);
    }
    return {};
}

}  // namespace tarnel::app
