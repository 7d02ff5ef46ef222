#include "qr_code.h"

#include <qrencode.h>

#include <QFileInfo>
#include <QPainter>
#include <QQuickWindow>
#include <QSaveFile>
#include <algorithm>
#include <memory>

namespace {
// The QR standard's quiet zone: four light modules around the code.
constexpr int kQuietZone = 4;
}  // namespace

QrMatrix encodeQr(const QString& text) {
    QrMatrix m;
    if (text.isEmpty()) return m;
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest size that holds the text.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return m;
    m.side = code->width;
    m.dark.resize(static_cast<std::size_t>(m.side) * static_cast<std::size_t>(m.side));
    for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = (code->data[i] & 1) != 0;  // bit 0: dark module
    return m;
}

QImage qrImage(const QrMatrix& matrix, int scale) {
    if (matrix.side == 0 || scale < 1) return {};
    const int side = (matrix.side + 2 * kQuietZone) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < matrix.side; ++y) {
        for (int x = 0; x < matrix.side; ++x) {
            if (matrix.at(x, y))
                p.fillRect((x + kQuietZone) * scale, (y + kQuietZone) * scale, scale, scale, Qt::black);
        }
    }
    return image;
}

QrCode::QrCode(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    setOpaquePainting(true);
    setFillColor(Qt::white);
}

void QrCode::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    matrix_ = encodeQr(text_);
    emit textChanged();
    update();
}

void QrCode::paint(QPainter* painter) {
    const qreal extent = std::min(width(), height());
    if (matrix_.side == 0 || extent <= 0) return;
    // Whole device pixels per module: a fractional size would blur the edges
    // between modules, which phones read worst.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int total = matrix_.side + 2 * kQuietZone;
    const int module = std::max(1, static_cast<int>(extent * dpr / total));
    const qreal unit = module / dpr;
    const qreal offsetX = (width() - unit * total) / 2 + unit * kQuietZone;
    const qreal offsetY = (height() - unit * total) / 2 + unit * kQuietZone;
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (int y = 0; y < matrix_.side; ++y) {
        for (int x = 0; x < matrix_.side; ++x) {
            if (matrix_.at(x, y)) painter->drawRect(QRectF(offsetX + x * unit, offsetY + y * unit, unit, unit));
        }
    }
}

bool QrCode::saveImage(const QUrl& file) {
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    const auto fail = [&](const QString& why) {
        emit messageRequested(QStringLiteral("保存失败：") + why, 4000);
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("没有指定文件名"));
    if (matrix_.side == 0) return fail(QStringLiteral("没有可保存的二维码"));
    const int total = matrix_.side + 2 * kQuietZone;
    const QImage image = qrImage(matrix_, std::max(1, 1024 / total));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return fail(QStringLiteral("无法写入 ") + path);
    // The file's own name decides nothing: it is always a PNG.
    if (!image.save(&out, "PNG") || !out.commit()) return fail(QStringLiteral("无法写入 ") + path);
    emit messageRequested(QStringLiteral("二维码已保存"), 2000);
    return true;
}
