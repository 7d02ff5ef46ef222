#pragma once
// Map forms of the records, for QML and the chart pages: ids as numbers,
// `date` as "yyyy-MM-dd HH:mm:ss" (absent → missing key), `createdAt` as UTC
// milliseconds, absent texts and tags as missing keys; the outcome as
// "outcome" (the verdict), "settledOn" ("yyyy-MM-dd") and "outcomeNote".

#include <QVariantMap>

#include "core/bazi/bazi_chart.h"
#include "store/model/bazi_model.h"
#include "store/model/liuyao_model.h"
#include "store/model/qimen_model.h"

namespace tarnel::app {

QVariantMap toMap(const store::Liuyao& r);
QVariantMap toMap(const store::Bazi& r);
QVariantMap toMap(const store::Qimen& r);
store::Liuyao liuyaoFromMap(const QVariantMap& m);
store::Bazi baziFromMap(const QVariantMap& m);
store::Qimen qimenFromMap(const QVariantMap& m);

/// What a birth chart is drawn from: the record's birth fields and its zone
/// (fixed UTC+8 for a record saved before charts had one).
bazi::BirthInput birthInputOf(const store::Bazi& r);

}  // namespace tarnel::app
