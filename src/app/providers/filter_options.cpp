#include "filter_options.h"

#include <QQmlEngine>

#include "date_helper.h"

using tarnel::ChartKind;
using tarnel::store::FilterOptionModel;

FilterOptions::FilterOptions(QObject* parent)
    : QObject(parent),
      options_{FilterOptionModel(ChartKind::liuyao), FilterOptionModel(ChartKind::bazi),
               FilterOptionModel(ChartKind::qimen)} {}

const FilterOptionModel& FilterOptions::value(ChartKind type) const { return options_[static_cast<std::size_t>(type)]; }

void FilterOptions::set(const FilterOptionModel& options) {
    options_[static_cast<std::size_t>(options.type())] = options;
    emit optionsChanged(static_cast<int>(options.type()));
}

QString FilterOptions::today() const { return DateHelper::textOf(DateHelper::todayKey()); }
