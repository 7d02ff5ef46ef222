#pragma once
// Application state: the colour theme (kept in the Setting "theme": 0 follow
// the system, 1 light, 2 dark), the desktop's own colour scheme, and the text
// scale.

#include <QDBusVariant>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;
class DatabaseClientProvider;

/// Whether the app draws dark: 2 → true, 1 → false, anything else follows the system.
bool isDarkMode(int themeMode, bool systemDark);

/// Clamps the system text-scale factor to 1.0–1.3: large system text grows the
/// UI at most by 30 %, small system text never shrinks it.
double clampTextScale(double systemFactor);

/// The desktop's colour scheme from the freedesktop settings portal
/// (org.freedesktop.appearance color-scheme, 1 = prefer dark), following its
/// SettingChanged signal; without a portal, the palette's lightness decides.
class SystemColorScheme : public QObject {
    Q_OBJECT
public:
    explicit SystemColorScheme(QObject* parent = nullptr);
    [[nodiscard]] bool dark() const { return dark_; }
    /// Sets the scheme as the portal would report it (1 = dark, else light).
    void applyPortalValue(uint value);

signals:
    void darkChanged();

private slots:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    void setDark(bool dark);
    bool dark_ = false;
};

class ThemeProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The stored mode 0/1/2; 0 while the setting is loading or could not be read.
    Q_PROPERTY(int mode READ mode NOTIFY modeChanged)
    /// True once the setting has been read (or failed).
    Q_PROPERTY(bool loaded READ loaded NOTIFY modeChanged)
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY isDarkModeChanged)
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY isDarkModeChanged)

public:
    static ThemeProvider* instance();
    static ThemeProvider* create(QQmlEngine*, QJSEngine*);
    ThemeProvider(DatabaseClientProvider* client, QObject* parent = nullptr);

    [[nodiscard]] int mode() const { return override_.value_or(mode_); }
    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] bool systemDark() const { return system_->dark(); }
    [[nodiscard]] bool isDarkMode() const { return ::isDarkMode(mode(), systemDark()); }
    [[nodiscard]] SystemColorScheme* systemScheme() const { return system_; }

    /// Stores the mode in the Setting "theme" (replacing the stored one) and reloads.
    Q_INVOKABLE void update(int mode);
    /// Reads the setting again.
    Q_INVOKABLE void reload();
    /// A mode for this run only (the screenshot option); not stored.
    void setOverride(int mode);

signals:
    void modeChanged();
    void isDarkModeChanged();

private:
    DatabaseClientProvider* client_;
    SystemColorScheme* system_;
    int mode_ = 0;
    bool loaded_ = false;
    std::optional<int> override_;
};

class AppProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    static AppProvider* instance();
    static AppProvider* create(QQmlEngine*, QJSEngine*);
    // No default constructor: Qt 6.4 would make a second object for QML with it
    // instead of calling create().
    explicit AppProvider(QObject* parent);

    [[nodiscard]] double textScale() const { return textScale_; }
    [[nodiscard]] QString version() const;
    /// The system's factor: TARNEL_TEXT_SCALE when set, else the screen's
    /// logical DPI against the 96 DPI reference.
    static double systemTextScale();

signals:
    void textScaleChanged();

private:
    double textScale_ = 1.0;
};
