import QtQuick
import Tarnel

// What every modal popup lays over the window beneath it (its Overlay.modal):
// the theme's scrim, black, so the page dims in the dark mode as in the light
// one; Material's own dark-mode dim is a light grey that brightens the page
// and flashes as each popup fades in. It fades with its popup.
Rectangle {
    objectName: "scrim"
    color: Theme.scrim
    Behavior on opacity { NumberAnimation { duration: 150 } }
}
