import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// A row of joined choice segments (two or more labels), one selected. Shared
// by the chart pages' mode selectors ("公历"/"干支", "手工"/"随机", …). The
// control shows `currentIndex` and emits activated(index) on a tap; the owner
// stores the choice and the selection follows it.
Row {
    id: segments
    property var labels: []
    property int currentIndex: 0
    /// A name for the group, read by screen readers before each choice.
    property string accessibleName: ""
    signal activated(int index)

    spacing: -1  // the borders of neighbours overlap into one line

    Repeater {
        model: segments.labels
        delegate: AbstractButton {
            id: segment
            required property int index
            required property string modelData
            readonly property bool selected: index === segments.currentIndex
            readonly property bool first: index === 0
            readonly property bool last: index === segments.labels.length - 1
            objectName: "segment" + index
            text: modelData
            checkable: false
            implicitWidth: Math.max(72, label.implicitWidth + 32)
            implicitHeight: 40
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: segments.accessibleName.length > 0 ? segments.accessibleName + " " + modelData : modelData
            Accessible.checkable: true
            Accessible.checked: selected
            Accessible.onPressAction: segments.activated(index)
            onClicked: segments.activated(index)
            Keys.onSpacePressed: segments.activated(index)

            background: Item {
                // A pill cut in pieces: the outer ends rounded, the joints square.
                Canvas {
                    id: shape
                    anchors.fill: parent
                    property color fill: segment.selected ? Theme.primaryContainer
                                         : segment.down ? Qt.alpha(Theme.onBackground, 0.10)
                                         : segment.hovered ? Qt.alpha(Theme.onBackground, 0.04) : "transparent"
                    property color stroke: segment.visualFocus ? Theme.primary : Theme.outline
                    onFillChanged: requestPaint()
                    onStrokeChanged: requestPaint()
                    onWidthChanged: requestPaint()
                    onHeightChanged: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        const w = width, h = height, r = h / 2 - 0.5
                        ctx.beginPath()
                        ctx.moveTo(segment.first ? r + 0.5 : 0.5, 0.5)
                        if (segment.last) {
                            ctx.lineTo(w - r - 0.5, 0.5)
                            ctx.arc(w - r - 0.5, h / 2, r, -Math.PI / 2, Math.PI / 2, false)
                        } else {
                            ctx.lineTo(w - 0.5, 0.5)
                            ctx.lineTo(w - 0.5, h - 0.5)
                        }
                        if (segment.first) {
                            ctx.lineTo(r + 0.5, h - 0.5)
                            ctx.arc(r + 0.5, h / 2, r, Math.PI / 2, Math.PI * 3 / 2, false)
                        } else {
                            ctx.lineTo(0.5, h - 0.5)
                            ctx.lineTo(0.5, 0.5)
                        }
                        ctx.closePath()
                        ctx.fillStyle = fill
                        ctx.fill()
                        ctx.lineWidth = 1
                        ctx.strokeStyle = stroke
                        ctx.stroke()
                    }
                }
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 4
                    Label {
                        id: label
                        text: segment.modelData
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.Medium
                        color: segment.selected ? Theme.onPrimaryContainer : Theme.onBackground
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
