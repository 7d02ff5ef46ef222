import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarnel

// One palace of the Qimen board: a framed square with three rows.
//   top:    the god at the left; the marks at the right ("〇" a void branch of
//           the hour lies here, "🐴" the horse lies here)
//   middle: the centre shows only the escape and ju; an outer palace shows its
//           star(s) at the left and its heaven stems at the right, each stem a
//           tappable text framed in red when it is the day or hour stem
//   bottom: the door at the left (red when it is the duty door) and the earth
//           stems at the right, tappable as well.
// Under the top row the names of the palace's patterns (格局) stand in small
// red type as one button whose tap explains them; with `showAnGan` the
// palace's hidden stem stands small and grey between door and earth stems.
// `cell` is one entry of QimenPanelModel.cells. The stems are buttons: a tap,
// Space or a screen reader's press emits stemTapped. A screen reader meets the
// palace as one item named by the whole palace, its red marks in words
// ("坎一宫：休门（值使） 天蓬（值符） 值符 …", formed by QimenPanelModel);
// the labels inside are left out of the tree, only the stems and the
// patterns stay as buttons in it. The centre and a stem with no text are no
// buttons: a tap on them explains nothing.
Rectangle {
    id: item
    property var cell: ({})
    readonly property int palace: cell.palace !== undefined ? cell.palace : 0
    readonly property bool centre: cell.centre === true
    /// Text size follows the cell: readable on a narrow window, not huge on a
    /// wide one, between the caption and the small title sizes.
    readonly property real textSize: Math.max(Theme.captionSize, Math.min(Theme.titleSmallSize, width / 7.2))
    /// Draw the hidden stem (暗干).
    property bool showAnGan: false
    signal stemTapped(int palace)
    signal gejuTapped(int palace)

    objectName: "palace" + palace
    implicitWidth: 120
    implicitHeight: width
    color: "transparent"
    border.width: 0.5
    border.color: Theme.outlineVariant
    Accessible.role: centre ? Accessible.StaticText : Accessible.Grouping
    Accessible.name: (showAnGan ? cell.spokenWithAnGan : cell.spoken) ?? ""

    // A stem as a button: its text, framed in red when `marked`; the frame
    // sits in the padding so a framed stem takes no more room than a plain one.
    component Stem: AbstractButton {
        id: stem
        property bool marked: false
        property string plate: ""
        readonly property alias paintedWidth: stemText.paintedWidth
        readonly property alias paintedHeight: stemText.paintedHeight
        /// Whether a tap explains something: not in the centre, not without a stem.
        readonly property bool acts: !item.centre && text.length > 0
        leftPadding: 2
        rightPadding: 2
        focusPolicy: acts ? Qt.StrongFocus : Qt.NoFocus
        onClicked: if (acts) item.stemTapped(item.palace)
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Accessible.role: Accessible.Button
        Accessible.name: plate + text
        Accessible.ignored: !acts
        Accessible.onPressAction: clicked()
        HoverHandler { cursorShape: stem.acts ? Qt.PointingHandCursor : Qt.ArrowCursor }
        contentItem: Label {
            id: stemText
            Accessible.ignored: true
            text: stem.text
            color: Theme.onBackground
            font.pixelSize: item.textSize
        }
        background: Rectangle {
            objectName: "stemFrame"
            visible: stem.marked || stem.visualFocus
            color: "transparent"
            border.width: stem.visualFocus ? 2 : 1
            border.color: stem.visualFocus ? Theme.primary : Theme.mark
            radius: 2
        }
    }

    Item {
        anchors.fill: parent
        anchors.margins: Math.max(3, item.width * 0.04)

        // Top row: god and marks.
        Label {
            objectName: "god"
            Accessible.ignored: true
            anchors.left: parent.left
            anchors.top: parent.top
            text: item.cell.god !== undefined ? item.cell.god : ""
            color: Theme.onBackground
            font.pixelSize: item.textSize
        }
        Label {
            objectName: "marks"
            Accessible.ignored: true
            anchors.right: parent.right
            anchors.top: parent.top
            text: item.cell.marks !== undefined ? item.cell.marks : ""
            color: Theme.onBackground
            // The colour emoji face draws smaller than the Han characters at
            // the same size; a little more keeps 🐴 as readable as 〇.
            font.pixelSize: item.textSize * 1.1
        }

        // The palace's patterns, a tap explains them.
        AbstractButton {
            id: gejuButton
            objectName: "geju"
            visible: text.length > 0
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: item.textSize * 1.3
            width: Math.min(implicitWidth, parent.width)
            padding: 0
            text: item.cell.geju !== undefined ? item.cell.geju : ""
            focusPolicy: Qt.StrongFocus
            onClicked: item.gejuTapped(item.palace)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.role: Accessible.Button
            Accessible.name: "格局 " + text
            Accessible.onPressAction: clicked()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            contentItem: Label {
                Accessible.ignored: true
                text: gejuButton.text
                color: Theme.mark
                font.pixelSize: Math.max(9, item.textSize * 0.62)
                elide: Text.ElideLeft
                horizontalAlignment: Text.AlignRight
            }
            background: Rectangle {
                color: "transparent"
                border.width: gejuButton.visualFocus ? 2 : 0
                border.color: Theme.primary
            }
        }

        // Middle row.
        Label {
            objectName: "centreText"
            Accessible.ignored: true
            visible: item.centre
            anchors.centerIn: parent
            text: item.cell.centreText !== undefined ? item.cell.centreText : ""
            color: Theme.onBackground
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
                        Accessible.ignored: true
                        text: modelData.text
                        color: modelData.marked ? Theme.mark : Theme.onBackground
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
                    delegate: Stem {
                        required property var modelData
                        required property int index
                        objectName: "heaven" + index
                        text: modelData.text
                        marked: modelData.marked
                        plate: "天盘"
                    }
                }
            }
        }

        // Bottom row: door and earth stems.
        Label {
            objectName: "door"
            Accessible.ignored: true
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            text: item.cell.door !== undefined ? item.cell.door : ""
            color: item.cell.doorMarked ? Theme.mark : Theme.onBackground
            font.pixelSize: item.textSize
        }
        Label {
            objectName: "anGan"
            visible: item.showAnGan && text.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            text: item.cell.anGan !== undefined ? "暗" + item.cell.anGan : ""
            color: Theme.muted
            font.pixelSize: Math.max(9, item.textSize * 0.7)
            Accessible.ignored: true
        }
        Stem {
            objectName: "earth"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: item.cell.diPan !== undefined ? item.cell.diPan : ""
            plate: "地盘"
            // Never framed: flush with the cell's edge.
            leftPadding: 0
            rightPadding: 0
        }
    }
}
