#pragma once
// The main window's size, position and maximised state, kept between runs in
// the preferences store (keys "windowGeometry" and "windowMaximized").
//
// The stored geometry is the window's last normal (not maximised) one, so a
// window closed while maximised comes back maximised and, when the user
// restores it, at the size it had before. A stored position that no screen
// shows any more (a monitor removed) is dropped and the window system places
// the window; a size larger than the screen is reduced to it.

#include <QObject>
#include <QRect>
#include <QTimer>
#include <QVariantMap>
#include <filesystem>
#include <optional>

class QWindow;

class WindowState : public QObject {
    Q_OBJECT

public:
    struct Stored {
        std::optional<QRect> geometry;  ///< the last normal geometry, when known
        bool maximized = false;
    };

    explicit WindowState(std::filesystem::path preferencesFile, QObject* parent = nullptr);

    /// What the preferences file holds; anything unreadable is left out.
    [[nodiscard]] Stored load() const;

    /// The stored state as initial properties of a QML Window (x, y, width,
    /// height, visibility), fitted to the screens there are now. Applied before
    /// the window is shown, so it opens where it was, without a visible jump.
    [[nodiscard]] QVariantMap initialProperties() const;

    /// Follows the window from now on and stores its state when the
    /// application is about to quit (and on save()).
    void track(QWindow* window);

    /// Writes the window's state now. Errors of the file are ignored: losing
    /// a window size is no reason to disturb the user at exit.
    void save();

    /// The last normal geometry seen (tests).
    [[nodiscard]] QRect normalGeometry() const { return normal_; }
    /// A geometry is still waiting to count as the normal one (tests).
    [[nodiscard]] bool settling() const { return settle_.isActive(); }

    /// "x,y,width,height" ⇄ rectangle; nullopt for anything else or an empty size.
    static std::optional<QRect> parseGeometry(const QString& text);
    static QString formatGeometry(const QRect& rect);

private:
    void noteGeometry();

    std::filesystem::path file_;
    QWindow* window_ = nullptr;
    QRect normal_;
    // A maximise first resizes the window and only then reports the new state;
    // a geometry is taken as the normal one once it has held for a moment
    // while the window is still in its normal state.
    QTimer settle_;
};
