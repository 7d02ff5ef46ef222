// RecordRows, between a record list and its ListView: each reset of the list
// reaches the view as the changes it made (rows kept, the difference in
// length inserted or removed, changed rows read again), never as a reset;
// its rows are the list's, row for row; and a view over it keeps the
// delegates on screen across a search.

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "../support/temp_dir.h"
#include "database_client.h"
#include "filter_options.h"
#include "liuyao_list.h"
#include "record_count.h"
#include "record_rows.h"
#include "store/data_paths.h"
#include "ui_test_support.h"

using namespace tarnel;
using namespace tarnel::store;

namespace {

/// A six-line list over its own database with `n` records, question "问N"
/// (N = 1..n, newest first in the list) and every third one also holding 财.
struct World {
    explicit World(int n) {
        std::vector<Liuyao> records;
        for (int i = 1; i <= n; ++i) {
            Liuyao::Fields r;
            r.question = "问" + std::to_string(i) + (i % 3 == 0 ? "财" : "");
            r.zhuaGua = "乾为天";
            r.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
            r.createdAt = i;
            records.emplace_back(r);
        }
        list.addList(records);
        rows.setSource(&list);
    }
    tarnel::tests::TempDir dir{"tst_record_rows"};
    DatabaseClient client{dataPathsIn(dir.str())};
    FilterOptions options{nullptr};
    RecordCount count{ChartKind::liuyao, &client};
    LiuyaoList list{&client, &options, &count};
    RecordRows rows;
    QAbstractItemModelTester tester{&rows, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

QString question(const QAbstractItemModel& m, int row) {
    return m.data(m.index(row, 0), m.roleNames().key("question")).toString();
}

/// Every row of `rows` reads as the list's row.
void expectSameRows(const World& w) {
    QCOMPARE(w.rows.rowCount(), w.list.rowCount());
    for (int i = 0; i < w.list.rowCount(); ++i) QCOMPARE(question(w.rows, i), question(w.list, i));
}

}  // namespace

class TestRecordRows : public QObject {
    Q_OBJECT

private slots:
    void aResetOfTheListReachesTheViewAsItsChanges_data() {
        QTest::addColumn<QString>("first");  // the search shown before ("" = all)
        QTest::addColumn<QString>("second");  // the search run
        QTest::addColumn<bool>("write");  // a record saved between the two
        QTest::addColumn<int>("removed");  // rows removed (−1: none signalled)
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("changedFirst");  // rows read again (−1: none)
        QTest::addColumn<int>("changedLast");
        // 12 records, newest first: 问12财 问11 问10 问9财 … 问1; 财 in 问12, 9, 6, 3.
        QTest::newRow("a narrower search: the first row (a hit) kept, the other hits read again in place, the rest go")
            << ""
            << "财" << false << 8 << -1 << 1 << 3;
        QTest::newRow("the search cleared: the rows come back after the hits, which are read again")
            << "财"
            << "" << false << -1 << 8 << 1 << 3;
        QTest::newRow("the same result again: nothing changes") << "财"
                                                                << "财" << false << -1 << -1 << -1 << -1;
        QTest::newRow("a search finding the first record alone: the rows after it go, nothing read again")
            << ""
            << "12" << false << 11 << -1 << -1 << -1;
        QTest::newRow("after a write every row is read again") << ""
                                                               << "" << true << -1 << 1 << 0 << 12;
    }
    void aResetOfTheListReachesTheViewAsItsChanges() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, write);
        QFETCH(int, removed);
        QFETCH(int, inserted);
        QFETCH(int, changedFirst);
        QFETCH(int, changedLast);
        World w(12);
        w.list.search(first);
        w.list.flushSearch();
        if (first.isEmpty()) w.list.invalidate();
        expectSameRows(w);
        QSignalSpy resets(&w.rows, &QAbstractItemModel::modelReset);
        QSignalSpy removes(&w.rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserts(&w.rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&w.rows, &QAbstractItemModel::dataChanged);
        QSignalSpy replaced(&w.rows, &RecordRows::replaced);
        if (write) {
            Liuyao::Fields r;
            r.question = "问新";
            r.zhuaGua = "乾为天";
            r.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
            r.createdAt = 100;
            w.list.add(Liuyao(r));
        } else if (second.isEmpty()) {
            w.list.invalidate();
        } else {
            w.list.search(second);
            w.list.flushSearch();
        }
        expectSameRows(w);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(replaced.count(), 1);
        const auto count = [](const QSignalSpy& spy) {
            return spy.isEmpty() ? -1 : spy.at(0).at(2).toInt() - spy.at(0).at(1).toInt() + 1;
        };
        QCOMPARE(removes.count(), removed < 0 ? 0 : 1);
        QCOMPARE(count(removes), removed);
        QCOMPARE(inserts.count(), inserted < 0 ? 0 : 1);
        QCOMPARE(count(inserts), inserted);
        QCOMPARE(changes.count(), changedFirst < 0 ? 0 : 1);
        if (changedFirst >= 0) {
            QCOMPARE(changes.at(0).at(0).value<QModelIndex>().row(), changedFirst);
            QCOMPARE(changes.at(0).at(1).value<QModelIndex>().row(), changedLast);
        }
    }

    void theViewKeepsItsDelegatesAcrossASearch() {
        World w(40);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            ListView {
                width: 200; height: 200
                property var rows
                model: rows
                reuseItems: true
                delegate: Text { required property string question; width: 200; height: 20; text: question }
            })",
                          QUrl());
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{"rows", QVariant::fromValue(&w.rows)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* view = qobject_cast<QQuickItem*>(object.get());
        const auto top = [&] {
            QMetaObject::invokeMethod(view, "forceLayout");
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, 0));
            return item;
        };
        QQuickItem* before = top();
        QVERIFY(before);
        QCOMPARE(before->property("text").toString(), QString("问40"));
        w.list.search("财");
        w.list.flushSearch();
        QQuickItem* after = top();
        QCOMPARE(after->property("text").toString(), QString("问39财"));
        QCOMPARE(after, before);  // the same card, read again
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(TestRecordRows)
#include "tst_record_rows.moc"
