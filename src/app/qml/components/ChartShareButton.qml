import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Tarnel

// The share action of a chart page's bar ("分享"): a menu with "复制文本",
// "复制为Markdown", "保存图片" (in the current theme), "保存图片（适合打印）"
// (black on white), "导出PDF" and "打印". What is shared is ChartShare's sheet
// of the page's chart; the outcome shows in the page's message bar.
ToolButton {
    id: button
    /// The page's chart session.
    property alias session: share.session
    property var messageBar: null
    readonly property alias share: share
    readonly property alias menu: menu
    readonly property alias saveDialog: saveDialog

    /// Opens the save dialog for "png", "print" (the printable picture) or "pdf".
    function askFile(format) {
        saveDialog.format = format
        const suffix = format === "pdf" ? "pdf" : "png"
        saveDialog.currentFolder = share.suggestedFolder(suffix)
        saveDialog.selectedFile = share.suggestedFile(suffix)
        saveDialog.open()
    }

    objectName: "shareButton"
    contentItem: MaterialIcon { codePoint: Icons.share; iconColor: Theme.onBackground }
    onClicked: menu.open()
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: "分享"
    Accessible.name: "分享"
    Accessible.onPressAction: clicked()

    ChartShare {
        id: share
        onFinished: (message, ok) => {
            if (button.messageBar && message.length > 0)
                button.messageBar.replace(message, ok ? button.messageBar.queue.shortDuration
                                                      : button.messageBar.queue.longDuration)
        }
    }

    component ShareItem: MenuItem {
        Accessible.name: text
        Accessible.onPressAction: triggered()
    }

    Menu {
        id: menu
        objectName: "shareMenu"
        y: button.height
        // A plain surface: Material's elevation is a shader layer, which the
        // software renderer cannot draw, and the menu would lose its ground.
        background: Rectangle {
            implicitWidth: 220
            color: Theme.card
            radius: 4
            border.color: Theme.outlineVariant
        }
        ShareItem { objectName: "copyText"; text: "复制文本"; onTriggered: share.copyText() }
        ShareItem { objectName: "copyMarkdown"; text: "复制为Markdown"; onTriggered: share.copyMarkdown() }
        MenuSeparator {}
        ShareItem { objectName: "savePicture"; text: "保存图片"; onTriggered: button.askFile("png") }
        ShareItem { objectName: "savePrintablePicture"; text: "保存图片（适合打印）"; onTriggered: button.askFile("print") }
        ShareItem { objectName: "exportPdf"; text: "导出PDF"; onTriggered: button.askFile("pdf") }
        ShareItem { objectName: "printChart"; text: "打印"; onTriggered: share.print() }
    }

    FileDialog {
        id: saveDialog
        objectName: "shareSaveDialog"
        property string format: "png"
        title: format === "pdf" ? "导出PDF" : "保存图片"
        fileMode: FileDialog.SaveFile
        defaultSuffix: format === "pdf" ? "pdf" : "png"
        nameFilters: format === "pdf" ? ["PDF文件 (*.pdf)"] : ["图片 (*.png)"]
        onAccepted: {
            if (format === "pdf") share.exportPdf(selectedFile)
            else share.savePicture(selectedFile, format === "print")
        }
    }
}
