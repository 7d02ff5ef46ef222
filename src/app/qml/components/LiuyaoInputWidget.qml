import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The casting screen of a six-line divination: the time ("时令": a calendar
// date and time, or a month and a day written as pillars), the casting mode
// ("手工" by taps and digits, "随机" by coins), the six lines and "开始起卦".
// Every rule is in the page's LiuyaoCreate; this only draws and forwards.
ColumnLayout {
    id: input
    required property LiuyaoCreate divination
    readonly property alias digitField: digitField
    readonly property alias monthField: monthField
    readonly property alias dayField: dayField
    readonly property Item coinControl: coinLoader.item
    signal selectDate()
    signal selectTime()
    /// "开始起卦" passed its checks.
    signal started()

    spacing: 0

    // ---- the time ----
    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 12

        RowLayout {
            spacing: 16
            Label { text: "时令"; font.pixelSize: Theme.bodyLargeSize; color: Theme.onBackground }
            SegmentedButtons {
                objectName: "timeModeSelector"
                labels: ["公历", "干支"]
                accessibleName: "时令"
                currentIndex: input.divination.pillarMode ? 1 : 0
                onActivated: (index) => input.divination.pillarMode = index === 1
            }
        }

        // Calendar mode: the date and the time as buttons opening the pickers.
        RowLayout {
            id: calendarRow
            objectName: "calendarRow"
            visible: !input.divination.pillarMode
            Layout.topMargin: 8
            spacing: 8
            transformOrigin: Item.Left
            onVisibleChanged: if (visible) calendarGrow.restart()
            NumberAnimation { id: calendarGrow; target: calendarRow; property: "scale"; from: 0.3; to: 1; duration: 300; easing.type: Easing.OutCubic }
            Label { text: "公历"; font.pixelSize: Theme.bodyLargeSize; color: Theme.onBackground }
            Button {
                objectName: "dateButton"
                text: input.divination.dateText
                flat: true
                font.pixelSize: Theme.bodyLargeSize
                Material.foreground: Theme.primary
                Accessible.name: "日期 " + text
                Accessible.onPressAction: input.selectDate()
                onClicked: input.selectDate()
            }
            Button {
                objectName: "timeButton"
                text: input.divination.timeText
                flat: true
                font.pixelSize: Theme.bodyLargeSize
                Material.foreground: Theme.primary
                Accessible.name: "时间 " + text
                Accessible.onPressAction: input.selectTime()
                onClicked: input.selectTime()
            }
        }

        // The zone of the cast's clock time, and how it was read.
        ZoneField {
            visible: !input.divination.pillarMode
            session: input.divination
            Layout.fillWidth: true
        }
        // The chip comes with the chart, on the panel, where the lines are cast.
        TimeNotes {
            visible: !input.divination.pillarMode && input.divination.zoneNote !== ""
            showChip: false
            session: input.divination
            kind: "liuyao"
            Layout.fillWidth: true
        }

        // Pillar mode: month and day fields, side by side in 0.618 of the window.
        RowLayout {
            id: pillarRow
            objectName: "pillarRow"
            visible: input.divination.pillarMode
            Layout.topMargin: 8
            spacing: 12
            transformOrigin: Item.Left
            onVisibleChanged: if (visible) pillarGrow.restart()
            NumberAnimation { id: pillarGrow; target: pillarRow; property: "scale"; from: 0.3; to: 1; duration: 300; easing.type: Easing.OutCubic }
            Label {
                text: "干支"
                font.pixelSize: Theme.bodyLargeSize
                color: Theme.onBackground
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 14
            }
            RowLayout {
                spacing: 12
                Layout.alignment: Qt.AlignTop
                readonly property real formWidth: Math.min((input.Window.width > 0 ? input.Window.width : input.width) * 0.618,
                                                           input.width - 80)
                Layout.preferredWidth: formWidth
                Layout.maximumWidth: formWidth
                PillarField {
                    id: monthField
                    objectName: "monthField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    placeholderText: "地支月份"
                    suffix: "月"
                    suggestions: input.divination.monthSuggestions
                    error: input.divination.monthError
                    Component.onCompleted: text = input.divination.monthText
                    onEdited: (t) => input.divination.monthText = t
                    Connections {
                        target: input.divination
                        function onMonthTextChanged() {
                            if (monthField.text !== input.divination.monthText) monthField.text = input.divination.monthText
                        }
                    }
                }
                PillarField {
                    id: dayField
                    objectName: "dayField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    placeholderText: "干支日期"
                    suffix: "日"
                    suggestions: input.divination.daySuggestions
                    error: input.divination.dayError
                    Component.onCompleted: text = input.divination.dayText
                    onEdited: (t) => input.divination.dayText = t
                    Connections {
                        target: input.divination
                        function onDayTextChanged() {
                            if (dayField.text !== input.divination.dayText) dayField.text = input.divination.dayText
                        }
                    }
                }
            }
        }
    }

    // ---- the lines ----
    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 12

        RowLayout {
            spacing: 16
            Label { text: "起卦方式"; font.pixelSize: Theme.bodyLargeSize; color: Theme.onBackground }
            SegmentedButtons {
                objectName: "castModeSelector"
                labels: ["手工", "随机"]
                accessibleName: "起卦方式"
                currentIndex: input.divination.qiGuaType
                onActivated: (index) => input.divination.qiGuaType = index
            }
        }

        // "随机": the coins, made afresh each time the mode is chosen.
        Loader {
            id: coinLoader
            objectName: "coinLoader"
            active: input.divination.qiGuaType === LiuyaoCreate.Random
            visible: active
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            transformOrigin: Item.Top
            onLoaded: coinGrow.restart()
            NumberAnimation { id: coinGrow; target: coinLoader; property: "scale"; from: 0.3; to: 1; duration: 200; easing.type: Easing.OutCubic }
            sourceComponent: CoinInputWidget { divination: input.divination }
        }

        // "手工": the digit field.
        ColumnLayout {
            id: digitRow
            objectName: "digitRow"
            visible: input.divination.qiGuaType === LiuyaoCreate.Manual
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 2
            transformOrigin: Item.Top
            onVisibleChanged: if (visible) digitGrow.restart()
            NumberAnimation { id: digitGrow; target: digitRow; property: "scale"; from: 0.3; to: 1; duration: 200; easing.type: Easing.OutCubic }
            Label { text: "阳面数"; font.pixelSize: Theme.captionSize; color: Theme.muted }
            TextField {
                id: digitField
                objectName: "digitField"
                Layout.fillWidth: true
                placeholderText: "输入6位阳面数，范围0-3"
                font.pixelSize: Theme.bodyLargeSize
                inputMethodHints: Qt.ImhDigitsOnly
                maximumLength: 6
                Accessible.name: "阳面数"
                Component.onCompleted: text = input.divination.digits
                // The state keeps only "0"–"3" and at most six; the field shows what it kept.
                onTextEdited: {
                    const kept = input.divination.editDigits(text)
                    if (kept !== text) text = kept
                }
                Connections {
                    target: input.divination
                    function onDigitsChanged() {
                        if (digitField.text !== input.divination.digits) digitField.text = input.divination.digits
                    }
                }
            }
        }

        // Six rows from the top line (六爻) down to the bottom line (初爻).
        GridLayout {
            objectName: "lineRows"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            columns: 2
            columnSpacing: 16
            rowSpacing: 2
            Repeater {
                model: ["六爻", "五爻", "四爻", "三爻", "二爻", "初爻"]
                delegate: Label {
                    required property int index
                    required property string modelData
                    Layout.row: index
                    Layout.column: 0
                    text: modelData
                    font.pixelSize: Theme.bodyLargeSize
                    color: Theme.onBackground
                }
            }
            Repeater {
                model: 6
                delegate: YaoWidget {
                    required property int index
                    objectName: "yao" + index
                    Layout.row: index
                    Layout.column: 1
                    position: index
                    width: 120
                    Layout.preferredWidth: 120
                    kind: input.divination.lines[index]
                    noTap: input.divination.qiGuaType !== LiuyaoCreate.Manual
                    onTapped: input.divination.tapLine(index)
                }
            }
        }
    }

    Button {
        objectName: "startButton"
        text: "开始起卦"
        highlighted: true
        Material.accent: Theme.primaryFill
        font.pixelSize: Theme.bodyLargeSize
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 200
        Layout.topMargin: 8
        Layout.bottomMargin: 16
        Accessible.name: text
        Accessible.onPressAction: clicked()
        onClicked: if (input.divination.start()) input.started()
    }
}
