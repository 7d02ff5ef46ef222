#include "form_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

namespace {

bool isMultiLineEditor(const QQuickItem* item) { return item && item->inherits("QQuickTextEdit"); }

bool isButton(const QQuickItem* item) { return item && item->inherits("QQuickAbstractButton"); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

void FormKeys::setWindow(QQuickWindow* w) {
    if (window_ == w) return;
    if (window_) window_->removeEventFilter(this);
    window_ = w;
    if (window_) window_->installEventFilter(this);
    emit windowChanged();
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    QQuickItem* focused = window_->activeFocusItem();
    if (leaveMultiLineField(focused, key) || pressFocusedButton(focused, key)) return true;
    return QObject::eventFilter(watched, event);
}

bool FormKeys::leaveMultiLineField(QQuickItem* focused, const QKeyEvent& key) {
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || !isMultiLineEditor(focused)) return false;
    // Ctrl+Tab is left alone (Qt uses it to leave a field that takes Tab).
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (key.type() == QEvent::KeyPress) {
        const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
        QQuickItem* next = focused->nextItemInFocusChain(forward);
        if (next && next != focused) next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;  // the release too: the field never sees the key
}

bool FormKeys::pressFocusedButton(QQuickItem* focused, const QKeyEvent& key) {
    if (!isEnter(key.key()) || !isButton(focused) || key.modifiers() & ~Qt::KeypadModifier) return false;
    if (focused->property("handlesEnter").toBool()) return false;
    // The button gets the Space it answers to, through the window so that it
    // travels as a typed key does (Keys handlers, then the control).
    // Auto-repeat is dropped: holding Enter presses once.
    if (key.isAutoRepeat()) return true;
    QKeyEvent space(key.type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(window_, &space);
    return true;
}
