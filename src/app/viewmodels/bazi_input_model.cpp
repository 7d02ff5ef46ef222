#include "bazi_input_model.h"

#include <QRegularExpression>
#include <stdexcept>

#include "bazi_create.h"
#include "support/birthplace.h"

BaziInputModel::BaziInputModel(QObject* parent)
    : QObject(parent), lookup_(tarnel::app::programLongitudeLookup()) {
    diceTimer_.setSingleShot(true);
    diceTimer_.setInterval(kDiceMs);
    connect(&diceTimer_, &QTimer::timeout, this, [this] {
        if (source_) source_->randomDate();
    });
}

void BaziInputModel::setSource(BaziCreate* source) {
    if (source == source_) return;
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &BaziCreate::recordChanged, this, &BaziInputModel::visibilityChanged);
    }
    syncLongitudeText();
    emit sourceChanged();
    emit visibilityChanged();
}

void BaziInputModel::syncLongitudeText() {
    const QString text = source_ ? source_->longitudeText() : QString();
    if (text == longitudeText_) return;
    longitudeText_ = text;
    emit longitudeTextChanged();
}

void BaziInputModel::setLongitudeMode(bool on) {
    if (on == longitudeMode_) return;
    longitudeMode_ = on;
    // The field shows the record's longitude when it appears, e.g. that of a
    // region chosen before switching.
    if (on) syncLongitudeText();
    emit longitudeModeChanged();
    emit visibilityChanged();
}

bool BaziInputModel::showAddress() const { return source_ && source_->isSolar() && !longitudeMode_; }

bool BaziInputModel::showLongitude() const { return source_ && source_->isSolar() && longitudeMode_; }

QString BaziInputModel::regionText() const {
    const QString region = source_ ? source_->region() : QString();
    return region.isEmpty() ? QStringLiteral("点击选择") : region;
}

QString BaziInputModel::longitudeFieldText(const QString& typed) {
    static const QRegularExpression leading(QStringLiteral("^-?[0-9]*\\.?[0-9]*"));
    return leading.match(typed).captured(0);
}

namespace {
std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}
}  // namespace

QString BaziInputModel::longitudeCheck(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("经度不能为空");
    const auto value = numberOf(text);
    if (!value) return QStringLiteral("经度必须为数字");
    if (*value < -180.0 || *value > 180.0) return QStringLiteral("经度必须在-180~180之间");
    return {};
}

QString BaziInputModel::nameCheck(const QString& name) {
    return name.isEmpty() ? QStringLiteral("命主不能为空") : QString();
}

void BaziInputModel::editName(const QString& text) {
    if (source_) source_->setName(text);
    // The "命主不能为空" of a refused start goes as soon as a name is typed,
    // not only at the next start.
    if (!nameError_.isEmpty() && nameCheck(text).isEmpty()) {
        nameError_.clear();
        emit errorsChanged();
    }
}

void BaziInputModel::editLongitude(const QString& typed) {
    longitudeText_ = longitudeFieldText(typed);
    // Announced even when the kept text did not change, so a field that shows
    // one character too many ("12.3.") is put back to it.
    emit longitudeTextChanged();
    // "-" or "." alone does not read as a number: the record keeps its value.
    if (const auto value = numberOf(longitudeText_); value && source_) source_->setLongitude(*value);
}

void BaziInputModel::throwDice() {
    diceTurns_ = diceTurns_ == 0 ? 1 : 0;
    emit diceTurnsChanged();
    diceTimer_.start();
}

QString BaziInputModel::placeText(const QString& provinceName, const QString& cityName, const QString& areaName) {
    return tarnel::app::placeText(provinceName, cityName, areaName);
}

QString BaziInputModel::regionPicked(const QString& areaCode, const QString& areaName, const QString& cityName,
                                     const QString& provinceName) {
    if (areaCode.isEmpty() || areaName.isEmpty()) {
        // No area level: nothing is stored and the next opening starts afresh.
        if (lastAreaCode_) {
            lastAreaCode_.reset();
            emit lastAreaCodeChanged();
        }
        return {};
    }
    lastAreaCode_ = areaCode;
    emit lastAreaCodeChanged();
    const auto place = tarnel::app::pickPlace(lookup_, areaName, cityName, provinceName);
    // The pick stores nothing when the region data cannot be read.
    if (!place.error.isEmpty()) return place.error;
    if (source_) source_->setRegion(place.text, place.longitude);
    syncLongitudeText();
    return {};
}

bool BaziInputModel::validate() {
    nameError_ = nameCheck(source_ ? source_->name() : QString());
    // The longitude field exists (and is checked) only while it is shown.
    longitudeError_ = showLongitude() ? longitudeCheck(longitudeText_) : QString();
    emit errorsChanged();
    return nameError_.isEmpty() && longitudeError_.isEmpty();
}

bool BaziInputModel::start() {
    if (!validate() || !source_) return false;
    source_->formSiZhu();
    return true;
}
