// The Four Pillars page laid out at the widths people use (a narrow window,
// a middle one, a wide one) in light and dark: the input screen, both pickers
// and the panel with its luck card must fit the window; no text of the chart
// table, the stars or the luck card may be cut (each fits its column).
//
// With TARNEL_SCREENSHOT_DIR set, every layout is also saved there as a PNG
// (run under a real display, e.g. xvfb-run with QT_QPA_PLATFORM=xcb, to see
// shadows and fills as users do).

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "bazi_create.h"
#include "ui_test_support.h"

using tarnel::test::describeRect;
using tarnel::test::findItem;
using tarnel::test::polishAll;
using tarnel::test::sceneRect;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

/// Every visible text below `item` whose object name starts with `prefix`.
void textsNamed(QQuickItem* item, const QString& prefix, QList<QQuickItem*>& out) {
    if (!item->isVisible()) return;
    if (item->objectName().startsWith(prefix) && item->property("paintedWidth").isValid()) out.append(item);
    for (auto* child : item->childItems()) textsNamed(child, prefix, out);
}

/// A text fits when what it paints (after any shrinking) stays in its box.
QString unfit(QQuickItem* label) {
    const qreal painted = label->property("paintedWidth").toReal();
    if (painted <= label->width() + 0.5) return {};
    return QStringLiteral("%1 “%2” paints %3 in %4")
        .arg(label->objectName(), label->property("text").toString())
        .arg(painted)
        .arg(label->width());
}

/// The text a picker wheel draws in its middle band (what the user sees as chosen).
QString bandRow(QQuickItem* wheel, QQuickItem* item = nullptr) {
    for (QQuickItem* child : (item ? item : wheel)->childItems()) {
        if (!child->isVisible()) continue;
        if (child->property("text").isValid()) {
            const qreal centre = child->mapToItem(wheel, QPointF(0, child->height() / 2)).y();
            if (std::abs(centre - wheel->height() / 2) < child->height() / 2) return child->property("text").toString();
        } else if (const QString found = bandRow(wheel, child); !found.isEmpty()) {
            return found;
        }
    }
    return {};
}

}  // namespace

class BaziScreensTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    /// Besides the stack and the cross-fade, the birthplace rows, which fold
    /// open over 300 ms, must be at rest before the page is measured.
    std::function<bool()> foldAtRest() const {
        return [this] { return tarnel::test::birthplaceAtRest(window_->contentItem()); };
    }

    void save(const QString& name) {
        const QString failure = tarnel::test::saveScreenshot(window_, name);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    QQuickItem* openPage(bool showPanel) {
        if (!tarnel::test::closeChartPage(window_, QStringLiteral("baziPage"), foldAtRest())) return nullptr;
        return tarnel::test::openChartPage(window_, QStringLiteral("page1"), QStringLiteral("baziPage"), showPanel,
                                           foldAtRest(), [](QObject* session) {
                                               auto* state = qobject_cast<BaziCreate*>(session);
                                               state->setName(QStringLiteral("欧阳修远"));
                                               state->pickMoment(2023, 3, 22, 23, 30, true);
                                               state->setIsSolar(true);
                                               state->setRegion(QStringLiteral("新疆维吾尔自治区 乌鲁木齐市 天山区"),
                                                                87.631986);
                                           });
    }

    void fitsWindow(QQuickItem* item, const char* name, int width) {
        QVERIFY2(item, name);
        const QRectF r = sceneRect(item);
        QVERIFY2(r.left() >= -0.5 && r.right() <= width + 0.5, qPrintable(QString(name) + describeRect(r)));
    }

private slots:
    void initTestCase() {
        QVERIFY(loadWindow());
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 1);
    }

    void pageFitsAndNothingIsCut_data() { tarnel::test::addLayoutRows({{420, 900}, {800, 1000}, {1280, 1000}}); }
    void pageFitsAndNothingIsCut() {
        const auto [width, height, tag] = tarnel::test::applyLayoutRow(window_, QStringLiteral("bazi"));

        QQuickItem* page = openPage(false);
        QVERIFY(page);
        auto* input = page->property("input").value<QQuickItem*>();
        QVERIFY(input);
        for (const char* name : {"nameField", "dateButton", "dice", "regionButton", "lunarButton", "startButton"}) {
            fitsWindow(findItem(input, name), name, width);
        }
        // Every control a user can act on is named for a screen reader.
        QVERIFY2(tarnel::test::unnamedControls(window_).isEmpty(),
                 qPrintable(tarnel::test::unnamedControls(window_).join('\n')));
        save(tag + "-input");

        // The two pickers.
        QMetaObject::invokeMethod(page, "openDatePicker");
        QObject* picker = page->property("dateTimePicker").value<QObject*>();
        QTRY_VERIFY(picker->property("opened").toBool());  // set once the sheet has slid in
        QVERIFY2(tarnel::test::unnamedControls(window_).isEmpty(),
                 qPrintable(tarnel::test::unnamedControls(window_).join('\n')));
        fitsWindow(picker->property("contentItem").value<QQuickItem*>()->parentItem(), "dateTimePicker", width);
        save(tag + "-datetime-lunar");
        picker->property("model").value<QObject*>()->setProperty("lunar", false);
        polishAll(window_->contentItem());
        // Switching the mode keeps the moment, and each wheel shows its chosen
        // row in the band, not the first row of its new list.
        for (const auto& [wheel, row] :
             {std::pair{"yearWheel", "2023年"}, std::pair{"monthWheel", "3月"}, std::pair{"dayWheel", "22日"},
              std::pair{"hourWheel", "23"}, std::pair{"minuteWheel", "30"}}) {
            auto* w = findItem(picker->property("contentItem").value<QQuickItem*>(), wheel);
            QVERIFY2(w, wheel);
            QTRY_VERIFY2(bandRow(w) == QString::fromUtf8(row), qPrintable(QString(wheel) + " shows " + bandRow(w)));
        }
        save(tag + "-datetime-gregorian");
        QMetaObject::invokeMethod(picker, "close");
        QTRY_VERIFY(!picker->property("visible").toBool());

        QObject* regions = input->property("regionPicker").value<QObject*>();
        QMetaObject::invokeMethod(regions, "openAt", Q_ARG(QString, QStringLiteral("650102")));
        QTRY_VERIFY(regions->property("opened").toBool());
        QVERIFY2(tarnel::test::unnamedControls(window_).isEmpty(),
                 qPrintable(tarnel::test::unnamedControls(window_).join('\n')));
        fitsWindow(regions->property("contentItem").value<QQuickItem*>()->parentItem(), "regionPicker", width);
        save(tag + "-region");
        QMetaObject::invokeMethod(regions, "close");
        QTRY_VERIFY(!regions->property("visible").toBool());

        // The panel: table, stars, luck card, summary and tags.
        page = openPage(true);
        auto* panel = page->property("panel").value<QQuickItem*>();
        QVERIFY(panel);
        panel->property("summaryField").value<QObject*>()->setProperty("text", "性格温和，宜从文");
        panel->property("tagField").value<QObject*>()->setProperty("tags", QStringList{"客户", "二〇二三"});
        polishAll(window_->contentItem());
        for (const char* name : {"chartCard", "luckCard", "saveButton"}) fitsWindow(findItem(panel, name), name, width);
        QList<QQuickItem*> texts;
        textsNamed(panel, "cell", texts);
        QCOMPARE(texts.size(), 32);
        for (auto* t : texts) QVERIFY2(unfit(t).isEmpty(), qPrintable(unfit(t)));
        // Paper-chart alignment: the four columns stand at the same x in every row.
        for (int c = 0; c < 4; ++c) {
            const qreal x = sceneRect(findItem(panel, QStringLiteral("cell0_%1").arg(c))).x();
            for (int r = 1; r < 8; ++r) {
                QCOMPARE(sceneRect(findItem(panel, QStringLiteral("cell%1_%2").arg(r).arg(c))).x(), x);
            }
        }
        auto* birthday = findItem(panel, "birthdayText");
        QVERIFY2(unfit(birthday).isEmpty(), qPrintable(unfit(birthday)));
        QVERIFY2(tarnel::test::unnamedControls(window_).isEmpty(),
                 qPrintable(tarnel::test::unnamedControls(window_).join('\n')));
        save(tag + "-panel");
        // Further down: the luck card on a year tab.
        auto* luck = panel->property("luckCard").value<QQuickItem*>();
        luck->property("tabBar").value<QObject*>()->setProperty("currentIndex", 3);
        polishAll(window_->contentItem());
        auto* scroller = findItem(page, "scroller");
        const QPointF at = luck->mapToItem(scroller->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
        const qreal maxY = std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", std::clamp(at.y() - 200, 0.0, maxY));
        polishAll(window_->contentItem());
        QList<QQuickItem*> luckTexts;
        textsNamed(luck, "luckText", luckTexts);
        QVERIFY(luckTexts.size() >= 40);
        for (auto* t : luckTexts) QVERIFY2(unfit(t).isEmpty(), qPrintable(unfit(t)));
        save(tag + "-luck");
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN_ACCESSIBLE(BaziScreensTest)

#include "tst_bazi_screens.moc"
