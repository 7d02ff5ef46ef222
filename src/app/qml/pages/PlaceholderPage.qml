import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A tab whose page is not built yet: its title in the middle.
Page {
    id: page
    Label {
        anchors.centerIn: parent
        text: page.title
        font.pixelSize: 22
        opacity: 0.7
    }
}
