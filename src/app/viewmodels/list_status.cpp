/*
 * Derives a list page's texts and flags from the list, its filter options, the record count and
 * the search text. None of the results is stored: each getter works from the current inputs, and
 * the single changed() signal tells bindings to read them all again. watch() routes the signals of
 * the current list, options and count into changed(), so it must run whenever the list or count
 * object is replaced.
 */
#include "list_status.h"

#include "filter_options.h"
#include "qt_text.h"
#include "record_count.h"
#include "record_list_model.h"

void ListStatus::setList(RecordListModel* list) {
    if (list_ == list) return;
    list_ = list;
    watch();
    emit inputsChanged();
    emit changed();
}

void ListStatus::setRecordCount(RecordCount* count) {
    if (count_ == count) return;
    count_ = count;
    watch();
    emit inputsChanged();
    emit changed();
}

void ListStatus::setSearchText(const QString& text) {
    if (searchText_ == text) return;
    searchText_ = text;
    emit inputsChanged();
    emit changed();
}

void ListStatus::watch() {
    // All four are dropped first, so a replaced object stops reporting and a kept one is not
    // connected twice. Disconnecting a handle that was never connected does nothing.
    for (auto* c : {&listStatus_, &listCount_, &countValue_, &options_}) disconnect(*c);
    if (list_) {
        listStatus_ = connect(list_, &RecordListModel::statusChanged, this, &ListStatus::changed);
        listCount_ = connect(list_, &RecordListModel::countChanged, this, &ListStatus::changed);
        if (list_->filterOptions())
            options_ = connect(list_->filterOptions(), &FilterOptions::optionsChanged, this, &ListStatus::changed);
    }
    if (count_) countValue_ = connect(count_, &RecordCount::valueChanged, this, &ListStatus::changed);
}

bool ListStatus::filtered() const {
    if (!list_ || !list_->filterOptions()) return false;
    const auto& options = list_->filterOptions()->value(list_->type());
    // Sort orders are left out, since they rearrange the rows without removing one.
    return options.dateRange().has_value() || options.createdAtRange().has_value() || !options.fields().facts.empty() ||
           options.verdict().has_value();
}

QString ListStatus::filterDescription() const {
    if (!list_ || !list_->filterOptions()) return {};
    const auto& options = list_->filterOptions()->value(list_->type());
    QStringList by;
    // Both ranges share one word, so setting the two together still names the date once.
    if (options.dateRange() || options.createdAtRange()) by << QStringLiteral("日期");
    if (!options.fields().facts.empty()) by << QStringLiteral("盘面");
    if (options.verdict()) by << QStringLiteral("应验结果");
    return by.isEmpty() ? QString() : QStringLiteral("已按%1筛选").arg(by.join(QStringLiteral("、")));
}

QString ListStatus::filterTip() const {
    const QString by = filterDescription();
    return by.isEmpty() ? QStringLiteral("筛选") : QStringLiteral("筛选（%1）").arg(by);
}

QString ListStatus::label() const {
    if (!count_) return {};
    // The count's own label stands in while the count has failed, nothing narrows the list or its
    // rows are not ready, since the two numbers would then mislead. Otherwise 3 rows out of 20
    // records read "筛选出 3 条（共 20 条）".
    if (count_->failed() || !narrowed() || !list_ || !list_->ready()) return count_->label();
    QString line = QStringLiteral("筛选出 %1 条（共 %2 条）").arg(list_->count()).arg(count_->value());
    // The chart facts every listed record holds, so the list says why it holds them.
    if (const auto* options = list_->filterOptions(); options && !options->value(list_->type()).fields().facts.empty())
        line += QStringLiteral("，盘面 ") +
                tarnel::app::qsList(options->value(list_->type()).fields().facts).join(QStringLiteral("、"));
    return line;
}

bool ListStatus::emptyKind() const {
    // Zero rows alone could be the work of a filter, so the total must be zero too. Without a
    // count object, a ready list with no rows is taken as an empty kind.
    return list_ && list_->ready() && list_->count() == 0 && (!count_ || count_->value() == 0);
}

// For a ready list with no rows exactly one of emptyKind() and noMatch() holds; while it is
// loading or has rows, neither does.
bool ListStatus::noMatch() const { return list_ && list_->ready() && list_->count() == 0 && !emptyKind(); }

void ListStatus::clearFilter() {
    if (!list_ || !list_->filterOptions()) return;
    FilterOptions* options = list_->filterOptions();
    const auto& current = options->value(list_->type());
    // Built from the current options so that the sort orders carry over. The search text is not
    // touched, so narrowed() stays true until that is emptied as well.
    options->set(current.withDateRange(std::nullopt)
                     .withCreatedAtRange(std::nullopt)
                     .withVerdict(std::nullopt)
                     .with([](auto& f) { f.facts.clear(); }));
}
