import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The date-time picker of the chart pages: a modal sheet at the bottom with
// "取消", a "公历"/"阴历" switch and "完成" in a 44-high header, and five wheels
// (rows 36 high in a 210-high area). DateTimePickerModel makes the wheels'
// rows (the lunar ones from the calendar engine) and keeps the chosen moment;
// "完成" emits picked() with that Gregorian moment (seconds 0) and the mode.
Popup {
    id: sheet
    readonly property alias model: wheels
    signal picked(int year, int month, int day, int hour, int minute, bool lunar)

    function openAt(year, month, day, hour, minute, lunar) {
        wheels.openAt(year, month, day, hour, minute, lunar)
        open()
    }

    // The wheels follow the model; a wheel turned by the user tells the model,
    // except while the model itself is putting the wheels in place.
    property bool syncing: false
    function sync() {
        syncing = true
        yearWheel.show(wheels.years, wheels.yearIndex)
        monthWheel.show(wheels.months, wheels.monthIndex)
        dayWheel.show(wheels.days, wheels.dayIndex)
        hourWheel.show(wheels.hours, wheels.hourIndex)
        minuteWheel.show(wheels.minutes, wheels.minuteIndex)
        syncing = false
    }
    function place() {
        // A wheel given its index while hidden may draw another row than it
        // reports; once shown it is placed again on the chosen rows.
        syncing = true
        for (const w of [yearWheel, monthWheel, dayWheel, hourWheel, minuteWheel])
            w.positionViewAtIndex(w.currentIndex, Tumbler.Center)
        syncing = false
    }

    DateTimePickerModel {
        id: wheels
        // The lists are announced only when their rows change, before the moment.
        onYearsChanged: yearWheel.stale = true
        onMonthsChanged: monthWheel.stale = true
        onDaysChanged: dayWheel.stale = true
        onHoursChanged: hourWheel.stale = true
        onMinutesChanged: minuteWheel.stale = true
        onMomentChanged: sheet.sync()
    }

    modal: true
    Overlay.modal: Scrim {}
    focus: true
    parent: Overlay.overlay
    width: parent ? Math.min(parent.width, 560) : 360
    x: parent ? (parent.width - width) / 2 : 0
    // The sheet rests on the window's bottom edge; `slide` (0 hidden, 1 shown)
    // moves it in and out. Animating `y` itself would break this binding and
    // leave the sheet where it was when the window or the sheet changes height.
    property real slide: 1
    y: parent ? parent.height - height * slide : 0
    padding: 0
    topPadding: 0
    bottomPadding: 8
    // A fixed height: a popup of implicit height is shrunk by the overlay while
    // it slides in past the window's edge, which would move it again.
    height: 44 + 1 + 210 + bottomPadding
    onOpened: { sync(); place(); yearWheel.forceActiveFocus() }
    Component.onCompleted: sync()

    enter: Transition { NumberAnimation { property: "slide"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "slide"; from: 1; to: 0; duration: 150 } }

    background: Rectangle {
        color: Theme.card
        radius: 12
        // Square bottom corners: the sheet rests on the window's edge.
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 12; color: parent.color }
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Button {
                objectName: "cancelButton"
                text: "取消"
                flat: true
                font.pixelSize: Theme.bodyLargeSize
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: sheet.close()
            }
            Item { Layout.fillWidth: true }
            // The two-part mode switch.
            SegmentedButtons {
                objectName: "modeSwitch"
                labels: ["公历", "阴历"]
                accessibleName: "历法"
                currentIndex: wheels.lunar ? 1 : 0
                onActivated: (index) => wheels.lunar = index === 1
            }
            Item { Layout.fillWidth: true }
            Button {
                id: doneButton
                objectName: "doneButton"
                text: "完成"
                flat: true
                font.pixelSize: Theme.bodyLargeSize
                Material.foreground: Theme.primary
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: {
                    sheet.picked(wheels.year, wheels.month, wheels.day, wheels.hour, wheels.minute, wheels.lunar)
                    sheet.close()
                }
            }
        }

        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.outlineVariant }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 210

            // The band of the chosen row behind the wheels.
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                width: parent.width - 16
                height: 36
                radius: 6
                color: Theme.surfaceVariant
            }

            RowLayout {
                id: wheelRow
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 0
                PickerWheel {
                    id: yearWheel
                    onConfirmed: doneButton.clicked()
                    objectName: "yearWheel"
                    label: "年"
                    Layout.preferredWidth: wheelRow.width * 3 / 12.5
                    onCurrentIndexChanged: if (!sheet.syncing) wheels.yearIndex = currentIndex
                }
                PickerWheel {
                    id: monthWheel
                    onConfirmed: doneButton.clicked()
                    objectName: "monthWheel"
                    label: "月"
                    Layout.preferredWidth: wheelRow.width * 3 / 12.5
                    onCurrentIndexChanged: if (!sheet.syncing) wheels.monthIndex = currentIndex
                }
                PickerWheel {
                    id: dayWheel
                    onConfirmed: doneButton.clicked()
                    objectName: "dayWheel"
                    label: "日"
                    Layout.preferredWidth: wheelRow.width * 2.5 / 12.5
                    onCurrentIndexChanged: if (!sheet.syncing) wheels.dayIndex = currentIndex
                }
                PickerWheel {
                    id: hourWheel
                    onConfirmed: doneButton.clicked()
                    objectName: "hourWheel"
                    label: "时"
                    Layout.preferredWidth: wheelRow.width * 2 / 12.5
                    onCurrentIndexChanged: if (!sheet.syncing) wheels.hourIndex = currentIndex
                }
                PickerWheel {
                    id: minuteWheel
                    onConfirmed: doneButton.clicked()
                    objectName: "minuteWheel"
                    label: "分"
                    Layout.preferredWidth: wheelRow.width * 2 / 12.5
                    onCurrentIndexChanged: if (!sheet.syncing) wheels.minuteIndex = currentIndex
                }
            }
        }
    }
}
