import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// What a list page shows for a kind with no record yet: a title and a
// subtitle in the middle and, under them, the one button that adds ("新建"):
// the blank around them is no button.
Item {
    id: empty
    property string title: ""
    property string subtitle: ""
    signal tapped()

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
        Button {
            id: tapArea
            objectName: "emptyTapArea"
            text: "新建"
            highlighted: true
            Material.accent: Theme.primaryFill
            font.pixelSize: Theme.bodySize
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: empty.tapped()
            // Read as what it offers: the title ("暂无六爻数据") with the
            // subtitle ("…，点击添加") as its description.
            Accessible.role: Accessible.Button
            Accessible.name: empty.title
            Accessible.description: empty.subtitle
            Accessible.onPressAction: clicked()
        }
    }
}
