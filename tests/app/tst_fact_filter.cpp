// "按盘面" in the filter drawer, driven through the main window's QML items
// (offscreen): typing suggests the facts the records hold, with their counts
// and without those already chosen; a suggestion or Enter adds a chip, a
// chip's close mark removes it; "确定" narrows the list to the records
// holding every fact, and the count line names them.

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "bazi_list.h"
#include "database_client.h"
#include "filter_draft.h"
#include "filter_options.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "qt_text.h"
#include "record_list_model.h"
#include "store/database.h"
#include "ui_test_support.h"

using tarnel::test::findItem;
using tarnel::test::objectProperty;
using tarnel::test::pressAccessibly;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class FactFilterTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QQuickItem* tabPage(int index) const { return findItem(root(), QStringLiteral("page%1").arg(index)); }
    QObject* drawer() const { return objectProperty(tabPage(2), "filterDrawer"); }
    QQuickItem* inDrawer(const QString& name) const {
        auto* content = drawer()->property("contentItem").value<QQuickItem*>();
        return content ? findItem(content->parentItem(), name) : nullptr;
    }
    FilterDraft* draft() const { return qobject_cast<FilterDraft*>(objectProperty(drawer(), "draft")); }
    QObject* suggestionList() const {
        QQuickItem* section = inDrawer(QStringLiteral("factSection"));
        return section ? objectProperty(section, "suggestionList") : nullptr;
    }
    /// The list is open (its opening transition over, so it takes keys) / on screen at all.
    bool listOpened() const { return suggestionList() && suggestionList()->property("opened").toBool(); }
    bool listVisible() const { return suggestionList() && suggestionList()->property("visible").toBool(); }
    QQuickItem* suggestion(int index) const {
        QObject* list = suggestionList();
        auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
        return content ? findItem(content, QStringLiteral("suggestion%1").arg(index)) : nullptr;
    }
    /// The suggestions shown, in order; none while the list is closed.
    QStringList suggestionLabels() const {
        QStringList out;
        if (!suggestionList() || !suggestionList()->property("opened").toBool()) return out;
        for (int i = 0; auto* item = suggestion(i); ++i) out << item->property("text").toString();
        return out;
    }
    QString countLine() const {
        QQuickItem* label = findItem(findItem(tabPage(2), "searchField"), "fieldLabel");
        return label ? label->property("text").toString() : QStringLiteral("<no label>");
    }
    /// The fact marks of the first card on show, and their texts.
    QList<QQuickItem*> factMarks(int tab = 2) const {
        QList<QQuickItem*> out;
        if (QQuickItem* marks = findItem(tabPage(tab), "factMarks"))
            for (QQuickItem* child : marks->childItems())
                if (child->objectName() == QLatin1String("factMark")) out << child;
        return out;
    }
    QStringList factMarksShown(int tab = 2) const {
        QStringList out;
        for (QQuickItem* mark : factMarks(tab)) out << mark->property("modelData").toString();
        return out;
    }
    [[nodiscard]] bool openDrawer() {
        QMetaObject::invokeMethod(tabPage(2), "openFilter");
        return QTest::qWaitFor([&] { return drawer() && drawer()->property("opened").toBool(); });
    }
    [[nodiscard]] bool typeInField(const QString& text) {
        QQuickItem* field = inDrawer(QStringLiteral("factField"));
        if (!field || !click(field) || !QTest::qWaitFor([&] { return field->hasActiveFocus(); })) return false;
        type(text);
        return true;
    }

private slots:
    void initTestCase() {
        // 阳遁五局 twice (one with 三奇得使), 阳遁四局 once (also 三奇得使).
        auto* list = QimenList::instance();
        int n = 0;
        for (const char* date : {"2024-06-01 08:00", "2024-06-01 10:00", "2024-12-25 09:00"}) {
            ++n;
            list->add(tarnel::store::Qimen(1'000 + n)
                          .withQuestion("问" + std::to_string(n))
                          .withDate(*tarnel::CivilDateTime::parse(date))
                          .withZone(std::string("Etc/GMT-8")));
        }
        QVERIFY(loadWindow(1000, 800));
        QTRY_COMPARE(list->count(), 3);
        QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, 2));
        QTRY_VERIFY(tabPage(2) != nullptr);
    }
    void cleanupTestCase() {
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    void chipsNarrowTheList() {
        QVERIFY(openDrawer());
        QVERIFY(typeInField(QStringLiteral("阳遁")));
        QTRY_COMPARE(suggestionLabels(), (QStringList{"阳遁五局（2条）", "阳遁四局（1条）"}));

        QVERIFY(pressAccessibly(suggestion(0)));
        QTRY_COMPARE(draft()->facts(), QStringList{"阳遁五局"});
        QTRY_VERIFY(inDrawer(QStringLiteral("factChip0")) != nullptr);
        QCOMPARE(inDrawer(QStringLiteral("factField"))->property("text").toString(), QString());
        QTRY_COMPARE(suggestionLabels(), QStringList{});

        // Typed loosely and confirmed with Enter.
        QVERIFY(typeInField(QStringLiteral("格局 ＝ 三奇得使")));
        QTest::keyClick(window_, Qt::Key_Return);
        QTRY_COMPARE(draft()->facts(), (QStringList{"阳遁五局", "格局=三奇得使"}));
        // A fact already chosen is said so and not added twice; nor is it suggested.
        QVERIFY(typeInField(QStringLiteral("阳遁")));
        QTRY_COMPARE(suggestionLabels(), QStringList{"阳遁四局（1条）"});
        QVERIFY(typeInField(QStringLiteral("五局")));
        QTest::keyClick(window_, Qt::Key_Return);
        QTRY_COMPARE(inDrawer(QStringLiteral("factProblem"))->property("text").toString(),
                     QStringLiteral("已有这个条件：阳遁五局"));
        QCOMPARE(draft()->facts().size(), 2);

        QVERIFY(click(inDrawer(QStringLiteral("confirmButton"))));
        QTRY_COMPARE(QimenList::instance()->count(), 1);
        QTRY_COMPARE(countLine(), QStringLiteral("筛选出 1 条（共 3 条），盘面 阳遁五局、格局=三奇得使"));
        QVERIFY(findItem(tabPage(2), "filterButton")->property("checked").toBool());
        // The card marks the facts its record matched, each named for a screen reader.
        const QStringList chosen{"阳遁五局", "格局=三奇得使"};
        QCOMPARE(QimenList::instance()->index(0).data(RecordListModel::kMatchedFactsRole).toStringList(), chosen);
        QTRY_COMPARE(factMarksShown(), chosen);
        for (QQuickItem* mark : factMarks())
            QCOMPARE(QAccessible::queryAccessibleInterface(mark)->text(QAccessible::Name),
                     "符合盘面 " + mark->property("modelData").toString());

        // Opened again: the chips are the options'; a close mark drops one.
        QVERIFY(openDrawer());
        QTRY_VERIFY(inDrawer(QStringLiteral("factChip1")) != nullptr);
        QVERIFY2(!inDrawer(QStringLiteral("factProblem")), "the last opening's message is gone");
        QQuickItem* close = findItem(inDrawer(QStringLiteral("factChip1")), "factChipClose");
        QVERIFY(close);
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(close);
        QVERIFY(named);
        QCOMPARE(named->text(QAccessible::Name), QStringLiteral("删除条件 格局=三奇得使"));
        QVERIFY(pressAccessibly(close));
        QTRY_COMPARE(draft()->facts(), QStringList{"阳遁五局"});
        QVERIFY(click(inDrawer(QStringLiteral("confirmButton"))));
        QTRY_COMPARE(QimenList::instance()->count(), 2);

        // The list's way back clears the facts with the date ranges.
        QMetaObject::invokeMethod(tabPage(2), "clearNarrowing");
        QTRY_COMPARE(QimenList::instance()->count(), 3);
        QVERIFY(FilterOptions::instance()->value(tarnel::ChartKind::qimen).fields().facts.empty());
        QTRY_COMPARE(countLine(), QStringLiteral("搜索(共 3 条记录)"));
        // Without a fact filter no card marks anything.
        QTRY_VERIFY(!findItem(tabPage(2), "factMarks"));
        QVERIFY(QimenList::instance()->index(0).data(RecordListModel::kMatchedFactsRole).toStringList().isEmpty());
    }

    // Cards marking two matched facts lie whole in the list, narrow and
    // wide, in both themes (TARNEL_SCREENSHOT_DIR keeps the pictures).
    void matchedFactsFitTheCards_data() { tarnel::test::addLayoutRows({{420, 900}, {1280, 900}}); }
    void matchedFactsFitTheCards() {
        const auto row = tarnel::test::applyLayoutRow(window_, QStringLiteral("fact-marks"));
        QTRY_COMPARE(root()->width(), qreal(row.width));
        FilterOptions::instance()->set(FilterOptions::instance()->value(tarnel::ChartKind::qimen).with([](auto& f) {
            f.facts = {"阳遁五局", "格局=三奇得使"};
        }));
        QTRY_COMPARE(QimenList::instance()->count(), 1);
        QTRY_COMPARE(factMarksShown(), (QStringList{"阳遁五局", "格局=三奇得使"}));
        QVERIFY(tarnel::test::waitForFrame(window_));
        QQuickItem* marks = findItem(tabPage(2), "factMarks");
        const QRectF inCard = tarnel::test::sceneRect(marks);
        for (QQuickItem* mark : factMarks()) {
            const QRectF r = tarnel::test::sceneRect(mark);
            QVERIFY2(r.right() <= inCard.right() + 0.5 && r.bottom() <= inCard.bottom() + 0.5,
                     qPrintable(tarnel::test::describeRect(r) + " in " + tarnel::test::describeRect(inCard)));
            QVERIFY(r.right() <= row.width);
        }
        const QString failure = tarnel::test::saveScreenshot(window_, row.tag);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        FilterOptions::instance()->set(
            FilterOptions::instance()->value(tarnel::ChartKind::qimen).with([](auto& f) { f.facts.clear(); }));
        QTRY_COMPARE(QimenList::instance()->count(), 3);
    }

    // The list is worked from the keys as the pillar fields' lists are:
    // Down and Up move the highlight, Enter takes the highlighted fact as a
    // chip, Esc closes the list and keeps the text, and only the next Esc
    // closes the drawer.
    // The six-line and Four Pillars cards mark their matched facts too:
    // two facts of a record of each, in every window and theme.
    void everyKindsCardMarksItsFacts_data() { tarnel::test::addLayoutRows({{420, 900}, {1280, 900}}); }
    void everyKindsCardMarksItsFacts() {
        const auto row = tarnel::test::applyLayoutRow(window_, QStringLiteral("fact-marks-kinds"));
        QTRY_COMPARE(root()->width(), qreal(row.width));
        tarnel::store::Database* db = DatabaseClient::instance()->database();
        QVERIFY(db);
        if (LiuyaoList::instance()->count() == 0) {
            tarnel::store::Liuyao::Fields l;
            l.question = "问六爻";
            l.date = *tarnel::CivilDateTime::parse("2024-06-01 08:00");
            l.zhuaGua = "乾为天";
            l.yaoList = std::vector<tarnel::store::YaoType>(6, tarnel::store::YaoType::shaoyang);
            LiuyaoList::instance()->add(tarnel::store::Liuyao(std::move(l)));
            BaziList::instance()->add(tarnel::store::Bazi(7)
                                          .withName(std::string("问八字"))
                                          .withDate(*tarnel::CivilDateTime::parse("1990-05-17 10:20")));
        }
        for (const auto kind : {tarnel::ChartKind::liuyao, tarnel::ChartKind::bazi}) {
            const int tab = static_cast<int>(kind);
            const auto ids = db->queryIds(kind, {});
            QCOMPARE(ids.size(), std::size_t{1});
            const auto held = db->factsOf(kind, ids.front());
            QVERIFY2(held.size() >= 2, "a chart with facts");
            const std::vector<std::string> two{held.front(), held.back()};
            FilterOptions::instance()->set(
                FilterOptions::instance()->value(kind).with([&](auto& f) { f.facts = two; }));
            QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, tab));
            QTRY_VERIFY(tabPage(tab) != nullptr);
            QTRY_COMPARE(factMarksShown(tab), tarnel::app::qsList(two));
            QVERIFY(tarnel::test::waitForFrame(window_));
            QQuickItem* marks = findItem(tabPage(tab), "factMarks");
            const QRectF box = tarnel::test::sceneRect(marks);
            QVERIFY2(box.right() <= row.width && box.width() > 0, qPrintable(tarnel::test::describeRect(box)));
            const QString failure = tarnel::test::saveScreenshot(window_, row.tag + (tab == 0 ? "-liuyao" : "-bazi"));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            FilterOptions::instance()->set(
                FilterOptions::instance()->value(kind).with([](auto& f) { f.facts.clear(); }));
            QTRY_VERIFY(!findItem(tabPage(tab), "factMarks"));
        }
        QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, 2));
        QTRY_VERIFY(tabPage(2) != nullptr);
    }

    void suggestionsWorkFromTheKeys() {
        QVERIFY(openDrawer());
        QVERIFY(draft()->facts().isEmpty());
        QQuickItem* field = inDrawer(QStringLiteral("factField"));
        field->setProperty("text", QString());  // what the last test left unadded
        QVERIFY(typeInField(QStringLiteral("值")));
        QTRY_VERIFY(listOpened());
        const QVariantList shown = suggestionList()->property("model").toList();
        QVERIFY2(shown.size() >= 3, qPrintable(suggestionLabels().join(',')));
        QCOMPARE(suggestionList()->property("currentIndex").toInt(), -1);

        QList<int> trail;
        for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(window_, k);
            trail << suggestionList()->property("currentIndex").toInt();
        }
        QCOMPARE(trail, (QList<int>{0, 1, 2, 1}));
        QVERIFY(suggestion(1)->property("highlighted").toBool());
        QTest::keyClick(window_, Qt::Key_Return);
        const QString taken = shown.at(1).toMap().value(QStringLiteral("fact")).toString();
        QTRY_COMPARE(draft()->facts(), QStringList{taken});
        QTRY_VERIFY(inDrawer(QStringLiteral("factChip0")) != nullptr);
        QTRY_VERIFY(!listVisible());
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(field->hasActiveFocus());

        // Esc: the list closes, the text stays, the drawer stays open.
        QVERIFY(typeInField(QStringLiteral("阳遁")));
        QTRY_VERIFY(listOpened());
        QTest::keyClick(window_, Qt::Key_Down);
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!listVisible());
        QCOMPARE(field->property("text").toString(), QStringLiteral("阳遁"));
        QVERIFY(drawer()->property("opened").toBool());
        QCOMPARE(draft()->facts(), QStringList{taken});
        // With the list closed, the keys are the field's and the drawer's again.
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!drawer()->property("visible").toBool());
    }

    // The open list lies under the field inside the drawer, narrow and wide,
    // in both themes. With TARNEL_SCREENSHOT_DIR set, each is saved as a PNG.
    void theListFitsEveryWindow_data() { tarnel::test::addLayoutRows({{420, 900}, {1280, 900}}); }
    void theListFitsEveryWindow() {
        const auto row = tarnel::test::applyLayoutRow(window_, QStringLiteral("fact-suggestions"));
        QTRY_COMPARE(root()->width(), qreal(row.width));
        QVERIFY(openDrawer());
        QQuickItem* field = inDrawer(QStringLiteral("factField"));
        field->setProperty("text", QString());
        QVERIFY(typeInField(QStringLiteral("值")));
        QTRY_VERIFY(listOpened());
        auto* content = suggestionList()->property("contentItem").value<QQuickItem*>();
        QVERIFY(content && content->parentItem());
        const QRectF list = tarnel::test::sceneRect(content->parentItem());
        const QRectF under = tarnel::test::sceneRect(field);
        const QRectF pane = tarnel::test::sceneRect(drawer()->property("contentItem").value<QQuickItem*>());
        QVERIFY2(list.top() >= under.bottom() - 0.5 && list.left() >= pane.left() - 0.5 &&
                     list.right() <= pane.right() + 0.5 && list.bottom() <= row.height + 0.5,
                 qPrintable(tarnel::test::describeRect(list) + " in " + tarnel::test::describeRect(pane)));
        QVERIFY(tarnel::test::waitForFrame(window_));
        const QString failure = tarnel::test::saveScreenshot(window_, row.tag);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!listVisible());
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!drawer()->property("visible").toBool());
    }

    void theDraftRefusesWhatItCannotUse() {
        FilterDraft d;
        d.setKind(2);
        QCOMPARE(d.addFact(QStringLiteral("　 ")), QStringLiteral("请输入盘面条件，例如 日主=甲"));
        for (int i = 0; i < static_cast<int>(FilterDraft::kMaxFacts); ++i)
            QCOMPARE(d.addFact(QStringLiteral("格局=%1").arg(i)), QString());
        QCOMPARE(d.addFact(QStringLiteral("值符=天柱")), QStringLiteral("最多组合 8 个盘面条件"));
        d.reset();
        QVERIFY(d.facts().isEmpty());
    }
};

TARNEL_UI_TEST_MAIN(FactFilterTest)

#include "tst_fact_filter.moc"
