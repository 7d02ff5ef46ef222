import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The content card of every grouped section and list item: raised (elevation
// 2), corners of radius 8, 8 of outer margin, content clipped to the shape and
// laid out with `innerSpacing` (8 by default). With `tappable` it shows touch
// feedback, emits tapped() and is one button for the keyboard and a screen
// reader, read as `accessibleName` with `accessibleDescription` (the card's
// texts). A card without a tap action is neither focusable nor a button.
Item {
    id: card
    default property alias contentData: holder.data
    property real innerSpacing: 8
    property bool tappable: false
    property string accessibleName: ""
    property string accessibleDescription: ""
    /// In a list's selection: the card can be marked, and is marked.
    property bool selectable: false
    property bool selected: false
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
        color: Theme.shadowAmbient
    }
    Rectangle {
        x: surface.x
        y: surface.y + 0.5
        width: surface.width
        height: surface.height + 0.5
        radius: 8
        color: Theme.shadowKey
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        anchors.margins: 8
        radius: 8
        color: card.selected ? Theme.primaryContainer : Theme.card
        border.width: card.selected ? 2 : 0
        border.color: Theme.primary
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
            focusPolicy: card.tappable ? Qt.TabFocus : Qt.NoFocus
            onClicked: card.tapped()
            background: Rectangle {
                radius: 8
                // Feedback only where a tap does something.
                color: !card.tappable ? "transparent"
                                      : touch.pressed ? Qt.alpha(card.Material.foreground, 0.10)
                                      : (touch.hovered ? Qt.alpha(card.Material.foreground, 0.04) : "transparent")
                border.width: touch.visualFocus ? 2 : 0
                border.color: Theme.primary
            }
            Accessible.ignored: !card.tappable
            Accessible.role: card.selectable ? Accessible.CheckBox : Accessible.Button
            Accessible.checkable: card.selectable
            Accessible.checked: card.selected
            Accessible.name: card.accessibleName
            Accessible.description: card.accessibleDescription
            Accessible.onPressAction: clicked()
        }

        ColumnLayout {
            id: holder
            x: card.innerSpacing
            y: card.innerSpacing
            width: parent.width - 2 * card.innerSpacing
            spacing: 0
        }
    }

    // The mark of a selected card, at its top right.
    MaterialIcon {
        objectName: "selectedMark"
        visible: card.selected
        codePoint: Icons.checkCircle
        iconColor: Theme.primary
        size: 22
        anchors.top: surface.top
        anchors.right: surface.right
        anchors.margins: 6
    }
}
