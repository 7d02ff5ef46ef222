// The program's lifetime: the root scope owns every state holder, and the
// database is closed when the program ends, so no write-ahead log is left
// beside the file and the `.sqlite` file alone holds every record.

#include <SQLiteCpp/SQLiteCpp.h>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app_root.h"
#include "database_client.h"
#include "liuyao_list.h"
#include "store/database.h"
#include "ui_test_support.h"

class AppRootTest : public QObject {
    Q_OBJECT

private slots:
    // In this process: a record saved through the root's list, then the
    // shut-down the application runs at aboutToQuit.
    void shutDownCheckpointsTheLog() {
        const QString home = qEnvironmentVariable("TARNEL_HOME");
        AppRoot& root = AppRoot::get();
        QCOMPARE(root.liuyaoList(), LiuyaoList::instance());
        tarnel::store::Liuyao::Fields r;
        r.question = "问事";
        r.zhuaGua = "乾为天";
        QVERIFY(root.liuyaoList()->add(tarnel::store::Liuyao(r)));
        const QString file = home + "/default.sqlite";
        QVERIFY2(QFile::exists(file + "-wal"), "the store writes ahead while open");

        root.shutDown();
        QVERIFY2(!QFile::exists(file + "-wal"), "the log is folded back and removed");
        QVERIFY(root.databaseClient()->database() == nullptr);

        // A copy of the main file alone holds the record.
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath("copy.sqlite");
        QVERIFY(QFile::copy(file, copy));
        tarnel::store::Database db(copy.toStdString());
        QCOMPARE(db.count(tarnel::ChartKind::liuyao), 1);
    }

    // The real program: it opens the database (and the theme reads its
    // setting), draws one frame and quits; nothing is left beside the file.
    void theProgramLeavesNoLog() {
        QTemporaryDir home;
        QProcess app;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("TARNEL_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(env);
        app.start(TARNEL_APP_BINARY, {"--screenshot", home.filePath("shot.png"), "--size", "400x300"});
        QVERIFY(app.waitForFinished(60000));
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(QFile::exists(home.filePath("default.sqlite")));
        QVERIFY2(!QFile::exists(home.filePath("default.sqlite-wal")), "no -wal after the app quits");
        QVERIFY(!QFile::exists(home.filePath("default.sqlite-shm")));
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(AppRootTest)

#include "tst_app_root.moc"
