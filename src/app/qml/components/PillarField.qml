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
        Keys.onDownPressed: if (popup.opened) list.forceActiveFocus()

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
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        ListView {
            id: list
            anchors.fill: parent
            clip: true
            model: pillar.suggestions
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
            delegate: ItemDelegate {
                required property string modelData
                width: ListView.view.width
                height: 40
                text: modelData
                font.pixelSize: Theme.bodyLargeSize
                Accessible.name: modelData
                Accessible.onPressAction: choose()
                function choose() {
                    field.text = modelData
                    pillar.edited(modelData)
                    popup.close()
                    field.forceActiveFocus()
                }
                onClicked: choose()
                Keys.onReturnPressed: choose()
            }
        }
    }
}
