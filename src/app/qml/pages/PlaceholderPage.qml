import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// A tab whose page is not built yet: its title in the middle.
Page {
    id: page
    Label {
        anchors.centerIn: parent
        text: page.title
        font.pixelSize: Theme.headlineSize
        opacity: 0.7
    }
}
