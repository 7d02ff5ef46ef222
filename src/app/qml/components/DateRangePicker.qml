import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// A date-range picker on MonthGrid: the first tap picks the start, the second
// the end (a second tap before the start starts again from there). Days
// outside `firstDate`..`lastDate` cannot be picked. The year field and the
// double arrows move across years quickly; "确定" emits rangeChosen(from, to).
// The days, the shown month and the texts come from a DateHelper.
Dialog {
    id: picker
    property alias firstDate: dates.firstDate
    property alias lastDate: dates.lastDate
    readonly property alias dates: dates
    readonly property int fromKey: dates.fromKey
    readonly property int toKey: dates.toKey
    readonly property int shownYear: dates.shownYear
    readonly property int shownMonth: dates.shownMonth
    signal rangeChosen(string from, string to)

    /// Opens on a range given as "yyyy-MM-dd" texts ("" for none).
    function openOn(from, to) {
        dates.choose(dates.parse(from), dates.parse(to))
        open()
    }
    /// Shows a month (1..12; beyond carries into the years), kept within the limits.
    function showMonth(year, month) { dates.showMonth(year, month) }
    function pick(key) { return dates.pick(key) }

    DateHelper { id: dates; range: true }

    modal: true
    Overlay.modal: Scrim {}
    focus: true
    padding: 12
    topPadding: 8
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 16)

    header: Label {
        objectName: "pickerHeader"
        text: dates.rangeText
        color: Theme.onBackground
        font.pixelSize: Theme.titleSmallSize
        padding: 16
        bottomPadding: 4
        elide: Text.ElideRight
    }

    // The month row must fit a 320-wide dialog (a 360-wide window): four
    // narrow step buttons, the year as plain editable text (the steps and the
    // arrow keys change it, so the spin box's own buttons are left out) and
    // the month box.
    component StepButton: ToolButton {
        property string name: ""
        implicitWidth: 36
        font.pixelSize: Theme.titleSize
        Accessible.name: name
        Accessible.onPressAction: clicked()
    }

    contentItem: ColumnLayout {
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            StepButton {
                objectName: "prevYear"
                name: "上一年"
                text: "«"
                enabled: dates.canShowPreviousYear
                onClicked: dates.stepYears(-1)
            }
            StepButton {
                objectName: "prevMonth"
                name: "上个月"
                text: "‹"
                enabled: dates.canShowPreviousMonth
                onClicked: dates.stepMonths(-1)
            }
            SpinBox {
                id: yearBox
                objectName: "yearBox"
                from: dates.firstYear
                to: dates.lastYear
                value: dates.shownYear
                editable: true
                font.pixelSize: Theme.bodySize
                up.indicator: null
                down.indicator: null
                Layout.fillWidth: true
                Layout.minimumWidth: 72
                textFromValue: (v) => v + "年"
                valueFromText: (t) => dates.yearFromText(t)
                // Digits with or without the 年 the box shows.
                validator: RegularExpressionValidator { regularExpression: /\s*\d{0,4}\s*年?\s*/ }
                onValueModified: dates.showMonth(value, dates.shownMonth)
                Accessible.name: "年份"
            }
            ComboBox {
                id: monthBox
                objectName: "monthBox"
                model: 12
                currentIndex: dates.gridMonth
                displayText: (currentIndex + 1) + "月"
                font.pixelSize: Theme.bodySize
                Layout.preferredWidth: 84
                delegate: ItemDelegate {
                    required property int index
                    width: monthBox.width
                    text: (index + 1) + "月"
                    font.pixelSize: Theme.bodySize
                    // Read shownYear so the binding follows the year on show.
                    enabled: (dates.shownYear, dates.monthSelectable(index + 1))
                }
                onActivated: (index) => dates.showMonth(dates.shownYear, index + 1)
                Accessible.name: "月份 " + displayText
            }
            StepButton {
                objectName: "nextMonth"
                name: "下个月"
                text: "›"
                enabled: dates.canShowNextMonth
                onClicked: dates.stepMonths(1)
            }
            StepButton {
                objectName: "nextYear"
                name: "下一年"
                text: "»"
                enabled: dates.canShowNextYear
                onClicked: dates.stepYears(1)
            }
        }

        DayOfWeekRow {
            locale: Qt.locale("zh_CN")
            Layout.fillWidth: true
            delegate: Label {
                required property string shortName
                text: shortName.replace("周", "")
                color: Theme.muted
                font.pixelSize: Theme.captionSize
                horizontalAlignment: Text.AlignHCenter
            }
        }

        MonthGrid {
            id: grid
            objectName: "monthGrid"
            month: dates.gridMonth
            year: dates.shownYear
            locale: Qt.locale("zh_CN")
            Layout.fillWidth: true
            Layout.preferredHeight: 6 * 40
            delegate: DayButton {
                dates: picker.dates
                inMonth: month === grid.month
                markSize: 32
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "pickerCancel"
            text: "取消"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Accessible.onPressAction: clicked()
        }
        Button {
            objectName: "pickerConfirm"
            text: "确定"
            flat: true
            enabled: dates.fromKey !== 0
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.onPressAction: clicked()
        }
    }

    onAccepted: rangeChosen(dates.chosenFrom, dates.chosenTo)
}
