import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// A text field for a sexagenary text (a branch month, a day pillar) with a
// suffix ("月", "日"), the suggestions its owner computes, shown in a list
// under the field while typing, and the check's message under it.
ColumnLayout {
    id: pillar
    property alias text: field.text
    property alias placeholderText: field.placeholderText
    property string suffix: ""
    property var suggestions: []
    property string error: ""
    readonly property alias field: field
    readonly property alias suggestionList: popup
    /// The user typed or chose a suggestion.
    signal edited(string text)

    spacing: 2
    // A new list starts with nothing highlighted, so Enter never takes a
    // suggestion the user has not chosen.
    onSuggestionsChanged: list.currentIndex = -1

    /// A suggestion taken: the text, the list closed, the focus back in the
    /// field. Done here, not in the row: the new text gives a new list, which
    /// replaces the row that was taken.
    function take(suggestion) {
        popup.close()
        field.text = suggestion
        pillar.edited(suggestion)
        field.forceActiveFocus()
    }

    TextField {
        id: field
        objectName: "field"
        Layout.fillWidth: true
        font.pixelSize: Theme.bodyLargeSize
        rightPadding: suffixLabel.width + 12
        inputMethodHints: Qt.ImhNoPredictiveText
        Accessible.name: placeholderText
        onTextEdited: {
            pillar.edited(text)
            if (pillar.suggestions.length > 0) popup.open()
            else popup.close()
        }
        onActiveFocusChanged: if (!activeFocus) popup.close()
        // The keyboard works the list while the focus stays in the field:
        // Down and Up move the highlight, Enter takes the highlighted
        // suggestion, Esc closes the list and keeps the text. With the list
        // closed the keys go on as usual (Esc to the page).
        Keys.onDownPressed: (event) => {
            if (popup.opened) list.currentIndex = Math.min(list.currentIndex + 1, list.count - 1)
            else event.accepted = false
        }
        Keys.onUpPressed: (event) => {
            if (popup.opened) list.currentIndex = Math.max(list.currentIndex - 1, 0)
            else event.accepted = false
        }
        Keys.onReturnPressed: (event) => {
            if (popup.opened && list.currentItem) pillar.take(list.currentItem.text)
            else event.accepted = false
        }
        Keys.onEnterPressed: (event) => {
            if (popup.opened && list.currentItem) pillar.take(list.currentItem.text)
            else event.accepted = false
        }
        Keys.onEscapePressed: (event) => {
            if (popup.opened) popup.close()
            else event.accepted = false
        }
        Keys.onShortcutOverride: (event) => { event.accepted = popup.opened && event.key === Qt.Key_Escape }

        Label {
            id: suffixLabel
            text: pillar.suffix
            font.pixelSize: Theme.bodyLargeSize
            color: Theme.onBackground
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Label {
        objectName: "error"
        visible: pillar.error.length > 0
        text: pillar.error
        color: Theme.mark
        font.pixelSize: Theme.captionSize
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Popup {
        id: popup
        objectName: "suggestions"
        y: field.height
        width: field.width
        height: Math.min(list.contentHeight, 5 * 40) + topPadding + bottomPadding
        padding: 4
        focus: false
        closePolicy: Popup.CloseOnPressOutsideParent
        onAboutToShow: list.currentIndex = -1
        ListView {
            id: list
            anchors.fill: parent
            clip: true
            model: pillar.suggestions
            currentIndex: -1
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
            delegate: ItemDelegate {
                required property string modelData
                width: ListView.view.width
                height: 40
                text: modelData
                font.pixelSize: Theme.bodyLargeSize
                highlighted: ListView.isCurrentItem
                focusPolicy: Qt.NoFocus
                Accessible.name: modelData
                Accessible.onPressAction: pillar.take(modelData)
                onClicked: pillar.take(modelData)
            }
        }
    }
}
