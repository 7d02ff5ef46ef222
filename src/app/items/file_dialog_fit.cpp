#include "file_dialog_fit.h"

#include <QQmlComponent>
#include <QQmlEngine>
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
        // Qt 6.4 opens this dialog modeless: the page beneath stays live and
        // undimmed. Modal, it gets the dialog's own dim (the shadow colour at
        // half strength, dark in both themes) and keeps the page's input.
        if (QObject* dialog = popup->parent(); dialog && dialog->inherits("QQuickPopup")) {
            useScrim(dialog);
            dialog->setProperty("modal", true);
        }
        auto* rows = list->property("contentItem").value<QQuickItem*>();
        if (!rows) continue;
        connect(rows, &QQuickItem::childrenChanged, this, [this, list] { fitRows(list); });
        fitRows(list);
    }
}

void FileDialogFit::useScrim(QObject* dialog) {
    // The dialog's attached Overlay (its child): the window's scrim instead
    // of Material's dim, which is a light grey that brightens a dark page.
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) return;
    if (!scrim_) scrim_ = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/Tarnel/qml/components/Scrim.qml")), this);
    for (QObject* child : dialog->children()) {
        if (child->inherits("QQuickOverlayAttached")) child->setProperty("modal", QVariant::fromValue(scrim_.data()));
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
