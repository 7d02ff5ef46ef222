// One window per data folder: the socket name of a data folder, the hand-over
// between two instances in one process, and the real program started twice on
// the same data folder (the second shows the first's window and exits).

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include "single_instance.h"

namespace {

/// Waits until someone listens on `name` (the started program is up).
bool listening(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void nameIsPerFolderAndSpelling() {
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath("a/b"));
        QVERIFY(QDir(tmp.path()).mkpath("c"));
        QVERIFY(QFile::link(tmp.filePath("a/b"), tmp.filePath("link")));
        const QString name = SingleInstance::serverNameFor(tmp.filePath("a/b"));

        QCOMPARE(SingleInstance::serverNameFor(tmp.filePath("a/b/")), name);
        QCOMPARE(SingleInstance::serverNameFor(tmp.filePath("c/../a/b")), name);
        QCOMPARE(SingleInstance::serverNameFor(tmp.filePath("link")), name);
        QVERIFY(SingleInstance::serverNameFor(tmp.filePath("c")) != name);
        QVERIFY(SingleInstance::serverNameFor(tmp.filePath("not-made-yet")) != name);
        // It becomes a file name in the temporary folder.
        QVERIFY2(QRegularExpression("^tarnel-[A-Za-z0-9_.-]+-[0-9a-f]{16}$").match(name).hasMatch(), qPrintable(name));
        QVERIFY(QDir(QDir::tempPath()).filePath(name).toUtf8().size() < 100);
    }

    void secondStartHandsOver() {
        QTemporaryDir tmp;
        const QString name = SingleInstance::serverNameFor(tmp.path());
        SingleInstance first(name);
        QCOMPARE(first.start(), SingleInstance::Outcome::Primary);
        int asked = 0;
        connect(&first, &SingleInstance::activationRequested, this, [&asked] { ++asked; });

        // The second start blocks while it waits for the answer, so it runs on
        // another thread while this one serves the first.
        for (int round = 1; round <= 2; ++round) {
            auto second = QtConcurrent::run([name] { return SingleInstance(name).start(); });
            QTRY_VERIFY_WITH_TIMEOUT(second.isFinished(), 10000);
            QCOMPARE(second.result(), SingleInstance::Outcome::HandedOver);
            QCOMPARE(asked, round);
        }
    }

    void otherFolderRunsBesideIt() {
        QTemporaryDir one;
        QTemporaryDir two;
        SingleInstance first(SingleInstance::serverNameFor(one.path()));
        SingleInstance other(SingleInstance::serverNameFor(two.path()));
        QCOMPARE(first.start(), SingleInstance::Outcome::Primary);
        QCOMPARE(other.start(500), SingleInstance::Outcome::Primary);
    }

    void strangerIsNotAnActivation() {
        QTemporaryDir tmp;
        SingleInstance first(SingleInstance::serverNameFor(tmp.path()));
        QCOMPARE(first.start(), SingleInstance::Outcome::Primary);
        int asked = 0;
        connect(&first, &SingleInstance::activationRequested, this, [&asked] { ++asked; });

        for (const QByteArray& junk : {QByteArray("hello\n"), QByteArray(200, 'x')}) {
            QLocalSocket stranger;
            stranger.connectToServer(first.serverName());
            QVERIFY(stranger.waitForConnected(1000));
            stranger.write(junk);
            QVERIFY(stranger.waitForBytesWritten(1000));
            QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
            QCOMPARE(stranger.readAll(), QByteArray());
        }
        QCOMPARE(asked, 0);
    }

    // The real program: a second start on the same data folder finds the first
    // one, which shows its window and answers; the second exits 0. A program
    // killed without cleaning up leaves its socket behind, which the next
    // start takes over.
    void programStartedTwice() {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARNEL_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString name = SingleInstance::serverNameFor(home.path());

        const auto startFirst = [&env](QProcess& p) {
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(TARNEL_APP_BINARY, {});
            QVERIFY(p.waitForStarted());
        };
        QProcess first;
        startFirst(first);
        QTRY_VERIFY_WITH_TIMEOUT(listening(name), 30000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(TARNEL_APP_BINARY, {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(second.readAllStandardOutput()).contains("已切换到正在运行的窗口"),
                 "the second start says it handed over");
        QCOMPARE(first.state(), QProcess::Running);

        // Killed: no chance to remove the socket file.
        first.kill();
        QVERIFY(first.waitForFinished());
        QProcess third;
        startFirst(third);
        QTRY_VERIFY_WITH_TIMEOUT(listening(name), 30000);
        QCOMPARE(third.state(), QProcess::Running);

        third.kill();
        QVERIFY(third.waitForFinished());
        QLocalServer::removeServer(name);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
