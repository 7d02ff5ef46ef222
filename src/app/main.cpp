// tarnel: the desktop app. With --screenshot it renders the first complete
// frame of the main window to a PNG and exits (for tests and documentation).
//
// Start-up order: the command line is read before any display is opened, so
// --help, --version and a mistyped option answer in a plain terminal. Then one
// window per data folder: a start on a folder that already has a running
// window shows that window and exits. The window opens where it was left.

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app_root.h"
#include "app_setup.h"
#include "database_client.h"
#include "single_instance.h"
#include "theme.h"
#include "window_state.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

struct Options {
    QString screenshot;
    QString size;
    int tab = -1;
    int theme = -1;
    bool timing = false;

    /// A run that renders one frame and exits: no hand-over, no remembered window.
    [[nodiscard]] bool toolRun() const { return !screenshot.isEmpty() || timing; }
};

/// Reads the command line with a plain core application: no display needed.
/// --help, --version and errors print and end the process here.
Options readCommandLine(int argc, char* argv[]) {
    QCoreApplication pre(argc, argv);
    tarnel::app::setApplicationNames();
    tarnel::app::installQtTranslations(pre);

    QCommandLineParser parser;
    parser.setApplicationDescription("Tarnel排盘：六爻、八字、奇门遁甲排盘与记录");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption screenshotOpt("screenshot", "把主窗口的第一帧保存为 PNG 后退出", "FILE");
    QCommandLineOption sizeOpt("size", "窗口大小，例如 1000x700", "WxH");
    QCommandLineOption tabOpt("tab", "打开的标签页 0-3", "N");
    QCommandLineOption themeOpt("theme", "主题：0 跟随系统，1 浅色，2 深色（仅本次运行）", "0|1|2");
    QCommandLineOption timingOpt("timing", "打印从进程启动到第一帧的毫秒数");
    parser.addOptions({screenshotOpt, sizeOpt, tabOpt, themeOpt, timingOpt});

    // Qt's own options (-platform offscreen, -display :1 …) are read later by
    // the GUI application; they are known here only so that they are no error.
    // They are single-dash words, as Qt writes them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "geometry",
                             "name", "title", "visual"}) {
        QCommandLineOption qtOption(name, {}, "value");
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    for (const char* name : {"reverse", "nograb", "dograb", "sync"}) {
        QCommandLineOption qtOption(name);
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    parser.process(pre);

    Options options;
    options.screenshot = parser.value(screenshotOpt);
    options.size = parser.value(sizeOpt);
    if (parser.isSet(tabOpt)) options.tab = std::clamp(parser.value(tabOpt).toInt(), 0, 3);
    if (parser.isSet(themeOpt)) options.theme = parser.value(themeOpt).toInt();
    options.timing = parser.isSet(timingOpt);
    if (!options.size.isEmpty() && !QRegularExpression("^[1-9][0-9]{0,4}x[1-9][0-9]{0,4}$").match(options.size).hasMatch()) {
        std::fprintf(stderr, "窗口大小应写作 宽x高，例如 1000x700：%s\n", qPrintable(options.size));
        std::exit(1);
    }
    if (options.toolRun() && options.size.isEmpty()) options.size = QStringLiteral("1000x700");
    return options;
}

/// Brings the window to the front for a second start: out of the task bar if
/// minimised, keeping it maximised if it was.
void showToFront(QQuickWindow* window) {
    if (window->windowStates().testFlag(Qt::WindowMinimized))
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->setVisible(true);
    window->raise();
    window->requestActivate();
}

}  // namespace

int main(int argc, char* argv[]) {
    const Options options = readCommandLine(argc, argv);

    QGuiApplication app(argc, argv);
    tarnel::app::setUpApplication(app);
    // Ties the window to the launcher entry (and its icon) on Wayland and X11.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnel.Tarnel"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/app-icon.png")));

    const tarnel::store::DataPaths paths = appDataPaths();
    SingleInstance instance(SingleInstance::serverNameFor(QString::fromStdString(paths.documentsDir.string())));
    if (!options.toolRun()) {
        switch (instance.start()) {
        case SingleInstance::Outcome::HandedOver:
            std::printf("Tarnel排盘已在运行，已切换到正在运行的窗口。\n");
            return 0;
        case SingleInstance::Outcome::Unavailable:
            // Not worth refusing to start over: the window simply is not guarded.
            std::fprintf(stderr, "%s\n", qPrintable(instance.errorText()));
            break;
        case SingleInstance::Outcome::Primary:
            break;
        }
    }

    // The root scope of every state holder, owned by the application object;
    // it closes the database when the event loop ends.
    AppRoot& root = AppRoot::get();
    if (options.theme >= 0) root.theme()->setOverride(options.theme);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
                     Qt::QueuedConnection);

    // A chosen size (and every tool run) opens as asked; otherwise the window
    // opens as it was left, given before it is shown so that it does not jump.
    WindowState windowState(paths.preferencesFile);
    const bool remember = !options.toolRun() && options.size.isEmpty();
    if (remember) engine.setInitialProperties(windowState.initialProperties());

    // The module's files live under qrc:/Tarnel/ (Qt 6.4 has no loadFromModule yet).
    engine.load(QUrl(QStringLiteral("qrc:/Tarnel/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;

    if (remember) windowState.track(window);
    if (const QStringList size = options.size.split('x'); size.size() == 2) {
        window->resize(size[0].toInt(), size[1].toInt());
    }
    if (options.tab >= 0) {
        if (auto* nav = window->property("navigation").value<QObject*>()) nav->setProperty("currentIndex", options.tab);
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, window, [window] { showToFront(window); });

    if (options.toolRun()) {
        const QString file = options.screenshot;
        const bool timing = options.timing;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [window, file, timing] {
                static bool done = false;
                if (done) return;
                done = true;
                const auto ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
                if (timing) std::printf("首帧用时: %.1f ms\n", ms);
                int rc = 0;
                if (!file.isEmpty()) {
                    const QImage image = window->grabWindow();
                    if (image.isNull() || !image.save(file)) {
                        std::fprintf(stderr, "无法保存截图: %s\n", qPrintable(file));
                        rc = 1;
                    }
                }
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, [rc] { QCoreApplication::exit(rc); });
            },
            Qt::QueuedConnection);
    }
    return app.exec();
}
