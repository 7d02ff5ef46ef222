#pragma once
// The colours of a drawn line (YaoWidget), by theme: the bar in near-black
// (87 %) on light and soft white (70 %) on dark; the gap of a broken line in
// soft white on light, and transparent on dark so the card shows through.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class YaoStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit YaoStyle(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QColor lineColor(bool dark) { return dark ? QColor(255, 255, 255, 179) : QColor(0, 0, 0, 222); }
    Q_INVOKABLE static QColor gapColor(bool dark) { return dark ? QColor(0, 0, 0, 0) : QColor(255, 255, 255, 179); }
};
