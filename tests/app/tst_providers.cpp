// The app's view models without QML: database client, theme, text scale.

#include <SQLiteCpp/SQLiteCpp.h>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <memory>

#include "app_info.h"
#include "bazi_list.h"
#include "database_client.h"
#include "filter_options.h"
#include "liuyao_list.h"
#include "qimen_create.h"
#include "qimen_list.h"
#include "record_count.h"
#include "store/data_paths.h"
#include "store/database_client.h"
#include "theme.h"
#include "ui_test_support.h"

// Registers the statically linked plugin of the Tarnel module, which the `import Tarnel` in the
// first test needs in order to resolve. The tests that store something build their own
// DatabaseClient over a QTemporaryDir, so a theme or record written by one test does not reach the
// next.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class ProvidersTest : public QObject {
    Q_OBJECT

private slots:
    // QML must reach the very objects the C++ side holds: a second copy of a
    // state holder would let the screens write one state and read another.
    void qmlSingletonsAreTheProgramsObjects() {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent importer(&engine);  // importing the module registers its types
        // A bare QtObject is enough here: creating it forces the import to be resolved, and
        // `importer.errorString()` names the reason if it is not. The type lookups below depend on
        // this having succeeded.
        importer.setData("import QtQml\nimport Tarnel\nQtObject {}", QUrl());
        std::unique_ptr<QObject> made(importer.create());
        QVERIFY2(made, qPrintable(importer.errorString()));
        const std::pair<const char*, QObject*> singletons[] = {
            {"DatabaseClient", DatabaseClient::instance()},
            {"Theme", Theme::instance()},
            {"AppInfo", AppInfo::instance()},
            {"FilterOptions", FilterOptions::instance()},
            {"LiuyaoList", LiuyaoList::instance()},
            {"BaziList", BaziList::instance()},
            {"QimenList", QimenList::instance()},
            {"LiuyaoCount", LiuyaoCount::instance()},
            {"BaziCount", BaziCount::instance()},
            {"QimenCount", QimenCount::instance()},
        };
        // qmlTypeId gives a negative number for a name the module does not register, so that is
        // checked before the id is used. The second check compares addresses: a singleton the
        // engine had constructed for itself would be a different object even with equal contents.
        for (const auto& [name, object] : singletons) {
            const int id = qmlTypeId("Tarnel", 1, 0, name);
            QVERIFY2(id >= 0, name);
            QVERIFY2(engine.singletonInstance<QObject*>(id) == object, name);
        }
    }

    // Modes are 0 for following the system, 1 for light and 2 for dark. The test walks from
    // following to a choice, then checks that the choice is kept in the database.
    void themeFollowsSystemUntilChosen() {
        QTemporaryDir dir;
        DatabaseClient client(tarnel::store::dataPathsIn(dir.path().toStdString()));
        Theme theme(&client);
        QCOMPARE(theme.mode(), 0);
        // The system side is driven by hand through applyPortalValue, where 1 reads as dark and 0
        // as not dark, so the desktop running the test does not decide the result.
        theme.systemScheme()->applyPortalValue(1);  // the desktop turns dark
        QVERIFY(theme.isDarkMode());
        theme.systemScheme()->applyPortalValue(0);
        QVERIFY(!theme.isDarkMode());

        // The spy starts after the system steps, while the theme is light. The count of 1 below is
        // therefore the change made by choosing dark, not one left from the portal values.
        QSignalSpy darkSpy(&theme, &Theme::isDarkModeChanged);
        theme.update(2);  // "深色模式" while the system is light
        QVERIFY(theme.isDarkMode());
        QCOMPARE(darkSpy.count(), 1);
        theme.systemScheme()->applyPortalValue(0);
        QVERIFY(theme.isDarkMode());  // regardless of the system
        theme.update(1);
        QVERIFY(!theme.isDarkMode());
        // Two choices were stored by now, 2 and then 1. One row with the value 1 shows that the
        // second write replaced the first instead of adding a row beside it.
        QCOMPARE(client.database()->connection().execAndGet("SELECT COUNT(*) FROM Setting WHERE key='theme'").getInt(),
                 1);
        QCOMPARE(client.database()->findSetting("theme")->intValue.value(), 1);

        // A second client on the same folder reads the stored choice.
        DatabaseClient again(tarnel::store::dataPathsIn(dir.path().toStdString()));
        // The first client is still open, so this theme can know the mode from the file alone, not
        // from any state shared with the first one.
        Theme reread(&again);
        QCOMPARE(reread.mode(), 1);
    }

    // A file that cannot be opened leaves no database to read or write, so the theme has to work
    // on its default mode.
    void brokenDatabaseFailsClearlyAndThemeFollowsSystem() {
        QTemporaryDir dir;
        const auto file = dir.filePath("default.sqlite").toStdString();
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the client looks at the file. The name default.sqlite is the one used when
        // no preferences name another.
        std::ofstream(file) << "not a database at all, but a text file someone renamed..........";
        DatabaseClient client(tarnel::store::dataPathsIn(dir.path().toStdString()));
        Theme theme(&client);
        QCOMPARE(client.status(), DatabaseClient::Failed);
        QVERIFY2(client.errorText().contains("不是数据库文件"), qPrintable(client.errorText()));
        QVERIFY(client.database() == nullptr);
        QCOMPARE(theme.mode(), 0);
        theme.update(2);  // cannot be stored: nothing crashes, nothing is written
        // The mode stays 0 although 2 was asked for: a choice that could not be stored is not
        // shown as if it had been.
        QCOMPARE(theme.mode(), 0);
        std::ifstream in(file);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        // Searching with rfind from position 0 can match at the very start alone, so this is a
        // "starts with" test. It would fail if a fresh database had been written over the user's
        // file.
        QVERIFY(content.rfind("not a database", 0) == 0);
    }

    void reopeningReadsTheNameAgain() {
        QTemporaryDir dir;
        const auto paths = tarnel::store::dataPathsIn(dir.path().toStdString());
        DatabaseClient client(paths);
        QVERIFY(client.database());
        QCOMPARE(client.databaseName(), QString("default"));
        { tarnel::store::Database other(paths.documentsDir / "1718000000000.sqlite"); }
        // Written after the client has already opened "default", so the new name counts once
        // invalidate() makes the client read the preferences again. The name is the file's without
        // its extension.
        std::ofstream(paths.preferencesFile) << R"({"dbname": "1718000000000"})";
        QSignalSpy changed(&client, &DatabaseClient::databaseChanged);
        client.invalidate();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(client.databaseName(), QString("1718000000000"));
    }

    void openingWorksOutTheFactsAnImportLeft() {
        // A command-line import (or one the program's end cut short) left
        // records without chart facts: opening the file starts their catch-up.
        QTemporaryDir dir;
        const auto paths = tarnel::store::dataPathsIn(dir.path().toStdString());
        {
            // The inner scope closes this database before the client opens the same file.
            // Facts::later stores the record but leaves its facts undone, which the pending count
            // of 1 confirms.
            const auto db = tarnel::store::openCurrentDatabase(paths);
            db->store(std::vector<tarnel::store::Bazi>{tarnel::store::Bazi(1).withDate(
                          tarnel::CivilDateTime{1990, 5, 17, 10, 20})},
                      tarnel::store::Database::Facts::later);
            QCOMPARE(db->pendingFacts(), std::int64_t{1});
        }
        DatabaseClient client(paths);
        QVERIFY(client.database());
        // The catch-up finishes some time after the opening, so the count is polled while the
        // event loop runs.
        QTRY_COMPARE(client.database()->pendingFacts(), std::int64_t{0});
        // Nothing pending does not yet prove that facts were written; the rows in the table do.
        const auto rows = client.database()->connection().execAndGet("SELECT count(*) FROM BaziFact");
        QVERIFY(rows.getInt64() > 0);
    }

    // The range is 1.0 to 1.3: 2.0 comes down to 1.3, 0.8 goes up to 1.0, and 1.15 passes
    // unchanged.
    void textScaleIsClamped() {
        QCOMPARE(clampTextScale(2.0), 1.3);
        QCOMPARE(clampTextScale(0.8), 1.0);
        QCOMPARE(clampTextScale(1.15), 1.15);
    }

    void darkModeByChoiceAndSystem_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("system light, follow") << 0 << false << false;
        QTest::newRow("system dark, follow") << 0 << true << true;
        QTest::newRow("system dark, light chosen") << 1 << true << false;
        QTest::newRow("system light, dark chosen") << 2 << false << true;
        QTest::newRow("unknown stored value follows") << 7 << true << true;
    }
    void darkModeByChoiceAndSystem() {
        QFETCH(int, mode);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        // The free function takes both inputs as arguments, so the rows need neither a database
        // nor a Theme. Mode 7 with a dark system gives dark, the same as mode 0.
        QCOMPARE(isDarkMode(mode, systemDark), dark);
    }

    // Every screen reads its colours from the tokens: switching the mode must
    // switch each of them (with one change signal), and switching back restore them.
    void tokensFollowTheMode() {
        QTemporaryDir dir;
        DatabaseClient client(tarnel::store::dataPathsIn(dir.path().toStdString()));
        Theme theme(&client);
        theme.update(1);
        QVERIFY(!theme.isDarkMode());
        const QMetaObject& meta = Theme::staticMetaObject;
        QHash<QString, QColor> light;
        // The tokens are found through the meta-object, so a colour property added to Theme is
        // checked without touching this test. Starting at propertyOffset() skips the properties
        // inherited from the base class.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty p = meta.property(i);
            if (p.metaType().id() == QMetaType::QColor) light.insert(p.name(), p.read(&theme).value<QColor>());
        }
        // Guards the loops below, which would pass without comparing anything if no colour
        // property had been found.
        QVERIFY2(light.size() >= 15, "the colour tokens are properties");
        QCOMPARE(light.value("background"), QColor("#F7F2FA"));
        QCOMPARE(light.value("card"), QColor("#FFFFFF"));

        QSignalSpy changed(&theme, &Theme::isDarkModeChanged);
        theme.update(2);
        QCOMPARE(changed.count(), 1);
        for (auto it = light.cbegin(); it != light.cend(); ++it) {
            const QColor dark = theme.property(qPrintable(it.key())).value<QColor>();
            // The seed is the one exception. Any other token that is meant to look the same in
            // both modes has to be exempted here too, or the check below fails.
            if (it.key() == "seed") {
                QCOMPARE(dark, it.value());  // the palette's seed is the same in both modes
            } else {
                QVERIFY2(dark != it.value(), qPrintable(it.key() + " stays " + dark.name(QColor::HexArgb)));
            }
        }
        QCOMPARE(theme.background(), QColor("#1D1B20"));
        QCOMPARE(theme.card(), QColor("#2B2930"));

        theme.update(1);
        // The spy has counted since before the first switch, so 2 means one signal for going dark
        // and one for coming back.
        QCOMPARE(changed.count(), 2);
        for (auto it = light.cbegin(); it != light.cend(); ++it)
            QCOMPARE(theme.property(qPrintable(it.key())).value<QColor>(), it.value());
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(ProvidersTest)

#include "tst_providers.moc"
