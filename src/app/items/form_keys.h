#pragma once
// Two keys a desktop user expects to behave the same on every control of the
// window, whatever the control's own handling:
//
// - Tab and Shift+Tab always leave a field. A multi-line field (TextArea)
//   would otherwise type a tab character, and no text the program stores
//   (a question, a summary) should gain one from the Tab key; the field hands
//   the focus on along the keyboard order instead.
// - Enter (Return or the keypad's Enter) on a focused button does what Space
//   does: it presses the button. Qt Quick's buttons answer Space only, so a
//   list card, a dialog's "确定" or a day of the date picker could not be
//   chosen with Enter.
//   A button whose Enter means more than its press (a picker's day: choose and
//   confirm) says so with a true `handlesEnter` property and gets the key itself.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class QKeyEvent;
class QQuickItem;

class FormKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit FormKeys(QObject* parent = nullptr) : QObject(parent) {}
    [[nodiscard]] QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* w);

signals:
    void windowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool leaveMultiLineField(QQuickItem* focused, const QKeyEvent& key);
    bool pressFocusedButton(QQuickItem* focused, const QKeyEvent& key);

    QPointer<QQuickWindow> window_;
};
