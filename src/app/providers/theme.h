#pragma once
// The theme: the colour mode (kept in the Setting "theme": 0 follow the
// system, 1 light, 2 dark), the desktop's own colour scheme, and the tokens
// every screen draws with — the colours of the current mode and the type
// sizes at the current text scale.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QDBusVariant>
#include <QObject>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

class QQmlEngine;
class QJSEngine;
class DatabaseClient;

/// Whether the app draws dark: 2 → true, 1 → false, anything else follows the system.
bool isDarkMode(int themeMode, bool systemDark);

/// The contrast ratio of two opaque colours as WCAG 2 defines it, from 1
/// (the same) to 21 (black on white): (L1 + 0.05) / (L2 + 0.05) of their
/// relative luminances, the lighter over the darker. Text needs 4.5 (AA).
double contrastRatio(const QColor& a, const QColor& b);

/// Clamps the system text-scale factor to 1.0–1.3: large system text grows the
/// UI at most by 30 %, small system text never shrinks it.
double clampTextScale(double systemFactor);

/// The user's text zoom in percent, in steps of 10 from 80 to 160 (100: as
/// the system sets it). Ctrl+= / Ctrl+- / Ctrl+0 move it; it multiplies the
/// system's clamped factor, so every type size follows it at once.
inline constexpr int kTextZoomMin = 80;
inline constexpr int kTextZoomMax = 160;
inline constexpr int kTextZoomStep = 10;
/// The preferences key that keeps the zoom ("80" … "160").
inline constexpr const char* kTextZoomKey = "textZoom";
/// A zoom brought into 80–160 and onto the nearest step.
int clampTextZoom(int percent);
/// The stored zoom read leniently: anything missing, not a whole number or
/// out of range gives 100 or the nearest allowed value.
int parseTextZoom(const std::optional<std::string>& text);

/// The width of the list pane beside a chart (two panes, from 1100 px), kept
/// between runs under "listPaneWidth"; dragged or moved by the arrow keys
/// on the pane's handle, within 320–720.
inline constexpr int kListPaneMin = 320;
inline constexpr int kListPaneMax = 720;
inline constexpr int kListPaneDefault = 400;
inline constexpr const char* kListPaneWidthKey = "listPaneWidth";
/// The stored width read leniently: anything missing or not a whole number
/// gives 400; a number out of range the nearest allowed one.
int parseListPaneWidth(const std::optional<std::string>& text);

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

class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The stored mode 0/1/2; 0 while the setting is loading or could not be read.
    Q_PROPERTY(int mode READ mode NOTIFY modeChanged)
    /// True once the setting has been read (or failed).
    Q_PROPERTY(bool loaded READ loaded NOTIFY modeChanged)
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY isDarkModeChanged)
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY isDarkModeChanged)

    // Colour tokens (Material 3, deep purple seed), each for the current mode.
    // Screens take their colours from here, never from literals.
    Q_PROPERTY(QColor background READ background NOTIFY isDarkModeChanged)  ///< page surface
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY isDarkModeChanged)  ///< text on it
    Q_PROPERTY(QColor card READ card NOTIFY isDarkModeChanged)  ///< raised card
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY isDarkModeChanged)  ///< accent text, focus
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY isDarkModeChanged)
    Q_PROPERTY(
        QColor primaryFill READ primaryFill NOTIFY isDarkModeChanged)  ///< filled buttons (Material's white text)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY isDarkModeChanged)  ///< message bar
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor mark READ mark NOTIFY isDarkModeChanged)  ///< the red of the charts' marks
    Q_PROPERTY(QColor muted READ muted NOTIFY isDarkModeChanged)  ///< grey secondary chart text
    /// What a modal popup (dialog, sheet, picker, drawer) lays over the
    /// window beneath it: black, so it dims the page in both modes.
    Q_PROPERTY(QColor scrim READ scrim NOTIFY isDarkModeChanged)
    /// The seed of the palette, the same in both modes (the style's primary colour).
    Q_PROPERTY(QColor seed READ seed CONSTANT)
    /// The two edges of a raised card's shadow: a wide faint one and a close darker one.
    Q_PROPERTY(QColor shadowAmbient READ shadowAmbient NOTIFY isDarkModeChanged)
    Q_PROPERTY(QColor shadowKey READ shadowKey NOTIFY isDarkModeChanged)

    /// The text scale: the system's factor clamped to 1.0–1.3, times the text zoom.
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)
    /// The user's text zoom in percent (80–160), kept in the preferences.
    Q_PROPERTY(int textZoom READ textZoom NOTIFY textScaleChanged)
    /// The list pane's width beside a chart (320–720), kept in the preferences.
    Q_PROPERTY(int listPaneWidth READ listPaneWidth WRITE setListPaneWidth NOTIFY listPaneWidthChanged)
    // Type sizes in pixels, already scaled. Every text of the app uses one.
    Q_PROPERTY(int displaySize READ displaySize NOTIFY textScaleChanged)  ///< 72: the die
    Q_PROPERTY(int headlineSize READ headlineSize NOTIFY textScaleChanged)  ///< 22: page headings
    Q_PROPERTY(int titleSize READ titleSize NOTIFY textScaleChanged)  ///< 20: bar titles, wheels
    Q_PROPERTY(int titleSmallSize READ titleSmallSize NOTIFY textScaleChanged)  ///< 18: list titles
    Q_PROPERTY(int bodyLargeSize READ bodyLargeSize NOTIFY textScaleChanged)  ///< 16: inputs, chart rows
    Q_PROPERTY(int bodySize READ bodySize NOTIFY textScaleChanged)  ///< 14: default text
    Q_PROPERTY(int labelSize READ labelSize NOTIFY textScaleChanged)  ///< 13: chips
    Q_PROPERTY(int captionSize READ captionSize NOTIFY textScaleChanged)  ///< 12: hints, small marks

public:
    static Theme* instance();
    static Theme* create(QQmlEngine*, QJSEngine*);
    Theme(DatabaseClient* client, QObject* parent = nullptr);
    /// The same, keeping the text zoom in this preferences file (read now,
    /// written on every change).
    Theme(DatabaseClient* client, std::filesystem::path preferencesFile, QObject* parent = nullptr);

    [[nodiscard]] int mode() const { return override_.value_or(mode_); }
    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] bool systemDark() const { return system_->dark(); }
    [[nodiscard]] bool isDarkMode() const { return ::isDarkMode(mode(), systemDark()); }
    [[nodiscard]] SystemColorScheme* systemScheme() const { return system_; }

    [[nodiscard]] QColor background() const { return pick("#F7F2FA", "#1D1B20"); }
    [[nodiscard]] QColor onBackground() const { return pick("#1D1B20", "#E6E1E5"); }
    [[nodiscard]] QColor card() const { return pick("#FFFFFF", "#2B2930"); }
    [[nodiscard]] QColor surfaceVariant() const { return pick("#F4EFF4", "#313033"); }
    [[nodiscard]] QColor outline() const { return pick("#79747E", "#938F99"); }
    [[nodiscard]] QColor outlineVariant() const { return pick("#B9B4BE", "#6F6A75"); }
    [[nodiscard]] QColor primary() const { return pick("#673AB7", "#D0BCFF"); }
    [[nodiscard]] QColor onPrimary() const { return pick("#FFFFFF", "#381E72"); }
    [[nodiscard]] QColor primaryFill() const { return pick("#673AB7", "#4F378B"); }
    [[nodiscard]] QColor primaryContainer() const { return pick("#EADDFF", "#4F378B"); }
    [[nodiscard]] QColor onPrimaryContainer() const { return pick("#21005D", "#EADDFF"); }
    [[nodiscard]] QColor inverseSurface() const { return pick("#313033", "#E6E1E5"); }
    [[nodiscard]] QColor inverseOnSurface() const { return pick("#F4EFF4", "#313033"); }
    [[nodiscard]] QColor mark() const { return pick("#D32F2F", "#FF6B6B"); }
    [[nodiscard]] QColor muted() const { return pick("#757575", "#A8A4AD"); }
    [[nodiscard]] QColor seed() const { return QColor("#673AB7"); }
    // Material 3's scrim is black at 32 %; the dark page needs more to read
    // as dimmed (Material's own dark dim is a light grey, which brightens it).
    [[nodiscard]] QColor scrim() const { return pick("#52000000", "#8C000000"); }
    // Black at 10 % / 14 % on light; at 45 % / 35 % on dark, where a lighter
    // shadow would not show against the dark page.
    [[nodiscard]] QColor shadowAmbient() const { return pick("#1A000000", "#73000000"); }
    [[nodiscard]] QColor shadowKey() const { return pick("#24000000", "#59000000"); }

    [[nodiscard]] double textScale() const { return systemScale_ * textZoom_ / 100.0; }
    [[nodiscard]] int textZoom() const { return textZoom_; }
    /// A size of the type scale at the current text scale.
    [[nodiscard]] int scaled(int px) const { return static_cast<int>(std::lround(px * textScale())); }
    [[nodiscard]] int displaySize() const { return scaled(72); }
    [[nodiscard]] int headlineSize() const { return scaled(22); }
    [[nodiscard]] int titleSize() const { return scaled(20); }
    [[nodiscard]] int titleSmallSize() const { return scaled(18); }
    [[nodiscard]] int bodyLargeSize() const { return scaled(16); }
    [[nodiscard]] int bodySize() const { return scaled(14); }
    [[nodiscard]] int labelSize() const { return scaled(13); }
    [[nodiscard]] int captionSize() const { return scaled(12); }
    /// The system's factor: TARNEL_TEXT_SCALE when set, else the screen's
    /// logical DPI against the 96 DPI reference.
    static double systemTextScale();

    /// Stores the mode in the Setting "theme" (replacing the stored one) and reloads.
    Q_INVOKABLE void update(int mode);
    /// Reads the setting again.
    Q_INVOKABLE void reload();
    /// A mode for this run only (the screenshot option); not stored.
    void setOverride(int mode);

    /// Sets the text zoom (brought into 80–160) and keeps it in the
    /// preferences file; a file that cannot be written keeps the zoom for
    /// this run.
    Q_INVOKABLE void setTextZoom(int percent);
    /// One step larger / smaller (Ctrl+= / Ctrl+-), and back to 100 (Ctrl+0).
    Q_INVOKABLE void zoomIn() { setTextZoom(textZoom_ + kTextZoomStep); }
    Q_INVOKABLE void zoomOut() { setTextZoom(textZoom_ - kTextZoomStep); }
    Q_INVOKABLE void resetZoom() { setTextZoom(100); }

    [[nodiscard]] int listPaneWidth() const { return listPaneWidth_; }
    /// Sets the list pane's width (brought into 320–720) and keeps it in the
    /// preferences file, as the zoom is kept.
    void setListPaneWidth(int width);

signals:
    void modeChanged();
    void isDarkModeChanged();
    void textScaleChanged();
    void listPaneWidthChanged();
    /// The mode could not be stored (Chinese, with why); the theme stays as it was.
    void updateFailed(const QString& message);

private:
    DatabaseClient* client_;
    SystemColorScheme* system_;
    int mode_ = 0;
    bool loaded_ = false;
    std::optional<int> override_;
    double systemScale_ = 1.0;
    int textZoom_ = 100;
    int listPaneWidth_ = kListPaneDefault;
    std::filesystem::path preferencesFile_;  ///< empty: the zoom is not kept

    [[nodiscard]] QColor pick(const char* light, const char* dark) const { return QColor(isDarkMode() ? dark : light); }
};
