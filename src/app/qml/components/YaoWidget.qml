import QtQuick
import QtQuick.Controls
import Tarnel

// One drawn line: three segments in the proportions 3 : 2 : 3, the middle one
// filled for a yang kind (a whole bar) and in the gap colour for a yin kind (a
// broken bar). Outside the chart a 20-wide moving mark follows the bar: a
// cross for 老阴, a hollow circle for 老阳. A tap asks the owner for the next
// kind (tapped()); the control never changes itself.
AbstractButton {
    id: yao
    /// The kind, by YaoType index: 0 少阴, 1 少阳, 2 老阳, 3 老阴.
    property int kind: 0
    /// Taps are refused (coin casting).
    property bool noTap: false
    /// Drawn inside the chart: no mark, no taps, the bar takes the whole width.
    property bool inChart: false
    /// Position of the line in the list, for names and tests.
    property int position: -1
    signal tapped()

    readonly property bool yang: kind === 1 || kind === 2
    readonly property bool interactive: !noTap && !inChart
    readonly property real markWidth: inChart ? 0 : 20
    readonly property real barHeight: width / 6
    readonly property color lineColor: YaoStyle.lineColor(Theme.isDarkMode)
    readonly property color gapColor: YaoStyle.gapColor(Theme.isDarkMode)

    implicitWidth: 120
    implicitHeight: barHeight + 10
    enabled: interactive
    focusPolicy: interactive ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: interactive
    // A line of the casting is a button named by its place ("初爻：少阳"); a
    // line drawn in the chart is a picture of the same name, not a button.
    Accessible.role: inChart ? Accessible.Graphic : Accessible.Button
    Accessible.name: YaoStyle.accessibleName(position, kind)
    Accessible.onPressAction: if (interactive) yao.tapped()
    onClicked: yao.tapped()
    Keys.onSpacePressed: yao.tapped()

    // Touch feedback where a tap does something.
    background: Rectangle {
        radius: 4
        color: !yao.interactive ? "transparent"
               : yao.pressed ? Qt.alpha(Theme.onBackground, 0.12)
               : (yao.hovered || yao.visualFocus ? Qt.alpha(Theme.onBackground, 0.05) : "transparent")
    }

    contentItem: Item {
        Row {
            id: bar
            objectName: "bar"
            y: 5
            readonly property real unit: (yao.width - yao.markWidth) / 8
            Rectangle { width: bar.unit * 3; height: yao.barHeight; color: yao.lineColor }
            Rectangle {
                objectName: "middle"
                width: bar.unit * 2
                height: yao.barHeight
                color: yao.yang ? yao.lineColor : yao.gapColor
            }
            Rectangle { width: bar.unit * 3; height: yao.barHeight; color: yao.lineColor }
        }
        // The moving mark, centred in its 20-wide place after the bar.
        Item {
            objectName: "movingMark"
            visible: !yao.inChart
            x: yao.width - yao.markWidth
            width: yao.markWidth
            height: yao.height
            Rectangle {
                objectName: "circleMark"
                visible: yao.kind === 2
                anchors.centerIn: parent
                width: 12
                height: 12
                radius: 6
                color: "transparent"
                border.width: 2
                border.color: yao.lineColor
            }
            Item {
                objectName: "crossMark"
                visible: yao.kind === 3
                anchors.centerIn: parent
                width: 14
                height: 14
                Rectangle { anchors.centerIn: parent; width: 16; height: 2; rotation: 45; color: yao.lineColor; antialiasing: true }
                Rectangle { anchors.centerIn: parent; width: 16; height: 2; rotation: -45; color: yao.lineColor; antialiasing: true }
            }
        }
    }
}
