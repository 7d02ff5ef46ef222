#pragma once
// Qt Quick's fallback file dialog (shown where the desktop offers no dialog
// of its own) lays each file's size and date across a row as wide as its
// file-type box, not as the list: in a narrow window the box is narrow and the
// date is drawn over the size. This watches the window's popups and gives each
// file row of such a dialog the list's width instead, so the size stays at the
// left and the date at the right edge. It also makes such a dialog modal,
// as every other dialog of the program is, over the window's scrim: Qt 6.4
// opens it modeless, over a page that stays live and undimmed (and Material's
// own dim would be a light grey over a dark page).
//
//     FileDialogFit { window: root }

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class QQmlComponent;
class QQuickItem;

class FileDialogFit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit FileDialogFit(QObject* parent = nullptr) : QObject(parent) {}
    [[nodiscard]] QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);

signals:
    void windowChanged();

private:
    void findOverlay();
    void findLists();
    void fitRows(QQuickItem* list);
    void useScrim(QObject* dialog);

    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> overlay_;
    QPointer<QQmlComponent> scrim_;
};

/// Keeps one file row's detail row as wide as the row. The dialog binds that
/// width to its file-type box and renews the binding when the box changes,
/// so the row's own width is put back each time. A child of the row.
class FileDialogRowFit : public QObject {
    Q_OBJECT

public:
    explicit FileDialogRowFit(QQuickItem* row);

public slots:
    void apply();

private:
    QQuickItem* row_;
};
