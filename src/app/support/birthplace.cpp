/*
 * Turns a picked region into its place text and longitude; pickPlace() calls the look-up it is
 * given and then placeText().
 */
#include "birthplace.h"

#include <QStringList>
#include <exception>

namespace tarnel::app {

LongitudeLookup programLongitudeLookup() {
    return [](const std::string& area, const std::string& city) { return region::getRegionLongitude(area, city); };
}

// A municipality picked as 北京市, 北京市, 东城区 gives "北京市 东城区".
QString placeText(const QString& provinceName, const QString& cityName, const QString& areaName) {
    if (provinceName.isEmpty()) return areaName;
    QStringList parts{provinceName};
    if (!cityName.isEmpty() && cityName != provinceName) parts << cityName;
    parts << areaName;
    return parts.join(' ');
}

PickedPlace pickPlace(const LongitudeLookup& lookup, const QString& areaName, const QString& cityName,
                      const QString& provinceName) {
    PickedPlace out;
    try {
        // Only a look-up that finds nothing takes the fallback; one that throws sets error and
        // leaves text empty, so check error before using longitude, which then still holds its
        // default.
        out.longitude = lookup(areaName.toStdString(), cityName.toStdString()).value_or(kFallbackLongitude);
    } catch (const std::exception& e) {
        out.error = QStringLiteral("无法取得经度：") + QString::fromUtf8(e.what());
        return out;
    }
    out.text = placeText(provinceName, cityName, areaName);
    return out;
}

}  // namespace tarnel::app
