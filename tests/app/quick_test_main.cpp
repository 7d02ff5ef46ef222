// Runs every qml/tst_*.qml file with the app's QML module, style and a fresh
// data folder. A QML warning fails the test function it comes in, and the run.

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QTimer>
#include <QtQuickTest>
#include <cstdlib>

#include "app_setup.h"
#include "ui_test_support.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class Setup : public QObject {
    Q_OBJECT

    // QtTest puts its own message handler in place when the first test case
    // starts, once the first file's engine is made, and passes nothing on:
    // the warning handler goes on top of it as soon as it is there.
    void watchForTestLog() {
        if (watching_) return;
        watching_ = true;
        QtMessageHandler start = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(start);
        auto* timer = new QTimer(this);
        timer->setInterval(1);
        connect(timer, &QTimer::timeout, this, [timer, start] {
            QtMessageHandler current = qInstallMessageHandler(nullptr);
            qInstallMessageHandler(current);
            if (current == start) return;
            tarnel::test::failOnQmlWarnings();
            timer->stop();
        });
        timer->start();
    }
    bool watching_ = false;

public:
    Setup() { tarnel::test::prepareUiTestEnvironment(); }

public slots:
    void applicationAvailable() { tarnel::app::setUpApplication(*qGuiApp); }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        watchForTestLog();
    }
    void cleanupTestCase() {
        if (tarnel::test::qmlWarningCount() > 0) {
            std::fprintf(stderr, "%d QML warning(s) seen: failing.\n", tarnel::test::qmlWarningCount());
            std::_Exit(1);
        }
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tarnel_qml, Setup)

#include "quick_test_main.moc"
