import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A confirmation: a title, one sentence and the buttons "取消" (close) and
// "确定" (act and close). confirmed() is emitted after the dialog has closed.
Dialog {
    id: dialog
    property string text: ""
    signal confirmed()

    modal: true
    Overlay.modal: Scrim {}
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 320, 360)

    Label {
        objectName: "confirmText"
        width: parent.width
        text: dialog.text
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: "取消"
            flat: true
            Accessible.onPressAction: clicked()
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "confirmButton"
            text: "确定"
            flat: true
            Accessible.onPressAction: clicked()
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: dialog.confirmed()
}
