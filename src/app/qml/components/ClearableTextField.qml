import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// A single-line search field: a search icon in front, a label above, a hint
// inside, and a clear button at the end while it holds text. The clear button
// first emits cleared(), then empties the field.
TextField {
    id: field
    property string label: ""
    property alias hint: field.placeholderText
    signal edited(string text)
    signal cleared()

    leftPadding: 40
    rightPadding: clearButton.visible ? 44 : 12
    topPadding: label.length > 0 ? 22 : 8
    inputMethodHints: Qt.ImhNoPredictiveText
    selectByMouse: true
    onTextEdited: field.edited(field.text)

    MaterialIcon {
        codePoint: Icons.search
        size: 22
        iconColor: field.Material.hintTextColor
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
    }

    Label {
        objectName: "fieldLabel"
        text: field.label
        visible: text.length > 0
        font.pixelSize: Theme.captionSize
        color: field.activeFocus ? field.Material.accent : field.Material.hintTextColor
        anchors.left: parent.left
        anchors.leftMargin: field.leftPadding
        anchors.top: parent.top
        anchors.topMargin: 4
        elide: Text.ElideRight
        width: parent.width - field.leftPadding - field.rightPadding
    }

    ToolButton {
        id: clearButton
        objectName: "clearButton"
        visible: field.text.length > 0
        // Reached by Tab after the field; a click leaves the focus where it was.
        focusPolicy: Qt.TabFocus
        width: 40
        height: 40
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        contentItem: MaterialIcon { codePoint: Icons.clear; size: 20; iconColor: field.Material.foreground }
        onClicked: {
            field.cleared()
            field.clear()
        }
        Accessible.name: "清除"
        Accessible.onPressAction: clicked()
    }
}
