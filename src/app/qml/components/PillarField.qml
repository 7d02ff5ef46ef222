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
        // The list is worked from the keys while the focus stays here.
        Keys.onPressed: (event) => { event.accepted = popup.handleKey(event.key) }
        Keys.onShortcutOverride: (event) => { event.accepted = popup.overridesShortcut(event.key) }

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

    SuggestionPopup {
        id: popup
        objectName: "suggestions"
        field: field
        model: pillar.suggestions
        onTaken: (value) => pillar.take(value)
    }
}
