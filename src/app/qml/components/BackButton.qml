import QtQuick
import QtQuick.Controls
import Tarnel

// The arrow at the left of a page's header that leaves the page: heard as
// "返回", its tool tip names the key that does the same (Esc). Every page
// that can be left shows the same one; the page says what leaving does.
ToolButton {
    objectName: "pageBack"
    focusPolicy: Qt.StrongFocus
    contentItem: MaterialIcon { codePoint: Icons.arrowBack; iconColor: Theme.onBackground }
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: KeyboardShortcuts.hint("返回", KeyboardShortcuts.back)
    Accessible.role: Accessible.Button
    Accessible.name: "返回"
    Accessible.onPressAction: clicked()
}
