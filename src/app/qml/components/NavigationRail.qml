import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// A navigation rail headed by the app icon: compact (icons only, 72 wide) or
// extended (icons with labels, 220 wide).
Pane {
    id: rail
    property bool extended: false
    property int currentIndex: 0
    property var destinations: []
    signal selected(int index)

    padding: 0
    implicitWidth: extended ? 220 : 72
    Material.elevation: 0
    Material.background: Theme.background

    ColumnLayout {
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
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                implicitHeight: 52
                padding: 0
                // The rail's current index marks the destination, not a checked state.
                checkable: false
                onClicked: rail.selected(index)
                // A destination is a tab of the main screen: named by its label
                // also when the compact rail shows only the icon.
                Accessible.name: modelData.label
                Accessible.selected: isCurrent
                Accessible.onPressAction: clicked()
                // The tab's name (hidden by the compact rail) and its Ctrl+number.
                ToolTip.visible: hovered
                ToolTip.text: KeyboardShortcuts.hint(modelData.label, KeyboardShortcuts.tabs[index] ?? "")
                ToolTip.delay: 600

                background: Rectangle {
                    radius: 26
                    color: item.isCurrent ? Qt.alpha(Material.accent, 0.18)
                                          : (item.hovered ? Qt.alpha(Material.foreground, 0.06) : "transparent")
                }

                contentItem: RowLayout {
                    spacing: 12
                    MaterialIcon {
                        Layout.leftMargin: rail.extended ? 16 : 0
                        Layout.alignment: rail.extended ? Qt.AlignVCenter : Qt.AlignCenter
                        Layout.fillWidth: !rail.extended
                        codePoint: item.isCurrent ? item.modelData.selectedIcon : item.modelData.icon
                        outlined: !item.isCurrent && item.modelData.outlineByStroke
                        iconColor: item.isCurrent ? Material.accent : Material.foreground
                    }
                    Label {
                        visible: rail.extended
                        text: item.modelData.label
                        font.bold: item.isCurrent
                        color: item.isCurrent ? Material.accent : Material.foreground
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
