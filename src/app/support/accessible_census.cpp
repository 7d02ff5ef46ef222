/*
 * Takes a count of an accessible tree: its visible nodes, the controls among them, and a line of
 * text for each control without a name. Both overloads of of() lead to walk(), which goes depth
 * first and fills one census passed down by reference. A control adds either to namedControls or
 * to unnamed, so the two together match controls.
 */
#include "accessible_census.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QWindow>

namespace tarnel::app {

namespace {

bool isControlRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid: return true;
    default: return false;
    }
}

// Catches nodes whose role is not in the list above, such as a list item that can be pressed; a
// node without an action interface offers nothing.
bool offersPress(QAccessibleInterface* node) {
    auto* actions = node->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// A role value without an enum key is shown as its number, so the line still tells which role it
// was.
QString roleName(QAccessible::Role role) {
    const QMetaEnum e = QMetaEnum::fromType<QAccessible::Role>();
    const char* key = e.valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(role);
}

QString label(QAccessibleInterface* node) {
    QString text = roleName(node->role());
    if (QObject* o = node->object()) {
        text += QStringLiteral(" %1 (%2)")
                    .arg(o->objectName().isEmpty() ? QStringLiteral("<no objectName>") : o->objectName(),
                         QString::fromLatin1(o->metaObject()->className()));
    }
    return text;
}

// The depth limit only guards against a cycle in a broken tree; the deepest
// screen of the program is about 40 levels down.
constexpr int kMaxDepth = 200;

void walk(QAccessibleInterface* node, const QString& path, AccessibleCensus& census, int depth) {
    if (!node || !node->isValid() || depth > kMaxDepth) return;
    // Returning here leaves out the whole subtree, so a visible child of an invisible node is not
    // counted either.
    if (node->state().invisible) return;
    ++census.nodes;
    // The root contributes its full label and deeper nodes only their role, giving paths like
    // "<root label> > Grouping > Button".
    const QString here = path.isEmpty() ? label(node) : path + QStringLiteral(" > ") + roleName(node->role());
    if (AccessibleCensus::isControl(node)) {
        ++census.controls;
        if (node->text(QAccessible::Name).trimmed().isEmpty())
            census.unnamed << label(node) + QStringLiteral("   at ") + here;
        else
            ++census.namedControls;
    }
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), here, census, depth + 1);
}

}  // namespace

bool AccessibleCensus::isControl(QAccessibleInterface* node) {
    return node && (isControlRole(node->role()) || offersPress(node));
}

AccessibleCensus AccessibleCensus::of(QAccessibleInterface* root) {
    AccessibleCensus census;
    census.rootFound = root && root->isValid();
    if (census.rootFound) walk(root, QString(), census, 0);
    return census;
}

AccessibleCensus AccessibleCensus::of(QWindow* window) {
    // A null window passes on a null node, which gives rootFound false and zero counts.
    return of(window ? QAccessible::queryAccessibleInterface(window) : nullptr);
}

}  // namespace tarnel::app
