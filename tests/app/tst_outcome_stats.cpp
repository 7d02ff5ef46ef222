// The personal page's "统计" and "合并导入", through its DataManager over a
// database in a temporary folder: the statistics are the command line's own
// counts (the rate beside its count), a merge adds another file's new records
// once and says so per kind, and a refused file changes nothing and says why.

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include "../support/temp_dir.h"
#include "data_manager.h"
#include "database_client.h"
#include "store/data_paths.h"
#include "store/database.h"
#include "ui_test_support.h"

using tarnel::store::Outcome;
using tarnel::store::Qimen;

namespace {

/// A Qimen record asked `question` at a fixed moment, with this verdict.
Qimen qimen(const std::string& question, const char* verdict, std::vector<std::string> tags = {}) {
    Outcome outcome;
    outcome.verdict = verdict;
    if (outcome.settled()) outcome.settledOn = tarnel::CivilDateTime{2025, 5, 4};
    return Qimen(1'700'000'000'000LL)
        .withDate(tarnel::CivilDateTime{2024, 6, 1, 12, 0, 0})
        .withQuestion(question)
        .withTags(std::move(tags))
        .withOutcome(outcome);
}

/// A database file holding `n` Qimen records with questions of their own.
void writeQimen(const std::filesystem::path& file, int n) {
    tarnel::store::Database db(file);
    std::vector<Qimen> records;
    for (int i = 0; i < n; ++i) records.push_back(qimen("别处" + std::to_string(i), "未验"));
    db.store(records);
}

/// The last message the manager asked for.
QString lastMessage(const QSignalSpy& spy) { return spy.isEmpty() ? QString() : spy.last().at(0).toString(); }

}  // namespace

class OutcomeStatsTest : public QObject {
    Q_OBJECT

private slots:
    // Three readings, two settled (应验 and 不验): the kind's line gives the
    // counts and "应验率 1/2（50%）"; a tag carries its own line.
    void statisticsAreTheCountsWithTheirRate() {
        tarnel::tests::TempDir dir("tst_outcome_stats");
        DatabaseClient client(tarnel::store::dataPathsIn(dir.path));
        DataManager manager(&client, nullptr);
        tarnel::store::Database* db = client.database();
        QVERIFY(db);
        db->store(qimen("一", "应验", {"财运"}));
        db->store(qimen("二", "不验", {"财运"}));
        db->store(qimen("三", "未验"));
        QSignalSpy changed(&manager, &DataManager::statsChanged);
        manager.refreshStats();
        QCOMPARE(changed.count(), 1);
        const QVariantList stats = manager.stats();
        QCOMPARE(stats.size(), 3);
        QCOMPARE(stats[0].toMap().value("title").toString(), QStringLiteral("六爻"));
        QCOMPARE(stats[0].toMap().value("line").toString(),
                 QStringLiteral("0 条记录，已验 0：应验 0，部分应验 0，不验 0；应验率 —（0 条已验）"));
        const QVariantMap q = stats[2].toMap();
        QCOMPARE(q.value("title").toString(), QStringLiteral("奇门"));
        QCOMPARE(q.value("line").toString(),
                 QStringLiteral("3 条记录，已验 2：应验 1，部分应验 0，不验 1；应验率 1/2（50%）"));
        QCOMPARE(
            q.value("details").toStringList(),
            QStringList{QStringLiteral("标签 财运：2 条记录，已验 2：应验 1，部分应验 0，不验 1；应验率 1/2（50%）")});
    }

    // Another archive: its new records come in, the one both hold is skipped;
    // the second merge of the same file adds nothing. The statistics count the
    // merged records at once.
    void mergingTwiceAddsOnce() {
        tarnel::tests::TempDir dir("tst_outcome_merge");
        DatabaseClient client(tarnel::store::dataPathsIn(dir.path / "home"));
        DataManager manager(&client, nullptr);
        QSignalSpy messages(&manager, &DataManager::messageRequested);
        QVERIFY(client.database());
        client.database()->store(qimen("共有", "应验"));
        const auto other = dir.path / "other.sqlite";
        {
            tarnel::store::Database db(other);
            db.store(qimen("共有", "应验"));
            db.store(qimen("新的", "不验"));
        }
        QSignalSpy finished(&manager, &DataManager::mergeFinished);
        QVERIFY(manager.merge(QUrl::fromLocalFile(QString::fromStdString(other.string()))));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(lastMessage(messages), QStringLiteral("合并完成：六爻新增 0 条、跳过 0 条；八字新增 0 条、跳过 0 条；"
                                                       "奇门新增 1 条、跳过 1 条"));
        QVERIFY(client.database());
        QCOMPARE(client.database()->count(tarnel::ChartKind::qimen), 2);
        QVERIFY(manager.stats()[2].toMap().value("line").toString().startsWith(QStringLiteral("2 条记录，已验 2")));

        QVERIFY(manager.merge(QUrl::fromLocalFile(QString::fromStdString(other.string()))));
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY2(lastMessage(messages).contains(QStringLiteral("奇门新增 0 条、跳过 2 条")),
                 qPrintable(lastMessage(messages)));
        QVERIFY(lastMessage(messages).endsWith(QStringLiteral("（没有新的记录）")));
        QCOMPARE(client.database()->count(tarnel::ChartKind::qimen), 2);
    }

    // A merge of many records runs on a worker thread: `merging` holds while
    // it runs, the progress only goes forward and reaches 100 %, and the end
    // comes as one mergeFinished with the message the bar shows.
    void aMergeReportsProgressAndItsEnd() {
        tarnel::tests::TempDir dir("tst_outcome_progress");
        DatabaseClient client(tarnel::store::dataPathsIn(dir.path / "home"));
        DataManager manager(&client, nullptr);
        QVERIFY(client.database());
        const auto other = dir.path / "other.sqlite";
        writeQimen(other, 1500);
        QSignalSpy progress(&manager, &DataManager::mergeProgressChanged);
        QSignalSpy finished(&manager, &DataManager::mergeFinished);
        QSignalSpy merging(&manager, &DataManager::mergingChanged);
        QVERIFY(manager.merge(QUrl::fromLocalFile(QString::fromStdString(other.string()))));
        QVERIFY(manager.merging());
        QCOMPARE(manager.mergeProgressText(), QStringLiteral("正在合并…"));
        // A second merge or a restore waits for this one.
        QVERIFY(!manager.merge(QUrl::fromLocalFile(QString::fromStdString(other.string()))));
        QVERIFY(!manager.restore(QUrl::fromLocalFile(QString::fromStdString(other.string()))));
        double last = 0;
        QStringList texts;
        connect(&manager, &DataManager::mergeProgressChanged, this, [&] {
            if (!manager.merging()) return;
            QVERIFY(manager.mergeProgress() >= last);
            last = manager.mergeProgress();
            texts << manager.mergeProgressText();
        });
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(finished.at(0).at(1).toString(),
                 QStringLiteral(
                     "合并完成：六爻新增 0 条、跳过 0 条；八字新增 0 条、跳过 0 条；奇门新增 1500 条、跳过 0 条"));
        QVERIFY(!manager.merging());
        QCOMPARE(merging.count(), 2);
        QVERIFY2(texts.size() >= 3, qPrintable(texts.join(u'|')));
        QCOMPARE(texts.last(), QStringLiteral("正在合并… 100%"));
        QVERIFY(progress.count() >= texts.size());
        QCOMPARE(manager.mergeProgressText(), QString());
        QCOMPARE(client.database()->count(tarnel::ChartKind::qimen), 1500);
    }

    // Stopped at once: the bar says so, nothing came in, and the state before
    // was not kept as a snapshot (nothing changed).
    void aStoppedMergeAddsNothing() {
        tarnel::tests::TempDir dir("tst_outcome_cancel");
        DatabaseClient client(tarnel::store::dataPathsIn(dir.path / "home"));
        DataManager manager(&client, nullptr);
        QSignalSpy messages(&manager, &DataManager::messageRequested);
        QVERIFY(client.database());
        client.database()->store(qimen("留着", "未验"));
        const auto other = dir.path / "other.sqlite";
        writeQimen(other, 1500);
        QSignalSpy finished(&manager, &DataManager::mergeFinished);
        QVERIFY(manager.merge(QUrl::fromLocalFile(QString::fromStdString(other.string()))));
        manager.cancelMerge();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(lastMessage(messages), QStringLiteral("已取消合并，没有并入任何记录"));
        QCOMPARE(client.database()->count(tarnel::ChartKind::qimen), 1);
        QVERIFY(manager.snapshots().isEmpty());
        QVERIFY(!manager.merging());
    }

    // A file that is no database (a wrong extension, text named .sqlite, a
    // missing file) is refused with a Chinese reason, and nothing is added.
    void aFileThatIsNoDatabaseIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("wrong extension") << "notes.txt" << QByteArray("x");
        QTest::newRow("text named .sqlite") << "fake.sqlite" << QByteArray("not a database at all");
        QTest::newRow("missing") << "missing.sqlite" << QByteArray();
    }
    void aFileThatIsNoDatabaseIsRefused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        tarnel::tests::TempDir dir("tst_outcome_refused");
        DatabaseClient client(tarnel::store::dataPathsIn(dir.path / "home"));
        DataManager manager(&client, nullptr);
        QSignalSpy messages(&manager, &DataManager::messageRequested);
        QVERIFY(client.database());
        client.database()->store(qimen("留着", "未验"));
        const QString path = QString::fromStdString((dir.path / name.toStdString()).string());
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY(!manager.merge(QUrl::fromLocalFile(path)));
        const QString text = lastMessage(messages);
        QVERIFY2(!text.isEmpty() && !text.contains(QStringLiteral("合并完成")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), qPrintable(text));
        QCOMPARE(client.database()->count(tarnel::ChartKind::qimen), 1);
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(OutcomeStatsTest)
#include "tst_outcome_stats.moc"
