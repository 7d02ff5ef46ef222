// The record lists as view models: base query with both ranges and the
// creation order, search fields and debounce, changes with recount and
// reload, the rows' texts, failure; the filter drawer's working copy. Each
// list runs under QAbstractItemModelTester.

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>
#include <fstream>
#include <memory>

#include "../support/temp_dir.h"
#include "bazi_list.h"
#include "database_client.h"
#include "filter_draft.h"
#include "filter_options.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "record_count.h"
#include "record_maps.h"
#include "record_texts.h"
#include "store/data_paths.h"
#include "ui_test_support.h"

using namespace tarnel;
using namespace tarnel::store;

namespace {

// Checks the three record lists, their counts and the filter drawer's draft against a real
// database in a temporary folder. Each test builds its own Lists, writes through a list or changes
// its options, and reads the rows back by role name with role() and column(). Adding, removing and
// setting options show in the rows at once. A search waits for a typing pause, so tests wait for
// searchPending() to turn false or call flushSearch(). The counts cover the stored records of a
// kind, whatever filter or search is active.
CivilDateTime at(const char* text) { return *CivilDateTime::parse(text); }

/// UTC ms of a local clock time, with a millisecond part.
Instant localMs(const char* text, int ms = 0) {
    CivilDateTime t = at(text);
    t.millisecond = ms;
    // The clock time is read in the machine's own time zone, so the day limits tested below hold
    // wherever the tests run.
    return app::localToInstant(t);
}

/// One database folder with the three lists, their counts and options.
struct Lists {
    // The order of the members matters: each is built from those above it. Destruction runs the
    // other way, so the testers go before the lists, the lists before the client, and the folder
    // last.
    tarnel::tests::TempDir dir{"tst_lists"};
    DatabaseClient client{dataPathsIn(dir.str())};
    // A separate set of options, not FilterOptions::instance(), so no filter carries over from one
    // test to another.
    FilterOptions options{nullptr};
    RecordCount liuyaoCount{ChartKind::liuyao, &client};
    RecordCount baziCount{ChartKind::bazi, &client};
    RecordCount qimenCount{ChartKind::qimen, &client};
    LiuyaoList liuyao{&client, &options, &liuyaoCount};
    BaziList bazi{&client, &options, &baziCount};
    QimenList qimen{&client, &options, &qimenCount};
    // Every change any test makes is checked against the item-model contract
    // (rows, indexes, resets, data of every role); a breach fails that test.
    QAbstractItemModelTester liuyaoTester{&liuyao, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester baziTester{&bazi, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester qimenTester{&qimen, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// The creation time sets the default order, newest first. The date is that of the chart, and the
// two are filtered separately.
Qimen makeQimen(const char* question, Instant createdAt, const char* date = "2024-06-01 10:00") {
    return Qimen(createdAt).withQuestion(std::string(question)).withDate(at(date));
}

Liuyao makeLiuyao(const char* question, Instant createdAt) {
    Liuyao::Fields r;
    r.question = question;
    r.zhuaGua = "乾为天";
    // Six yang lines, which is the hexagram 乾为天 named above, so the record agrees with itself.
    r.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
    r.createdAt = createdAt;
    return Liuyao(std::move(r));
}

QVariant role(const RecordListModel& m, int row, const char* name) {
    // key() searches the role table by value. A misspelt name gives 0, which is Qt::DisplayRole,
    // and not an error.
    return m.data(m.index(row), m.roleNames().key(name));
}

QStringList column(const RecordListModel& m, const char* name) {
    QStringList out;
    // Rows are read in display order, so a comparison with column() checks order and content
    // together. An invalid value shows as an empty string.
    for (int i = 0; i < m.rowCount(); ++i) out << role(m, i, name).toString();
    return out;
}

}  // namespace

// Tests of the list models without a window; no state passes between them, as each makes its own
// database, options and lists.
class ListsTest : public QObject {
    Q_OBJECT

private slots:
    void newRecordShowsAtTheTop() {
        Lists l;
        QCOMPARE(l.qimen.count(), 0);
        QVERIFY(l.qimen.ready());
        l.qimen.add(makeQimen("一", 1'000));
        l.qimen.add(makeQimen("二", 2'000));
        l.qimen.add(makeQimen("三", QDateTime::currentMSecsSinceEpoch()));
        // No waiting is needed: add() has reloaded the list by the time it returns. The third
        // record is created now, far later than 1000 and 2000 ms.
        QCOMPARE(column(l.qimen, "question"), QStringList({"三", "二", "一"}));
        QCOMPARE(l.qimenCount.value(), 3);
        QCOMPARE(l.qimenCount.label(), QString("搜索(共 3 条记录)"));
        // Oldest first when the creation order is turned round.
        l.options.set(l.options.value(ChartKind::qimen).withSortByCreatedAtDesc(false));
        // Setting the options reloads the list within the call, so the turned order can be read
        // straight away.
        QCOMPARE(column(l.qimen, "question"), QStringList({"一", "二", "三"}));
    }

    void oneDayCreationRange_data() {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("listed");
        // The range is the single day 2024-06-10. This row is one millisecond before its start.
        QTest::newRow("day before, last millisecond") << "2024-06-09 23:59:59" << 999 << false;
        QTest::newRow("00:00:00") << "2024-06-10 00:00:00" << 0 << true;
        QTest::newRow("noon") << "2024-06-10 12:00:00" << 0 << true;
        QTest::newRow("23:59:59") << "2024-06-10 23:59:59" << 0 << true;
        // The last instant listed is 23:59:59 exactly. Half a second later is already outside,
        // although the calendar day is the same.
        QTest::newRow("23:59:59.5") << "2024-06-10 23:59:59" << 500 << false;
        QTest::newRow("next day 00:00") << "2024-06-11 00:00:00" << 0 << false;
    }
    void oneDayCreationRange() {
        QFETCH(QString, clock);
        QFETCH(int, ms);
        QFETCH(bool, listed);
        Lists l;
        l.qimen.add(makeQimen("q", localMs(clock.toUtf8().constData(), ms)));
        // Both ends are the same midnight, yet records up to 23:59:59 must be listed: the end
        // counts as a whole day and not as an instant.
        l.options.set(
            l.options.value(ChartKind::qimen).withCreatedAtRange(DateRange{at("2024-06-10"), at("2024-06-10")}));
        QCOMPARE(l.qimen.count(), listed ? 1 : 0);
        QCOMPARE(l.qimenCount.value(), 1);  // the count ignores filters
    }

    void sexagenaryRecordHiddenByDateRangeOnly() {
        Lists l;
        // This record has a sexagenary date and no calendar date, so a date range has nothing to
        // compare and leaves it out.
        const Liuyao byPillars =
            makeLiuyao("按干支", localMs("2024-06-10 09:00:00")).withGanZhiDate(std::string("寅-甲子"));
        const Liuyao byDate = makeLiuyao("按日期", localMs("2024-06-10 10:00:00")).withDate(at("2024-03-05 08:00"));
        l.liuyao.add(byPillars);
        l.liuyao.add(byDate);
        QCOMPARE(l.liuyao.count(), 2);

        // Kept as a copy, so the set() calls below cannot change what the test later goes back to.
        const auto base = l.options.value(ChartKind::liuyao);
        l.options.set(base.withDateRange(DateRange{at("2024-01-01"), at("2024-12-31")}));
        QCOMPARE(column(l.liuyao, "question"), QStringList({"按日期"}));
        // Built from base and not from the current options, so the date range of the step before
        // is gone and only the creation range applies.
        l.options.set(base.withCreatedAtRange(DateRange{at("2024-06-10"), at("2024-06-10")}));
        // Both were created on 2024-06-10. The one of 10:00 stands above the one of 09:00.
        QCOMPARE(column(l.liuyao, "question"), QStringList({"按日期", "按干支"}));
        l.options.set(base);  // reset: shown again
        QCOMPARE(l.liuyao.count(), 2);
    }

    void baziSearchCoversThreeFieldsInsideRanges() {
        Lists l;
        const Instant t = localMs("2024-06-10 09:00:00");
        auto person = [&](const char* name, const char* siZhu, Tags tags, const char* date, Instant created) {
            return Bazi(created)
                .withName(std::string(name))
                .withSiZhu(std::string(siZhu))
                .withTags(tags)
                .withDate(at(date));
        };
        // The first three records each hold 甲子 in one field only: here the pillars, then a tag,
        // then the name. The creation times rise by 1 ms to fix their order.
        l.bazi.add(person("柱中", "甲子 丙寅 戊辰 庚申", std::nullopt, "1990-05-01 08:00", t));
        l.bazi.add(person("标签", "乙丑 丙寅 戊辰 庚申", Tags({"客户", "甲子年生"}), "1990-05-01 08:00", t + 1));
        l.bazi.add(person("张甲子", "乙丑 丙寅 戊辰 庚申", Tags({}), "1990-05-01 08:00", t + 2));
        // The tag 甲 is only part of the search text and must not match.
        l.bazi.add(person("无关", "乙丑 丙寅 戊辰 庚申", Tags({"甲"}), "1990-05-01 08:00", t + 3));
        // Matches in every pillar, but 1980 lies before the range, so the search must not reach
        // past the filter.
        l.bazi.add(person("范围外", "甲子 甲子 甲子 甲子", std::nullopt, "1980-05-01 08:00", t + 4));

        l.options.set(l.options.value(ChartKind::bazi).withDateRange(DateRange{at("1985-01-01"), at("1995-01-01")}));
        l.bazi.search("甲子");
        QTRY_VERIFY(!l.bazi.searchPending());
        // Newest first: created at t + 2, t + 1 and t.
        QCOMPARE(column(l.bazi, "name"), QStringList({"张甲子", "标签", "柱中"}));
        QCOMPARE(l.baziCount.value(), 5);
    }

    void searchIsCaseSensitiveAndLiteral_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("same case") << "Career" << QStringList({"Career move"});
        QTest::newRow("other case") << "career" << QStringList();
        // As a wildcard pattern "100%" would also find "1000 sure", which is stored for this
        // purpose.
        QTest::newRow("percent is no wildcard") << "100%" << QStringList({"100% sure"});
        // As a wildcard the underscore would also match the x in "axb".
        QTest::newRow("underscore is no wildcard") << "a_b" << QStringList({"a_b"});
        // As a wildcard this would match any question with at least one character; taken literally
        // it leaves one.
        QTest::newRow("lone underscore") << "_" << QStringList({"a_b"});
        QTest::newRow("quotes") << "\"'" << QStringList({"say \"'hi'\""});
        QTest::newRow("backslash") << "C:\\" << QStringList({"C:\\path"});
        // The quote sits inside a tag, so the tag has to be compared as the user typed it and not
        // in some escaped form.
        QTest::newRow("tag with quote") << "x\"y" << QStringList({"tagged"});
        QTest::newRow("nothing") << "无此词" << QStringList();
    }
    void searchIsCaseSensitiveAndLiteral() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        Lists l;
        Instant t = 1'000;
        for (const char* q : {"Career move", "100% sure", "a_b", "axb", "say \"'hi'\"", "C:\\path", "1000 sure"})
            l.qimen.add(makeQimen(q, ++t));
        l.qimen.add(makeQimen("tagged", ++t).withTags(Tags({"x\"y"})));
        l.qimen.search(text);
        QTRY_VERIFY(!l.qimen.searchPending());
        QCOMPARE(column(l.qimen, "question"), found);
        // Seven questions from the loop and the tagged record; the search does not change the
        // count.
        QCOMPARE(l.qimenCount.value(), 8);
    }

    void searchSeesWhatAnotherProgramWrote() {
        Lists l;
        l.qimen.add(makeQimen("问事业", 1));
        l.qimen.search("事业");
        QTRY_VERIFY(!l.qimen.searchPending());
        QCOMPARE(l.qimen.count(), 1);
        {
            // The command line writing to the same file while the app runs.
            Database other(l.client.database()->path());
            // Written through a second connection, so the list gets no notice of it. The block
            // closes that connection before the next search.
            other.store(makeQimen("问事业二", 2));
        }
        // The same text as before: the answer may not come from texts read for the first search,
        // as the file has changed since.
        l.qimen.search("事业");
        QTRY_VERIFY(!l.qimen.searchPending());
        QCOMPARE(column(l.qimen, "question"), QStringList({"问事业二", "问事业"}));
        // A record saved through the list is searchable at once.
        l.qimen.add(makeQimen("事业三", 3));
        l.qimen.search("事业");
        QTRY_VERIFY(!l.qimen.searchPending());
        QCOMPARE(l.qimen.count(), 3);
    }

    void qimenSearchLooksAtQuestionAndTagsNotPillars() {
        Lists l;
        l.qimen.add(makeQimen("问事业", 1, "2000-01-01 12:00").withTags(Tags({"工作"})));
        const QString pillars = role(l.qimen, 0, "title").toString();
        // With an empty title the last search below would prove nothing about the pillars.
        QVERIFY(!pillars.isEmpty());
        l.qimen.search("事业");
        QTRY_VERIFY(!l.qimen.searchPending());
        QCOMPARE(l.qimen.count(), 1);
        l.qimen.search("工作");
        QTRY_VERIFY(!l.qimen.searchPending());
        QCOMPARE(l.qimen.count(), 1);
        // The first two characters are the year pillar shown in the title. It is in neither the
        // question nor the tags, so nothing may be found.
        l.qimen.search(pillars.left(2));
        QTRY_VERIFY(!l.qimen.searchPending());
        QCOMPARE(l.qimen.count(), 0);
    }

    void fiveQuickKeystrokesRunOneSearch() {
        Lists l;
        l.liuyao.add(makeLiuyao("问婚姻", 1));
        l.liuyao.add(makeLiuyao("问财运", 2));
        // A search that runs resets the model, so the resets count the searches.
        QSignalSpy resets(&l.liuyao, &QAbstractItemModel::modelReset);
        QElapsedTimer clock;
        clock.start();
        const QStringList typed = {"问", "问财", "问财运", "问财", "问财运"};
        for (const auto& t : typed) {
            l.liuyao.search(t);  // keystrokes as fast as the test runs: all within the pause
        }
        // Guards the test itself: keystrokes spread over more than the pause could rightly start
        // more than one search.
        QVERIFY2(clock.elapsed() < RecordListModel::kSearchDelayMs, "keystrokes came too slowly for this test");
        QCOMPARE(resets.count(), 0);
        // Each keystroke starts the pause anew, so one search runs, with the last text. "问财运" fits
        // the second record only.
        QTRY_COMPARE(resets.count(), 1);
        QCOMPARE(column(l.liuyao, "question"), QStringList({"问财运"}));
        QVERIFY(!l.liuyao.searchPending());  // nothing left to run a second search
        QCOMPARE(resets.count(), 1);
    }

    void onlyTheSixLineListShowsLoadingWhileSearching() {
        Lists l;
        QList<bool> liuyaoStates, baziStates;
        // Notes the loading state at each status signal, so the lists hold the order of the states
        // and also how often they were announced.
        connect(&l.liuyao, &RecordListModel::statusChanged, this, [&] { liuyaoStates << l.liuyao.loading(); });
        connect(&l.bazi, &RecordListModel::statusChanged, this, [&] { baziStates << l.bazi.loading(); });
        l.liuyao.search("x");
        l.bazi.search("x");
        QTRY_VERIFY(!l.liuyao.searchPending() && !l.bazi.searchPending());
        // The six-line list announces twice, loading on and loading off. The bazi list signals
        // once, when it is done, and never as loading.
        QCOMPARE(liuyaoStates, QList<bool>({true, false}));
        QCOMPARE(baziStates, QList<bool>({false}));
    }

    void aChangeShowsTheBaseQueryAgain() {
        Lists l;
        l.qimen.add(makeQimen("甲事", 1));
        l.qimen.add(makeQimen("乙事", 2));
        l.qimen.search("甲");
        QTRY_VERIFY(!l.qimen.searchPending());
        QCOMPARE(l.qimen.count(), 1);
        l.qimen.add(makeQimen("丙事", 3));  // saving while a search is shown
        // Saving ends the shown search: the two records it had hidden or not yet seen come back
        // beside 甲事.
        QCOMPARE(column(l.qimen, "question"), QStringList({"丙事", "乙事", "甲事"}));

        // Clearing the field within the pause drops the pending search too.
        l.qimen.search("乙");
        // Called before the pause is over, so the search for 乙 has not run. Left pending, it would
        // later cut the list to one row.
        l.qimen.invalidate();
        QVERIFY(!l.qimen.searchPending());  // the pending search is gone, not merely late
        QCOMPARE(l.qimen.count(), 3);
    }

    void replacingRemovingAndClearing() {
        Lists l;
        Liuyao r = makeLiuyao("原题", 1);
        // add() returns the new id, or nothing on failure. The fallback turns a failure into
        // kAutoIncrement, which the next line rejects.
        r = r.withId(l.liuyao.add(r).value_or(kAutoIncrement));
        QVERIFY(r.id() != kAutoIncrement);
        r = r.withQuestion("改题");
        // The record now carries its id, so it is stored over the old row. Without the id it would
        // become a second record.
        l.liuyao.add(r);  // the opened record, edited, replaces
        QCOMPARE(column(l.liuyao, "question"), QStringList({"改题"}));
        QCOMPARE(l.liuyao.recordMap(r.id()).value("question").toString(), QString("改题"));

        const Qimen stored = makeQimen("原题", 1);
        l.qimen.add(stored);
        const qint64 id = l.qimen.idAt(0);
        // stored has no id of its own. The record is read back by the id of row 0, and the edited
        // copy keeps that id.
        l.qimen.add(l.qimen.record(id)->withQuestion(std::string("改题")));
        QCOMPARE(l.qimenCount.value(), 1);
        QCOMPARE(column(l.qimen, "question"), QStringList({"改题"}));

        l.qimen.remove(Qimen(5));  // never stored: nothing deleted, reloaded as usual
        QCOMPARE(l.qimen.count(), 1);
        QVERIFY(l.qimen.ready());
        l.qimen.remove(*l.qimen.record(id));
        QCOMPARE(l.qimen.count(), 0);

        std::vector<Bazi> many;
        for (int i = 0; i < 5; ++i) many.push_back(Bazi(i).withName("人" + std::to_string(i)));
        l.bazi.addList(many);
        QCOMPARE(l.baziCount.value(), 5);
        QCOMPARE(l.bazi.count(), 5);
        l.bazi.clear();
        QCOMPARE(l.bazi.count(), 0);
        // The count falls to 0 too, so clear() deletes the stored records and does not merely
        // empty the view.
        QCOMPARE(l.baziCount.value(), 0);
        QCOMPARE(l.baziCount.label(), QString("搜索(共 0 条记录)"));
    }

    void theThreeOptionsAreIndependent() {
        Lists l;
        l.liuyao.add(makeLiuyao("六爻", localMs("2024-06-01 08:00:00")));
        l.bazi.add(Bazi(localMs("2024-06-01 08:00:00")).withName(std::string("八字")));
        l.qimen.add(makeQimen("奇门", localMs("2024-06-01 08:00:00")));
        // Attached after the records are added, so it sees only what the draft causes.
        QSignalSpy liuyaoResets(&l.liuyao, &QAbstractItemModel::modelReset);
        FilterDraft draft;
        draft.setList(&l.bazi);
        QCOMPARE(draft.kind(), int(ChartKind::bazi));
        QCOMPARE(draft.options(), &l.options);
        draft.load();
        // Given the later day first; confirm() must store 07-01 as start and 07-02 as end, as
        // checked at the end.
        draft.setCreatedRange("2024-07-02", "2024-07-01");  // either order
        draft.confirm();
        // The record was created on 2024-06-01, outside the new range. The other two lists have no
        // such range and keep theirs.
        QCOMPARE(l.bazi.count(), 0);
        QCOMPARE(l.liuyao.count(), 1);
        QCOMPARE(l.qimen.count(), 1);
        // The list is not even reloaded: confirming a draft of one kind must not disturb the
        // others.
        QCOMPARE(liuyaoResets.count(), 0);
        QVERIFY(!l.options.value(ChartKind::liuyao).createdAtRange());
        const auto range = l.options.value(ChartKind::bazi).createdAtRange();
        QVERIFY(range.has_value());
        QCOMPARE(range->start, at("2024-07-01 00:00"));
        QCOMPARE(range->end, at("2024-07-02 00:00"));
    }

    // The drawer's working copy: loaded from the kind's options, edited,
    // reset to the store's defaults, and written only by confirm().
    void theDraftIsACopyUntilConfirmed() {
        Lists l;
        FilterDraft draft;
        draft.setList(&l.qimen);
        QSignalSpy changes(&l.options, &FilterOptions::optionsChanged);
        draft.load();
        QCOMPARE(draft.dateRangeText(), QStringLiteral("选择日期范围"));
        // The defaults: both orders newest first, with the creation order leading.
        QVERIFY(draft.sortByDateDesc() && draft.sortByCreatedAtDesc() && !draft.sortByDateFirst());

        draft.setDateRange("2024-06-03", "2024-06-12");
        draft.chooseDateOrder(false);  // setting an order hands it the lead
        QCOMPARE(draft.dateFrom(), QStringLiteral("2024-06-03"));
        QCOMPARE(draft.dateRangeText(), QStringLiteral("2024-06-03 - 2024-06-12"));
        QVERIFY(!draft.sortByDateDesc() && draft.sortByDateFirst());
        // Editing the draft sends no signal and leaves the stored options alone; both lines check
        // this.
        QCOMPARE(changes.count(), 0);
        QVERIFY(!l.options.value(ChartKind::qimen).dateRange());

        draft.load();  // the drawer opened again without 确定: the copy is dropped
        QCOMPARE(draft.dateFrom(), QString());
        QVERIFY(draft.sortByDateDesc() && !draft.sortByDateFirst());

        draft.setDateRange("2024-06-03", "2024-06-12");
        draft.chooseCreatedOrder(false);
        draft.confirm();
        // Two edits, one signal: confirm() writes the draft as a whole, so the list reloads once.
        QCOMPARE(changes.count(), 1);
        const auto& stored = l.options.value(ChartKind::qimen);
        QVERIFY(stored.dateRange().has_value());
        QVERIFY(!stored.sortByCreatedAtDesc() && !stored.sortByDateFirst());

        draft.reset();
        // An option model made from the kind alone holds that kind's defaults, which makes it the
        // measure for reset().
        QCOMPARE(FilterOptionModel(draft.value()), FilterOptionModel(ChartKind::qimen));
        QVERIFY(l.options.value(ChartKind::qimen).dateRange().has_value());  // reset touches the copy only
        draft.confirm();  // announced even though the list will look the same
        QCOMPARE(changes.count(), 2);
        QCOMPARE(l.options.value(ChartKind::qimen), FilterOptionModel(ChartKind::qimen));

        draft.setDateRange("", "2024-06-12");  // a missing end is no range
        QCOMPARE(draft.createdRangeText(), QStringLiteral("选择日期范围"));
        QCOMPARE(draft.dateRangeText(), QStringLiteral("选择日期范围"));
    }

    // A draft without a list edits the program's own options of its kind.
    void aDraftByKindUsesTheProgramsOptions() {
        FilterDraft draft;
        QSignalSpy target(&draft, &FilterDraft::targetChanged);
        draft.setKind(int(ChartKind::bazi));
        // One signal for the change to bazi. The number 7 below must leave the kind as it is.
        QCOMPARE(target.count(), 1);
        draft.setKind(7);  // no such kind: ignored
        QCOMPARE(draft.kind(), int(ChartKind::bazi));
        // With no list to take them from, the draft falls back to the program-wide options; with a
        // list it uses that list's own.
        QCOMPARE(draft.options(), FilterOptions::instance());
    }

    void dateOrderCanLead() {
        Lists l;
        l.qimen.add(makeQimen("早盘晚存", 3, "2001-01-01 00:00"));
        l.qimen.add(makeQimen("晚盘早存", 1, "2020-01-01 00:00"));
        l.qimen.add(Qimen(2).withQuestion(std::string("无日期")));
        // By creation time 3, 2, 1. The chart dates play no part while the creation order leads.
        QCOMPARE(column(l.qimen, "question"), QStringList({"早盘晚存", "无日期", "晚盘早存"}));
        FilterDraft draft;
        draft.setList(&l.qimen);
        draft.load();
        draft.chooseDateOrder(true);
        draft.confirm();
        // With the date leading, 2020 comes before 2001, and the record without a date goes last.
        QCOMPARE(column(l.qimen, "question"), QStringList({"晚盘早存", "早盘晚存", "无日期"}));
        draft.chooseDateOrder(false);
        draft.confirm();
        // Turning the order swaps the two dated records, but the undated one stays last in both
        // directions.
        QCOMPARE(column(l.qimen, "question"), QStringList({"早盘晚存", "晚盘早存", "无日期"}));
    }

    void liuyaoRows_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("ganZhi");
        QTest::addColumn<QString>("bian");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dateText");
        // 2000-01-01 lies before 小寒: 己卯 year, 子 month; five tigers (甲己 → 丙寅) give 丙子.
        QTest::newRow("calendar date, no change") << "2000-01-01 12:00"
                                                  << ""
                                                  << ""
                                                  << "丙子月戊午日，乾为天"
                                                  << "2000-01-01 12:00";
        QTest::newRow("calendar date, changed") << "2000-01-01 12:00"
                                                << ""
                                                << "天风姤"
                                                << "丙子月戊午日，乾为天之天风姤"
                                                << "2000-01-01 12:00";
        // The clock passed 23:00, so the day pillar moves from 戊午 to 己未. The month stays, and the
        // date text keeps the real day and time.
        QTest::newRow("23:00 takes the next day") << "2000-01-01 23:10"
                                                  << ""
                                                  << ""
                                                  << "丙子月己未日，乾为天"
                                                  << "2000-01-01 23:10";
        // Month and day are split at the hyphen. Here the month is a branch alone, in the next row
        // a full pillar, and both are shown as given.
        QTest::newRow("sexagenary branch") << ""
                                           << "寅-甲子"
                                           << ""
                                           << "寅月甲子日，乾为天"
                                           << "寅月甲子日";
        QTest::newRow("sexagenary pillar") << ""
                                           << "丙寅-甲子"
                                           << "泽天夬"
                                           << "丙寅月甲子日，乾为天之泽天夬"
                                           << "丙寅月甲子日";
    }
    void liuyaoRows() {
        QFETCH(QString, date);
        QFETCH(QString, ganZhi);
        QFETCH(QString, bian);
        QFETCH(QString, title);
        QFETCH(QString, dateText);
        Lists l;
        Liuyao r = makeLiuyao("问", 1);
        // An empty column means that the field is left unset, so a row tests either a calendar
        // date or a sexagenary one.
        if (!date.isEmpty()) r = r.withDate(at(date.toUtf8().constData()));
        if (!ganZhi.isEmpty()) r = r.withGanZhiDate(ganZhi.toStdString());
        if (!bian.isEmpty()) r = r.withBianGua(bian.toStdString());
        l.liuyao.add(r);
        QCOMPARE(role(l.liuyao, 0, "title").toString(), title);
        QCOMPARE(role(l.liuyao, 0, "dateText").toString(), dateText);
        QCOMPARE(role(l.liuyao, 0, "hasTags").toBool(), false);
    }

    void baziDateRows_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("lunar");
        QTest::addColumn<QString>("dateText");
        // The lunar year 2024 began on 2024-02-10 (正月初一).
        QTest::newRow("lunar 20th") << "2024-02-29 08:30" << true << "二〇二四年正月二十  08:30";
        // 02-10 is day 1, so 02-29 is day 20 and 03-01 is day 21. From there on the day is written
        // with 廿.
        QTest::newRow("lunar 21st") << "2024-03-01 08:30" << true << "二〇二四年正月廿一  08:30";
        // The day before the new year still belongs to lunar 2023. At 23:45 the lunar date does
        // not move on, unlike the day pillar after 23:00.
        QTest::newRow("lunar before new year") << "2024-02-09 23:45" << true << "二〇二三年腊月三十  23:45";
        QTest::newRow("gregorian") << "2024-02-29 08:30" << false << "2024-02-29 08:30";
        // Without a date the lunar setting has nothing to convert, so a fixed text takes its
        // place.
        QTest::newRow("no date") << "" << true << "未记录出生时间";
    }
    void baziDateRows() {
        QFETCH(QString, date);
        QFETCH(bool, lunar);
        QFETCH(QString, dateText);
        Lists l;
        Bazi b = Bazi(1).withName(std::string("甲")).withIsLunar(lunar).withTags(Tags({"朋友", "同事"}));
        if (!date.isEmpty()) b = b.withDate(at(date.toUtf8().constData()));
        l.bazi.add(b);
        QCOMPARE(role(l.bazi, 0, "dateText").toString(), dateText);
        QCOMPARE(role(l.bazi, 0, "tags").toStringList(), QStringList({"朋友", "同事"}));
        QVERIFY(role(l.bazi, 0, "hasTags").toBool());
    }

    void qimenHeadingAt2330TakesTheNextDay() {
        Lists l;
        l.qimen.add(makeQimen("夜盘", 1, "2000-01-01 23:30"));
        // Created later than the dated record, so it takes row 0 and the dated one moves to row 1.
        l.qimen.add(Qimen(2));  // no date, no question (an imported record)
        // 己卯 year (before 立春), 丙子 month, next day's 己未, and the 子 hour of a 己 day: 甲子.
        QCOMPARE(role(l.qimen, 1, "title").toString(), QString("己卯 丙子 己未 甲子"));
        QCOMPARE(role(l.qimen, 1, "dateText").toString(), QString("2000-01-01 23:30"));
        QCOMPARE(role(l.qimen, 0, "title").toString(), QString());
        QCOMPARE(role(l.qimen, 0, "dateText").toString(), QString());
        QCOMPARE(role(l.qimen, 0, "question").toString(), QString("未填写卦题"));
    }

    void rowsAcrossWindowsMatchTheirIds() {
        Lists l;
        std::vector<Qimen> many;
        // Three full windows and five rows more, so the last window is only partly filled.
        const int n = RecordListModel::kWindow * 3 + 5;
        for (int i = 0; i < n; ++i) many.push_back(makeQimen(std::to_string(i).c_str(), i));
        l.qimen.addList(many);
        QCOMPARE(l.qimen.count(), n);
        // The first row, both sides of the first window border, and the last row, where a wrong
        // offset would show.
        for (int row : {0, RecordListModel::kWindow - 1, RecordListModel::kWindow, n - 1}) {
            QCOMPARE(role(l.qimen, row, "recordId").toLongLong(), l.qimen.idAt(row));
            // Record i was created at i and the newest comes first, so row r holds question n - 1
            // - r: row 0 shows n - 1, the last row 0.
            QCOMPARE(role(l.qimen, row, "question").toString(), QString::number(n - 1 - row));
        }
        QVERIFY(!role(l.qimen, n, "question").isValid());
        // A record deleted behind the list's back (window 2 not fetched yet)
        // leaves an empty row; its neighbours still read right.
        const int gone = RecordListModel::kWindow * 2 + 10;
        // Deleted in the database and not through the list, so the list keeps its row count and
        // meets the gap only when it fetches that window.
        l.client.database()->remove(ChartKind::qimen, l.qimen.idAt(gone));
        QVERIFY(!role(l.qimen, gone, "question").isValid());
        // Row gone + 1 still holds n - 1 - (gone + 1), which is n - 2 - gone: the rows below the
        // gap must not move up.
        QCOMPARE(role(l.qimen, gone + 1, "question").toString(), QString::number(n - 2 - gone));
    }

    void anUnreadableDatabaseFails() {
        tarnel::tests::TempDir dir{"tst_lists"};
        // Written under the name the client opens. The stream is a temporary and closes at the end
        // of the statement, so the text is on disk before the client starts.
        std::ofstream(dir / "default.sqlite") << "this is not a database file, only text.....";
        DatabaseClient client(dataPathsIn(dir.str()));
        FilterOptions options{nullptr};
        RecordCount count(ChartKind::qimen, &client);
        QimenList list(&client, &options, &count);
        // The list reads on construction, so the failure is known at once and without a search or
        // an add.
        QVERIFY(list.failed());
        QVERIFY2(list.errorText().contains("不是数据库文件"), qPrintable(list.errorText()));
        QVERIFY(count.failed());
        QCOMPARE(count.label(), QString("搜索(记录数读取失败)"));
        list.add(makeQimen("q", 1));  // no crash, still failed
        QVERIFY(list.failed());
    }

    // Two lists of one kind on one database search one copy of the kind's
    // search texts, and a write through either is found by the other.
    void listsOfAKindShareTheirSearchTexts() {
        Lists l;
        // A second list on the same client, options and count, as when two views show one kind.
        LiuyaoList other(&l.client, &l.options, &l.liuyaoCount);
        QAbstractItemModelTester tester{&other, QAbstractItemModelTester::FailureReportingMode::QtTest};
        l.liuyao.add(makeLiuyao("问财运", 1));
        const auto search = [](RecordListModel& list, const char* text) {
            list.search(QString::fromUtf8(text));
            // Runs the pending search at once, so the result can be returned without waiting for
            // the pause.
            list.flushSearch();
            return column(list, "question");
        };
        QCOMPARE(search(l.liuyao, "财"), QStringList({"问财运"}));
        QCOMPARE(search(other, "财"), QStringList({"问财运"}));
        QVERIFY(other.searchTexts() != nullptr);
        // Compares pointers: both lists must hold the very same object, not two with equal
        // content.
        QCOMPARE(other.searchTexts(), l.liuyao.searchTexts());
        // A write through the first: the second's next search reads the texts again.
        l.liuyao.add(makeLiuyao("问财帛", 2));
        // The new record was saved through the first list, so the second must notice that its
        // texts are out of date before it searches.
        QCOMPARE(search(other, "财"), QStringList({"问财帛", "问财运"}));
        QCOMPARE(search(l.liuyao, "财"), QStringList({"问财帛", "问财运"}));
        // After the texts were read again, both lists must have moved to the same new copy.
        QCOMPARE(other.searchTexts(), l.liuyao.searchTexts());
        // The other kinds keep their own.
        l.qimen.add(makeQimen("问财", 3));
        QCOMPARE(search(l.qimen, "财"), QStringList({"问财"}));
        QVERIFY(l.qimen.searchTexts() != l.liuyao.searchTexts());
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(ListsTest)

#include "tst_lists.moc"
