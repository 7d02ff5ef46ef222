// tarnel: the desktop app. With --screenshot it renders the first complete
// frame of the main window to a PNG and exits (for tests and documentation).

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app_root.h"
#include "app_setup.h"
#include "theme.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {
const auto kProcessStart = std::chrono::steady_clock::now();
}

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    tarnel::app::setUpApplication(app);

    QCommandLineParser parser;
    parser.setApplicationDescription("Tarnel排盘：六爻、八字、奇门遁甲排盘与记录");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption screenshotOpt("screenshot", "把主窗口的第一帧保存为 PNG 后退出", "FILE");
    QCommandLineOption sizeOpt("size", "窗口大小，例如 1000x700", "WxH", "1000x700");
    QCommandLineOption tabOpt("tab", "打开的标签页 0-3", "N", "0");
    QCommandLineOption themeOpt("theme", "主题：0 跟随系统，1 浅色，2 深色（仅本次运行）", "0|1|2");
    QCommandLineOption timingOpt("timing", "打印从进程启动到第一帧的毫秒数");
    parser.addOptions({screenshotOpt, sizeOpt, tabOpt, themeOpt, timingOpt});
    parser.process(app);

    // The root scope of every state holder, owned by the application object;
    // it closes the database when the event loop ends.
    AppRoot& root = AppRoot::get();
    if (parser.isSet(themeOpt)) root.theme()->setOverride(parser.value(themeOpt).toInt());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
                     Qt::QueuedConnection);
    // The module's files live under qrc:/Tarnel/ (Qt 6.4 has no loadFromModule yet).
    engine.load(QUrl(QStringLiteral("qrc:/Tarnel/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;

    const QStringList size = parser.value(sizeOpt).split('x');
    if (size.size() == 2) {
        window->resize(size[0].toInt(), size[1].toInt());
    }
    if (parser.isSet(tabOpt)) {
        if (auto* nav = window->property("navigation").value<QObject*>())
            nav->setProperty("currentIndex", std::clamp(parser.value(tabOpt).toInt(), 0, 3));
    }

    if (parser.isSet(screenshotOpt) || parser.isSet(timingOpt)) {
        const QString file = parser.value(screenshotOpt);
        const bool timing = parser.isSet(timingOpt);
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
