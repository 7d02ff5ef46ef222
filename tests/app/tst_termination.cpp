// The real program ended by a signal, as a logout (SIGHUP) or `kill`
// (SIGTERM) ends it: it quits as on a window close, so the database is closed
// and no write-ahead log is left beside it.

#include <signal.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "ui_test_support.h"

class TerminationTest : public QObject {
    Q_OBJECT

private slots:
    void signalEndsTheProgramCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void signalEndsTheProgramCleanly() {
        QFETCH(int, signal);
        QTemporaryDir home;
        QProcess app;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("TARNEL_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(env);
        app.start(TARNEL_APP_BINARY, {"--size", "400x300"});
        QVERIFY(app.waitForStarted(30000));
        // Running with its database open: the log's index is there.
        const QString file = home.filePath("default.sqlite");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file + "-shm"), 60000);
        QCOMPARE(::kill(static_cast<pid_t>(app.processId()), signal), 0);
        QVERIFY(app.waitForFinished(60000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY2(!QFile::exists(file + "-wal"), "no -wal after the signal");
        QVERIFY2(!QFile::exists(file + "-shm"), "no -shm after the signal");
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(TerminationTest)

#include "tst_termination.moc"
