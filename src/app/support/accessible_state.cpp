#include "accessible_state.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>

namespace tarnel::app {

namespace {

// The item whose own Qt Quick interface is being made right now: the factory
// steps aside for it, so the query below reaches Qt Quick's factory.
QObject* g_making = nullptr;

// Qt's own interface of the item, asked for everything, with `disabled` added.
//
// Qt keeps every interface in one cache keyed by object and hands out the
// interface made first for it; an interface cannot be made from Qt Quick's
// class without its private headers. So the factory lets Qt Quick make its
// interface through the ordinary query (which files it in the cache under an
// id of its own), wraps it, and the outer query files the wrapper under the
// object: from then on every query, child and parent walk, event and bridge
// path for the item meets the wrapper. The wrapper deletes the inner interface
// by its id when the cache deletes the wrapper (the item destroyed), so
// nothing outlives the item; at program end the cache deletes both, in either
// order.
class EnabledStateItem final : public QAccessibleInterface {
public:
    EnabledStateItem(QQuickItem* item, QAccessibleInterface* inner)
        : item_(item), inner_(inner), innerId_(QAccessible::uniqueId(inner)) {
        // A button greyed or freed while a screen reader sits on it is
        // announced, as a widget's is.
        // The wrapper exists only once something asked for the item.
        enabledChanged_ = QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        });
    }
    EnabledStateItem(const EnabledStateItem&) = delete;
    EnabledStateItem& operator=(const EnabledStateItem&) = delete;
    EnabledStateItem(EnabledStateItem&&) = delete;
    EnabledStateItem& operator=(EnabledStateItem&&) = delete;

    ~EnabledStateItem() override {
        QObject::disconnect(enabledChanged_);
        // Only while the cache still holds it under that id: at program end
        // the cache may have deleted it already.
        if (QAccessible::accessibleInterface(innerId_) == inner_) QAccessible::deleteAccessibleInterface(innerId_);
    }

    [[nodiscard]] bool isValid() const override { return !item_.isNull() && inner_->isValid(); }
    // Asked by the cache while it deletes every interface at program end,
    // when the inner one may be gone already.
    [[nodiscard]] QObject* object() const override { return item_.data(); }
    [[nodiscard]] QWindow* window() const override { return inner_->window(); }
    [[nodiscard]] QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        return inner_->relations(match);
    }
    [[nodiscard]] QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override { return inner_->childAt(x, y); }
    [[nodiscard]] QAccessibleInterface* parent() const override { return inner_->parent(); }
    [[nodiscard]] QAccessibleInterface* child(int index) const override { return inner_->child(index); }
    [[nodiscard]] int childCount() const override { return inner_->childCount(); }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
        return inner_->indexOfChild(child);
    }
    [[nodiscard]] QString text(QAccessible::Text t) const override { return inner_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { inner_->setText(t, text); }
    [[nodiscard]] QRect rect() const override { return inner_->rect(); }
    [[nodiscard]] QAccessible::Role role() const override { return inner_->role(); }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = inner_->state();
        if (item_ && !item_->isEnabled()) state.disabled = true;
        return state;
    }
    [[nodiscard]] QColor foregroundColor() const override { return inner_->foregroundColor(); }
    [[nodiscard]] QColor backgroundColor() const override { return inner_->backgroundColor(); }
    // The action, value and text interfaces stay the inner one's: they act on
    // the item and hand out no interface of their own.
    void* interface_cast(QAccessible::InterfaceType type) override { return inner_->interface_cast(type); }
    void virtual_hook(int id, void* data) override { inner_->virtual_hook(id, data); }

private:
    QPointer<QQuickItem> item_;
    QAccessibleInterface* inner_;
    QAccessible::Id innerId_;
    QMetaObject::Connection enabledChanged_;
};

// Asked before Qt Quick's own factory (the later installed is asked first),
// for the same class name at which Qt Quick makes its item interface.
QAccessibleInterface* enabledStateFactory(const QString& className, QObject* object) {
    if (object == g_making || className != QLatin1String("QQuickItem")) return nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) return nullptr;
    QObject* const outer = g_making;
    g_making = object;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    g_making = outer;
    // An item Qt Quick keeps out of the tree stays out.
    if (!inner) return nullptr;
    return new EnabledStateItem(item, inner);
}

}  // namespace

void installAccessibleStates() { QAccessible::installFactory(enabledStateFactory); }

}  // namespace tarnel::app
