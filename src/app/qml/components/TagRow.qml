import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The tag row of a list item: the tag icon, then one pill-shaped chip per tag
// (corner radius 20) in the stored order, wrapping onto further lines, 8 apart.
RowLayout {
    id: row
    property var tags: []
    spacing: 8

    MaterialIcon {
        codePoint: Icons.sell
        size: 18
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 5
    }
    Flow {
        objectName: "tagFlow"
        spacing: 8
        Layout.fillWidth: true
        Repeater {
            model: row.tags
            delegate: Rectangle {
                required property string modelData
                objectName: "tagChip"
                width: Math.min(chipText.implicitWidth + 24, row.width - 26)
                height: chipText.implicitHeight + 8
                radius: 20
                color: Qt.alpha(row.Material.accent, 0.10)
                border.width: 1
                border.color: Qt.alpha(row.Material.foreground, 0.25)
                Label {
                    id: chipText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: parent.modelData
                    elide: Text.ElideRight
                    font.pixelSize: Theme.labelSize
                }
            }
        }
    }
}
