import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Window
import Tarnel

// The QR code of the project's home page, large, with the window full-screen
// while the page is open (as it was before once the page closes). Tapping the
// code closes the page; "保存二维码" saves it as a PNG through the save dialog.
Page {
    id: page
    objectName: "fullscreenImagePage"

    /// The address the code stands for.
    property string address: ""
    /// What the save dialog proposes.
    property url suggestedFile
    readonly property alias qrCode: qr
    readonly property alias saveDialog: saveDialog
    readonly property alias messages: messages

    // The window's state before the page went full-screen, restored on close.
    property int visibilityBefore: Window.Windowed
    property bool madeFullScreen: false

    background: Rectangle { color: Theme.background }

    function close() {
        const view = page.StackView.view
        if (view && view.currentItem === page) view.pop()
    }
    function saveImage() {
        saveDialog.selectedFile = page.suggestedFile
        saveDialog.open()
    }
    function enterFullScreen() {
        const win = page.Window.window
        if (!win || madeFullScreen) return
        visibilityBefore = win.visibility
        madeFullScreen = true
        win.visibility = Window.FullScreen
    }
    function leaveFullScreen() {
        const win = page.Window.window
        if (!win || !madeFullScreen) return
        madeFullScreen = false
        win.visibility = visibilityBefore
    }
    StackView.onActivated: enterFullScreen()
    StackView.onDeactivating: leaveFullScreen()
    Component.onDestruction: leaveFullScreen()

    header: ToolBar {
        Material.background: Theme.background
        Material.foreground: Theme.onBackground
        RowLayout {
            anchors.fill: parent
            BackButton {
                onClicked: page.close()
            }
            Label {
                text: "微信公众号"
                color: Theme.onBackground
                font.pixelSize: Theme.titleSize
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
            }
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "saveImageDialog"
        title: "保存二维码"
        fileMode: FileDialog.SaveFile
        acceptLabel: "保存"
        rejectLabel: "取消"
        defaultSuffix: "png"
        nameFilters: ["图片 (*.png)"]
        onAccepted: qr.saveImage(selectedFile)
    }

    ColumnLayout {
        id: content
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        spacing: 16

        // The code on its own white square (a phone reads dark on light only),
        // as large as the page allows with room for the texts and the button.
        AbstractButton {
            id: codeButton
            objectName: "qrButton"
            readonly property real side: Math.max(160, Math.min(content.width, page.height - 220, 480))
            Layout.preferredWidth: side
            Layout.preferredHeight: side
            Layout.alignment: Qt.AlignHCenter
            focusPolicy: Qt.StrongFocus
            onClicked: page.close()
            background: Rectangle {
                color: qr.fillColor
                radius: 8
                border.width: codeButton.visualFocus ? 2 : 0
                border.color: Theme.primary
            }
            contentItem: QrCode {
                id: qr
                objectName: "qrCode"
                text: page.address
                onMessageRequested: (text, durationMs) => messages.replace(text, durationMs)
            }
            padding: 8
            Accessible.name: "项目主页二维码，点按关闭"
            Accessible.role: Accessible.Button
            Accessible.onPressAction: clicked()
        }
        Label {
            objectName: "qrCaption"
            text: "扫码访问项目主页"
            color: Theme.onBackground
            font.pixelSize: Theme.bodyLargeSize
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            objectName: "qrAddress"
            text: page.address
            color: Theme.outline
            font.pixelSize: Theme.bodySize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            Layout.fillWidth: true
        }
        Button {
            objectName: "saveQrButton"
            text: "保存二维码"
            highlighted: true
            Material.accent: Theme.primaryFill
            Layout.alignment: Qt.AlignHCenter
            onClicked: page.saveImage()
            Accessible.name: text
            Accessible.onPressAction: clicked()
        }
    }

    MessageBar { id: messages; objectName: "imageMessages" }
}
