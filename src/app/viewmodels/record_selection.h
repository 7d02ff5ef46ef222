#pragma once
// A list page's selection ("选择"): while active, tapping a record marks or
// unmarks it instead of opening it, and the marked records (in the order they
// were marked) go out together — as one PDF, one record a page.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

class RecordSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// Selecting: taps mark records. Turning it on or off starts with none marked.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    /// The marked ids, in the order they were marked.
    Q_PROPERTY(QVariantList ids READ ids NOTIFY selectionChanged)
    Q_PROPERTY(int count READ count NOTIFY selectionChanged)
    /// "已选 N 条".
    Q_PROPERTY(QString countText READ countText NOTIFY selectionChanged)
    /// Grows with every change: a binding that passes it to contains() is
    /// evaluated again when the selection changes.
    Q_PROPERTY(int revision READ revision NOTIFY selectionChanged)

public:
    explicit RecordSelection(QObject* parent = nullptr);

    [[nodiscard]] bool active() const { return active_; }
    void setActive(bool active);
    [[nodiscard]] QVariantList ids() const;
    [[nodiscard]] int count() const { return static_cast<int>(ids_.size()); }
    [[nodiscard]] QString countText() const;
    [[nodiscard]] int revision() const { return revision_; }

    /// A tap on the record with this id: while selecting, marks or unmarks it
    /// and answers true (the tap is used); otherwise false (the page opens it).
    Q_INVOKABLE bool tap(const QVariant& id);
    /// Whether the record is marked; `revision` only ties a binding to changes.
    Q_INVOKABLE bool contains(const QVariant& id, int revision = 0) const;
    Q_INVOKABLE void clear();

signals:
    void activeChanged();
    void selectionChanged();

private:
    void changed();

    bool active_ = false;
    QList<qint64> ids_;
    int revision_ = 0;
};
