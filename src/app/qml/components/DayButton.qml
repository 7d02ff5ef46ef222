import QtQuick
import QtQuick.Controls
import Tarnel

// One day of a picker's MonthGrid, as a button: a tap, Space, Enter or a
// screen reader's press chooses it; Enter then emits confirmed, which a
// one-day picker takes as its "确定". `dates` is the picker's DateHelper, which
// says whether the day is on offer, chosen or inside the chosen range. Days of
// the neighbouring months keep their place in the grid but show nothing.
AbstractButton {
    id: cell
    // The grid's model roles; its months count 0..11.
    required property int day
    required property int month
    required property int year
    property DateHelper dates: null
    property bool inMonth: true
    /// The diameter of the chosen day's disc.
    property real markSize: 36

    readonly property int key: dates ? dates.cellKey(year, month, day) : 0
    // Each binding names the helper's properties it depends on, so that it is
    // evaluated again when the limits or the choice change.
    readonly property bool canPick: inMonth && dates !== null
                                    && (dates.firstKey, dates.lastKey, dates.selectable(key))
    readonly property bool isEnd: inMonth && dates !== null && (dates.fromKey, dates.toKey, dates.isEnd(key))
    readonly property bool inRange: inMonth && dates !== null && (dates.fromKey, dates.toKey, dates.inRange(key))

    objectName: inMonth ? "day" + day : ""
    text: day
    enabled: canPick
    checked: isEnd
    focusPolicy: inMonth ? Qt.StrongFocus : Qt.NoFocus
    implicitWidth: 40
    implicitHeight: 40
    /// Enter chose this day: the keyboard's way of choosing and confirming at once.
    signal confirmed()
    /// The window's FormKeys leaves Enter to this button instead of turning it into Space.
    readonly property bool handlesEnter: true
    onClicked: dates.pick(key)
    Keys.onReturnPressed: { clicked(); confirmed() }
    Keys.onEnterPressed: { clicked(); confirmed() }

    Accessible.role: Accessible.Button
    Accessible.ignored: !inMonth
    Accessible.name: inMonth && dates ? dates.name(key) : ""
    Accessible.checkable: true
    Accessible.checked: isEnd
    Accessible.onPressAction: clicked()

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            visible: cell.inRange
            color: Qt.alpha(Theme.primary, 0.18)
        }
        Rectangle {
            anchors.centerIn: parent
            width: cell.markSize
            height: cell.markSize
            radius: cell.markSize / 2
            visible: cell.isEnd || cell.visualFocus
            color: cell.isEnd ? Theme.primary : "transparent"
            border.width: cell.visualFocus ? 2 : 0
            border.color: cell.isEnd ? Theme.onBackground : Theme.primary
        }
    }
    contentItem: Label {
        text: cell.text
        visible: cell.inMonth
        opacity: cell.canPick ? 1 : 0.3
        color: cell.isEnd ? Theme.onPrimary : Theme.onBackground
        font.pixelSize: Theme.bodySize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
