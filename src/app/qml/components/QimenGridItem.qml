import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One palace of the Qimen board: a framed square with three rows.
//   top:    the god at the left; the marks at the right ("〇" a void branch of
//           the hour lies here, "🐴" the horse lies here)
//   middle: the centre shows only the escape and ju; an outer palace shows its
//           star(s) at the left and its heaven stems at the right, each stem a
//           tappable text framed in red when it is the day or hour stem
//   bottom: the door at the left (red when it is the duty door) and the earth
//           stems at the right, tappable as well.
// `cell` is one entry of QimenPanelModel.cells. Tapping a stem emits stemTapped.
Rectangle {
    id: item
    property var cell: ({})
    readonly property int palace: cell.palace !== undefined ? cell.palace : 0
    readonly property bool centre: cell.centre === true
    /// Text size follows the cell: readable on a narrow window, not huge on a wide one.
    readonly property real textSize: Math.max(12, Math.min(18, width / 7.2))
    readonly property color mark: Material.theme === Material.Dark ? "#FF6B6B" : "#D32F2F"
    signal stemTapped(int palace)

    objectName: "palace" + palace
    implicitWidth: 120
    implicitHeight: width
    color: "transparent"
    border.width: 0.5
    border.color: Material.theme === Material.Dark ? "#6F6A75" : "#B9B4BE"

    Item {
        anchors.fill: parent
        anchors.margins: Math.max(3, item.width * 0.04)

        // Top row: god and marks.
        Label {
            objectName: "god"
            anchors.left: parent.left
            anchors.top: parent.top
            text: item.cell.god !== undefined ? item.cell.god : ""
            font.pixelSize: item.textSize
        }
        Label {
            objectName: "marks"
            anchors.right: parent.right
            anchors.top: parent.top
            text: item.cell.marks !== undefined ? item.cell.marks : ""
            // The colour emoji face draws smaller than the Han characters at
            // the same size; a little more keeps 🐴 as readable as 〇.
            font.pixelSize: item.textSize * 1.1
        }

        // Middle row.
        Label {
            objectName: "centreText"
            visible: item.centre
            anchors.centerIn: parent
            text: item.cell.centreText !== undefined ? item.cell.centreText : ""
            font.pixelSize: item.textSize
            font.bold: true
        }
        RowLayout {
            visible: !item.centre
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            Row {
                objectName: "stars"
                Repeater {
                    model: item.cell.stars !== undefined ? item.cell.stars : []
                    delegate: Label {
                        required property var modelData
                        text: modelData.text
                        color: modelData.marked ? item.mark : item.Material.foreground
                        font.pixelSize: item.textSize
                    }
                }
            }
            Item { Layout.fillWidth: true }
            Row {
                objectName: "heaven"
                spacing: 2
                Repeater {
                    model: item.cell.heaven !== undefined ? item.cell.heaven : []
                    delegate: Label {
                        id: stem
                        required property var modelData
                        required property int index
                        objectName: "heaven" + index
                        text: modelData.text
                        font.pixelSize: item.textSize
                        leftPadding: 2
                        rightPadding: 2
                        // The frame sits in the label's padding so a framed stem
                        // takes no more room than a plain one.
                        Rectangle {
                            objectName: "stemFrame"
                            anchors.fill: parent
                            visible: stem.modelData.marked
                            color: "transparent"
                            border.width: 1
                            border.color: item.mark
                            radius: 2
                        }
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -3
                            cursorShape: Qt.PointingHandCursor
                            onClicked: item.stemTapped(item.palace)
                        }
                    }
                }
            }
        }

        // Bottom row: door and earth stems.
        Label {
            objectName: "door"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            text: item.cell.door !== undefined ? item.cell.door : ""
            color: item.cell.doorMarked ? item.mark : item.Material.foreground
            font.pixelSize: item.textSize
        }
        Label {
            objectName: "earth"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: item.cell.diPan !== undefined ? item.cell.diPan : ""
            font.pixelSize: item.textSize
            MouseArea {
                anchors.fill: parent
                anchors.margins: -3
                cursorShape: Qt.PointingHandCursor
                onClicked: item.stemTapped(item.palace)
            }
        }
    }
}
