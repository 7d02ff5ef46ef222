#pragma once
// What an assistive technology finds in a window's accessible tree: whether
// there is a tree at all, how many controls it offers and which of them have
// no name. The UI tests check every screen with it, and `tarnel
// --accessibility-check` reports it for the program's own window, so a start-up
// that loses Qt Quick's accessibility support (the window's node missing, or a
// node with no children) shows as a failure rather than as a quiet, empty tree.

#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QWindow;

namespace tarnel::app {

struct AccessibleCensus {
    bool rootFound = false;  ///< the window (or the node walked) has an accessible node
    int nodes = 0;  ///< visible nodes visited, the root included
    int controls = 0;  ///< of them, controls a user can act on (see isControl)
    int namedControls = 0;  ///< controls with a non-blank accessible name
    /// One line per control without a name: its role, object name, type and
    /// its place in the tree.
    QStringList unnamed;

    /// Walks every visible node below `root` (itself included).
    static AccessibleCensus of(QAccessibleInterface* root);
    /// The same from a window's own accessible node.
    static AccessibleCensus of(QWindow* window);

    /// A control is what a user acts on: a button, tab, check box, radio
    /// button, combo box, text field, spin box, slider, dial, menu item, link,
    /// or any node offering a press action.
    static bool isControl(QAccessibleInterface* node);
};

}  // namespace tarnel::app
