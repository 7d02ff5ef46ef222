import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// A time picker: an hour wheel (00–23) and a minute wheel (00–59). "确定"
// emits picked(hour, minute), "取消" closes. Each wheel takes the keyboard
// focus (the arrow keys turn it) and tells a screen reader its name and value.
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
        hours.forceActiveFocus()
    }

    DateHelper { id: clock }

    modal: true
    Overlay.modal: Scrim {}
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 300, 300)
    title: clock.clockText(hour, minute)

    component Wheel: Tumbler {
        id: wheel
        property string name: ""
        // The rows' texts; the picker's own helper is out of an inline component's reach.
        readonly property DateHelper digits: DateHelper {}
        visibleItemCount: 5
        focusPolicy: Qt.StrongFocus
        Layout.preferredHeight: 200
        Accessible.role: Accessible.SpinBox
        Accessible.name: name + " " + digits.twoDigits(currentIndex)
        Accessible.description: name
        // Enter takes the time, as "确定" does.
        Keys.onReturnPressed: picker.accept()
        Keys.onEnterPressed: picker.accept()
        delegate: Component {
            Label {
                required property int index
                text: wheel.digits.twoDigits(index)
                color: Theme.onBackground
                font.pixelSize: Theme.titleSize
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
            }
        }
        // The wheel with the focus has its chosen (middle) row underlined in
        // the accent colour.
        Rectangle {
            objectName: "focusUnderline"
            anchors.horizontalCenter: parent.horizontalCenter
            y: wheel.topPadding + (wheel.availableHeight + wheel.availableHeight / wheel.visibleItemCount) / 2 - height
            width: parent.width * 0.6
            height: 2
            color: Theme.primary
            visible: wheel.activeFocus
        }
    }

    RowLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16
        Wheel {
            id: hours
            objectName: "hourWheel"
            name: "小时"
            model: 24
        }
        Label { text: ":"; color: Theme.onBackground; font.pixelSize: Theme.titleSize }
        Wheel {
            id: minutes
            objectName: "minuteWheel"
            name: "分钟"
            model: 60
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
    onAccepted: picker.picked(picker.hour, picker.minute)
}
