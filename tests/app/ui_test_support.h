#pragma once
// Shared set-up of the UI tests: a temporary data folder (TARNEL_HOME) and
// runtime folder, the app's style, locale and font, and a message handler that
// turns every QML warning into a failure.

#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QGuiApplication;
class QObject;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
class QWindow;

namespace tarnel::test {

/// Call before the QGuiApplication is made: points TARNEL_HOME and
/// XDG_RUNTIME_DIR at fresh temporary folders; returns the data folder.
QString prepareUiTestEnvironment();

/// Installs the warning handler; QML and JavaScript warnings are counted and printed.
void failOnQmlWarnings();
/// How many QML warnings were seen so far.
int qmlWarningCount();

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
/// every control is named.
QStringList unnamedControls(QWindow* window);
/// The same below one accessible node.
QStringList unnamedControls(QAccessibleInterface* root);

/// The accessible node of a Quick item (null when there is none).
QAccessibleInterface* accessibleOf(QQuickItem* item);
/// Invokes the item's accessible press action, as a screen reader's
/// "activate" does; false when the item offers none.
bool pressAccessibly(QQuickItem* item);

// ---- the main window, driven as a user does ----------------------------------

/// Loads the app's main window into `engine` at the given size and waits until
/// it is shown; null (and a printed reason) when it cannot be loaded.
QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine, int width, int height);

/// An object-valued property (the window's stackView, a page's picker).
QObject* objectProperty(QObject* object, const char* name);

/// An item inside a popup (dialog, picker): its content and footer live under
/// the popup's own item.
QQuickItem* findInPopup(QObject* popup, const QString& name);

/// Clicks the centre of an item in the main window once its page stack has
/// stopped moving, after scrolling it into view in a scrolled page ("scroller")
/// and laying the window out. False when there is no item or the window never
/// settles, so the caller's check fails and the test stops.
[[nodiscard]] bool clickItem(QQuickWindow* window, QQuickItem* item);

/// Waits until a chart page's panel has faded in; false when it never does.
[[nodiscard]] bool waitForChartPanel(QQuickItem* page);

/// The topmost visible delegate of the record list below `root`; null when
/// the list is missing or empty.
QQuickItem* topListItem(QQuickItem* root);

}  // namespace tarnel::test

/// The main() of a UI test program: the test environment, QML warnings as
/// failures, the application set up as the program sets itself up.
#define TARNEL_UI_TEST_MAIN(TestClass)                  \
    int main(int argc, char** argv) {                   \
        tarnel::test::prepareUiTestEnvironment();       \
        tarnel::test::failOnQmlWarnings();              \
        QGuiApplication app(argc, argv);                \
        tarnel::app::setUpApplication(app);             \
        TestClass test;                                 \
        return QTest::qExec(&test, argc, argv);         \
    }
