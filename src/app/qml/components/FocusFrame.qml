import QtQuick
import QtQuick.Controls
import Tarnel

// The keyboard focus, made visible the same way on every control of the
// window in both themes: a 2-pixel ring in the accent colour around the
// control that has the focus by the keyboard (its visualFocus), above
// everything, popups included. Text fields are left out: their own underline
// and cursor show where typing goes. The ring follows its control every
// frame while shown, so it stays on it as a page scrolls or a sheet slides.
Item {
    id: frame
    objectName: "focusFrame"
    /// The window whose focus is shown.
    property Window window: null
    readonly property Item target: window ? window.activeFocusItem : null
    readonly property bool shown: target !== null && target.visible && target.visualFocus === true
                                  && !(target instanceof TextInput) && !(target instanceof TextEdit)
    // Above the popups' layer (the overlay), not in it: the window counts the
    // overlay's visible children as open popups.
    parent: window && window.Overlay.overlay ? window.Overlay.overlay.parent : null
    z: window && window.Overlay.overlay ? window.Overlay.overlay.z + 1 : 0
    visible: shown
    enabled: false

    function place() {
        if (!shown || !parent) return
        const p = target.mapToItem(parent, 0, 0)
        x = p.x - 3
        y = p.y - 3
        width = target.width + 6
        height = target.height + 6
    }
    onTargetChanged: place()
    onShownChanged: place()
    Connections {
        target: frame.shown ? frame.window : null
        function onAfterAnimating() { frame.place() }
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Theme.primary
    }
}
