#include "theme.h"

#include <algorithm>
#include <cmath>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QScreen>
#include <algorithm>

#include "database_client.h"
#include "store/database.h"
#include "store/preferences.h"

namespace {
constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";

// The portal wraps the value in one or two variants depending on the version.
uint unwrapPortalValue(QVariant v) {
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>()) {
        v = v.value<QDBusVariant>().variant();
    }
    return v.toUInt();
}
}  // namespace

bool isDarkMode(int themeMode, bool systemDark) {
    if (themeMode == 2) return true;
    if (themeMode == 1) return false;
    return systemDark;
}

double clampTextScale(double systemFactor) { return std::clamp(systemFactor, 1.0, 1.3); }

int clampTextZoom(int percent) {
    const int stepped = static_cast<int>(std::lround(percent / static_cast<double>(kTextZoomStep))) * kTextZoomStep;
    return std::clamp(stepped, kTextZoomMin, kTextZoomMax);
}

int parseTextZoom(const std::optional<std::string>& text) {
    if (!text) return 100;
    bool ok = false;
    const int value = QString::fromStdString(*text).trimmed().toInt(&ok);
    return ok ? clampTextZoom(value) : 100;
}

int parseListPaneWidth(const std::optional<std::string>& text) {
    if (!text) return kListPaneDefault;
    bool ok = false;
    const int value = QString::fromStdString(*text).trimmed().toInt(&ok);
    return ok ? std::clamp(value, kListPaneMin, kListPaneMax) : kListPaneDefault;
}

SystemColorScheme::SystemColorScheme(QObject* parent) : QObject(parent) {
    // Until (or without) the portal: a dark window colour means a dark desktop.
    dark_ = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    const QByteArray forced = qgetenv("TARNEL_SYSTEM_DARK");
    if (!forced.isEmpty()) {
        dark_ = forced == "1";
        return;
    }
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kPortalService, kPortalPath, kPortalInterface, "SettingChanged", this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    auto msg = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, "Read");
    msg << QString(kAppearance) << QString(kColorScheme);
    // Asynchronous: start-up never waits for the portal.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg, 1000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QVariant> reply = *w;
        if (!reply.isError()) applyPortalValue(unwrapPortalValue(reply.value()));
        w->deleteLater();
    });
}

void SystemColorScheme::applyPortalValue(uint value) { setDark(value == 1); }

void SystemColorScheme::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
    if (ns == kAppearance && key == kColorScheme) applyPortalValue(unwrapPortalValue(value.variant()));
}

void SystemColorScheme::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    emit darkChanged();
}

Theme::Theme(DatabaseClient* client, QObject* parent)
    : QObject(parent),
      client_(client),
      system_(new SystemColorScheme(this)),
      systemScale_(clampTextScale(systemTextScale())) {
    connect(system_, &SystemColorScheme::darkChanged, this, &Theme::isDarkModeChanged);
    connect(client_, &DatabaseClient::databaseChanged, this, &Theme::reload);
    reload();
}

Theme::Theme(DatabaseClient* client, std::filesystem::path preferencesFile, QObject* parent) : Theme(client, parent) {
    preferencesFile_ = std::move(preferencesFile);
    // Reading never throws: a damaged file gives the default zoom.
    const tarnel::store::Preferences prefs(preferencesFile_);
    textZoom_ = parseTextZoom(prefs.getString(kTextZoomKey));
    listPaneWidth_ = parseListPaneWidth(prefs.getString(kListPaneWidthKey));
}

void Theme::setListPaneWidth(int width) {
    const int clamped = std::clamp(width, kListPaneMin, kListPaneMax);
    if (clamped == listPaneWidth_) return;
    listPaneWidth_ = clamped;
    if (!preferencesFile_.empty()) {
        try {
            tarnel::store::Preferences(preferencesFile_).setString(kListPaneWidthKey, std::to_string(clamped));
        } catch (const std::exception&) {
            // Not written: the width holds for this run.
        }
    }
    emit listPaneWidthChanged();
}

void Theme::setTextZoom(int percent) {
    const int zoom = clampTextZoom(percent);
    if (zoom == textZoom_) return;
    textZoom_ = zoom;
    if (!preferencesFile_.empty()) {
        try {
            tarnel::store::Preferences(preferencesFile_).setString(kTextZoomKey, std::to_string(zoom));
        } catch (const std::exception&) {
            // Not written: the zoom holds for this run.
        }
    }
    emit textScaleChanged();
}

void Theme::reload() {
    const bool wasDark = isDarkMode();
    int value = 0;
    // A database that cannot be opened or read leaves the app following the system.
    if (auto* db = client_->database()) {
        try {
            if (auto s = db->findSetting("theme"); s && s->intValue) value = static_cast<int>(*s->intValue);
        } catch (const std::exception&) {
            value = 0;
        }
    }
    mode_ = (value >= 0 && value <= 2) ? value : 0;
    loaded_ = true;
    emit modeChanged();
    if (wasDark != isDarkMode()) emit isDarkModeChanged();
}

void Theme::update(int mode) {
    if (auto* db = client_->database()) {
        tarnel::store::Setting s;  // a new id: the unique key replaces the stored setting
        s.key = "theme";
        s.intValue = mode;
        try {
            db->store(s);
        } catch (const std::exception& e) {
            // The write failed (another program holding the database past the
            // wait, a full disk): the theme stays as it was read, and says why.
            emit updateFailed(QStringLiteral("无法保存主题设置：") + QString::fromUtf8(e.what()));
        }
    } else {
        emit updateFailed(QStringLiteral("无法保存主题设置：") + client_->errorText());
    }
    override_.reset();
    reload();
}

double contrastRatio(const QColor& a, const QColor& b) {
    // sRGB channel to linear light, then the luminance weights of WCAG 2.x.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void Theme::setOverride(int mode) {
    const bool wasDark = isDarkMode();
    override_ = mode;
    emit modeChanged();
    if (wasDark != isDarkMode()) emit isDarkModeChanged();
}

double Theme::systemTextScale() {
    bool ok = false;
    const double forced = qEnvironmentVariable("TARNEL_TEXT_SCALE").toDouble(&ok);
    if (ok) return forced;
    if (auto* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInch() / 96.0;
    return 1.0;
}
