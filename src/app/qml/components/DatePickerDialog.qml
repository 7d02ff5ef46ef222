import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// A date picker: a month grid under a year field and a month selector. The
// year is typed, so years 1 to 2200 are one edit apart; the arrows step months.
// "确定" (or Enter on a day) emits picked(year, month, day), "取消" closes. The days, the shown
// month and the limits come from a DateHelper: no date arithmetic here.
Dialog {
    id: picker
    /// The first and last day on offer ("yyyy-MM-dd"): 0001-01-01 to 2200-01-01 by default.
    property alias firstDate: dates.firstDate
    property alias lastDate: dates.lastDate
    readonly property alias dates: dates
    // The selected day.
    readonly property int year: dates.selectedYear
    readonly property int month: dates.selectedMonth
    readonly property int day: dates.selectedDay
    // The month on show.
    readonly property int shownYear: dates.shownYear
    readonly property int shownMonth: dates.shownMonth
    signal picked(int year, int month, int day)

    function openAt(y, m, d) {
        dates.choose(dates.key(y, m, d))
        open()
    }
    /// Shows a month (1..12; beyond carries into the years), kept within the limits.
    function showMonth(y, m) { dates.showMonth(y, m) }
    function select(y, m, d) { return dates.pick(dates.key(y, m, d)) }

    DateHelper { id: dates }

    modal: true
    Overlay.modal: Scrim {}
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 360)
    padding: 12
    topPadding: 8
    title: dates.selectedName
    font.pixelSize: Theme.bodySize

    component MonthButton: ToolButton {
        id: monthButton
        property string name: ""
        property int codePoint: 0
        contentItem: MaterialIcon {
            codePoint: monthButton.codePoint
            iconColor: monthButton.enabled ? Theme.onBackground : Theme.muted
        }
        Accessible.name: name
        Accessible.onPressAction: clicked()
    }

    ColumnLayout {
        width: parent.width
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            MonthButton {
                objectName: "previousMonth"
                name: "上个月"
                codePoint: Icons.chevronLeft
                enabled: dates.canShowPreviousMonth
                onClicked: dates.stepMonths(-1)
            }
            // The year is typed: any year of the range is one edit away.
            TextField {
                id: yearField
                objectName: "yearField"
                text: dates.shownYear
                horizontalAlignment: TextInput.AlignHCenter
                inputMethodHints: Qt.ImhDigitsOnly
                validator: IntValidator { bottom: dates.firstYear; top: dates.lastYear }
                selectByMouse: true
                font.pixelSize: Theme.bodySize
                Layout.fillWidth: true
                Layout.minimumWidth: 56
                Accessible.name: "年份"
                onEditingFinished: {
                    dates.showTypedYear(text)
                    text = Qt.binding(() => dates.shownYear)
                }
            }
            Label { text: "年"; color: Theme.onBackground; font.pixelSize: Theme.bodySize }
            ComboBox {
                id: monthBox
                objectName: "monthBox"
                model: 12
                currentIndex: dates.gridMonth
                displayText: (currentIndex + 1) + "月"
                Layout.preferredWidth: 84
                delegate: ItemDelegate {
                    required property int index
                    width: monthBox.width
                    text: (index + 1) + "月"
                    // Read shownYear so the binding follows the year on show.
                    enabled: (dates.shownYear, dates.monthSelectable(index + 1))
                }
                onActivated: (index) => dates.showMonth(dates.shownYear, index + 1)
                Accessible.name: "月份 " + displayText
            }
            MonthButton {
                objectName: "nextMonth"
                name: "下个月"
                codePoint: Icons.chevronRight
                enabled: dates.canShowNextMonth
                onClicked: dates.stepMonths(1)
            }
        }

        DayOfWeekRow {
            locale: grid.locale
            Layout.fillWidth: true
            delegate: Label {
                required property string shortName
                text: shortName
                font.pixelSize: Theme.captionSize
                horizontalAlignment: Text.AlignHCenter
                color: Theme.muted
            }
        }

        MonthGrid {
            id: grid
            objectName: "monthGrid"
            year: dates.shownYear
            month: dates.gridMonth
            locale: Qt.locale("zh_CN")
            Layout.fillWidth: true
            spacing: 0
            delegate: DayButton {
                dates: picker.dates
                inMonth: month === grid.month
                // Enter on a day picks it and confirms, as "确定" does.
                onConfirmed: picker.accept()
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: "取消"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Accessible.onPressAction: clicked()
        }
        Button {
            objectName: "confirmButton"
            text: "确定"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.onPressAction: clicked()
        }
    }
    onAccepted: picker.picked(picker.year, picker.month, picker.day)
}
