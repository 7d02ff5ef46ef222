#pragma once
// The window's keyboard shortcuts, named once: the Shortcut items of the main
// window bind these sequences, and the buttons they stand for show them in
// their tool tips ("保存（Ctrl+S）").
//
//   Ctrl+1 … Ctrl+4  the four tabs            Ctrl+F  the current list's search
//   Ctrl+N           a new chart of the tab   Ctrl+S  save the open chart
//   Esc              back from a chart page
//   Ctrl+= / Ctrl+- / Ctrl+0   text larger / smaller / as the system sets it

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

class KeyboardShortcuts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString find READ find CONSTANT)
    Q_PROPERTY(QString newChart READ newChart CONSTANT)
    Q_PROPERTY(QString save READ save CONSTANT)
    Q_PROPERTY(QString back READ back CONSTANT)
    Q_PROPERTY(QString zoomIn READ zoomIn CONSTANT)
    Q_PROPERTY(QString zoomInShifted READ zoomInShifted CONSTANT)
    Q_PROPERTY(QString zoomOut READ zoomOut CONSTANT)
    Q_PROPERTY(QString zoomReset READ zoomReset CONSTANT)

public:
    explicit KeyboardShortcuts(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QStringList tabs();
    [[nodiscard]] static QString find();
    [[nodiscard]] static QString newChart();
    [[nodiscard]] static QString save();
    [[nodiscard]] static QString back();
    [[nodiscard]] static QString zoomIn();
    [[nodiscard]] static QString zoomInShifted();
    [[nodiscard]] static QString zoomOut();
    [[nodiscard]] static QString zoomReset();

    /// A button's tool tip: its name and its shortcut as the platform writes
    /// it, e.g. hint("保存", "Ctrl+S") gives "保存（Ctrl+S）". An empty or
    /// unknown sequence gives the name alone.
    Q_INVOKABLE static QString hint(const QString& label, const QString& sequence);
};
