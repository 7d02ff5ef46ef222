import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The bottom message bar: one message at a time with a close button.
// show() queues (success and refusal for 2 s by default), replace() removes
// every message and shows the new one at once (4 s by default: errors and
// explanations). Place it in a page; it anchors itself to the bottom.
Item {
    id: bar
    readonly property alias queue: messages
    readonly property alias text: messages.text
    readonly property bool showing: messages.showing

    function show(text, durationMs) { messages.show(text, durationMs === undefined ? messages.shortDuration : durationMs) }
    function replace(text, durationMs) { messages.replace(text, durationMs === undefined ? messages.longDuration : durationMs) }
    function dismiss() { messages.dismiss() }
    function clear() { messages.clear() }

    MessageQueue { id: messages }

    z: 100
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: surface.height + 16
    // Shown (and answering taps) from the moment a message arrives; the fade
    // is only for the eye.
    visible: messages.showing || opacity > 0
    opacity: messages.showing ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    Rectangle {
        id: surface
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: Math.min(bar.width - 16, 640)
        height: Math.max(48, content.implicitHeight + 16)
        radius: 4
        color: Theme.inverseSurface
        layer.enabled: true

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 4
            spacing: 8
            Label {
                objectName: "messageText"
                text: messages.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.inverseOnSurface
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
            }
            ToolButton {
                objectName: "messageClose"
                // Reachable with Tab, but a click leaves the focus where it was.
                focusPolicy: Qt.TabFocus
                Layout.alignment: Qt.AlignVCenter
                contentItem: MaterialIcon {
                    codePoint: Icons.close
                    size: 20
                    iconColor: Theme.inverseOnSurface
                }
                onClicked: messages.dismiss()
                Accessible.name: "关闭"
                Accessible.onPressAction: clicked()
            }
        }
    }
}
