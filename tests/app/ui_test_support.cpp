#include "ui_test_support.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "../support/temp_dir.h"
#include "accessible_census.h"
#include "core/common/civil_time.h"
#include "record_list_model.h"
#include "theme.h"

namespace tarnel::test {

namespace {
std::atomic<int> warnings{0};
QtMessageHandler previous = nullptr;

bool isQmlWarning(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtWarningMsg && type != QtCriticalMsg) return false;
    const QString category = ctx.category ? QString::fromLatin1(ctx.category) : QString();
    return category.startsWith("qt.qml") || category == "qml" || category == "js" || msg.contains(".qml:") ||
           msg.contains("qrc:/");
}

void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    const bool qml = isQmlWarning(type, ctx, msg);
    if (qml) {
        ++warnings;
        std::fprintf(stderr, "QML WARNING (fails the test): %s\n", qPrintable(msg));
    }
    if (previous) previous(type, ctx, msg);
    // The function under way fails where the warning came; outside one (the
    // window torn down after the last) the run's exit code says it.
    if (qml && QTest::currentTestFunction() != nullptr)
        QTest::qFail(qPrintable(QStringLiteral("QML warning: ") + msg), __FILE__, __LINE__);
}
}  // namespace

QString prepareUiTestEnvironment() {
    // Kept for the whole run and removed with everything in them at exit.
    static const tarnel::tests::TempDir home("tarnel-ui-home");
    static const tarnel::tests::TempDir runtime("tarnel-ui-runtime");
    const QString homePath = QString::fromStdString(home.str());
    const QString runtimePath = QString::fromStdString(runtime.str());
    // Qt refuses a runtime folder that others may read.
    QFile::setPermissions(runtimePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("TARNEL_HOME", homePath.toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtimePath.toUtf8());
    return homePath;
}

void failOnQmlWarnings() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    previous = qInstallMessageHandler(handler);
}

int qmlWarningCount() { return warnings.load(); }

int runUiTest(QObject& test, int argc, char** argv) {
    QTest::qInit(&test, argc, argv);
    failOnQmlWarnings();
    int result = QTest::qRun();
    QTest::qCleanup();
    if (warnings.load() > 0) {
        std::fprintf(stderr, "%d QML warning(s) seen: failing.\n", warnings.load());
        result = std::max(result, 1);
    }
    return result;
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name && root->isVisible()) return root;
    for (auto* child : root->childItems()) {
        if (auto* found = findItem(child, name)) return found;
    }
    return nullptr;
}

void enableAccessibility() { QAccessible::setActive(true); }

namespace {

QStringList unnamedOrMissing(const tarnel::app::AccessibleCensus& census, int minimumNamed) {
    if (!census.rootFound)
        return {QStringLiteral("no accessible node for the window: the accessibility tree is empty")};
    QStringList out = census.unnamed;
    if (census.namedControls < minimumNamed)
        out << QStringLiteral("only %1 named controls among %2 visible nodes, at least %3 expected")
                   .arg(census.namedControls)
                   .arg(census.nodes)
                   .arg(minimumNamed);
    return out;
}

}  // namespace

QStringList unnamedControls(QAccessibleInterface* root, int minimumNamed) {
    return unnamedOrMissing(tarnel::app::AccessibleCensus::of(root), minimumNamed);
}

QStringList unnamedControls(QWindow* window, int minimumNamed) {
    return unnamedOrMissing(tarnel::app::AccessibleCensus::of(window), minimumNamed);
}

QAccessibleInterface* accessibleOf(QQuickItem* item) {
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

bool pressAccessibly(QQuickItem* item) {
    auto* node = accessibleOf(item);
    auto* actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine, int width, int height) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Tarnel/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "the main window could not be loaded\n");
        return nullptr;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return nullptr;
    if (width > 0 && height > 0) window->resize(width, height);
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

QObject* objectProperty(QObject* object, const char* name) { return object->property(name).value<QObject*>(); }

QQuickItem* findInPopup(QObject* popup, const QString& name) {
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    return content ? findItem(content->parentItem(), name) : nullptr;
}

QObject* chartStack(QQuickWindow* window) {
    // A test's own window (a page in a bare stack) has only its stackView.
    QObject* stack = objectProperty(window, "chartStack");
    return stack ? stack : objectProperty(window, "stackView");
}

bool clickItem(QQuickWindow* window, QQuickItem* item, const std::function<bool()>& atRest) {
    if (!item) return false;
    for (QObject* stack : {objectProperty(window, "stackView"), chartStack(window)}) {
        if (stack && !QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); })) return false;
    }
    if (atRest && !QTest::qWaitFor(atRest)) return false;
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (p->objectName() == "scroller") {
            const QPointF inContent = item->mapToItem(p->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
            const qreal maxY = std::max(0.0, p->property("contentHeight").toReal() - p->height());
            p->setProperty("contentY", std::clamp(inContent.y() - 40, 0.0, maxY));
            break;
        }
    }
    if (!QTest::qWaitForWindowExposed(window)) return false;
    // Positioners and layouts place their children before the next frame;
    // place them now so the centre below is where the item will be drawn.
    QList<QQuickItem*> chain;
    for (QQuickItem* p = item; p; p = p->parentItem()) chain.prepend(p);
    for (QQuickItem* p : chain) p->ensurePolished();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

bool waitForChartPanel(QQuickItem* page, int timeoutMs) {
    return QTest::qWaitFor(
        [page] {
            auto* panel = page->property("panel").value<QQuickItem*>();
            auto* loader = findItem(page, "panelLoader");
            return panel && panel->isVisible() && loader && loader->opacity() == 1.0;
        },
        timeoutMs);
}

bool settleChartPage(QQuickWindow* window, const QString& pageName, const std::function<bool()>& atRest) {
    const bool done = QTest::qWaitFor([window, &pageName] {
        // Read each time: the chart stack changes as the pane takes a chart.
        QObject* stack = chartStack(window);
        if (stack->property("busy").toBool()) return false;
        auto* page = stack->property("currentItem").value<QQuickItem*>();
        if (!page || page->objectName() != pageName) return true;
        const bool result = page->property("showResult").toBool();
        for (const auto& [name, shown] : {std::pair{"inputLoader", !result}, std::pair{"panelLoader", result}}) {
            QQuickItem* loader = findItem(page, name);  // null once hidden
            if (shown && (!loader || loader->opacity() != 1.0)) return false;
            if (!shown && loader) return false;
        }
        return true;
    });
    const bool rested = !atRest || QTest::qWaitFor(atRest);
    polishAll(window->contentItem());
    return done && rested;
}

bool waitForFrame(QQuickWindow* window) {
    int frames = 0;
    const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    // Two frames: the first may have been under way when the events came.
    const bool drawn = QTest::qWaitFor([&frames, window] {
        window->update();
        return frames >= 2;
    });
    QObject::disconnect(counting);
    return drawn;
}

bool closeChartPage(QQuickWindow* window, const QString& pageName, const std::function<bool()>& atRest) {
    QObject* stack = chartStack(window);
    if (stack->property("depth").toInt() <= 1) return true;
    auto* page = stack->property("currentItem").value<QObject*>();
    QObject* session = objectProperty(page, "session");
    const bool unsaved = session && session->property("unsaved").toBool();
    QMetaObject::invokeMethod(page, "close");
    if (unsaved) {
        // Work typed on the page: it asks first, and the user drops the work.
        QObject* dialog = objectProperty(page, "discardDialog");
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); })) return false;
        if (!clickItem(window, findInPopup(dialog, "confirmButton"))) return false;
    }
    return settleChartPage(window, pageName, atRest);
}

QQuickItem* openChartPage(QQuickWindow* window, const QString& listPageName, const QString& pageName, bool showPanel,
                          const std::function<bool()>& atRest, const std::function<void(QObject* session)>& prepare) {
    auto* listPage = findItem(window->contentItem(), listPageName);
    if (!listPage) return nullptr;
    QMetaObject::invokeMethod(listPage, "openChart", Q_ARG(QVariant, QVariant()));
    if (!settleChartPage(window, pageName, atRest)) return nullptr;
    auto* page = chartStack(window)->property("currentItem").value<QQuickItem*>();
    if (prepare) {
        prepare(objectProperty(page, "session"));
        // What the new values set moving (a fold, a fade) starts with the next
        // frames; once they are drawn it runs, and the settling waits for it.
        const bool drawn = waitForFrame(window);
        if (!drawn || !settleChartPage(window, pageName, atRest)) return nullptr;
    }
    if (showPanel) {
        page->setProperty("showResult", true);
        if (!settleChartPage(window, pageName, atRest)) return nullptr;
    }
    return page;
}

bool birthplaceAtRest(QQuickItem* root) {
    // Every fold in the item tree, hidden ones too: a fold that has just begun
    // to open is not at rest though it shows nothing yet.
    std::function<bool(QQuickItem*)> settled = [&settled](QQuickItem* item) {
        if (item->objectName() == QLatin1String("birthplace") && !item->property("settled").toBool()) return false;
        const auto children = item->childItems();
        return std::all_of(children.begin(), children.end(), settled);
    };
    return !root || settled(root);
}

void typeText(QWindow* window, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(window, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

QQuickItem* topListItem(QQuickItem* root) {
    auto* list = findItem(root, "recordList");
    if (!list) return nullptr;
    auto* content = list->property("contentItem").value<QQuickItem*>();
    QQuickItem* top = nullptr;
    for (auto* child : content->childItems()) {
        if (child->isVisible() && child->height() > 0 && (!top || child->y() < top->y())) top = child;
    }
    return top;
}

void chooseFile(QObject* fileDialog, const QString& file) {
    fileDialog->setProperty("selectedFile", QUrl::fromLocalFile(file));
    QMetaObject::invokeMethod(fileDialog, "accepted");
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool MainWindowTest::loadWindow(int width, int height) {
    engine_ = new QQmlApplicationEngine(this);
    window_ = loadMainWindow(*engine_, width, height);
    return window_ != nullptr;
}

QQuickItem* MainWindowTest::root() const { return window_->contentItem(); }
QObject* MainWindowTest::stack() const { return chartStack(window_); }
QQuickItem* MainWindowTest::currentPage() const { return stack()->property("currentItem").value<QQuickItem*>(); }
int MainWindowTest::depth() const { return stack()->property("depth").toInt(); }
QQuickItem* MainWindowTest::panelOf(QQuickItem* page) { return page->property("panel").value<QQuickItem*>(); }
QQuickItem* MainWindowTest::inputOf(QQuickItem* page) { return page->property("input").value<QQuickItem*>(); }
bool MainWindowTest::click(QQuickItem* item) { return clickItem(window_, item); }
void MainWindowTest::type(const QString& text) { typeText(window_, text); }
bool MainWindowTest::waitForPanel(QQuickItem* page) { return waitForChartPanel(page); }
QQuickItem* MainWindowTest::firstListItem() const { return topListItem(root()); }

QQuickItem* MainWindowTest::listPageOf(int tab) const { return findItem(root(), QStringLiteral("page%1").arg(tab)); }

QQuickItem* MainWindowTest::paneOf(int tab) const {
    return findItem(root(), QStringLiteral("chartPane%1").arg(tab));
}

QQuickItem* MainWindowTest::paneChartOf(int tab) const {
    QQuickItem* pane = paneOf(tab);
    return pane ? pane->property("page").value<QQuickItem*>() : nullptr;
}

QQuickItem* MainWindowTest::listRowOf(int tab, int index) const {
    QObject* view = objectProperty(listPageOf(tab), "listView");
    QQuickItem* row = nullptr;
    if (view) QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
    return row;
}

QObject* MainWindowTest::currentSession() const {
    QQuickItem* page = currentPage();
    return page ? objectProperty(page, "session") : nullptr;
}

bool MainWindowTest::leavePage() {
    [&] {
        QQuickItem* page = currentPage();
        QObject* chart = objectProperty(page, "session");
        QVERIFY2(chart, "the current page has no chart session");
        const bool unsaved = chart->property("unsaved").toBool();
        QVERIFY2(click(findItem(page, "pageBack")), "cannot click pageBack");
        if (unsaved) {
            QObject* dialog = objectProperty(page, "discardDialog");
            QTRY_VERIFY(dialog->property("opened").toBool());
            QVERIFY2(click(findInPopup(dialog, "confirmButton")), "cannot click confirmButton");
        }
        QTRY_COMPARE(depth(), 1);
    }();
    return !QTest::currentTestFailed();
}

bool MainWindowTest::deleteOpenRecord(const RecordListModel* list, int countBefore,
                                      const std::function<void(QObject* dialog)>& checkDialog) {
    [&] {
        QQuickItem* page = currentPage();
        QObject* dialog = objectProperty(page, "deleteDialog");
        QVERIFY2(click(findItem(page, "deleteButton")), "cannot click deleteButton");
        QTRY_VERIFY(dialog->property("opened").toBool());
        if (checkDialog) {
            checkDialog(dialog);
            if (QTest::currentTestFailed()) return;
        }
        QVERIFY2(click(findInPopup(dialog, "cancelButton")), "cannot click cancelButton");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(depth(), 2);
        QCOMPARE(list->count(), countBefore);
        QVERIFY2(click(findItem(page, "deleteButton")), "cannot click deleteButton");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY2(click(findInPopup(dialog, "confirmButton")), "cannot click confirmButton");
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->count(), countBefore - 1);
    }();
    return !QTest::currentTestFailed();
}

bool MainWindowTest::pickMoment(const CivilDateTime& moment) {
    [&] {
        QQuickItem* page = currentPage();
        QQuickItem* input = page ? inputOf(page) : nullptr;
        QVERIFY2(input, "the current page shows no chart input");
        QVERIFY2(click(findItem(input, "dateButton")), "cannot click dateButton");

        if (QObject* sheet = objectProperty(page, "dateTimePicker")) {
            // One sheet of five wheels; each wheel is turned to the row that
            // reads the moment's part, as a flick would leave it.
            QTRY_VERIFY(sheet->property("opened").toBool());
            QObject* wheels = objectProperty(sheet, "model");
            QVERIFY2(wheels, "the date-time picker has no model");
            if (wheels->property("lunar").toBool()) {
                QVERIFY2(click(findItem(findInPopup(sheet, "modeSwitch"), "segment0")), "cannot click 公历");
                QTRY_VERIFY(!wheels->property("lunar").toBool());
            }
            const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
            const std::pair<const char*, QString> turns[] = {
                {"yearWheel", QStringLiteral("%1年").arg(moment.year)},
                {"monthWheel", QStringLiteral("%1月").arg(moment.month)},
                {"dayWheel", QStringLiteral("%1日").arg(moment.day)},
                {"hourWheel", twoDigits(moment.hour)},
                {"minuteWheel", twoDigits(moment.minute)},
            };
            for (const auto& [name, label] : turns) {
                QQuickItem* wheel = findInPopup(sheet, name);
                QVERIFY2(wheel, name);
                const int row = wheel->property("model").toStringList().indexOf(label);
                QVERIFY2(row >= 0, qPrintable(QStringLiteral("%1 has no row %2").arg(name, label)));
                wheel->setProperty("currentIndex", row);
            }
            QVERIFY2(click(findInPopup(sheet, "doneButton")), "cannot click doneButton");
            QTRY_VERIFY(!sheet->property("visible").toBool());
            return;
        }

        QObject* datePicker = objectProperty(page, "datePicker");
        QVERIFY2(datePicker, "the page has neither a date-time picker nor a date picker");
        QTRY_VERIFY(datePicker->property("opened").toBool());
        QMetaObject::invokeMethod(datePicker, "showMonth", Q_ARG(QVariant, moment.year), Q_ARG(QVariant, moment.month));
        QTRY_COMPARE(datePicker->property("shownMonth").toInt(), moment.month);
        QTRY_COMPARE(datePicker->property("shownYear").toInt(), moment.year);
        const QString dayCell = QStringLiteral("day%1").arg(moment.day);
        QTRY_VERIFY2(findInPopup(datePicker, dayCell), qPrintable(dayCell));
        QVERIFY2(click(findInPopup(datePicker, dayCell)), qPrintable("cannot click " + dayCell));
        QVERIFY2(click(findInPopup(datePicker, "confirmButton")), "cannot click the date's confirmButton");
        QTRY_VERIFY(!datePicker->property("visible").toBool());

        QVERIFY2(click(findItem(input, "timeButton")), "cannot click timeButton");
        QObject* timePicker = objectProperty(page, "timePicker");
        QVERIFY2(timePicker, "the page has no time picker");
        QTRY_VERIFY(timePicker->property("opened").toBool());
        // The two wheels, turned as a flick would leave them.
        timePicker->setProperty("hour", moment.hour);
        timePicker->setProperty("minute", moment.minute);
        QVERIFY2(click(findInPopup(timePicker, "confirmButton")), "cannot click the time's confirmButton");
        QTRY_VERIFY(!timePicker->property("visible").toBool());
    }();
    return !QTest::currentTestFailed();
}

QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

QRectF paintedRect(QQuickItem* label) {
    const qreal w = label->property("paintedWidth").toReal();
    const qreal h = label->property("paintedHeight").toReal();
    return label->mapRectToScene(QRectF(0, 0, w, h));
}

QString describeRect(const QRectF& r) {
    return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool isControl(const QQuickItem* item) {
    return item->inherits("QQuickControl") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

QRectF shownRect(QQuickItem* item) {
    QRectF rect = sceneRect(item);
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip() || p->inherits("QQuickFlickable")) rect = rect.intersected(sceneRect(p));
    }
    return rect;
}

void collectControls(QQuickItem* item, QList<std::pair<QQuickItem*, QRectF>>& out) {
    if (!item->isVisible() || item->opacity() < 0.01) return;
    if ((isControl(item) || item->inherits("QQuickFlickable")) && item->width() > 0 && item->height() > 0) {
        const QRectF shown = shownRect(item);
        if (!shown.isEmpty()) out.append({item, shown});
    }
    for (QQuickItem* child : item->childItems()) collectControls(child, out);
}

void polishAll(QQuickItem* item) {
    item->ensurePolished();
    for (QQuickItem* child : item->childItems()) polishAll(child);
}

void addLayoutRows(std::initializer_list<std::pair<int, int>> sizes) {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("theme");  // 1 light, 2 dark
    for (const int theme : {1, 2}) {
        const char* t = theme == 1 ? "light" : "dark";
        for (const auto& [width, height] : sizes) QTest::addRow("%d %s", width, t) << width << height << theme;
    }
}

LayoutRow applyLayoutRow(QQuickWindow* window, const QString& prefix) {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, theme);
    Theme::instance()->setOverride(theme);
    window->resize(width, height);
    // The platform answers a resize by an event: until it is handled the
    // window's items keep the old size, and the layout chosen by width (one
    // pane or two, where a chart opens) is the old one.
    QQuickItem* content = window->contentItem();
    if (!QTest::qWaitFor([&] { return content->width() == width && content->height() == height; }))
        QTest::qFail(qPrintable(QStringLiteral("the window never took the size %1×%2").arg(width).arg(height)),
                     __FILE__, __LINE__);
    polishAll(content);
    return {width, height, QStringLiteral("%1-%2-%3").arg(prefix).arg(width).arg(theme == 1 ? "light" : "dark")};
}

QString screenshotDir() {
    static const QString dir = [] {
        const QString d = qEnvironmentVariable("TARNEL_SCREENSHOT_DIR");
        if (!d.isEmpty()) QDir().mkpath(d);
        return d;
    }();
    return dir;
}

bool waitForThemeFade(QQuickWindow* window, int timeoutMs) {
    // The colour follows the theme through a Behavior declared on the window,
    // which knows the value its animation is heading for.
    QObject* fade = nullptr;
    for (QObject* child : window->children()) {
        if (child->inherits("QQuickBehavior")) fade = child;
    }
    if (!fade) return true;
    return QTest::qWaitFor(
        [&] {
            const QVariant target = fade->property("targetValue");
            return !target.isValid() || target.value<QColor>() == window->color();
        },
        timeoutMs);
}

QString saveScreenshot(QQuickWindow* window, const QString& name) {
    const QString dir = screenshotDir();
    if (dir.isEmpty()) return {};
    if (!waitForThemeFade(window)) return QStringLiteral("the window's colour never finished its fade for ") + name;
    const QImage image = window->grabWindow();
    if (image.isNull()) return QStringLiteral("the window could not be grabbed for ") + name;
    const QString path = dir + "/" + name + ".png";
    return image.save(path) ? QString() : QStringLiteral("cannot write ") + path;
}

}  // namespace tarnel::test
