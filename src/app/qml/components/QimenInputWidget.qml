import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The input area of a new Qimen chart: the moment as a date and a time button,
// the die for a random moment, and "开始起卦".
ColumnLayout {
    id: input
    /// The die's rotation in turns: 0 or 1, flipped by every tap.
    property real dieTurns: 0
    signal selectDate()
    signal selectTime()
    signal start()

    spacing: 8

    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 16

        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignHCenter
            Label { text: "公历"; font.pixelSize: 16 }
            Button {
                objectName: "dateButton"
                Material.foreground: input.Material.accent
                text: QimenCreate.dateText
                flat: true
                font.pixelSize: 16
                onClicked: input.selectDate()
            }
            Button {
                objectName: "timeButton"
                Material.foreground: input.Material.accent
                text: QimenCreate.timeText
                flat: true
                font.pixelSize: 16
                onClicked: input.selectTime()
            }
        }

        Label {
            id: die
            objectName: "die"
            text: "🎲"
            font.pixelSize: 72
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            rotation: input.dieTurns * 360
            Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    input.dieTurns = input.dieTurns === 0 ? 1 : 0
                    randomDelay.restart()
                }
            }
        }
    }

    Button {
        objectName: "startButton"
        // A filled button must keep its label readable on the dark theme's
        // light accent: a deep container colour with white text instead.
        Material.accent: Material.theme === Material.Dark ? "#4F378B" : "#673AB7"
        text: "开始起卦"
        highlighted: true
        font.pixelSize: 16
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 200
        onClicked: {
            QimenCreate.fixMoment()
            input.start()
        }
    }

    // The new moment arrives once the die has turned.
    Timer {
        id: randomDelay
        objectName: "randomDelay"
        interval: 200
        onTriggered: QimenCreate.randomDate()
    }
}
