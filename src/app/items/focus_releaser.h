#pragma once
// Ends text editing when the user presses anywhere outside the field being
// edited (empty space, a card): the field loses its cursor and keyboard focus.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class FocusReleaser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit FocusReleaser(QObject* parent = nullptr) : QObject(parent) {}
    [[nodiscard]] QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* w);

signals:
    void windowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickWindow> window_;
};
