import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// A date picker: a month grid under a year field and a month selector. The
// year is typed, so years 1 to 2200 are one edit apart; the arrows step months. "确定" emits picked(year, month, day), "取消" closes.
// Dates are plain numbers throughout: no JavaScript Date is involved, so years
// before 100 and old local-time offsets cannot shift the day.
Dialog {
    id: picker
    // The selected day.
    property int year: 2000
    property int month: 1
    property int day: 1
    // The month on show.
    property int shownYear: year
    property int shownMonth: month
    // The range, both ends included: 0001-01-01 to 2200-01-01 by default.
    property int minimumYear: 1
    property int maximumYear: 2200
    property int maximumMonth: 1
    property int maximumDay: 1
    signal picked(int year, int month, int day)

    function dateKey(y, m, d) { return (y * 100 + m) * 100 + d }
    function selectable(y, m, d) {
        const key = dateKey(y, m, d)
        return key >= dateKey(minimumYear, 1, 1) && key <= dateKey(maximumYear, maximumMonth, maximumDay)
    }
    function openAt(y, m, d) {
        year = y; month = m; day = d
        showMonth(y, m)
        open()
    }
    function showMonth(y, m) {
        if (m < 1) { y -= 1; m = 12 }
        if (m > 12) { y += 1; m = 1 }
        if (y < minimumYear || y > maximumYear) return
        if (y === maximumYear && m > maximumMonth) m = maximumMonth
        shownYear = y
        shownMonth = m
    }
    function select(y, m, d) {
        if (!selectable(y, m, d)) return
        year = y; month = m; day = d
    }

    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 360)
    padding: 12
    topPadding: 8
    title: picker.year + "年" + picker.month + "月" + picker.day + "日"

    ColumnLayout {
        width: parent.width
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            ToolButton {
                objectName: "previousMonth"
                enabled: picker.shownYear > picker.minimumYear || picker.shownMonth > 1
                contentItem: MaterialIcon { codePoint: Icons.chevronLeft; iconColor: parent.enabled ? Material.foreground : Material.hintTextColor }
                onClicked: picker.showMonth(picker.shownYear, picker.shownMonth - 1)
            }
            // The year is typed: any year of the range is one edit away.
            TextField {
                id: yearField
                objectName: "yearField"
                text: picker.shownYear
                horizontalAlignment: TextInput.AlignHCenter
                inputMethodHints: Qt.ImhDigitsOnly
                validator: IntValidator { bottom: picker.minimumYear; top: picker.maximumYear }
                selectByMouse: true
                Layout.fillWidth: true
                Layout.minimumWidth: 56
                onEditingFinished: {
                    const y = parseInt(text, 10)
                    if (!isNaN(y)) picker.showMonth(y, picker.shownMonth)
                    text = Qt.binding(() => picker.shownYear)
                }
            }
            Label { text: "年" }
            ComboBox {
                id: monthBox
                objectName: "monthBox"
                model: 12
                currentIndex: picker.shownMonth - 1
                displayText: (currentIndex + 1) + "月"
                Layout.preferredWidth: 84
                delegate: ItemDelegate {
                    required property int index
                    width: monthBox.width
                    text: (index + 1) + "月"
                    enabled: picker.shownYear < picker.maximumYear || index + 1 <= picker.maximumMonth
                }
                onActivated: (index) => picker.showMonth(picker.shownYear, index + 1)
            }
            ToolButton {
                objectName: "nextMonth"
                enabled: picker.shownYear < picker.maximumYear || picker.shownMonth < picker.maximumMonth
                contentItem: MaterialIcon { codePoint: Icons.chevronRight; iconColor: parent.enabled ? Material.foreground : Material.hintTextColor }
                onClicked: picker.showMonth(picker.shownYear, picker.shownMonth + 1)
            }
        }

        DayOfWeekRow {
            locale: grid.locale
            Layout.fillWidth: true
            delegate: Label {
                required property string shortName
                text: shortName
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                color: Material.hintTextColor
            }
        }

        MonthGrid {
            id: grid
            objectName: "monthGrid"
            year: picker.shownYear
            month: picker.shownMonth - 1
            locale: Qt.locale("zh_CN")
            Layout.fillWidth: true
            spacing: 0
            delegate: Item {
                id: cell
                required property int day
                required property int month
                required property int year
                readonly property bool inMonth: month === grid.month
                readonly property bool chosen: inMonth && year === picker.year && month + 1 === picker.month
                                               && day === picker.day
                readonly property bool canPick: inMonth && picker.selectable(year, month + 1, day)
                objectName: inMonth ? "day" + day : ""
                implicitWidth: 40
                implicitHeight: 40
                Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: cell.chosen ? picker.Material.accent : "transparent"
                }
                Label {
                    anchors.centerIn: parent
                    text: cell.day
                    opacity: cell.canPick ? 1 : 0.3
                    visible: cell.inMonth
                    color: cell.chosen ? (picker.Material.theme === Material.Dark ? "#381E72" : "#FFFFFF")
                                       : picker.Material.foreground
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: cell.canPick
                    onClicked: picker.select(cell.year, cell.month + 1, cell.day)
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: "取消"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "confirmButton"
            text: "确定"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: picker.picked(picker.year, picker.month, picker.day)
}
