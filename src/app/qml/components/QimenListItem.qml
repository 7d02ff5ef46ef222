import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// One Qimen chart in the list: the four pillars of its moment, the
// question, tags when there are any, the date. The texts come formed
// from QimenList. Tapping emits tapped().
ZarnCard {
    id: item
    property string title: ""
    property string question: ""
    property var tags: []
    property string dateText: ""
    tappable: true
    accessibleName: item.title
    accessibleDescription: [item.question, item.tags.join(" "), item.dateText].filter(t => t.length > 0).join("，")

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        MaterialIcon { codePoint: Icons.badge; size: 18; Layout.alignment: Qt.AlignTop; Layout.topMargin: 3 }
        Label {
            objectName: "titleText"
            text: item.title
            font.pixelSize: Theme.titleSmallSize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.topMargin: 8
        MaterialIcon { codePoint: Icons.liveHelp; size: 18; Layout.alignment: Qt.AlignTop; Layout.topMargin: 2 }
        Label {
            objectName: "questionText"
            text: item.question
            font.pixelSize: Theme.bodyLargeSize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    TagRow {
        objectName: "tagRow"
        visible: item.tags.length > 0
        tags: item.tags
        Layout.fillWidth: true
        Layout.topMargin: 8
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.topMargin: 8
        MaterialIcon { codePoint: Icons.calendarMonth; size: 18 }
        Label {
            objectName: "dateText"
            text: item.dateText
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
    }
}
