import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// "按盘面" of the filter drawer: a field for a chart fact ("日主=甲",
// "阳遁三局") with the facts the records hold suggested as one types, in a
// list under the field worked from the keys as the pillar fields' lists are,
// and the chosen facts as chips; a listed record holds every one of them.
// Enter or a suggestion adds a fact to the draft, a chip's close mark
// removes it.
ColumnLayout {
    id: section
    required property FilterDraft draft
    readonly property alias suggestionList: popup
    /// The drawer opens: the kind's facts are read again.
    function reload() {
        suggestions.reload()
        problem.text = ""
    }
    function add(typed) {
        problem.text = section.draft.addFact(typed)
        if (problem.text === "") {
            field.clear()
            suggestions.text = ""
            popup.close()
        }
    }

    spacing: 8

    FactSuggestions {
        id: suggestions
        draft: section.draft
    }

    Label {
        text: "按盘面:"
        color: Theme.onBackground
        font.pixelSize: Theme.bodySize
    }
    TextField {
        id: field
        objectName: "factField"
        Layout.fillWidth: true
        placeholderText: "输入盘面条件，如 日主=甲"
        font.pixelSize: Theme.bodySize
        selectByMouse: true
        inputMethodHints: Qt.ImhNoPredictiveText
        onTextEdited: {
            suggestions.text = text
            if (suggestions.suggestions.length > 0) popup.open()
            else popup.close()
        }
        onActiveFocusChanged: if (!activeFocus) popup.close()
        onAccepted: section.add(text)
        // The list is worked from the keys while the focus stays here; with
        // the list closed Enter adds what is typed and Esc closes the drawer.
        Keys.onPressed: (event) => { event.accepted = popup.handleKey(event.key) }
        Keys.onShortcutOverride: (event) => { event.accepted = popup.overridesShortcut(event.key) }
        Accessible.name: "按盘面"
    }
    Label {
        id: problem
        objectName: "factProblem"
        visible: text !== ""
        color: Theme.mark
        font.pixelSize: Theme.labelSize
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    SuggestionPopup {
        id: popup
        objectName: "factSuggestions"
        field: field
        model: suggestions.suggestions
        textRole: "label"
        valueRole: "fact"
        fontSize: Theme.bodySize
        accessiblePrefix: "添加条件 "
        onTaken: (value) => {
            section.add(value)
            field.forceActiveFocus()
        }
    }
    // The chips wrap within the section's width; the wrapper takes their
    // height, so the layout never sizes the Flow by its own content.
    Item {
        Layout.fillWidth: true
        implicitHeight: chips.implicitHeight
        visible: section.draft.facts.length > 0
        Flow {
            id: chips
            objectName: "factChips"
            width: parent.width
            spacing: 4
            Repeater {
                model: section.draft.facts
                delegate: Rectangle {
                    id: chip
                    required property int index
                    required property string modelData
                    objectName: "factChip" + index
                    height: 32
                    width: Math.min(chipRow.implicitWidth + 20, chips.width)
                    radius: 16
                    color: Qt.alpha(Theme.primary, 0.12)
                    border.width: 1
                    border.color: Theme.outline
                    Row {
                        id: chipRow
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        spacing: 4
                        Label {
                            text: chip.modelData
                            color: Theme.onBackground
                            font.pixelSize: Theme.bodySize
                            elide: Text.ElideRight
                            width: Math.min(implicitWidth, chips.width - 52)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AbstractButton {
                            id: chipClose
                            objectName: "factChipClose"
                            width: 18
                            height: 18
                            anchors.verticalCenter: parent.verticalCenter
                            focusPolicy: Qt.TabFocus
                            onClicked: section.draft.removeFact(chip.modelData)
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
                            Accessible.name: "删除条件 " + chip.modelData
                            Accessible.onPressAction: clicked()
                        }
                    }
                }
            }
        }
    }
}
