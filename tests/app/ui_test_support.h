#pragma once
// Shared set-up of the UI tests: a temporary data folder (TARNEL_HOME) and
// runtime folder, the app's style, locale and font, and a message handler that
// turns every QML warning into a failure.

#include <QString>

class QGuiApplication;
class QQuickItem;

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

}  // namespace tarnel::test
