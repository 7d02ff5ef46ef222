#pragma once
// The filter options of the three record lists, one set per kind, in memory
// only: every start begins with no range and newest first. The filter drawer's
// working copy (FilterDraft) reads a kind's options when it opens and replaces
// them on "确定"; the record list of that kind watches optionsChanged and runs
// its base query again.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <array>

#include "store/model/filter_option_model.h"

class QQmlEngine;
class QJSEngine;

class FilterOptions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Limits of the two date-range pickers, as "yyyy-MM-dd".
    Q_PROPERTY(QString dateRangeFirst READ dateRangeFirst CONSTANT)
    Q_PROPERTY(QString dateRangeLast READ dateRangeLast CONSTANT)
    Q_PROPERTY(QString createdAtRangeFirst READ createdAtRangeFirst CONSTANT)

public:
    static FilterOptions* instance();
    static FilterOptions* create(QQmlEngine*, QJSEngine*);
    // No default constructor: Qt 6.4 would make a second object for QML with it
    // instead of calling create().
    explicit FilterOptions(QObject* parent);

    [[nodiscard]] const tarnel::store::FilterOptionModel& value(tarnel::ChartKind type) const;
    /// Replaces the options of their kind. Always announced, also when equal:
    /// confirming the drawer reloads the list (and so ends a search).
    void set(const tarnel::store::FilterOptionModel& options);

    /// Today's local date as "yyyy-MM-dd": the last day the creation picker offers.
    Q_INVOKABLE QString today() const;

    [[nodiscard]] QString dateRangeFirst() const { return QStringLiteral("0001-01-01"); }
    [[nodiscard]] QString dateRangeLast() const { return QStringLiteral("2200-01-01"); }
    [[nodiscard]] QString createdAtRangeFirst() const { return QStringLiteral("2024-05-01"); }

signals:
    void optionsChanged(int kind);

private:
    std::array<tarnel::store::FilterOptionModel, 3> options_;
};
