// The text fields of the chart pages take no more than the store keeps: a
// paste past the limit is cut at the limit (never inside a character), the
// chart's session holds the cut text, and a sentence under the field names
// the limit and what was left out until the field has room again.

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "store/model/record_limits.h"
#include "text_limit.h"
#include "ui_test_support.h"

using tarnel::test::findItem;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class TextLimitsTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    /// The limit's sentence shown next to `field` (its parent's LimitMessage).
    static QQuickItem* messageBeside(QQuickItem* field) {
        for (QQuickItem* sibling : field->parentItem()->childItems()) {
            if (sibling->objectName() == "limitMessage" &&
                sibling->property("limit").value<QObject*>()->parent() == field)
                return sibling;
        }
        return nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(loadWindow(1000, 800)); }

    void cleanupTestCase() {
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    void cleanup() {
        while (depth() > 1) QVERIFY(leavePage());
    }

    void counting() {
        QCOMPARE(TextLimit::characters(QString()), 0);
        QCOMPARE(TextLimit::characters(QStringLiteral("乾为天")), 3);
        // One emoji is one character, as the store counts it.
        QCOMPARE(TextLimit::characters(QStringLiteral("求财😀")), 3);
    }

    // Each field, pasted into as a user does (Ctrl+V): `tail` is pasted after
    // limit − 1 characters.
    void pastePastTheLimit_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("showPanel");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sessionProperty");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        const int question = int(tarnel::store::kMaxQuestionChars);
        const int summary = int(tarnel::store::kMaxSummaryChars);
        const int name = int(tarnel::store::kMaxNameChars);
        QTest::newRow("六爻 卦题") << 0 << "liuyaoPage" << true << "questionField"
                                   << "question" << question << "问问问问"
                                   << "问"
                                   << "卦题最多 2000 字，多出的 3 字没有收入";
        QTest::newRow("六爻 断语") << 0 << "liuyaoPage" << true << "summaryField"
                                   << "summary" << summary << "断断"
                                   << "断"
                                   << "断语最多 20000 字，多出的 1 字没有收入";
        QTest::newRow("八字 命主") << 1 << "baziPage" << false << "nameField"
                                   << "name" << name << "名名名"
                                   << "名"
                                   << "命主姓名最多 200 字，多出的 2 字没有收入";
        QTest::newRow("八字 总结") << 1 << "baziPage" << true << "summaryField"
                                   << "summary" << summary << "总总"
                                   << "总"
                                   << "总结最多 20000 字，多出的 1 字没有收入";
        QTest::newRow("奇门 卦题") << 2 << "qimenPage" << true << "questionField"
                                   << "question" << question << "问问"
                                   << "问"
                                   << "卦题最多 2000 字，多出的 1 字没有收入";
        // An emoji at the limit is kept whole, the next one left out whole.
        QTest::newRow("奇门 断语 emoji") << 2 << "qimenPage" << true << "summaryField"
                                         << "summary" << summary << "😀😀"
                                         << "😀"
                                         << "背景与断语最多 20000 字，多出的 1 字没有收入";
    }
    void pastePastTheLimit() {
        QFETCH(int, tab);
        QFETCH(QString, page);
        QFETCH(bool, showPanel);
        QFETCH(QString, field);
        QFETCH(QString, sessionProperty);
        QFETCH(int, limit);
        QFETCH(QString, tail);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", tab);
        const QString list = QStringLiteral("page%1").arg(tab);
        QTRY_VERIFY(findItem(window_->contentItem(), list));
        QQuickItem* opened = tarnel::test::openChartPage(window_, list, page, showPanel);
        QVERIFY(opened);
        QQuickItem* edit = findItem(opened, field);
        QVERIFY(edit);
        QQuickItem* said = messageBeside(edit);
        QVERIFY(said);
        QVERIFY(!said->isVisible());

        const QString head(limit - 1, QChar(u'字'));
        QGuiApplication::clipboard()->setText(head + tail);
        edit->setProperty("text", QString());
        edit->forceActiveFocus();
        QTRY_VERIFY(edit->hasActiveFocus());
        QTest::keyClick(window_, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(edit->property("text").toString(), head + kept);
        QCOMPARE(currentSession()->property(qPrintable(sessionProperty)).toString(), head + kept);
        QTRY_VERIFY(said->isVisible());
        QCOMPARE(said->property("text").toString(), message);

        // Room again: the sentence goes.
        QTest::keyClick(window_, Qt::Key_Backspace);
        QTRY_VERIFY(!said->isVisible());
        QCOMPARE(currentSession()->property(qPrintable(sessionProperty)).toString(), head);
        edit->setProperty("text", QString());
    }
};

TARNEL_UI_TEST_MAIN(TextLimitsTest)
#include "tst_text_limits.moc"
