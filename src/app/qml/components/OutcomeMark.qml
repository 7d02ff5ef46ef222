import QtQuick
import QtQuick.Controls
import Tarnel

// The small mark of a settled reading on a list card: its verdict ("应验",
// "部分应验", "不验") in a thin outline. An unsettled one (empty verdict)
// shows nothing and takes no room.
Rectangle {
    id: mark
    property string verdict: ""

    visible: verdict.length > 0
    implicitWidth: visible ? label.implicitWidth + 12 : 0
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: "transparent"
    border.width: 1
    border.color: Theme.primary

    Label {
        id: label
        anchors.centerIn: parent
        text: mark.verdict
        color: Theme.primary
        font.pixelSize: Theme.captionSize
    }
}
