// The migration of an older database at start-up: DatabaseUpgrade migrates the
// current file on a worker thread, its progress only going forward to the
// last record and its end one `finished`; the small window shows the title,
// the note, the bar and the line of how far it is, every part named for a
// screen reader. A file it cannot migrate ends with the reason in Chinese,
// left as it was.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include "../support/temp_dir.h"
#include "app_setup.h"
#include "database_upgrade.h"
#include "store/database.h"
#include "store/database_client.h"
#include "ui_test_support.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

using namespace tarnel::store;

namespace {

/// The current database of `paths` with `n` six-line records, taken back to
/// version 5 (before the chart facts).
void writeOldDatabase(const DataPaths& paths, int n) {
    {
        const auto db = openCurrentDatabase(paths);
        std::vector<Liuyao> records;
        for (int i = 0; i < n; ++i) {
            Liuyao::Fields l;
            l.question = "旧" + std::to_string(i);
            l.zhuaGua = "乾为天";
            l.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
            records.emplace_back(std::move(l));
        }
        db->store(records);
    }
    SQLite::Database raw(databaseFile(paths, getCurrentDBName(paths)).string(), SQLite::OPEN_READWRITE);
    // Every table the versions after 5 made (the facts, those still pending).
    raw.exec(
        "DROP TABLE LiuyaoFact; DROP TABLE BaziFact; DROP TABLE QimenFact; DROP TABLE FactText; "
        "DROP TABLE IF EXISTS FactPending; PRAGMA user_version = 5;");
}

int storedVersion(const DataPaths& paths) {
    return Database::storedSchemaVersion(databaseFile(paths, getCurrentDBName(paths))).value_or(-1);
}

}  // namespace

class DatabaseUpgradeTest : public QObject {
    Q_OBJECT

private slots:
    void aMigrationReportsProgressAndItsEnd() {
        tarnel::tests::TempDir dir("tst_upgrade_progress");
        const DataPaths paths = dataPathsIn(dir.path);
        writeOldDatabase(paths, 2000);
        QVERIFY(currentDatabaseNeedsMigration(paths));
        DatabaseUpgrade upgrade(paths, false);
        QSignalSpy finished(&upgrade, &DatabaseUpgrade::finished);
        QSignalSpy running(&upgrade, &DatabaseUpgrade::runningChanged);
        QStringList texts;
        double last = 0;
        connect(&upgrade, &DatabaseUpgrade::progressChanged, this, [&] {
            QVERIFY(upgrade.progress() >= last);
            last = upgrade.progress();
            texts << upgrade.text();
        });
        QVERIFY(upgrade.start());
        QVERIFY(upgrade.running());
        QVERIFY(!upgrade.start());
        QCOMPARE(upgrade.text(), QStringLiteral("正在升级数据库…"));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(finished.at(0).at(1).toString(), QString());
        QVERIFY(!upgrade.running());
        QCOMPARE(running.count(), 2);
        // The first text is the start's; then a step for each percent the pass moved.
        QVERIFY2(texts.size() >= 4, qPrintable(texts.join(u'|')));
        QCOMPARE(texts.last(), QStringLiteral("正在升级数据库：已为 2000/2000 条记录建立盘面索引（100%）"));
        QCOMPARE(last, 1.0);
        QCOMPARE(storedVersion(paths), Database::kSchemaVersion);
        QVERIFY(!currentDatabaseNeedsMigration(paths));
    }

    // A file whose migration fails (a table the migration must make is in
    // the way) ends with the store's reason and stays at its version.
    void aFailedMigrationSaysWhyAndLeavesTheFile() {
        tarnel::tests::TempDir dir("tst_upgrade_failed");
        const DataPaths paths = dataPathsIn(dir.path);
        writeOldDatabase(paths, 10);
        {
            SQLite::Database raw(databaseFile(paths, getCurrentDBName(paths)).string(), SQLite::OPEN_READWRITE);
            raw.exec("CREATE TABLE FactText (x)");
        }
        DatabaseUpgrade upgrade(paths, false);
        QSignalSpy finished(&upgrade, &DatabaseUpgrade::finished);
        QVERIFY(upgrade.start());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        const QString error = finished.at(0).at(1).toString();
        QVERIFY2(error.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), qPrintable(error));
        QCOMPARE(storedVersion(paths), 5);
    }

    // The window over a running migration: its parts and their names, the
    // line following the view model to the end; light and dark.
    void theWindowShowsHowFarItIs_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theWindowShowsHowFarItIs() {
        QFETCH(bool, dark);
        tarnel::tests::TempDir dir("tst_upgrade_window");
        const DataPaths paths = dataPathsIn(dir.path);
        writeOldDatabase(paths, 3000);
        DatabaseUpgrade upgrade(paths, dark);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setInitialProperties({{QStringLiteral("upgrade"), QVariant::fromValue(&upgrade)}});
        engine.load(QUrl(QStringLiteral("qrc:/Tarnel/qml/pages/UpgradeWindow.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* root = window->contentItem();
        QSignalSpy finished(&upgrade, &DatabaseUpgrade::finished);
        QVERIFY(upgrade.start());
        auto* title = tarnel::test::findItem(root, QStringLiteral("upgradeTitle"));
        auto* line = tarnel::test::findItem(root, QStringLiteral("upgradeText"));
        auto* bar = tarnel::test::findItem(root, QStringLiteral("upgradeBar"));
        QVERIFY(title && line && bar && tarnel::test::findItem(root, QStringLiteral("upgradeNote")));
        QCOMPARE(title->property("text").toString(), QStringLiteral("正在升级数据库"));
        QCOMPARE(line->property("text").toString(), QStringLiteral("正在升级数据库…"));
        // No control to act on; each part is read out by its name.
        QCOMPARE(tarnel::test::accessibleOf(title)->text(QAccessible::Name), QStringLiteral("正在升级数据库"));
        QCOMPARE(tarnel::test::accessibleOf(bar)->text(QAccessible::Name), QStringLiteral("升级进度"));
        QCOMPARE(tarnel::test::accessibleOf(line)->text(QAccessible::Name), QStringLiteral("正在升级数据库…"));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(line->property("text").toString(),
                 QStringLiteral("正在升级数据库：已为 3000/3000 条记录建立盘面索引（100%）"));
        QCOMPARE(bar->property("value").toDouble(), 1.0);
        // Nothing cut: the line and the note lie inside the window.
        QVERIFY(line->mapToScene(QPointF(0, line->height())).y() <= window->height());
        QVERIFY(line->width() <= window->width());
        if (!tarnel::test::screenshotDir().isEmpty()) {
            for (const int width : {420, 1280}) {
                window->setWidth(width);
                QVERIFY(tarnel::test::waitForFrame(window));
                const QString failure = tarnel::test::saveScreenshot(
                    window, QStringLiteral("upgrade-%1-%2").arg(width).arg(dark ? "dark" : "light"));
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
        }
    }

    // The start-up step: returns once the file is migrated, the window (if
    // it came) gone with it; a file of the current schema is left alone.
    void runAtStartMigratesBeforeReturning() {
        tarnel::tests::TempDir dir("tst_upgrade_start");
        const DataPaths paths = dataPathsIn(dir.path);
        writeOldDatabase(paths, 5000);
        DatabaseUpgrade::runAtStart(paths, 1);
        QCOMPARE(storedVersion(paths), Database::kSchemaVersion);
        for (QWindow* w : QGuiApplication::topLevelWindows())
            QVERIFY2(w->objectName() != QLatin1String("upgradeWindow") || !w->isVisible(), "the window stayed");
        const auto file = databaseFile(paths, getCurrentDBName(paths));
        const auto modified = std::filesystem::last_write_time(file);
        DatabaseUpgrade::runAtStart(paths, 2);
        QCOMPARE(std::filesystem::last_write_time(file), modified);
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN_ACCESSIBLE(DatabaseUpgradeTest)
#include "tst_database_upgrade.moc"
