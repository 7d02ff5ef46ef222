#pragma once
// A row in which every child gets an equal share of the width, in order,
// whatever its content; the row is as tall as its tallest child.

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

class ChildrenEvenlyRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ChildrenEvenlyRow(QQuickItem* parent = nullptr);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);
};
