import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// What a list page shows instead of an empty list: a title and a subtitle in
// the middle; tapping anywhere emits tapped() (a new record). The tap area is
// a button a screen reader and the keyboard reach, read as the title with the
// subtitle ("…，点击添加") as its description.
Item {
    id: empty
    property string title: ""
    property string subtitle: ""
    signal tapped()

    AbstractButton {
        id: tapArea
        objectName: "emptyTapArea"
        anchors.fill: parent
        focusPolicy: Qt.TabFocus
        onClicked: empty.tapped()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        // The page itself is the button; the keyboard focus shows as a ring
        // around the texts.
        background: Rectangle {
            x: texts.x - 12
            y: texts.y - 8
            width: texts.width + 24
            height: texts.height + 16
            radius: 8
            color: "transparent"
            border.width: 2
            border.color: Theme.primary
            visible: tapArea.visualFocus
        }
        Accessible.role: Accessible.Button
        Accessible.name: empty.title
        Accessible.description: empty.subtitle
        Accessible.onPressAction: clicked()
    }

    Column {
        id: texts
        anchors.centerIn: parent
        spacing: 8
        width: Math.min(parent.width - 32, implicitWidth)
        Label {
            objectName: "emptyTitle"
            text: empty.title
            font.pixelSize: Theme.bodyLargeSize
            font.weight: Font.Medium
            anchors.horizontalCenter: parent.horizontalCenter
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "emptySubtitle"
            text: empty.subtitle
            font.pixelSize: Theme.bodySize
            font.weight: Font.Medium
            opacity: 0.75
            anchors.horizontalCenter: parent.horizontalCenter
            wrapMode: Text.Wrap
        }
    }
}
