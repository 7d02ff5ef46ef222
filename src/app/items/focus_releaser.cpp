#include "focus_releaser.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QTimer>

namespace {
bool isTextEditor(const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) return true;
    }
    return false;
}
}  // namespace

void FocusReleaser::setWindow(QQuickWindow* w) {
    if (window_ == w) return;
    if (window_) window_->removeEventFilter(this);
    window_ = w;
    if (window_) window_->installEventFilter(this);
    emit windowChanged();
}

bool FocusReleaser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::MouseButtonPress) {
        QQuickItem* focused = window_->activeFocusItem();
        if (isTextEditor(focused)) {
            const auto pos = static_cast<QMouseEvent*>(event)->position();
            const QPointF local = focused->mapFromScene(pos);
            if (!focused->contains(local)) {
                // After the press has been delivered: if no other control took the
                // focus, nothing consumed the tap as an edit target, so end editing.
                QPointer<QQuickItem> was = focused;
                QPointer<QQuickWindow> win = window_;
                QTimer::singleShot(0, this, [was, win] {
                    if (win && was && win->activeFocusItem() == was) was->setFocus(false);
                });
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
