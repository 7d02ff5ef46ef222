#pragma once
// What a list page says about what it shows. The record count alone
// ("搜索(共 N 条记录)") is right only while nothing narrows the list; while a
// search or a date range of the filter options is in effect the line reads
// "筛选出 M 条（共 N 条）", the filter button is marked, and a narrowed list
// with no rows says "没有找到匹配的记录" (with a way to clear the narrowing)
// rather than inviting the user to add a first record. The empty-kind prompt
// is only for a kind with no records at all.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "record_count.h"
#include "record_list_model.h"

class ListStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordListModel* list READ list WRITE setList NOTIFY inputsChanged)
    Q_PROPERTY(RecordCount* recordCount READ recordCount WRITE setRecordCount NOTIFY inputsChanged)
    /// The search field's text as typed.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY inputsChanged)

    /// A date range, a chart fact or a verdict of the kind's filter options is set.
    Q_PROPERTY(bool filtered READ filtered NOTIFY changed)
    /// What the filter narrows by, for the filter button's screen-reader
    /// description ("已按日期、盘面筛选"); empty while nothing is set.
    Q_PROPERTY(QString filterDescription READ filterDescription NOTIFY changed)
    /// The filter button's tool tip: "筛选", or "筛选（已按日期筛选）" while a filter narrows the list.
    Q_PROPERTY(QString filterTip READ filterTip NOTIFY changed)
    /// A search or a filter narrows the list.
    Q_PROPERTY(bool narrowed READ narrowed NOTIFY changed)
    /// The count line (the search field's label).
    Q_PROPERTY(QString label READ label NOTIFY changed)
    /// The kind has no record at all: the add prompt.
    Q_PROPERTY(bool emptyKind READ emptyKind NOTIFY changed)
    /// Records exist but none passes the search or the filter.
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY changed)

public:
    explicit ListStatus(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] RecordListModel* list() const { return list_; }
    void setList(RecordListModel* list);
    [[nodiscard]] RecordCount* recordCount() const { return count_; }
    void setRecordCount(RecordCount* count);
    [[nodiscard]] QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);

    [[nodiscard]] bool filtered() const;
    [[nodiscard]] QString filterDescription() const;
    [[nodiscard]] QString filterTip() const;
    [[nodiscard]] bool narrowed() const { return filtered() || !searchText_.trimmed().isEmpty(); }
    [[nodiscard]] QString label() const;
    [[nodiscard]] bool emptyKind() const;
    [[nodiscard]] bool noMatch() const;

    /// The date ranges, chart facts and verdict of the kind's filter options dropped (the orders kept);
    /// the list runs its base query again. The page empties its search field.
    Q_INVOKABLE void clearFilter();

signals:
    void inputsChanged();
    void changed();

private:
    void watch();
    QPointer<RecordListModel> list_;
    QPointer<RecordCount> count_;
    QString searchText_;
    QMetaObject::Connection listStatus_, listCount_, countValue_, options_;
};
