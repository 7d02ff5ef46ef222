import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The input area of a new Qimen chart: the moment as a date and a time button,
// the place for true solar time (picked or a typed longitude), the die for a
// random moment, and "开始起卦".
ColumnLayout {
    id: input
    /// The die's rotation in turns: 0 or 1, flipped by every tap.
    property real dieTurns: 0
    /// The page's chart session.
    required property QimenCreate session
    readonly property alias regionPicker: regionPicker
    signal selectDate()
    signal selectTime()
    signal start()
    /// A message for the page's message bar (the region data could not be read).
    signal message(string text)

    spacing: 8

    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 16

        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignHCenter
            Label { text: "公历"; color: Theme.onBackground; font.pixelSize: Theme.bodyLargeSize }
            Button {
                objectName: "dateButton"
                Material.foreground: Theme.primary
                text: input.session.dateText
                flat: true
                font.pixelSize: Theme.bodyLargeSize
                onClicked: input.selectDate()
                Accessible.name: "公历日期 " + text
                Accessible.onPressAction: clicked()
            }
            Button {
                objectName: "timeButton"
                Material.foreground: Theme.primary
                text: input.session.timeText
                flat: true
                font.pixelSize: Theme.bodyLargeSize
                onClicked: input.selectTime()
                Accessible.name: "时间 " + text
                Accessible.onPressAction: clicked()
            }
        }

        // The zone of the clock time, true solar time at a longitude, and
        // how the moment was read.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            ZoneField {
                session: input.session
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.fillWidth: true
                Label { text: "真太阳时"; font.pixelSize: Theme.titleSmallSize; Layout.fillWidth: true }
                Switch {
                    objectName: "solarSwitch"
                    checked: input.session.isSolar
                    Accessible.name: "真太阳时"
                    Accessible.onPressAction: { toggle(); toggled() }
                    onToggled: input.session.setIsSolar(checked)
                }
            }
            ColumnLayout {
                visible: input.session.isSolar
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    id: placeRow
                    Layout.fillWidth: true
                    Label {
                        text: "地址"
                        font.pixelSize: Theme.titleSmallSize
                        Layout.fillWidth: true
                        Layout.minimumWidth: implicitWidth
                    }
                    Button {
                        objectName: "regionButton"
                        text: input.session.regionText
                        flat: true
                        Material.foreground: Theme.primary
                        font.pixelSize: Theme.bodyLargeSize
                        // A long place keeps beside its label and shrinks its
                        // text: the button gives way down to nothing, the label
                        // never. (The row's own width is not read here: that
                        // would lay the row out again each time it placed the
                        // button, a loop Qt breaks off with a warning.)
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        contentItem: Label {
                            objectName: "regionText"
                            text: input.session.regionText
                            font: parent.font
                            color: Theme.primary
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Theme.captionSize
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignRight
                            verticalAlignment: Text.AlignVCenter
                            textFormat: Text.PlainText
                        }
                        Accessible.name: "地址：" + text
                        Accessible.onPressAction: clicked()
                        onClicked: regionPicker.openAt("")
                    }
                }
                Label {
                    objectName: "longitudeCaption"
                    text: "经度"
                    color: Theme.muted
                    font.pixelSize: Theme.captionSize
                }
                TextField {
                    id: longitude
                    objectName: "longitudeField"
                    placeholderText: "输入经度，范围：-180~180"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    maximumLength: 20
                    font.pixelSize: Theme.bodyLargeSize
                    Layout.fillWidth: true
                    Accessible.name: "经度"
                    Component.onCompleted: text = input.session.longitudeText
                    onTextEdited: longitudeError.text = input.session.editLongitude(text)
                    // A longitude set elsewhere (a fresh chart, an opened one)
                    // shows; what is being typed is left alone.
                    Connections {
                        target: input.session
                        function onRecordChanged() {
                            if (!longitude.activeFocus) longitude.text = input.session.longitudeText
                        }
                    }
                }
                Label {
                    id: longitudeError
                    objectName: "longitudeError"
                    visible: text.length > 0
                    color: Theme.mark
                    font.pixelSize: Theme.captionSize
                }
                Label {
                    objectName: "solarNote"
                    visible: text.length > 0
                    text: input.session.solarNote
                    color: Theme.muted
                    font.pixelSize: Theme.bodySize
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            TimeNotes {
                session: input.session
                kind: "qimen"
                Layout.fillWidth: true
            }
        }

        // The die: a tap turns it and, once it has turned, gives a random moment.
        AbstractButton {
            id: die
            objectName: "die"
            text: "🎲"
            focusPolicy: Qt.StrongFocus
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            rotation: input.dieTurns * 360
            Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            onClicked: {
                input.dieTurns = input.dieTurns === 0 ? 1 : 0
                randomDelay.restart()
            }
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.role: Accessible.Button
            Accessible.name: "随机时间"
            Accessible.onPressAction: clicked()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            contentItem: Label {
                text: die.text
                font.pixelSize: Theme.displaySize
                horizontalAlignment: Text.AlignHCenter
            }
            background: Rectangle {
                color: "transparent"
                radius: 12
                border.width: die.visualFocus ? 2 : 0
                border.color: Theme.primary
            }
        }
    }

    Button {
        objectName: "startButton"
        // A filled button must keep its label readable on the dark theme's
        // light accent: a deep container colour with white text instead.
        Material.accent: Theme.primaryFill
        text: "开始起卦"
        highlighted: true
        font.pixelSize: Theme.bodyLargeSize
        Accessible.name: text
        Accessible.onPressAction: clicked()
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 200
        onClicked: {
            input.session.fixMoment()
            input.start()
        }
    }

    RegionPicker {
        id: regionPicker
        objectName: "regionPicker"
        onPicked: (areaCode, areaName, cityName, provinceName) => {
            const error = input.session.regionPicked(areaCode, areaName, cityName, provinceName)
            if (error.length > 0) input.message(error)
        }
        onFailed: (text) => input.message(text)
    }

    // The new moment arrives once the die has turned.
    Timer {
        id: randomDelay
        objectName: "randomDelay"
        interval: 200
        onTriggered: input.session.randomDate()
    }
}
