#pragma once
// The colours of a drawn line (YaoWidget), by theme: the bar in near-black
// (87 %) on light and soft white (70 %) on dark; the gap of a broken line in
// soft white on light, and transparent on dark so the card shows through.
// And what a screen reader says of a line: its place and its kind.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>

class YaoStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit YaoStyle(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QColor lineColor(bool dark) { return dark ? QColor(255, 255, 255, 179) : QColor(0, 0, 0, 222); }
    Q_INVOKABLE static QColor gapColor(bool dark) { return dark ? QColor(0, 0, 0, 0) : QColor(255, 255, 255, 179); }

    /// "初爻：少阳" … "上爻：老阴": a line named by its place, counted from the
    /// bottom as the craft counts (list position 5 is the first line, 0 the
    /// top one), then its kind (YaoType index: 0 少阴, 1 少阳, 2 老阳, 3 老阴).
    /// Without a place (position outside 0..5) the kind alone.
    Q_INVOKABLE static QString accessibleName(int position, int kind) {
        static const char16_t* const places[] = {u"上爻", u"五爻", u"四爻", u"三爻", u"二爻", u"初爻"};
        static const char16_t* const kinds[] = {u"少阴", u"少阳", u"老阳", u"老阴"};
        const QString kindName = kind >= 0 && kind < 4 ? QString::fromUtf16(kinds[kind]) : QString();
        if (position < 0 || position > 5) return kindName;
        return QString::fromUtf16(places[position]) + u'：' + kindName;
    }
};
