import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// What a list page shows instead of an empty list: a title and a subtitle in
// the middle; tapping anywhere emits tapped() (a new record).
Item {
    id: empty
    property string title: ""
    property string subtitle: ""
    signal tapped()

    MouseArea {
        objectName: "emptyTapArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: empty.tapped()
    }

    Column {
        anchors.centerIn: parent
        spacing: 8
        width: Math.min(parent.width - 32, implicitWidth)
        Label {
            objectName: "emptyTitle"
            text: empty.title
            font.pixelSize: 16
            font.weight: Font.Medium
            anchors.horizontalCenter: parent.horizontalCenter
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "emptySubtitle"
            text: empty.subtitle
            font.pixelSize: 14
            font.weight: Font.Medium
            opacity: 0.75
            anchors.horizontalCenter: parent.horizontalCenter
            wrapMode: Text.Wrap
        }
    }
}
