import QtQuick
import QtQuick.Controls
import Tarnel

// The chart facts of the "按盘面" filter a list card's record matched, each a
// small filled chip ("日主=甲"), wrapping onto more lines when the card is
// narrow. Shows nothing and takes no room without a fact filter.
Flow {
    id: marks
    property var facts: []

    visible: facts.length > 0
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: "符合盘面"

    Repeater {
        model: marks.facts
        delegate: Rectangle {
            id: chip
            required property string modelData
            objectName: "factMark"
            implicitWidth: label.implicitWidth + 12
            implicitHeight: label.implicitHeight + 4
            radius: height / 2
            color: Theme.primaryContainer
            Accessible.role: Accessible.StaticText
            Accessible.name: "符合盘面 " + chip.modelData

            Label {
                id: label
                anchors.centerIn: parent
                text: chip.modelData
                color: Theme.onPrimaryContainer
                font.pixelSize: Theme.captionSize
            }
        }
    }
}
