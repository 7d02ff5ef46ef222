#include "chart_pane_switch.h"

#include <QMetaObject>

namespace {

/// A QML null or undefined id is a new chart: one null form for both.
QVariant idOrNull(const QVariant& id) {
    return id.isValid() && !id.isNull() ? id : QVariant();
}

}  // namespace

void ChartPaneSwitch::setDepth(int depth) {
    if (depth == depth_) return;
    depth_ = depth;
    emit depthChanged();
    // The old page has left ("确定"): the waiting chart comes after the pop
    // that brought the pane to rest has finished, not inside it.
    if (pending_ && depth_ <= 1) QMetaObject::invokeMethod(this, &ChartPaneSwitch::deliver, Qt::QueuedConnection);
}

void ChartPaneSwitch::setUnsaved(bool unsaved) {
    if (unsaved == unsaved_) return;
    unsaved_ = unsaved;
    emit unsavedChanged();
}

void ChartPaneSwitch::show(const QUrl& url, const QVariant& recordId) {
    if (depth_ > 1 && unsaved_) {
        pendingUrl_ = url;
        pendingId_ = idOrNull(recordId);
        pending_ = true;
        emit pendingChanged();  // a new waiting chart, whether one waited before or not
        emit confirmRequested();
        return;
    }
    setPending(false);
    emit replaceRequested(url, idOrNull(recordId));
}

void ChartPaneSwitch::cancel() { setPending(false); }

void ChartPaneSwitch::setPending(bool pending) {
    if (pending == pending_) return;
    pending_ = pending;
    emit pendingChanged();
}

void ChartPaneSwitch::deliver() {
    if (!pending_ || depth_ > 1) return;
    setPending(false);
    emit replaceRequested(pendingUrl_, pendingId_);
}
