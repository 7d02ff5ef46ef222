#include "filter_options.h"

#include <QDate>
#include <QQmlEngine>

#include "record_maps.h"
#include "record_texts.h"

using tarnel::store::DateRange;
using tarnel::store::FilterOptionModel;
using tarnel::store::FilterOptionType;

FilterOptions::FilterOptions(QObject* parent)
    : QObject(parent),
      options_{FilterOptionModel(FilterOptionType::liuyao), FilterOptionModel(FilterOptionType::bazi),
               FilterOptionModel(FilterOptionType::qimen)} {}

const FilterOptionModel& FilterOptions::value(FilterOptionType type) const {
    return options_[static_cast<std::size_t>(type)];
}

void FilterOptions::set(const FilterOptionModel& options) {
    options_[static_cast<std::size_t>(options.type())] = options;
    emit optionsChanged(static_cast<int>(options.type()));
}

namespace {
bool validKind(int kind) { return kind >= 0 && kind <= 2; }

std::optional<DateRange> rangeFrom(const QVariantMap& m, const char* fromKey, const char* toKey) {
    auto from = tarnel::app::dateFromText(m.value(fromKey).toString());
    auto to = tarnel::app::dateFromText(m.value(toKey).toString());
    if (!from || !to) return std::nullopt;
    if (*to < *from) std::swap(from, to);
    return DateRange{*from, *to};
}
}  // namespace

QVariantMap FilterOptions::options(int kind) const {
    QVariantMap m;
    if (!validKind(kind)) return m;
    const auto& o = options_[static_cast<std::size_t>(kind)];
    m.insert("dateFrom", o.dateRange() ? tarnel::app::dateToText(o.dateRange()->start) : QString());
    m.insert("dateTo", o.dateRange() ? tarnel::app::dateToText(o.dateRange()->end) : QString());
    m.insert("createdFrom", o.createdAtRange() ? tarnel::app::dateToText(o.createdAtRange()->start) : QString());
    m.insert("createdTo", o.createdAtRange() ? tarnel::app::dateToText(o.createdAtRange()->end) : QString());
    m.insert("sortByDateDesc", o.sortByDateDesc());
    m.insert("sortByCreatedAtDesc", o.sortByCreatedAtDesc());
    m.insert("sortByDateFirst", o.sortByDateFirst());
    return m;
}

void FilterOptions::confirm(int kind, const QVariantMap& w) {
    if (!validKind(kind)) return;
    FilterOptionModel::Fields f;
    f.type = static_cast<FilterOptionType>(kind);
    f.dateRange = rangeFrom(w, "dateFrom", "dateTo");
    f.createdAtRange = rangeFrom(w, "createdFrom", "createdTo");
    f.sortByDateDesc = w.value("sortByDateDesc", true).toBool();
    f.sortByCreatedAtDesc = w.value("sortByCreatedAtDesc", true).toBool();
    f.sortByDateFirst = w.value("sortByDateFirst", false).toBool();
    set(FilterOptionModel(std::move(f)));
}

QString FilterOptions::rangeText(const QString& from, const QString& to) const {
    if (from.isEmpty() || to.isEmpty()) return QStringLiteral("选择日期范围");
    return from + QStringLiteral(" - ") + to;
}

QString FilterOptions::today() const { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
