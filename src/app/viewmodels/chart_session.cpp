#include "viewmodels/chart_session.h"

#include "providers/app_root.h"
#include "providers/school_settings.h"

ChartSession::ChartSession(tarnel::ChartKind kind, QObject* parent) : QObject(parent), kind_(kind) {}

void ChartSession::followSchoolSettings() {
    SchoolSettings* settings = AppRoot::get().schoolSettings();
    schoolSource_ = [settings] { return settings->school(); };
    connect(settings, &SchoolSettings::choicesChanged, this, &ChartSession::newChartSchoolChanged);
}

ChartSession::~ChartSession() = default;

tarnel::CivilDateTime ChartSession::now() const { return clock_ ? clock_() : tarnel::localNow(); }

void ChartSession::setClock(Clock clock) { clock_ = std::move(clock); }

tarnel::school::School ChartSession::school() const {
    return tarnel::school::chartSchool(stored(), storedSchoolText(),
                                       schoolSource_ ? schoolSource_() : tarnel::school::School{}, kind_);
}

void ChartSession::setSchoolSource(SchoolSource source) {
    schoolSource_ = std::move(source);
    newChartSchoolChanged();
}

void ChartSession::newChartSchoolChanged() {
    if (stored()) return;
    emit schoolChanged();
    emit chartInputChanged();
}

void ChartSession::setOpened(bool opened) {
    if (opened == opened_) return;
    opened_ = opened;
    emit openedChanged();
}

void ChartSession::updateUnsaved() {
    const bool now = hasUnsavedWork();
    if (now == unsaved_) return;
    unsaved_ = now;
    emit unsavedChanged();
}

QVariant ChartSession::recordId() const {
    const auto id = openedId();
    return id ? QVariant::fromValue(static_cast<qint64>(*id)) : QVariant();
}

void ChartSession::setRecordId(const QVariant& id) {
    if (!id.isValid() || id.isNull()) return;
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    if (ok) open(value);
}
