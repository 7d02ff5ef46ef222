#include "filter_draft.h"

#include <algorithm>
#include <utility>

#include "core/facts/chart_facts.h"

#include "date_helper.h"
#include "filter_options.h"
#include "qt_text.h"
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

QStringList FilterDraft::facts() const { return tarnel::app::qsList(draft_.facts); }

QStringList FilterDraft::verdictChoices() {
    QStringList list{QStringLiteral("全部")};
    for (const char* v : tarnel::store::kVerdicts) list.append(QString::fromUtf8(v));
    return list;
}

int FilterDraft::verdictIndex() const {
    if (!draft_.verdict) return 0;
    return std::max(0, static_cast<int>(verdictChoices().indexOf(QString::fromStdString(*draft_.verdict))));
}

void FilterDraft::chooseVerdictAt(int index) {
    const QStringList choices = verdictChoices();
    if (index < 0 || index >= choices.size()) return;
    auto next = draft_;
    if (index == 0)
        next.verdict.reset();
    else
        next.verdict = choices[index].toStdString();
    replace(next);
}

void FilterDraft::chooseSettledOrder(bool on) {
    auto next = draft_;
    next.sortBySettled = on;
    replace(next);
}

QString FilterDraft::addFact(const QString& typed) {
    const auto fact = tarnel::facts::normalFact(typed.toStdString());
    if (fact.empty()) return QStringLiteral("请输入盘面条件，例如 日主=甲");
    if (std::find(draft_.facts.begin(), draft_.facts.end(), fact) != draft_.facts.end())
        return QStringLiteral("已有这个条件：") + QString::fromStdString(fact);
    if (draft_.facts.size() >= kMaxFacts) return QStringLiteral("最多组合 %1 个盘面条件").arg(kMaxFacts);
    auto next = draft_;
    next.facts.push_back(fact);
    replace(next);
    return {};
}

void FilterDraft::removeFact(const QString& fact) {
    auto next = draft_;
    const auto it = std::find(next.facts.begin(), next.facts.end(), fact.toStdString());
    if (it == next.facts.end()) return;
    next.facts.erase(it);
    replace(next);
}
