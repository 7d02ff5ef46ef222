// Dark mode and contrast: the text of every kind of button reads against its
// fill at 4.5:1 or better (WCAG AA) in both themes, checked on the theme's
// tokens each kind draws with and on the buttons the screens really show;
// and a modal popup dims the window beneath it in both themes.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "qimen_create.h"
#include "theme.h"
#include "ui_test_support.h"

using tarnel::test::findItem;
using tarnel::test::objectProperty;

// Measures contrast in three places: on theme tokens looked up by name, on the colours of live
// buttons and dialog texts, and on the scrim's colour mixed into the page background. Every
// measurement rests on contrastRatio, which ratioOfKnownPairs checks against known values. The
// tests share one window and one Theme; those that depend on the theme set its override to 1 for
// light or 2 for dark before reading a colour. After each row cleanup returns to the list and the
// light theme, but popups must be closed by the test that opened them.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

// Solves the contrast formula for the luminance: against black the ratio is (L + 0.05) / 0.05, so
// multiplying by 0.05 and taking 0.05 off leaves L. White has ratio 21 and gives 1; black has
// ratio 1 and gives 0.
double luminance(const QColor& c) { return contrastRatio(c, QColor(Qt::black)) * 0.05 - 0.05; }

/// `over` laid on `under` with its own alpha.
QColor composite(const QColor& over, const QColor& under) {
    // Each channel is a weighted mean, and the result is opaque because `under` is taken to be so.
    // With alpha 0.5, a channel of 0 over 0.8 gives 0.4.
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

// A null object or a property that is missing or no colour gives an invalid QColor, which callers
// detect with isValid().
QColor colorOf(QObject* o, const char* name = "color") { return o ? o->property(name).value<QColor>() : QColor(); }

/// Every visible button below `item` that paints its own opaque fill, with
/// the colour of its text and of its fill.
struct FilledButton {
    // For failure messages only: the objectName followed by the button's text in quotes.
    QString name;
    QColor text;
    QColor fill;
};
// Walks the tree depth first and appends to `out` without clearing it. An invisible item ends the
// walk for its whole subtree, while a button that fails the test below still has its children
// visited.
void collectFilled(QQuickItem* item, QList<FilledButton>& out) {
    if (!item || !item->isVisible()) return;
    // The class is matched by name, which needs no private Qt Quick header and covers all types
    // derived from it.
    if (item->inherits("QQuickAbstractButton")) {
        auto* background = item->property("background").value<QQuickItem*>();
        auto* content = item->property("contentItem").value<QQuickItem*>();
        const QColor fill = colorOf(background);
        const QColor text = colorOf(content);
        // A translucent fill is left out because its visible colour depends on what lies beneath
        // it. Disabled buttons are left out too, as WCAG sets no contrast minimum for inactive
        // controls.
        if (fill.isValid() && fill.alpha() == 255 && text.isValid() && item->isEnabled())
            out.append({item->objectName() + " '" + item->property("text").toString() + "'", text, fill});
    }
    for (QQuickItem* child : item->childItems()) collectFilled(child, out);
}

}  // namespace

class ThemeContrastTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QQuickItem* tabPage(int index) const { return findItem(root(), QStringLiteral("page%1").arg(index)); }

    // Goes to the tab, asks its page for a new record and waits until the chart page has settled;
    // with `panel` it then switches that page to its result and waits again. Returns null when a
    // wait fails, so callers must check the result before using it.
    QQuickItem* openNew(int tab, const QString& pageName, bool panel) {
        QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, tab));
        // The tab's page may not exist until some time after the selection, so it is looked up
        // afresh on each try.
        if (!QTest::qWaitFor([&] { return tabPage(tab) != nullptr; })) return nullptr;
        QMetaObject::invokeMethod(tabPage(tab), "newRecordRequested");
        if (!tarnel::test::settleChartPage(window_, pageName)) return nullptr;
        QQuickItem* page = currentPage();
        if (panel) {
            page->setProperty("showResult", true);
            if (!tarnel::test::settleChartPage(window_, pageName)) return nullptr;
        }
        return page;
    }
    // Returns true at once when the list is already on top. Otherwise pop(null) drops everything
    // above the first page, without a transition.
    [[nodiscard]] bool backToList() {
        if (depth() <= 1) return true;
        // StackView.pop takes its arguments the JavaScript way.
        QQmlExpression pop(qmlContext(stack()), stack(), QStringLiteral("pop(null, StackView.Immediate)"));
        pop.evaluate();
        // Errors are known only after evaluate(). Depth and busy are both awaited, so the next
        // test does not act on a stack still changing.
        return !pop.hasError() && QTest::qWaitFor([&] { return depth() == 1 && !stack()->property("busy").toBool(); });
    }

private slots:
    void initTestCase() { QVERIFY(loadWindow(1000, 900)); }
    // Runs after every data row, including a failed one, so a page left open by an early return
    // does not reach the next row.
    void cleanup() {
        QVERIFY(backToList());
        Theme::instance()->setOverride(1);
    }
    void cleanupTestCase() {
        // The engine goes first so that warnings raised while the QML objects are torn down are in
        // the count as well.
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    // The ratio itself, on values whose ratio is known.
    void ratioOfKnownPairs_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The largest ratio there is: (1 + 0.05) / (0 + 0.05) = 21. The row after it swaps the
        // colours, so the function must put the lighter one on top by itself.
        QTest::newRow("black on white") << QColor("#000000") << QColor("#FFFFFF") << 21.0;
        QTest::newRow("white on black, either order") << QColor("#FFFFFF") << QColor("#000000") << 21.0;
        QTest::newRow("a colour on itself") << QColor("#673AB7") << QColor("#673AB7") << 1.0;
        // The grey usually quoted as the lightest to pass AA on white.
        QTest::newRow("#767676 on white") << QColor("#767676") << QColor("#FFFFFF") << 4.54;
        QTest::newRow("white on the old dark accent") << QColor("#FFFFFF") << QColor("#D0BCFF") << 1.70;
    }
    void ratioOfKnownPairs() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected ratios are written to two decimals, hence the tolerance of 0.01.
        QVERIFY2(std::abs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }

    // Each kind of button, by the tokens it draws with, in both themes.
    void everyButtonKindReads_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("fill");
        // Each entry is a row name, a text colour and a fill. Colours are names of Theme
        // properties, except that one starting with # is taken literally.
        const QList<std::tuple<const char*, const char*, const char*>> kinds = {
            // Material writes a filled button's text in white whatever the theme.
            {"filled (开始起卦, 保存, the drawer's 确定)", "#FFFFFF", "primaryFill"},
            {"tonal (add button, chosen segment, custom school chip)", "onPrimaryContainer", "primaryContainer"},
            {"text button on the page", "primary", "background"},
            {"text button on a card (a picker's 完成)", "primary", "card"},
            {"outlined (segment, chip, 重置) on the page", "onBackground", "background"},
            {"outlined on a card", "onBackground", "card"},
            {"red stem on a board cell", "mark", "card"},
            {"message bar's button", "inverseOnSurface", "inverseSurface"},
        };
        // The eight kinds in two themes make sixteen rows.
        for (const int theme : {1, 2}) {
            for (const auto& [name, text, fill] : kinds) {
                QTest::newRow(qPrintable(QString("%1, %2").arg(name, theme == 1 ? "light" : "dark")))
                    << theme << QByteArray(text) << QByteArray(fill);
            }
        }
    }
    void everyButtonKindReads() {
        QFETCH(int, theme);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, fill);
        // Must come before the tokens are read, since their values depend on the theme in force.
        Theme::instance()->setOverride(theme);
        const QColor t = text.startsWith('#') ? QColor(QString::fromLatin1(text))
                                              : Theme::instance()->property(text).value<QColor>();
        const QColor f = Theme::instance()->property(fill).value<QColor>();
        // A misspelt token gives an invalid colour and stops here instead of yielding a
        // meaningless ratio.
        QVERIFY(t.isValid() && f.isValid());
        const double ratio = contrastRatio(t, f);
        QVERIFY2(ratio >= 4.5, qPrintable(QString("%1 on %2: %3:1").arg(t.name(), f.name()).arg(ratio, 0, 'f', 2)));
    }

    // The filled buttons the screens show, read off the items.
    void filledButtonsOnTheScreensRead_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("screen");
        for (const int theme : {1, 2}) {
            const QString mode = theme == 1 ? "light" : "dark";
            for (const char* screen : {"filter drawer", "六爻 casting", "奇门 panel", "八字 input"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(screen, mode))) << theme << QString(screen);
        }
    }
    void filledButtonsOnTheScreensRead() {
        QFETCH(int, theme);
        QFETCH(QString, screen);
        Theme::instance()->setOverride(theme);
        QQuickItem* scope = nullptr;
        if (screen == "filter drawer") {
            QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, 0));
            QTRY_VERIFY(tabPage(0));
            QMetaObject::invokeMethod(tabPage(0), "openFilter");
            QObject* drawer = objectProperty(tabPage(0), "filterDrawer");
            QVERIFY(drawer);
            // `opened` turns true only when the enter transition has ended, unlike `visible`.
            QTRY_VERIFY(drawer->property("opened").toBool());
            // Starts one level above the content item, so that buttons placed beside the content
            // within the drawer are found too.
            scope = drawer->property("contentItem").value<QQuickItem*>()->parentItem();
        } else if (screen == "六爻 casting") {
            scope = inputOf(openNew(0, "liuyaoPage", false));
        } else if (screen == "奇门 panel") {
            scope = openNew(2, "qimenPage", true);
        } else {
            scope = inputOf(openNew(1, "baziPage", false));
        }
        // Also catches an openNew that timed out and returned null.
        QVERIFY(scope);
        QList<FilledButton> buttons;
        // The comma expression clears the list before every retry, so buttons are not gathered
        // twice. Waiting for at least one also keeps the loop below from passing on an empty list.
        QTRY_VERIFY((buttons.clear(), collectFilled(scope, buttons), !buttons.isEmpty()));
        for (const FilledButton& b : buttons) {
            const double ratio = contrastRatio(b.text, b.fill);
            QVERIFY2(
                ratio >= 4.5,
                qPrintable(
                    QString("%1: %2 on %3 is %4:1").arg(b.name, b.text.name(), b.fill.name()).arg(ratio, 0, 'f', 2)));
        }
        // cleanup only pops the page stack, so the drawer has to be closed here; waiting for
        // `visible` to turn false lets its exit transition finish.
        if (screen == "filter drawer") {
            QObject* drawer = objectProperty(tabPage(0), "filterDrawer");
            QMetaObject::invokeMethod(drawer, "close");
            QTRY_VERIFY(!drawer->property("visible").toBool());
        }
    }

    // A modal popup darkens the page beneath it, in the dark theme as in the
    // light one: the dim laid over the window is darker than the page.
    void modalsDimTheWindow_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("popup");
        for (const int theme : {1, 2}) {
            const QString mode = theme == 1 ? "light" : "dark";
            for (const char* popup : {"timePicker", "datePicker", "deleteDialog", "filterDrawer"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(popup, mode))) << theme << QString(popup);
        }
    }
    void modalsDimTheWindow() {
        QFETCH(int, theme);
        QFETCH(QString, popup);
        Theme::instance()->setOverride(theme);
        QObject* shown = nullptr;
        if (popup == "filterDrawer") {
            QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, 2));
            QTRY_VERIFY(tabPage(2));
            QMetaObject::invokeMethod(tabPage(2), "openFilter");
            shown = objectProperty(tabPage(2), "filterDrawer");
        } else {
            QQuickItem* page = openNew(2, "qimenPage", false);
            QVERIFY(page);
            // The row's popup name is also the name of the page's property that holds it.
            shown = objectProperty(page, popup.toUtf8());
            QVERIFY(shown);
            QMetaObject::invokeMethod(shown, "open");
        }
        QVERIFY(shown);
        QTRY_VERIFY(shown->property("opened").toBool());
        // The popup's dim is the visible item the overlay shows beneath it.
        QQuickItem* overlay = nullptr;
        // The overlay is an attached QML property, so it is fetched by an expression evaluated in
        // the window's context.
        QQmlExpression find(qmlContext(window_), window_, QStringLiteral("Overlay.overlay"));
        overlay = find.evaluate().value<QQuickItem*>();
        QVERIFY(overlay);
        QQuickItem* dim = nullptr;
        for (QQuickItem* child : overlay->childItems())
            if (child->isVisible() && child->objectName() == "scrim") dim = child;
        QVERIFY2(dim, "no dim under the popup");
        // The scrim may fade in, and the mix below counts only the alpha of its colour, not the
        // item's opacity; the two agree with the screen only at full opacity.
        QTRY_COMPARE(dim->opacity(), 1.0);
        const QColor page = Theme::instance()->background();
        const QColor dimmed = composite(colorOf(dim), page);
        // The limit is relative so that it also suits a dark page: a luminance of 0.8 must fall
        // below 0.6, and one of 0.01 below 0.0075, where a fixed difference would be out of reach.
        QVERIFY2(
            luminance(dimmed) < luminance(page) * 0.75,
            qPrintable(
                QString("%1 over %2 gives %3").arg(colorOf(dim).name(QColor::HexArgb), page.name(), dimmed.name())));
        // The popup is closed and gone before cleanup pops the page it may belong to.
        QMetaObject::invokeMethod(shown, "close");
        QTRY_VERIFY(!shown->property("visible").toBool());
    }

    // Qt Quick's own file dialog (the fallback where the desktop offers
    // none) reads in both themes: every text it shows stands out from the
    // dialog's surface at 4.5:1, and its labels are in Chinese.
    void theFallbackFileDialogReads_data() {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << 1;
        QTest::newRow("dark") << 2;
    }
    void theFallbackFileDialogReads() {
        QFETCH(int, theme);
        Theme::instance()->setOverride(theme);
        QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, 3));
        QTRY_VERIFY(tabPage(3));
        QObject* dialog = objectProperty(tabPage(3), "backupDialog");
        QVERIFY(dialog);
        QMetaObject::invokeMethod(tabPage(3), "exportDatabase");
        QTRY_VERIFY(dialog->property("visible").toBool());
        QQmlExpression find(qmlContext(window_), window_, QStringLiteral("Overlay.overlay"));
        auto* overlay = find.evaluate().value<QQuickItem*>();
        QVERIFY(overlay);
        // The dialog's popup: the overlay's visible child with a background.
        QQuickItem* popup = nullptr;
        // The lambda runs again on each retry, so the popup is picked up whenever it appears; full
        // opacity means that its fade has ended. The scrim shares the overlay and is passed over
        // by name.
        QTRY_VERIFY([&] {
            for (QQuickItem* child : overlay->childItems())
                if (child->isVisible() && child->objectName() != "scrim" && child->property("background").isValid())
                    popup = child;
            return popup != nullptr && popup->opacity() == 1.0;
        }());
        const QColor surface = colorOf(popup->property("background").value<QObject*>());
        // Every ratio below is taken against this one colour, which is what the eye sees only if
        // nothing shows through it.
        QVERIFY2(surface.isValid() && surface.alpha() == 255, qPrintable(surface.name(QColor::HexArgb)));
        QStringList texts;
        // A std::function, since the lambda has to call itself by name. Items that are hidden or
        // less than half opaque are skipped along with their children.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible() || item->opacity() < 0.5) return;
            if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")) {
                const QString text = item->property("text").toString();
                const QColor color = colorOf(item);
                if (!text.trimmed().isEmpty()) {
                    texts << text;
                    // A text colour may be translucent, so it is first laid on the surface; the
                    // raw colour would overstate the contrast.
                    const double ratio = contrastRatio(composite(color, surface), surface);
                    // On failure this leaves only the current call of the lambda: the failure is
                    // recorded and the walk goes on with the item's siblings.
                    QVERIFY2(ratio >= 4.5, qPrintable(QString("'%1': %2 on %3 is %4:1")
                                                          .arg(text, color.name(QColor::HexArgb), surface.name())
                                                          .arg(ratio, 0, 'f', 2)));
                }
            }
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(popup);
        // QStringList::contains compares whole entries, so a label must match exactly and a longer
        // text that merely includes the word does not count.
        QVERIFY2(texts.contains("文件名"), qPrintable(texts.join(" | ")));
        QVERIFY2(texts.contains("保存"), qPrintable(texts.join(" | ")));
        QVERIFY2(!texts.contains("File name") && !texts.contains("Filter"), qPrintable(texts.join(" | ")));
        const QString saved = tarnel::test::saveScreenshot(window_, QStringLiteral("file-dialog-%1").arg(theme));
        // An empty string means that the screenshot was saved; anything else is shown as the
        // reason.
        QVERIFY2(saved.isEmpty(), qPrintable(saved));
        // Leaves the dialog without choosing a file, then waits until it is hidden so that the
        // next row opens it afresh.
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

TARNEL_UI_TEST_MAIN(ThemeContrastTest)

#include "tst_theme_contrast.moc"
