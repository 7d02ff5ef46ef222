// What opening the data had to do is said on the screen, not only on the
// console: a damaged preferences file, read as the defaults, shows a banner
// above the window's content with the reason, heard by a screen reader as an
// alert, until "知道了"; then the banner takes no room.

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "database_client.h"
#include "ui_test_support.h"

using tarnel::test::findItem;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class StartNoticeTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Before anything opens the data: the preferences file is not JSON.
        QFile prefs(QDir(qEnvironmentVariable("TARNEL_HOME")).filePath("preferences.json"));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write("{\"theme\": 2,");
        prefs.close();
        QVERIFY(loadWindow(800, 600));
    }

    void cleanupTestCase() {
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    void bannerSaysWhyUntilDismissed() {
        const QString notice = DatabaseClient::instance()->notice();
        QVERIFY2(notice.contains("设置文件") && notice.contains("已使用默认设置"), qPrintable(notice));
        auto* banner = window_->property("header").value<QQuickItem*>();
        QVERIFY(banner);
        QCOMPARE(banner->objectName(), QStringLiteral("startNotice"));
        QTRY_VERIFY(banner->isVisible() && banner->height() > 0);
        QCOMPARE(findItem(banner, "startNoticeText")->property("text").toString(), notice);
        // Above the content, which starts below it.
        auto* stackItem = qobject_cast<QQuickItem*>(stack());
        QVERIFY(stackItem);
        QTRY_VERIFY(tarnel::test::sceneRect(stackItem).top() >= tarnel::test::sceneRect(banner).bottom() - 0.5);
        QAccessibleInterface* node = tarnel::test::accessibleOf(banner);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::AlertMessage);
        QCOMPARE(node->text(QAccessible::Name), notice);
        QVERIFY(tarnel::test::unnamedControls(window_).isEmpty());

        QQuickItem* dismiss = findItem(banner, "startNoticeDismiss");
        QVERIFY(dismiss);
        QCOMPARE(dismiss->property("text").toString(), QStringLiteral("知道了"));
        QVERIFY(click(dismiss));
        QTRY_VERIFY(!banner->isVisible());
        QTRY_COMPARE(tarnel::test::sceneRect(stackItem).top(), 0.0);
        QVERIFY(DatabaseClient::instance()->notice().isEmpty());
    }
};

TARNEL_UI_TEST_MAIN_ACCESSIBLE(StartNoticeTest)
#include "tst_start_notice.moc"
