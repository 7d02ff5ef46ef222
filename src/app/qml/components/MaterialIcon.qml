import QtQuick
import QtQuick.Controls.Material

// One glyph of the Material Icons font, by its code point. `outlined` draws
// only the glyph's contour: the unselected form of a navigation icon.
Text {
    id: icon
    property int codePoint: 0
    property bool outlined: false
    property real size: 24
    property color iconColor: Material.foreground

    text: String.fromCodePoint(codePoint)
    font.family: "Material Icons"
    font.pixelSize: size
    color: outlined ? "transparent" : iconColor
    style: outlined ? Text.Outline : Text.Normal
    styleColor: iconColor
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
