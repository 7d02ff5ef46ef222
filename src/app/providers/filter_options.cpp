#include "filter_options.h"

#include <QQmlEngine>

#include "date_helper.h"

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

QString FilterOptions::today() const { return DateHelper::textOf(DateHelper::todayKey()); }
