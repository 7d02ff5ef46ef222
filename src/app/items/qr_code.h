#pragma once
// A QR code of a text, drawn as sharp black modules on white with the
// standard quiet zone, so a phone reads it in the light and in the dark theme
// alike. Encoded with libqrencode (byte mode, error correction level M: about
// 15 % of the code may be covered or smudged and it still reads).

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QUrl>
#include <vector>

/// The modules of one QR code, row by row (true = dark), side × side.
struct QrMatrix {
    int side = 0;
    std::vector<bool> dark;
    [[nodiscard]] bool at(int x, int y) const {
        return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)];
    }
};

/// Encodes a text; an empty matrix when the text is empty or too long for a QR code.
QrMatrix encodeQr(const QString& text);

/// The code as an image: `scale` pixels per module and a quiet zone of four
/// modules on every side (the width the QR standard asks for).
QImage qrImage(const QrMatrix& matrix, int scale);

class QrCode : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// Modules per side (0 when nothing could be encoded).
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)

public:
    explicit QrCode(QQuickItem* parent = nullptr);

    [[nodiscard]] QString text() const { return text_; }
    void setText(const QString& text);
    [[nodiscard]] int modules() const { return matrix_.side; }

    void paint(QPainter* painter) override;

    /// Writes the code as a PNG of about 1024 pixels a side (sharp when
    /// printed), beside the target and renamed into place, and says how it
    /// went through messageRequested. True when written.
    Q_INVOKABLE bool saveImage(const QUrl& file);

signals:
    void textChanged();
    /// A message for the bottom bar: "二维码已保存" (2 s) or why not (4 s).
    void messageRequested(const QString& text, int durationMs);

private:
    QString text_;
    QrMatrix matrix_;
};
