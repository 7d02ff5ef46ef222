import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A time picker: an hour wheel (00–23) and a minute wheel (00–59). "确定"
// emits picked(hour, minute), "取消" closes.
Dialog {
    id: picker
    property alias hour: hours.currentIndex
    property alias minute: minutes.currentIndex
    signal picked(int hour, int minute)

    function openAt(h, m) {
        hours.currentIndex = h
        minutes.currentIndex = m
        pendingHour = h
        pendingMinute = m
        open()
    }
    // A wheel given its index while the dialog is closed may draw another row
    // than it reports; once shown, it is placed again on the chosen rows.
    property int pendingHour: -1
    property int pendingMinute: -1
    onOpened: {
        if (pendingHour >= 0) hours.positionViewAtIndex(pendingHour, Tumbler.Center)
        if (pendingMinute >= 0) minutes.positionViewAtIndex(pendingMinute, Tumbler.Center)
        pendingHour = -1
        pendingMinute = -1
    }
    function twoDigits(n) { return n < 10 ? "0" + n : "" + n }

    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 300, 300)
    title: twoDigits(hour) + ":" + twoDigits(minute)

    RowLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16
        Tumbler {
            id: hours
            objectName: "hourWheel"
            model: 24
            visibleItemCount: 5
            Layout.preferredHeight: 200
            delegate: Label {
                required property int index
                text: picker.twoDigits(index)
                font.pixelSize: 20
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (hours.visibleItemCount / 2)
            }
        }
        Label { text: ":"; font.pixelSize: 20 }
        Tumbler {
            id: minutes
            objectName: "minuteWheel"
            model: 60
            visibleItemCount: 5
            Layout.preferredHeight: 200
            delegate: Label {
                required property int index
                text: picker.twoDigits(index)
                font.pixelSize: 20
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (minutes.visibleItemCount / 2)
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
    onAccepted: picker.picked(picker.hour, picker.minute)
}
