import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// The root window: theme, font, text scale and the page stack. Chart pages are
// pushed on the stack above the four-tab main screen.
ApplicationWindow {
    id: root
    width: 1000
    height: 700
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Tarnel排盘"

    property alias stackView: stack
    property alias navigation: mainNavigation

    Material.theme: Theme.isDarkMode ? Material.Dark : Material.Light
    Material.primary: Theme.seed
    Material.accent: Theme.primary
    font.family: "Noto Sans CJK SC"
    font.pixelSize: Theme.bodySize

    // A theme change fades over 200 ms.
    Behavior on color { ColorAnimation { duration: 200 } }

    FocusReleaser { window: root }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: MainNavigation { id: mainNavigation }
    }
}
