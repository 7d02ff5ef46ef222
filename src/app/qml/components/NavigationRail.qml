import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// A navigation rail headed by the app icon: compact (each label under its
// icon, on one line: 72 wide, wider while zoomed text needs it) or extended
// (220 wide, icon and label side by side).
Pane {
    id: rail
    property bool extended: false
    property int currentIndex: 0
    property var destinations: []
    signal selected(int index)

    padding: 0
    // Compact: as wide as the widest destination's label, 72 at least, so a
    // zoomed "奇门遁甲" stays one line instead of breaking up.
    implicitWidth: extended ? 220 : Math.max(72, column.implicitWidth)
    Material.elevation: 0
    Material.background: Theme.background

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 4

        Image {
            objectName: "railAppIcon"
            source: "qrc:/assets/app-icon.png"
            sourceSize: Qt.size(48, 48)
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.alignment: rail.extended ? Qt.AlignLeft : Qt.AlignHCenter
            Layout.leftMargin: rail.extended ? 20 : 0
            Layout.bottomMargin: 16
        }

        Repeater {
            model: rail.destinations
            // A tab button: screen readers read each destination as a page tab.
            delegate: TabButton {
                id: item
                required property int index
                required property var modelData
                readonly property bool isCurrent: index === rail.currentIndex
                objectName: "railItem" + index
                Layout.fillWidth: true
                Layout.leftMargin: rail.extended ? 12 : 4
                Layout.rightMargin: rail.extended ? 12 : 4
                // Compact: the label under the icon, as tall as the two need.
                implicitHeight: rail.extended ? 52 : Math.max(56, content.implicitHeight + 12)
                padding: 0
                // The rail's current index marks the destination, not a checked state.
                checkable: false
                onClicked: rail.selected(index)
                // A destination is a tab of the main screen: named by its label.
                Accessible.name: modelData.label
                Accessible.selected: isCurrent
                Accessible.onPressAction: clicked()
                // The tab's name and its Ctrl+number.
                ToolTip.visible: hovered
                ToolTip.text: KeyboardShortcuts.hint(modelData.label, KeyboardShortcuts.tabs[index] ?? "")
                ToolTip.delay: 600

                background: Rectangle {
                    radius: rail.extended ? 26 : 16
                    color: item.isCurrent ? Qt.alpha(Material.accent, 0.18)
                                          : (item.hovered ? Qt.alpha(Material.foreground, 0.06) : "transparent")
                }

                // Extended: icon and label in a row; compact: the label under
                // the icon, on one line (the rail widens for it).
                contentItem: GridLayout {
                    id: content
                    columns: rail.extended ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 2
                    MaterialIcon {
                        objectName: "railIcon"
                        Layout.leftMargin: rail.extended ? 16 : 0
                        Layout.alignment: rail.extended ? Qt.AlignVCenter : (Qt.AlignHCenter | Qt.AlignBottom)
                        codePoint: item.isCurrent ? item.modelData.selectedIcon : item.modelData.icon
                        outlined: !item.isCurrent && item.modelData.outlineByStroke
                        iconColor: item.isCurrent ? Material.accent : Material.foreground
                    }
                    Label {
                        objectName: "railLabel"
                        text: item.modelData.label
                        font.bold: item.isCurrent
                        font.pixelSize: rail.extended ? Theme.bodySize : Theme.captionSize
                        color: item.isCurrent ? Material.accent : Material.foreground
                        horizontalAlignment: rail.extended ? Text.AlignLeft : Text.AlignHCenter
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Layout.alignment: rail.extended ? Qt.AlignVCenter : (Qt.AlignHCenter | Qt.AlignTop)
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
