#include "file_dialog_fit.h"

#include <QQmlProperty>
#include <QQuickItem>

namespace {

/// The list of files below `item` (the dialog's own object name for it).
QQuickItem* fileList(QQuickItem* item) {
    if (item->objectName() == QLatin1String("fileDialogListView")) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = fileList(child)) return found;
    }
    return nullptr;
}

}  // namespace

FileDialogRowFit::FileDialogRowFit(QQuickItem* row) : QObject(row), row_(row) {
    connect(row, &QQuickItem::widthChanged, this, &FileDialogRowFit::apply);
    QQmlProperty(row, QStringLiteral("fileDetailRowWidth")).connectNotifySignal(this, SLOT(apply()));
    apply();
}

void FileDialogRowFit::apply() {
    const int fit = qRound(row_->width() - row_->property("rightPadding").toReal());
    if (row_->property("fileDetailRowWidth").toInt() != fit) row_->setProperty("fileDetailRowWidth", fit);
}

void FileDialogFit::setWindow(QQuickWindow* window) {
    if (window_ == window) return;
    if (window_) window_->contentItem()->disconnect(this);
    window_ = window;
    if (window_) {
        // The popups' layer is made with the first popup.
        connect(window_->contentItem(), &QQuickItem::childrenChanged, this, &FileDialogFit::findOverlay);
        findOverlay();
    }
    emit windowChanged();
}

void FileDialogFit::findOverlay() {
    if (overlay_ || !window_) return;
    for (QQuickItem* child : window_->contentItem()->childItems()) {
        if (child->inherits("QQuickOverlay")) {
            overlay_ = child;
            connect(child, &QQuickItem::childrenChanged, this, &FileDialogFit::findLists);
            findLists();
            return;
        }
    }
}

void FileDialogFit::findLists() {
    if (!overlay_) return;
    for (QQuickItem* popup : overlay_->childItems()) {
        QQuickItem* list = fileList(popup);
        if (!list || list->property("tarnelFitted").toBool()) continue;
        list->setProperty("tarnelFitted", true);
        auto* rows = list->property("contentItem").value<QQuickItem*>();
        if (!rows) continue;
        connect(rows, &QQuickItem::childrenChanged, this, [this, list] { fitRows(list); });
        fitRows(list);
    }
}

void FileDialogFit::fitRows(QQuickItem* list) {
    auto* rows = list->property("contentItem").value<QQuickItem*>();
    if (!rows) return;
    for (QQuickItem* row : rows->childItems()) {
        if (!row->property("fileDetailRowWidth").isValid() || row->findChild<FileDialogRowFit*>()) continue;
        // The row's own width less its right padding: the detail row then
        // ends where the row's content does.
        new FileDialogRowFit(row);
    }
}
