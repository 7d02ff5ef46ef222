#pragma once
// The number of all stored records of a kind, whatever the search or filters
// show: the figure in a list page's search label. Counted on first use, again
// after every change made through the kind's record list, and again when the
// database is reopened.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "store/database.h"

class DatabaseClient;
class QQmlEngine;
class QJSEngine;

class RecordCount : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    /// The count; the previous one while counting again, 0 before the first.
    Q_PROPERTY(int value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY valueChanged)
    /// "搜索(共 N 条记录)"; "搜索(记录数读取失败)" when the database cannot be read.
    Q_PROPERTY(QString label READ label NOTIFY valueChanged)

public:
    RecordCount(tarnel::ChartKind kind, DatabaseClient* client, QObject* parent = nullptr);

    [[nodiscard]] int value() const { return static_cast<int>(value_); }
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] QString label() const;

    /// Counts again.
    Q_INVOKABLE void refresh();

signals:
    void valueChanged();

private:
    tarnel::ChartKind kind_;
    DatabaseClient* client_;
    qint64 value_ = 0;
    bool failed_ = false;
};

class LiuyaoCount : public RecordCount {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using RecordCount::RecordCount;
    static LiuyaoCount* instance();
    static LiuyaoCount* create(QQmlEngine*, QJSEngine*);
};

class BaziCount : public RecordCount {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using RecordCount::RecordCount;
    static BaziCount* instance();
    static BaziCount* create(QQmlEngine*, QJSEngine*);
};

class QimenCount : public RecordCount {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using RecordCount::RecordCount;
    static QimenCount* instance();
    static QimenCount* create(QQmlEngine*, QJSEngine*);
};
