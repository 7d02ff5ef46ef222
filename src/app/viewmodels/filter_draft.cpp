#include "filter_draft.h"

#include <utility>

#include "date_helper.h"
#include "filter_options.h"
#include "record_list_model.h"
#include "record_texts.h"

using tarnel::ChartKind;
using tarnel::store::DateRange;
using tarnel::store::FilterOptionModel;

namespace {

QString startText(const std::optional<DateRange>& range) {
    return range ? tarnel::app::dateToText(range->start) : QString();
}

QString endText(const std::optional<DateRange>& range) {
    return range ? tarnel::app::dateToText(range->end) : QString();
}

std::optional<DateRange> rangeOf(const QString& fromText, const QString& toText) {
    auto from = tarnel::app::dateFromText(fromText);
    auto to = tarnel::app::dateFromText(toText);
    if (!from || !to) return std::nullopt;
    if (*to < *from) std::swap(from, to);
    return DateRange{*from, *to};
}

}  // namespace

FilterDraft::FilterDraft(QObject* parent) : QObject(parent) {}

void FilterDraft::setList(RecordListModel* list) {
    if (list == list_) return;
    list_ = list;
    if (list_) draft_.type = list_->type();
    emit targetChanged();
}

void FilterDraft::setKind(int kind) {
    if (kind < 0 || kind > static_cast<int>(ChartKind::qimen) || kind == this->kind()) return;
    draft_.type = static_cast<ChartKind>(kind);
    emit targetChanged();
}

FilterOptions* FilterDraft::options() const {
    return list_ && list_->filterOptions() ? list_->filterOptions() : FilterOptions::instance();
}

QString FilterDraft::dateFrom() const { return startText(draft_.dateRange); }
QString FilterDraft::dateTo() const { return endText(draft_.dateRange); }
QString FilterDraft::createdFrom() const { return startText(draft_.createdAtRange); }
QString FilterDraft::createdTo() const { return endText(draft_.createdAtRange); }

QString FilterDraft::dateRangeText() const { return DateHelper::rangeTextOf(dateFrom(), dateTo()); }
QString FilterDraft::createdRangeText() const { return DateHelper::rangeTextOf(createdFrom(), createdTo()); }

void FilterDraft::replace(const FilterOptionModel::Fields& next) {
    if (next == draft_) return;
    draft_ = next;
    emit changed();
}

void FilterDraft::load() {
    if (auto* o = options()) replace(o->value(draft_.type).fields());
}

void FilterDraft::reset() {
    FilterOptionModel::Fields defaults;
    defaults.type = draft_.type;
    replace(defaults);
}

void FilterDraft::confirm() {
    if (auto* o = options()) o->set(FilterOptionModel(draft_));
}

void FilterDraft::setDateRange(const QString& from, const QString& to) {
    auto next = draft_;
    next.dateRange = rangeOf(from, to);
    replace(next);
}

void FilterDraft::setCreatedRange(const QString& from, const QString& to) {
    auto next = draft_;
    next.createdAtRange = rangeOf(from, to);
    replace(next);
}

void FilterDraft::chooseDateOrder(bool descending) {
    auto next = draft_;
    next.sortByDateDesc = descending;
    next.sortByDateFirst = true;
    replace(next);
}

void FilterDraft::chooseCreatedOrder(bool descending) {
    auto next = draft_;
    next.sortByCreatedAtDesc = descending;
    next.sortByDateFirst = false;
    replace(next);
}
