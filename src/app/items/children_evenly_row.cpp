#include "children_evenly_row.h"

ChildrenEvenlyRow::ChildrenEvenlyRow(QQuickItem* parent) : QQuickItem(parent) {}

void ChildrenEvenlyRow::watch(QQuickItem* child) {
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void ChildrenEvenlyRow::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void ChildrenEvenlyRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) polish();
}

void ChildrenEvenlyRow::updatePolish() {
    QList<QQuickItem*> shown;
    for (auto* c : childItems()) {
        if (c->isVisible()) shown.append(c);
    }
    qreal tallest = 0;
    for (auto* c : shown) tallest = std::max(tallest, c->implicitHeight());
    setImplicitHeight(tallest);
    if (shown.isEmpty()) return;
    const qreal share = width() / static_cast<qreal>(shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        shown[i]->setX(i * share);
        shown[i]->setY(0);
        shown[i]->setWidth(share);
        shown[i]->setHeight(height() > 0 ? height() : tallest);
    }
}
