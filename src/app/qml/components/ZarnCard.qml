import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The content card of every grouped section and list item: raised (elevation
// 2), corners of radius 8, 8 of outer margin, content clipped to the shape and
// laid out with `innerSpacing` (8 by default). With `tappable` it shows touch
// feedback and emits tapped().
Item {
    id: card
    default property alias contentData: holder.data
    property real innerSpacing: 8
    property bool tappable: false
    signal tapped()

    implicitWidth: holder.implicitWidth + 2 * innerSpacing + 16
    implicitHeight: holder.implicitHeight + 2 * innerSpacing + 16

    // Elevation 2 drawn as two soft edges under the surface rather than an
    // offscreen layer: a list of cards then costs no texture per card.
    Rectangle {
        x: surface.x - 0.5
        y: surface.y + 1
        width: surface.width + 1
        height: surface.height + 1.5
        radius: 9
        color: Qt.rgba(0, 0, 0, card.Material.theme === Material.Dark ? 0.45 : 0.10)
    }
    Rectangle {
        x: surface.x
        y: surface.y + 0.5
        width: surface.width
        height: surface.height + 0.5
        radius: 8
        color: Qt.rgba(0, 0, 0, card.Material.theme === Material.Dark ? 0.35 : 0.14)
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        anchors.margins: 8
        radius: 8
        color: card.Material.theme === Material.Dark ? "#2B2930" : "#FFFFFF"
    }

    Item {
        id: clipper
        anchors.fill: surface
        clip: true

        AbstractButton {
            id: touch
            objectName: "cardTouch"
            anchors.fill: parent
            enabled: card.tappable
            hoverEnabled: card.tappable
            focusPolicy: Qt.NoFocus
            onClicked: card.tapped()
            background: Rectangle {
                radius: 8
                // Feedback only where a tap does something.
                color: !card.tappable ? "transparent"
                                      : touch.pressed ? Qt.alpha(card.Material.foreground, 0.10)
                                      : (touch.hovered ? Qt.alpha(card.Material.foreground, 0.04) : "transparent")
            }
        }

        ColumnLayout {
            id: holder
            x: card.innerSpacing
            y: card.innerSpacing
            width: parent.width - 2 * card.innerSpacing
            spacing: 0
        }
    }
}
