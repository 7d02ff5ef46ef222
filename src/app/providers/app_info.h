#pragma once
// What the program says about itself: its version.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

class AppInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    static AppInfo* instance();
    static AppInfo* create(QQmlEngine*, QJSEngine*);
    // No default constructor: Qt 6.4 would make a second object for QML with it
    // instead of calling create().
    explicit AppInfo(QObject* parent);

    [[nodiscard]] QString version() const;
};
