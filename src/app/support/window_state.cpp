#include "window_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWindow>

#include "store/preferences.h"

namespace {

const std::string kGeometryKey = "windowGeometry";
const std::string kMaximizedKey = "windowMaximized";

// Long enough for the state report that follows a maximise's resize, short
// enough that a quick quit after a resize still keeps the new size.
constexpr int kSettleMs = 300;

}  // namespace

WindowState::WindowState(std::filesystem::path preferencesFile, QObject* parent)
    : QObject(parent), file_(std::move(preferencesFile)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (window_ && window_->windowStates() == Qt::WindowNoState) normal_ = window_->geometry();
    });
}

std::optional<QRect> WindowState::parseGeometry(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() != 4) return std::nullopt;
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
}

QString WindowState::formatGeometry(const QRect& rect) {
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

WindowState::Stored WindowState::load() const {
    const tarnel::store::Preferences prefs(file_);
    Stored stored;
    if (const auto text = prefs.getString(kGeometryKey)) stored.geometry = parseGeometry(QString::fromStdString(*text));
    stored.maximized = prefs.getString(kMaximizedKey).value_or("") == "true";
    return stored;
}

QVariantMap WindowState::initialProperties() const {
    const Stored stored = load();
    QVariantMap props;
    if (stored.geometry) {
        QRect rect = *stored.geometry;
        // The screen that shows the middle of the window, if any still does.
        QScreen* screen = QGuiApplication::screenAt(rect.center());
        if (QScreen* sizing = screen ? screen : QGuiApplication::primaryScreen())
            rect.setSize(rect.size().boundedTo(sizing->availableGeometry().size()));
        if (screen) {
            props.insert(QStringLiteral("x"), rect.x());
            props.insert(QStringLiteral("y"), rect.y());
        }
        props.insert(QStringLiteral("width"), rect.width());
        props.insert(QStringLiteral("height"), rect.height());
    }
    if (stored.maximized) props.insert(QStringLiteral("visibility"), QWindow::Maximized);
    return props;
}

void WindowState::track(QWindow* window) {
    window_ = window;
    // A window shown maximised has not had a normal geometry on screen yet:
    // the stored one stays the one to keep until the user restores the window.
    normal_ = window->windowStates() == Qt::WindowNoState ? window->geometry() : load().geometry.value_or(QRect());
    const auto restart = [this] { settle_.start(); };
    connect(window, &QWindow::xChanged, this, restart);
    connect(window, &QWindow::yChanged, this, restart);
    connect(window, &QWindow::widthChanged, this, restart);
    connect(window, &QWindow::heightChanged, this, restart);
    connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state != Qt::WindowNoState)
            settle_.stop();
        else
            settle_.start();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowState::save);
}

void WindowState::save() {
    if (!window_) return;
    // In the normal state the window's geometry is the one to keep; otherwise
    // the last one it had in that state.
    if (window_->windowStates() == Qt::WindowNoState) {
        settle_.stop();
        normal_ = window_->geometry();
    }
    const bool maximized = window_->windowStates().testFlag(Qt::WindowMaximized);
    try {
        // A fresh read, so that a value another part of the program wrote in
        // the meantime (the database name after a restore) is kept.
        tarnel::store::Preferences prefs(file_);
        if (normal_.isValid()) prefs.setString(kGeometryKey, formatGeometry(normal_).toStdString());
        prefs.setString(kMaximizedKey, maximized ? "true" : "false");
    } catch (const std::exception&) {}
}
