// tarnel: the desktop app. With --screenshot it renders the first complete
// frame of the main window to a PNG and exits (for tests and documentation);
// with --accessibility-check it prints what a screen reader finds in that
// frame's accessible tree and exits with 1 when there is none; with
// --export-chart it draws one stored record as a PNG or PDF without a window.
//
// Start-up order: the command line is read before any display is opened, so
// --help, --version and a mistyped option answer in a plain terminal. Then one
// window per data folder: a start on a folder that already has a running
// window shows that window and exits. The window opens where it was left.

#include <sys/resource.h>
#include <unistd.h>
#include <QAccessible>
#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "accessible_census.h"
#include "app_root.h"
#include "app_setup.h"
#include "chart_export.h"
#include "database_client.h"
#include "database_upgrade.h"
#include "single_instance.h"
#include "termination.h"
#include "theme.h"
#include "window_state.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// Milliseconds from the kernel starting this process to now: what the
/// dynamic loader and the libraries' static set-up take before main() runs
/// is part of what a user waits for. Linux only, 10 ms resolution; -1 when
/// /proc cannot tell.
double msSinceExec() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // Field 22 (starttime, in clock ticks since boot) counts from the field
    // after the command name, which may itself hold spaces and brackets.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && rest >> field; ++i) {}
    unsigned long long startTicks = 0;
    if (!(rest >> startTicks)) return -1;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

/// CPU time (user + system) of the whole process so far, all threads.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// The start-up phases --timing prints, as time points on the steady clock.
struct StartTimes {
    double beforeMain = -1;  ///< exec to main(), from /proc
    Clock::time_point app;  ///< application object and style set up
    Clock::time_point root;  ///< state holders (database client, theme)
    Clock::time_point loaded;  ///< Main.qml and the first tab's page built
    /// The first frame on screen and the CPU time spent until then, stored
    /// by the thread that hands the frame over.
    std::atomic<Clock::rep> swapped{0};
    std::atomic<double> cpuAtSwap{0};
};

struct Options {
    QString screenshot;
    QString size;
    int tab = -1;
    int theme = -1;
    bool timing = false;
    bool accessibilityCheck = false;
    QString exportChart;  ///< a record id: draw it to exportOut and exit
    QString exportKind;
    QString exportOut;

    /// A run that renders one frame and exits: no hand-over, no remembered window.
    [[nodiscard]] bool toolRun() const { return !screenshot.isEmpty() || timing || accessibilityCheck; }
};

/// Reads the command line before any application object exists, so no
/// display is needed. --help, --version and errors print and end the process
/// here; only for them is a core application made (Qt's parser prints through
/// it, in Chinese through Qt's catalogues), and the process ends with it.
///
/// No application object may be made and destroyed before the real one:
/// destroying it runs Qt's post routines, and one of them empties the list of
/// accessibility factories Qt Quick installed when its library was loaded, so
/// the window would have no accessible tree and a screen reader would find
/// nothing in it.
Options readCommandLine(int argc, char* argv[]) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Tarnel排盘：六爻、八字、奇门遁甲排盘与记录");
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption versionOpt = parser.addVersionOption();
    QCommandLineOption screenshotOpt("screenshot", "把主窗口的第一帧保存为 PNG 后退出", "FILE");
    QCommandLineOption sizeOpt("size", "窗口大小，例如 1000x700", "WxH");
    QCommandLineOption tabOpt("tab", "打开的标签页 0-3", "N");
    QCommandLineOption themeOpt("theme", "主题：0 跟随系统，1 浅色，2 深色（仅本次运行）", "0|1|2");
    QCommandLineOption timingOpt("timing", "打印从进程启动到第一帧的毫秒数");
    QCommandLineOption accessibilityOpt("accessibility-check",
                                        "打印主窗口无障碍树中的控件数（有名称与无名称的），树为空时以 1 退出");
    QCommandLineOption exportOpt("export-chart", "把一条记录的盘画成图片或 PDF 后退出（不开窗口）", "ID");
    QCommandLineOption kindOpt("kind", "--export-chart 的记录类别", "liuyao|bazi|qimen");
    QCommandLineOption outOpt("out", "--export-chart 写出的文件（.png 或 .pdf）", "FILE");
    parser.addOptions(
        {screenshotOpt, sizeOpt, tabOpt, themeOpt, timingOpt, accessibilityOpt, exportOpt, kindOpt, outOpt});

    // Qt's own options (-platform offscreen, -display :1 …) are read later by
    // the GUI application; they are known here only so that they are no error.
    // They are single-dash words, as Qt writes them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "session", "display", "geometry", "name", "title", "visual"}) {
        QCommandLineOption qtOption(name, {}, "value");
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    for (const char* name : {"reverse", "nograb", "dograb", "sync"}) {
        QCommandLineOption qtOption(name);
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    tarnel::app::setApplicationNames();  // static: what --version prints
    if (!parser.parse(arguments) || parser.isSet(helpOpt) || parser.isSet(versionOpt) ||
        parser.optionNames().contains(QStringLiteral("help-all"))) {
        // Prints the help, the version or the error and exits; this object is
        // never destroyed before a real application.
        auto* printer = new QCoreApplication(argc, argv);
        tarnel::app::installQtTranslations(*printer);
        parser.process(*printer);
        std::exit(0);  // not reached: process() has ended the program
    }

    Options options;
    options.screenshot = parser.value(screenshotOpt);
    options.size = parser.value(sizeOpt);
    if (parser.isSet(tabOpt)) options.tab = std::clamp(parser.value(tabOpt).toInt(), 0, 3);
    if (parser.isSet(themeOpt)) options.theme = parser.value(themeOpt).toInt();
    options.timing = parser.isSet(timingOpt);
    options.accessibilityCheck = parser.isSet(accessibilityOpt);
    options.exportChart = parser.value(exportOpt);
    options.exportKind = parser.value(kindOpt);
    options.exportOut = parser.value(outOpt);
    if (!options.size.isEmpty() &&
        !QRegularExpression("^[1-9][0-9]{0,4}x[1-9][0-9]{0,4}$").match(options.size).hasMatch()) {
        std::fprintf(stderr, "窗口大小应写作 宽x高，例如 1000x700：%s\n", qPrintable(options.size));
        std::exit(1);
    }
    if (options.toolRun() && options.size.isEmpty()) options.size = QStringLiteral("1000x700");
    return options;
}

/// Waits for a helper thread and deletes it.
struct JoinThread {
    void operator()(QThread* thread) const {
        thread->wait();
        delete thread;
    }
};
using HelperThread = std::unique_ptr<QThread, JoinThread>;

/// Loads the OpenGL driver on a helper thread while the main thread sets up
/// the application and builds the window. On X11 the scene graph's first
/// touch of OpenGL, in the window's constructor, loads the driver; for Mesa's
/// software renderer that means mapping and relocating LLVM, tens of
/// milliseconds the main thread would spend doing nothing else. A context
/// made and dropped here leaves the driver loaded for the window's own.
/// Nothing to do (null) on other platforms or another graphics API.
HelperThread preloadOpenGl() {
    // A scene graph backend other than the default one (QT_QUICK_BACKEND=software,
    // say) draws without OpenGL.
    const QString backend = QQuickWindow::sceneGraphBackend().isEmpty() ? qEnvironmentVariable("QT_QUICK_BACKEND")
                                                                        : QQuickWindow::sceneGraphBackend();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || (!backend.isEmpty() && backend != "rhi") ||
        QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return nullptr;
    HelperThread thread(QThread::create([] {
        QOpenGLContext context;
        context.create();
    }));
    thread->start();
    return thread;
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
    StartTimes times;
    times.beforeMain = msSinceExec() - msBetween(kProcessStart, Clock::now());
    const Options options = readCommandLine(argc, argv);
    // An export draws without a window: on the offscreen platform unless
    // another one is asked for.
    if (!options.exportChart.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // A widget application, for the system's print dialog; the window itself is Qt Quick.
    QApplication app(argc, argv);
    // A logout or `kill` ends the event loop, so the database closes as on a window close.
    tarnel::app::quitOnTerminationSignals(app);
    // As a screen reader does, before the window is made: Qt Quick gives its
    // controls their roles only while accessibility is on.
    if (options.accessibilityCheck) QAccessible::setActive(true);
    HelperThread openGlPreload = preloadOpenGl();
    tarnel::app::setUpApplication(app);
    // Ties the window to the launcher entry (and its icon) on Wayland and X11.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnel.Tarnel"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/app-icon.png")));
    times.app = Clock::now();

    const tarnel::store::DataPaths paths = appDataPaths();
    if (!options.exportChart.isEmpty()) {
        return tarnel::app::exportChart(
            {options.exportChart, options.exportKind, options.exportOut, options.theme == 2}, paths);
    }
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
        case SingleInstance::Outcome::Primary: break;
        }
    }

    // An older database is migrated first, in a small window that shows how
    // far it is, so that the root opens a file of the current schema at once.
    DatabaseUpgrade::runAtStart(paths, options.theme);

    // The root scope of every state holder, owned by the application object;
    // it closes the database when the event loop ends.
    AppRoot& root = AppRoot::get();
    if (options.theme >= 0) root.theme()->setOverride(options.theme);
    times.root = Clock::now();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));

    // A chosen size (and every tool run) opens as asked; otherwise the window
    // opens as it was left, given before it is shown so that it does not jump.
    WindowState windowState(paths.preferencesFile);
    const bool remember = !options.toolRun() && options.size.isEmpty();

    // The module's files live under qrc:/Tarnel/ (Qt 6.4 has no loadFromModule
    // yet). The window is made in two steps so that --timing hears of the
    // first frame before the window's own items do: they connect to it as
    // the window completes, and one of them builds the list's filter drawer
    // right then.
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Tarnel/qml/Main.qml")));
    std::unique_ptr<QObject> rootObject(component.isReady() ? component.beginCreate(engine.rootContext()) : nullptr);
    auto* window = qobject_cast<QQuickWindow*>(rootObject.get());
    const auto printErrors = [&component] {
        for (const QQmlError& error : component.errors()) std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
    };
    if (!window) {
        printErrors();
        if (rootObject) component.completeCreate();
        return 1;
    }
    if (remember) component.setInitialProperties(window, windowState.initialProperties());
    if (options.timing) {
        // Taken on the thread that hands the frame to the window system, as
        // it does so.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&times] {
                Clock::rep none = 0;
                if (times.swapped.compare_exchange_strong(none, Clock::now().time_since_epoch().count()))
                    times.cpuAtSwap = cpuMs();
            },
            Qt::DirectConnection);
    }
    component.completeCreate();
    openGlPreload.reset();
    if (!component.errors().isEmpty()) {
        printErrors();
        return 1;
    }
    times.loaded = Clock::now();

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
        const bool accessibility = options.accessibilityCheck;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [window, file, timing, accessibility, &times] {
                static bool done = false;
                if (done) return;
                done = true;
                if (timing) {
                    const Clock::time_point swapped{Clock::duration(times.swapped.load())};
                    const double sinceMain = msBetween(kProcessStart, swapped);
                    std::printf("首帧用时: %.1f ms\n", sinceMain);
                    if (times.beforeMain >= 0)
                        std::printf("  自进程启动: %.0f ms（程序库载入 %.0f ms）\n", times.beforeMain + sinceMain,
                                    times.beforeMain);
                    std::printf("  应用对象 %.0f ms · 数据与主题 %.0f ms · QML 载入 %.0f ms · 首帧绘制 %.0f ms\n",
                                msBetween(kProcessStart, times.app), msBetween(times.app, times.root),
                                msBetween(times.root, times.loaded), msBetween(times.loaded, swapped));
                    std::printf("  CPU 时间: %.0f ms\n", times.cpuAtSwap.load());
                }
                int rc = 0;
                if (accessibility) {
                    const auto census = tarnel::app::AccessibleCensus::of(window);
                    if (!census.rootFound) {
                        std::printf("无障碍树为空：主窗口没有无障碍节点\n");
                        rc = 1;
                    } else {
                        std::printf("无障碍树：%d 个节点，%d 个控件，其中 %d 个有名称\n", census.nodes, census.controls,
                                    census.namedControls);
                        for (const QString& line : census.unnamed) std::printf("  无名称：%s\n", qPrintable(line));
                        if (census.namedControls == 0) rc = 1;
                    }
                }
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
