import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// One wheel of the bottom-sheet pickers (date-time, region): five rows of 36,
// the chosen one in the middle, rows fading towards the edges; no wrapping, so
// the first and last entries are the ends of the range. The model is a list of
// texts given by the picker's view model.
Tumbler {
    id: wheel
    /// What the wheel chooses ("年", "省份"), read with the chosen row.
    property string label: ""
    visibleItemCount: 5
    wrap: false
    implicitHeight: 5 * 36
    Layout.preferredHeight: 5 * 36
    Layout.alignment: Qt.AlignVCenter
    focusPolicy: Qt.StrongFocus
    // Read as a spin box: its name and the chosen row; a screen reader turns
    // it with increase and decrease, the keyboard with the arrow keys.
    Accessible.role: Accessible.SpinBox
    Accessible.name: label + " " + (currentItem ? currentItem.text : "")
    Accessible.description: label
    Accessible.onIncreaseAction: step(1)
    Accessible.onDecreaseAction: step(-1)
    Keys.onUpPressed: step(-1)
    Keys.onDownPressed: step(1)
    /// Enter on the wheel: the picker takes the chosen rows, as its "完成" does.
    signal confirmed()
    Keys.onReturnPressed: confirmed()
    Keys.onEnterPressed: confirmed()
    /// The picker's view model has new rows for this wheel, not yet shown.
    property bool stale: true
    /// Shows `rows` (when they changed) with row `index` chosen. A Tumbler
    /// given a new model keeps drawing its first row whatever index it then
    /// reports, so a wheel whose rows changed is also put on its row.
    function show(rows, index) {
        if (stale) {
            model = rows
            stale = false
            currentIndex = index
            positionViewAtIndex(index, Tumbler.Center)
        } else if (currentIndex !== index) {
            currentIndex = index
        }
    }
    function step(by) {
        const next = currentIndex + by
        if (next >= 0 && next < count) currentIndex = next
    }

    delegate: Label {
        required property int index
        required property var modelData
        text: modelData
        width: wheel.availableWidth
        height: wheel.availableHeight / wheel.visibleItemCount
        font.pixelSize: Theme.bodyLargeSize
        color: Theme.onBackground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // Long names (自治州, 闰十一月) shrink instead of running into the next wheel.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Theme.captionSize - 2
        elide: Text.ElideRight
        opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2 + 0.5)
    }

    // The wheel with the keyboard focus has its chosen (middle) row
    // underlined in the accent colour.
    Rectangle {
        objectName: "focusUnderline"
        anchors.horizontalCenter: parent.horizontalCenter
        y: wheel.topPadding + (wheel.availableHeight + wheel.availableHeight / wheel.visibleItemCount) / 2 - height
        width: parent.width * 0.6
        height: 2
        color: Theme.primary
        visible: wheel.visualFocus
    }
}
