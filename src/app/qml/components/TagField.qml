import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// The tag field of the chart pages: a single-line field whose tags stand as
// chips (pill-shaped, with a close mark that removes the tag) in a wrapping
// block at its start. The block takes at most 0.8 of the window width (and
// leaves room to type); when it holds more rows than fit, it scrolls. A blank
// or comma after some text, or Enter, turns the text into a tag (TagInput).
TextField {
    id: field
    property alias tags: tagInput.tags
    readonly property alias tagInput: tagInput
    /// Width the chips may take: 0.8 of the window, but never the whole field.
    readonly property real chipAreaLimit: Math.max(0, Math.min((Window.width > 0 ? Window.width : width) * 0.8,
                                                               width - 96))
    readonly property real chipRowsShown: 2

    TagInput { id: tagInput }

    placeholderText: tagInput.tags.length === 0 ? "输入标签，支持多个，用空格或逗号隔开" : ""
    selectByMouse: true
    inputMethodHints: Qt.ImhNoPredictiveText
    leftPadding: chipBlock.width > 0 ? chipBlock.width + 12 : 0
    implicitHeight: Math.max(48, chipBlock.height + 16)
    verticalAlignment: TextInput.AlignVCenter

    onTextEdited: if (tagInput.edit(text)) clear()
    onAccepted: if (tagInput.submit(text)) clear()

    Flickable {
        id: chipBlock
        objectName: "chipBlock"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: tagInput.tags.length === 0 ? 0 : Math.min(chips.childrenRect.width, field.chipAreaLimit)
        height: tagInput.tags.length === 0 ? 0
                : Math.min(chips.childrenRect.height, field.chipRowsShown * 32 + (field.chipRowsShown - 1) * 4)
        contentWidth: width
        contentHeight: chips.childrenRect.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        Flow {
            id: chips
            width: field.chipAreaLimit
            spacing: 4
            Repeater {
                model: tagInput.tags
                delegate: Rectangle {
                    id: chip
                    required property int index
                    required property string modelData
                    objectName: "tagChip" + index
                    height: 32
                    width: Math.min(chipRow.implicitWidth + 20, chips.width)
                    radius: 16
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.outline
                    Row {
                        id: chipRow
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        spacing: 4
                        Label {
                            text: chip.modelData
                            elide: Text.ElideRight
                            width: Math.min(implicitWidth, chips.width - 52)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        // The close mark is a button of its own, named after its tag.
                        AbstractButton {
                            id: chipClose
                            objectName: "chipClose"
                            width: 18
                            height: 18
                            anchors.verticalCenter: parent.verticalCenter
                            focusPolicy: Qt.TabFocus
                            onClicked: tagInput.removeAt(chip.index)
                            contentItem: MaterialIcon {
                                codePoint: Icons.cancel
                                size: 18
                                iconColor: chipClose.visualFocus ? Theme.primary : field.Material.hintTextColor
                            }
                            // The touch target reaches 6 beyond the mark on each side.
                            MouseArea {
                                anchors.fill: parent
                                anchors.margins: -6
                                cursorShape: Qt.PointingHandCursor
                                onClicked: chipClose.clicked()
                            }
                            Accessible.role: Accessible.Button
                            Accessible.name: "删除标签 " + chip.modelData
                            Accessible.onPressAction: clicked()
                        }
                    }
                }
            }
        }
    }
}
