#pragma once
// Shared set-up of the UI tests: a temporary data folder (TARNEL_HOME) and
// runtime folder, the app's style, locale and font, and a message handler that
// turns every QML warning into a failure.

#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QGuiApplication;
class QQuickItem;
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

}  // namespace tarnel::test
