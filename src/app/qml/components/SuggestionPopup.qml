import QtQuick
import QtQuick.Controls
import Tarnel

// The suggestions shown under a text field while one types, worked from the
// keyboard while the focus stays in the field: Down and Up move the
// highlight, Enter takes the highlighted suggestion, Esc closes the list and
// keeps the text. With the list closed the keys go on as usual (Enter to the
// field, Esc to the page or the drawer). The field hands its keys over:
//     Keys.onPressed: (event) => { event.accepted = popup.handleKey(event.key) }
//     Keys.onShortcutOverride: (event) => { event.accepted = popup.overridesShortcut(event.key) }
// Entries are plain strings, or objects whose textRole is shown and whose
// valueRole is taken.
Popup {
    id: popup
    required property Item field
    property var model: []
    property string textRole: ""
    property string valueRole: ""
    property int fontSize: Theme.bodyLargeSize
    /// Put before each entry's text for a screen reader ("添加条件 ").
    property string accessiblePrefix: ""
    readonly property alias currentIndex: list.currentIndex
    /// A suggestion was taken, by the keyboard or a click.
    signal taken(var value)

    function valueAt(entry) { return popup.valueRole === "" ? entry : entry[popup.valueRole] }
    /// Whether the key worked the list (so the field must not see it).
    function handleKey(key) {
        if (!popup.opened) return false
        switch (key) {
        case Qt.Key_Down:
            list.currentIndex = Math.min(list.currentIndex + 1, list.count - 1)
            return true
        case Qt.Key_Up:
            list.currentIndex = Math.max(list.currentIndex - 1, 0)
            return true
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (list.currentIndex < 0) return false
            popup.taken(popup.valueAt(popup.model[list.currentIndex]))
            return true
        case Qt.Key_Escape:
            popup.close()
            return true
        }
        return false
    }
    /// Esc closes this list before any popup beneath it (the drawer, the page).
    function overridesShortcut(key) { return popup.opened && key === Qt.Key_Escape }

    onAboutToShow: list.currentIndex = -1

    y: field.y + field.height
    x: field.x
    width: field.width
    height: Math.min(list.contentHeight, 5 * 40) + topPadding + bottomPadding
    padding: 4
    focus: false
    closePolicy: Popup.CloseOnPressOutsideParent
    // Outlined, so the list stands apart from a surface of its own colour
    // (the filter drawer in the dark theme).
    background: Rectangle {
        color: Theme.card
        radius: 4
        border.width: 1
        border.color: Theme.outlineVariant
    }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: popup.model
        currentIndex: -1
        // A new list starts with nothing highlighted, so Enter never takes a
        // suggestion the user has not chosen (a view given a model would
        // highlight its first row).
        onModelChanged: currentIndex = -1
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}
        delegate: ItemDelegate {
            required property var modelData
            required property int index
            objectName: "suggestion" + index
            width: ListView.view.width
            height: 40
            text: popup.textRole === "" ? modelData : modelData[popup.textRole]
            font.pixelSize: popup.fontSize
            highlighted: ListView.isCurrentItem
            focusPolicy: Qt.NoFocus
            Accessible.name: popup.accessiblePrefix + text
            Accessible.onPressAction: popup.taken(popup.valueAt(modelData))
            onClicked: popup.taken(popup.valueAt(modelData))
        }
    }
}
