#pragma once
// A place picked in the region picker, as the chart pages keep it: the text
// "省 市 区" stored with the record and the longitude true solar time is drawn
// for. The Four Pillars birthplace and the Qimen board's place share it.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/region/region_search.h"

namespace tarnel::app {

/// The longitude for a region the centres file does not name: the region
/// data's own (the country's centre, Beijing).
inline constexpr double kFallbackLongitude = region::kFallbackLongitude;

/// The look-up of an area's longitude (tests replace it); nothing when not
/// found. May throw std::runtime_error when the region data is unreadable.
using LongitudeLookup = std::function<std::optional<double>(const std::string& area, const std::string& city)>;

/// The program's look-up: the centres file, parsed once per run.
LongitudeLookup programLongitudeLookup();

/// "省 市 区" of a pick, the city left out when it repeats the province
/// (a municipality); the area alone when there is no province.
QString placeText(const QString& provinceName, const QString& cityName, const QString& areaName);

struct PickedPlace {
    QString text;  ///< placeText of the pick
    double longitude = kFallbackLongitude;
    QString error;  ///< "无法取得经度：…" when the region data could not be read; then nothing is kept
};

/// What a pick of an area gives: its place text and longitude (the fallback
/// when the centres file does not name it), or why none could be had.
PickedPlace pickPlace(const LongitudeLookup& lookup, const QString& areaName, const QString& cityName,
                      const QString& provinceName);

}  // namespace tarnel::app
