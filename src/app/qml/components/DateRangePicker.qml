import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// A date-range picker on MonthGrid: the first tap picks the start, the second
// the end (a second tap before the start starts again from there). Days
// outside `firstDate`..`lastDate` cannot be picked. The year field and the
// double arrows move across years quickly; "确定" emits rangeChosen(from, to).
// Dates are "yyyy-MM-dd" texts throughout: JavaScript's Date shifts old years
// (years below 100 and historic zone offsets), plain numbers do not.
Dialog {
    id: picker
    property string firstDate: "0001-01-01"
    property string lastDate: "2200-01-01"
    property string initialFrom: ""
    property string initialTo: ""
    signal rangeChosen(string from, string to)

    // Working selection as yyyymmdd numbers (0 = none).
    property int fromKey: 0
    property int toKey: 0
    property int shownYear: 2024
    property int shownMonth: 0  // 0..11

    readonly property int firstKey: DateRangePickerKeys.key(firstDate)
    readonly property int lastKey: DateRangePickerKeys.key(lastDate)
    readonly property int firstYear: Math.floor(firstKey / 10000)
    readonly property int lastYear: Math.floor(lastKey / 10000)

    modal: true
    focus: true
    padding: 12
    topPadding: 8
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 16)

    onAboutToShow: {
        fromKey = DateRangePickerKeys.key(initialFrom)
        toKey = DateRangePickerKeys.key(initialTo)
        const today = DateRangePickerKeys.key(FilterOptions.today())
        let showKey = fromKey > 0 ? fromKey : Math.min(Math.max(today, firstKey), lastKey)
        shownYear = Math.floor(showKey / 10000)
        shownMonth = Math.floor(showKey / 100) % 100 - 1
    }

    function showMonth(year, month) {
        while (month < 0) { month += 12; year -= 1 }
        while (month > 11) { month -= 12; year += 1 }
        const k = year * 10000 + (month + 1) * 100
        // Keep the shown month within the months that hold a selectable day.
        if (k + 31 < firstKey) { year = firstYear; month = Math.floor(firstKey / 100) % 100 - 1 }
        if (k + 1 > lastKey) { year = lastYear; month = Math.floor(lastKey / 100) % 100 - 1 }
        shownYear = year
        shownMonth = month
    }

    function pick(k) {
        if (k < firstKey || k > lastKey) return
        if (fromKey === 0 || toKey !== 0 || k < fromKey) {
            fromKey = k
            toKey = 0
        } else {
            toKey = k
        }
    }

    header: Label {
        objectName: "pickerHeader"
        text: picker.fromKey === 0 ? "选择日期范围"
              : DateRangePickerKeys.text(picker.fromKey) + " - " + (picker.toKey === 0 ? "" : DateRangePickerKeys.text(picker.toKey))
        font.pixelSize: Theme.titleSmallSize
        padding: 16
        bottomPadding: 4
        elide: Text.ElideRight
    }

    contentItem: ColumnLayout {
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            ToolButton {
                objectName: "prevYear"
                text: "«"
                enabled: picker.shownYear > picker.firstYear
                onClicked: picker.showMonth(picker.shownYear - 1, picker.shownMonth)
            }
            ToolButton {
                objectName: "prevMonth"
                text: "‹"
                enabled: picker.shownYear * 100 + picker.shownMonth > Math.floor(picker.firstKey / 100) - 1
                onClicked: picker.showMonth(picker.shownYear, picker.shownMonth - 1)
            }
            SpinBox {
                id: yearBox
                objectName: "yearBox"
                from: picker.firstYear
                to: picker.lastYear
                value: picker.shownYear
                editable: true
                Layout.fillWidth: true
                Layout.minimumWidth: 96
                textFromValue: (v) => v + "年"
                valueFromText: (t) => parseInt(t)
                validator: IntValidator { bottom: picker.firstYear; top: picker.lastYear }
                onValueModified: picker.showMonth(value, picker.shownMonth)
            }
            ComboBox {
                id: monthBox
                objectName: "monthBox"
                model: ["1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"]
                currentIndex: picker.shownMonth
                Layout.preferredWidth: 84
                onActivated: (i) => picker.showMonth(picker.shownYear, i)
            }
            ToolButton {
                objectName: "nextMonth"
                text: "›"
                enabled: picker.shownYear * 100 + picker.shownMonth < Math.floor(picker.lastKey / 100) - 1
                onClicked: picker.showMonth(picker.shownYear, picker.shownMonth + 1)
            }
            ToolButton {
                objectName: "nextYear"
                text: "»"
                enabled: picker.shownYear < picker.lastYear
                onClicked: picker.showMonth(picker.shownYear + 1, picker.shownMonth)
            }
        }

        DayOfWeekRow {
            locale: Qt.locale("zh_CN")
            Layout.fillWidth: true
            delegate: Label {
                required property string shortName
                text: shortName.replace("周", "")
                horizontalAlignment: Text.AlignHCenter
                opacity: 0.7
            }
        }

        MonthGrid {
            id: grid
            objectName: "monthGrid"
            month: picker.shownMonth
            year: picker.shownYear
            locale: Qt.locale("zh_CN")
            Layout.fillWidth: true
            Layout.preferredHeight: 6 * 40
            delegate: Item {
                id: cell
                required property var model
                readonly property int key: model.year * 10000 + (model.month + 1) * 100 + model.day
                readonly property bool inMonth: model.month === grid.month
                readonly property bool selectable: inMonth && key >= picker.firstKey && key <= picker.lastKey
                readonly property bool isEnd: key === picker.fromKey || key === picker.toKey
                readonly property bool inRange: picker.toKey !== 0 && key > picker.fromKey && key < picker.toKey
                objectName: inMonth ? "day" + model.day : ""
                implicitHeight: 40

                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 4
                    anchors.bottomMargin: 4
                    visible: cell.inMonth && cell.inRange
                    color: Qt.alpha(picker.Material.accent, 0.18)
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    radius: 16
                    visible: cell.inMonth && cell.isEnd
                    color: picker.Material.accent
                }
                Label {
                    anchors.centerIn: parent
                    text: cell.model.day
                    visible: cell.inMonth
                    opacity: cell.selectable ? 1 : 0.3
                    color: cell.isEnd ? (picker.Material.theme === Material.Dark ? "#381E72" : "#FFFFFF")
                                      : picker.Material.foreground
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: cell.selectable
                    onClicked: picker.pick(cell.key)
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "pickerCancel"
            text: "取消"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "pickerConfirm"
            text: "确定"
            flat: true
            enabled: picker.fromKey !== 0
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onAccepted: {
        const to = toKey === 0 ? fromKey : toKey
        rangeChosen(DateRangePickerKeys.text(fromKey), DateRangePickerKeys.text(to))
    }
}
