#pragma once
// Shared set-up of the UI tests: a temporary data folder (TARNEL_HOME) and
// runtime folder, the app's style, locale and font, and a message handler that
// turns every QML warning into a failure. Then what the tests do with the
// window as a user does (load it, click, type, wait for a page or a panel,
// delete a record), the accessibility walk, and the layout tests' rows,
// measures and pictures; the main() of every test program is one of the
// macros at the end.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

class QAccessibleInterface;
class RecordListModel;
class QGuiApplication;
class QObject;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
class QWindow;

namespace tarnel {
struct CivilDateTime;
}

namespace tarnel::test {

/// Call before the QGuiApplication is made: points TARNEL_HOME and
/// XDG_RUNTIME_DIR at fresh temporary folders; returns the data folder.
QString prepareUiTestEnvironment();

/// Installs the warning handler; QML and JavaScript warnings are counted and
/// printed, and one seen while a test function runs fails that function.
/// QtTest puts its own handler in place when a run starts and passes nothing
/// on, so this goes on top of it: call it once the run has begun (runUiTest
/// does, and a Quick test's setup once its first engine is made).
void failOnQmlWarnings();
/// How many QML warnings were seen so far.
int qmlWarningCount();
/// Runs the test functions of `test` as QTest::qExec does, with QML warnings
/// failing them (see failOnQmlWarnings); a warning seen outside any function
/// (while the window closes at the end) fails the run.
int runUiTest(QObject& test, int argc, char** argv);

/// The first visible item below `root` (itself included) with this objectName.
QQuickItem* findItem(QQuickItem* root, const QString& name);

/// Turns the accessibility layer on, as a screen reader does; call once after
/// the QGuiApplication exists and before the windows are made (Qt Quick gives
/// its controls their roles only while it is on).
void enableAccessibility();

/// Walks the accessible tree of `window` (every visible item, recursively)
/// and lists each control a user can act on — button, tab, check box, radio
/// button, combo box, text field, spin box, slider, menu item, link, or any
/// item offering a press action — that has no accessible name. One line per
/// offender: its role, object name, type and its place in the tree. Empty when
/// every control is named. A tree that is not there is a failure too: a window
/// without an accessible node, or with fewer than `minimumNamed` named
/// controls (every screen of the program has more: the navigation alone
/// offers four), gives a line saying so, so a walk that visits nothing never
/// passes.
QStringList unnamedControls(QWindow* window, int minimumNamed = 5);
/// The same below one accessible node.
QStringList unnamedControls(QAccessibleInterface* root, int minimumNamed = 1);

/// The accessible node of a Quick item (null when there is none).
QAccessibleInterface* accessibleOf(QQuickItem* item);
/// Invokes the item's accessible press action, as a screen reader's
/// "activate" does; false when the item offers none.
bool pressAccessibly(QQuickItem* item);

// ---- the main window, driven as a user does ----------------------------------

/// Loads the app's main window into `engine` at the given size (0 × 0 keeps
/// the size the window gives itself) and waits until it is shown; null (and a
/// printed reason) when it cannot be loaded.
QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine, int width = 0, int height = 0);

/// An object-valued property (the window's stackView, a page's picker).
QObject* objectProperty(QObject* object, const char* name);

/// An item inside a popup (dialog, picker): its content and footer live under
/// the popup's own item.
QQuickItem* findInPopup(QObject* popup, const QString& name);

/// The stack the shown tab's chart pages go on (the window's `chartStack`):
/// the tab's right pane while the window shows two panes, else the window's
/// page stack. Either holds a chart page above one resting item, so depth 2
/// means a chart is open and depth 1 that none is, at every width. A test's
/// own window without panes gives its `stackView`.
QObject* chartStack(QQuickWindow* window);

/// Clicks the centre of an item in the main window once its page stack has
/// stopped moving (and then `atRest`, when given, holds: a page's own motion
/// such as a fold that must end first), after scrolling it into view in a
/// scrolled page ("scroller") and laying the window out. False when there is
/// no item or the window never settles, so the caller's check fails and the
/// test stops.
[[nodiscard]] bool clickItem(QQuickWindow* window, QQuickItem* item, const std::function<bool()>& atRest = {});

/// Waits until the window has drawn a new frame after this call: every event
/// already posted, and every binding it set off, has been handled. The wait
/// before checking that something did NOT happen (a key that must do nothing).
[[nodiscard]] bool waitForFrame(QQuickWindow* window);

/// Waits until a chart page's panel has faded in; false when it never does
/// within `timeoutMs`.
[[nodiscard]] bool waitForChartPanel(QQuickItem* page, int timeoutMs = 3000);

/// Waits until the page stack has stopped moving and, when the current page is
/// the chart page named `pageName`, its input and panel areas have finished
/// their cross-fade (the one shown fully opaque, the other gone); then, when
/// given, until `atRest` holds; then lays the window out. False when either
/// wait ran out.
[[nodiscard]] bool settleChartPage(QQuickWindow* window, const QString& pageName,
                                   const std::function<bool()>& atRest = {});

/// Closes the chart page on top of the page stack, when one is open, and
/// lets the window settle as settleChartPage does; false when it never does.
[[nodiscard]] bool closeChartPage(QQuickWindow* window, const QString& pageName,
                                  const std::function<bool()>& atRest = {});

/// Opens a chart page named `pageName` from the list page `listPageName`, as
/// its add button does (a new chart), and lets it settle; then `prepare`, when
/// given, sets the page's chart session up (its `session`); with `showPanel`,
/// on to its panel. Null when there is no such list page or the window never
/// settles.
QQuickItem* openChartPage(QQuickWindow* window, const QString& listPageName, const QString& pageName, bool showPanel,
                          const std::function<bool()>& atRest = {},
                          const std::function<void(QObject* session)>& prepare = {});

/// The Four Pillars input's birthplace rows fold in and out over 300 ms behind
/// a clip: true once no fold below `root` is moving (or there is none), so a
/// click or a measurement lands where the rows will stay.
bool birthplaceAtRest(QQuickItem* root);

/// Types `text` into the window's focused item character by character: key
/// clicks for ASCII, text-only key events (as an input method delivers them)
/// for anything else, Chinese included.
void typeText(QWindow* window, const QString& text);

/// The topmost visible delegate of the record list below `root`; null when
/// the list is missing or empty.
QQuickItem* topListItem(QQuickItem* root);

/// The user picks `file` in a file dialog and confirms, as the choice arrives
/// from the desktop: the dialog's `selectedFile` set, then `accepted` emitted.
void chooseFile(QObject* fileDialog, const QString& file);

/// A file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);

/// The base of a test class that drives the app's main window as a user does:
/// the engine and window it loads, its page stack, and the usual steps on the
/// items of the pages. A test class derives from it (with its own Q_OBJECT and
/// test slots) and may hide a step with one of its own (a click that waits on
/// something more, a longer wait for the panel).
class MainWindowTest : public QObject {
protected:
    QQmlApplicationEngine* engine_ = nullptr;
    QQuickWindow* window_ = nullptr;

    /// Loads the main window at this size (see loadMainWindow); false when it
    /// cannot be loaded.
    [[nodiscard]] bool loadWindow(int width = 0, int height = 0);

    QQuickItem* root() const;
    /// The chart stack (see chartStack): the page stack, or the right pane.
    QObject* stack() const;
    QQuickItem* currentPage() const;
    int depth() const;
    /// A chart page's result panel and input area (null while not shown).
    static QQuickItem* panelOf(QQuickItem* page);
    static QQuickItem* inputOf(QQuickItem* page);

    /// See clickItem. A test whose pages have more to wait for before a
    /// click overrides it; the steps below click through it.
    [[nodiscard]] virtual bool click(QQuickItem* item);
    /// See typeText.
    void type(const QString& text);
    /// See waitForChartPanel.
    [[nodiscard]] static bool waitForPanel(QQuickItem* page);
    /// See topListItem: the top record of the shown list.
    QQuickItem* firstListItem() const;
    /// The list page of tab `tab` ("page2").
    QQuickItem* listPageOf(int tab) const;
    /// The right pane of tab `tab` ("chartPane2"), and the chart page in it
    /// (null while the pane rests).
    QQuickItem* paneOf(int tab) const;
    QQuickItem* paneChartOf(int tab) const;
    /// Row `index` of tab `tab`'s list as drawn; null when it is not.
    QQuickItem* listRowOf(int tab, int index) const;
    /// The chart session of the current page (its `session`); null when the
    /// current page is not a chart page of that kind.
    template <typename Session>
    Session* session() const {
        return qobject_cast<Session*>(currentSession());
    }
    QObject* currentSession() const;
    /// Leaves the current chart page as its back arrow does; with work typed,
    /// by "确定" in the dialog that asks "放弃未保存的修改？". False when the
    /// page does not close.
    [[nodiscard]] bool leavePage();

    /// Deletes the record open on the current chart page as a user does:
    /// "删除" then "取消" keeps the page and the record (the list still holds
    /// `countBefore`); "删除" then "确定" goes back to the list, which then
    /// holds one record fewer. `checkDialog`, when given, checks the dialog
    /// the first time it is open. False, with the failed check reported, when
    /// a step fails.
    [[nodiscard]] bool deleteOpenRecord(const RecordListModel* list, int countBefore,
                                        const std::function<void(QObject* dialog)>& checkDialog = {});

    /// Sets the moment of the chart page on top as a user does, through the
    /// pickers its input opens: on a six-line or Qimen page the date picker
    /// (the month shown, the day's cell, "确定"), then the time picker (the hour
    /// and minute wheels, "确定"); on a Four Pillars page the date-time sheet's
    /// Gregorian wheels (switched from "阴历" first when it shows that) and
    /// "完成". Seconds are not picked. False, with the failed step reported,
    /// when a picker does not open or close or has no row for the moment.
    [[nodiscard]] bool pickMoment(const tarnel::CivilDateTime& moment);
};

// ---- layouts and pictures ----------------------------------------------------

/// An item's box in window coordinates.
QRectF sceneRect(QQuickItem* item);
/// The box a text really paints (its painted size, from its top left corner).
QRectF paintedRect(QQuickItem* label);
/// "(x,y w×h)", for failure messages.
QString describeRect(const QRectF& rect);
/// Whether a user acts on this item: a control (button, field, combo box, tab
/// …) or a text input.
bool isControl(const QQuickItem* item);
/// The part of `item` its clipping and scrolling ancestors let through, in
/// window coordinates: a row scrolled away in a list or a page is reached by
/// scrolling and counts only by what is shown of it.
QRectF shownRect(QQuickItem* item);
/// Every shown control and scrolling area below `item` (an invisible or
/// faded-out subtree is skipped), with the part of it that is shown: a
/// scrolling area itself must fit the window, or what it holds is lost.
void collectControls(QQuickItem* item, QList<std::pair<QQuickItem*, QRectF>>& out);
/// Lays out everything below `item` now (positioners and layouts do it before
/// the next frame otherwise), so the geometry read next is final.
void polishAll(QQuickItem* item);

/// The rows of a layout test, added from its _data function: every window
/// size in the light theme, then every size in the dark one, named "420 light"
/// and so on (columns width, height and theme: 1 light, 2 dark).
void addLayoutRows(std::initializer_list<std::pair<int, int>> sizes);

/// A row of a layout test, applied to the window.
struct LayoutRow {
    int width = 0;
    int height = 0;
    QString tag;  ///< "<prefix>-<width>-light" or "-dark": the name of the row's pictures
};
/// From a layout test: fetches the current row (see addLayoutRows), puts the
/// theme in its mode and resizes the window to its size.
LayoutRow applyLayoutRow(QQuickWindow* window, const QString& prefix);

/// The folder TARNEL_SCREENSHOT_DIR names (made when missing), where the
/// layout tests save what they lay out; empty when it is not set.
QString screenshotDir();
/// Waits until the window's background has finished its fade to the theme's
/// colour (a theme change fades it over 200 ms): the colour it shows is the
/// one its fade is heading for. False when it is not there within `timeoutMs`.
[[nodiscard]] bool waitForThemeFade(QQuickWindow* window, int timeoutMs = 3000);
/// Grabs the window into screenshotDir()/`name`.png once its theme fade has
/// ended; nothing is done when no folder is set. Empty on success, else why it
/// failed.
[[nodiscard]] QString saveScreenshot(QQuickWindow* window, const QString& name);

}  // namespace tarnel::test

/// The main() of a UI test program: the test environment, QML warnings as
/// failures, the application set up as the program sets itself up; with
/// `accessible` true, the accessibility layer on as a screen reader turns it on.
#define TARNEL_UI_TEST_MAIN_WITH(TestClass, accessible)      \
    int main(int argc, char** argv) {                        \
        tarnel::test::prepareUiTestEnvironment();            \
        QGuiApplication app(argc, argv);                     \
        tarnel::app::setUpApplication(app);                  \
        if (accessible) tarnel::test::enableAccessibility(); \
        TestClass test;                                      \
        return tarnel::test::runUiTest(test, argc, argv);    \
    }
#define TARNEL_UI_TEST_MAIN(TestClass) TARNEL_UI_TEST_MAIN_WITH(TestClass, false)
/// The same with the accessibility layer on (before any window is made).
#define TARNEL_UI_TEST_MAIN_ACCESSIBLE(TestClass) TARNEL_UI_TEST_MAIN_WITH(TestClass, true)

/// The main() of a test program below the window (view models, holders, the
/// program's own parts): the test environment and an application only, with
/// neither the program's set-up nor the QML warning handler.
#define TARNEL_VIEWMODEL_TEST_MAIN(TestClass)     \
    int main(int argc, char** argv) {             \
        tarnel::test::prepareUiTestEnvironment(); \
        QGuiApplication app(argc, argv);          \
        TestClass test;                           \
        return QTest::qExec(&test, argc, argv);   \
    }
