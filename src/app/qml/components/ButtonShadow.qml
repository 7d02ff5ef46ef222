import QtQuick

// The shadow of a floating button (elevation 3) with rounded corners, as
// concentric rounded rectangles of faint black, each a little larger and
// the whole set two pixels down. Material's own button draws it through a
// layer and three shader-blurred copies: render passes and pipelines the
// window's first frame waits for. Stacked, the rings give that shadow's
// fall-off, pixel for pixel within a few grey levels. Fill the button's
// background with it and draw the background above it.
Item {
    id: shadow
    property real radius: 0

    Repeater {
        // Alpha of each ring, from the innermost (1 px in) to the outermost
        // (17 px out), 2 px apart.
        model: [0.030, 0.028, 0.026, 0.023, 0.018, 0.014, 0.008, 0.006, 0.0035, 0.0025]
        Rectangle {
            required property int index
            required property real modelData
            readonly property real grow: 2 * index - 1.5
            x: -grow
            y: -grow + 2
            width: shadow.width + 2 * grow
            height: shadow.height + 2 * grow
            radius: shadow.radius + grow
            color: Qt.rgba(0, 0, 0, modelData)
        }
    }
}
