// Runs every qml/tst_*.qml file with the app's QML module, style and a fresh
// data folder. A QML warning anywhere fails the run.

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtQuickTest>
#include <cstdlib>

#include "app_setup.h"
#include "ui_test_support.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class Setup : public QObject {
    Q_OBJECT
public:
    Setup() {
        tarnel::test::prepareUiTestEnvironment();
        tarnel::test::failOnQmlWarnings();
    }

public slots:
    void applicationAvailable() { tarnel::app::setUpApplication(*qGuiApp); }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() {
        if (tarnel::test::qmlWarningCount() > 0) {
            std::fprintf(stderr, "%d QML warning(s) seen: failing.\n", tarnel::test::qmlWarningCount());
            std::_Exit(1);
        }
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tarnel_qml, Setup)

#include "quick_test_main.moc"
