import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Tarnel

// The workbook page, opened from the personal page: the three red buttons that
// empty a kind (each asks first), "导入Excel" and "导出Excel" through the
// desktop's own file dialogs, the worker's progress while a job runs and the
// report of the last one. ExcelImport does the work and forms every text;
// this page lays it out and says how it went in the message bar.
Page {
    id: page
    objectName: "excelImportPage"

    readonly property alias importer: importer
    readonly property alias openDialog: openDialog
    readonly property alias saveDialog: saveDialog
    readonly property alias clearDialog: clearDialog
    readonly property alias messages: messages

    background: Rectangle { color: Theme.background }

    ExcelImport {
        id: importer
        onMessageRequested: (text, durationMs, replaceShown) => {
            if (replaceShown) messages.replace(text, durationMs)
            else messages.show(text, durationMs)
        }
    }

    function close() {
        const view = page.StackView.view
        if (view && view.currentItem === page) view.pop()
    }
    /// 导入Excel: the open dialog; the import starts once a workbook is chosen.
    function chooseWorkbook() {
        openDialog.open()
    }
    /// 导出Excel: the save dialog, proposing today's file name.
    function chooseExportFile() {
        saveDialog.selectedFile = importer.suggestedExportFile()
        saveDialog.open()
    }
    /// 清空…数据: asks first; "确定" empties the kind.
    function askClear(kind) {
        clearDialog.kind = kind
        clearDialog.open()
    }

    StackView.onActivated: importButton.forceActiveFocus()

    FileDialog {
        id: openDialog
        objectName: "openWorkbookDialog"
        title: "选择Excel源文件"
        fileMode: FileDialog.OpenFile
        acceptLabel: "打开"
        rejectLabel: "取消"
        currentFolder: importer.dataFolder
        nameFilters: ["Excel文件 (*.xlsx)"]
        onAccepted: importer.importFile(selectedFile)
    }
    FileDialog {
        id: saveDialog
        objectName: "exportWorkbookDialog"
        title: "导出Excel"
        fileMode: FileDialog.SaveFile
        acceptLabel: "保存"
        rejectLabel: "取消"
        currentFolder: importer.dataFolder
        defaultSuffix: "xlsx"
        nameFilters: ["Excel文件 (*.xlsx)"]
        onAccepted: importer.exportTo(selectedFile)
    }
    ConfirmDialog {
        id: clearDialog
        objectName: "clearDialog"
        property int kind: ExcelImport.Liuyao
        title: ["清空六爻数据", "清空八字数据", "清空奇门数据"][kind]
        text: "确定要清空数据吗？"
        onConfirmed: importer.clear(kind)
    }

    header: ToolBar {
        objectName: "importBar"
        Material.background: Theme.background
        Material.foreground: Theme.onBackground
        RowLayout {
            anchors.fill: parent
            BackButton {
                onClicked: page.close()
            }
            Label {
                text: "数据导入"
                color: Theme.onBackground
                font.pixelSize: Theme.titleSize
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
            }
        }
    }

    // A button with a red label: it deletes a whole kind.
    component ClearButton: Button {
        id: clearButton
        required property int kind
        Material.foreground: Theme.mark
        font.capitalization: Font.MixedCase
        enabled: !importer.busy
        onClicked: page.askClear(kind)
        Accessible.name: text
        Accessible.onPressAction: clicked()
    }

    Flickable {
        id: scroller
        objectName: "importScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            // A readable column on a wide window, centred; centred in height
            // too while it is short.
            width: Math.min(scroller.width - 32, 720)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - implicitHeight) / 2)
            spacing: 12

            GridLayout {
                id: clearRow
                objectName: "clearRow"
                // One row where the three fit, else one above the other.
                readonly property real rowWidth: clear0.implicitWidth + clear1.implicitWidth + clear2.implicitWidth
                                                 + 2 * columnSpacing
                columns: rowWidth <= column.width ? 3 : 1
                columnSpacing: 8
                rowSpacing: 0
                Layout.alignment: Qt.AlignHCenter
                ClearButton {
                    id: clear0
                    objectName: "clearLiuyaoButton"
                    kind: ExcelImport.Liuyao
                    text: "清空六爻数据"
                    Layout.fillWidth: clearRow.columns === 1
                }
                ClearButton {
                    id: clear1
                    objectName: "clearBaziButton"
                    kind: ExcelImport.Bazi
                    text: "清空八字数据"
                    Layout.fillWidth: clearRow.columns === 1
                }
                ClearButton {
                    id: clear2
                    objectName: "clearQimenButton"
                    kind: ExcelImport.Qimen
                    text: "清空奇门数据"
                    Layout.fillWidth: clearRow.columns === 1
                }
            }

            RowLayout {
                spacing: 8
                Layout.alignment: Qt.AlignHCenter
                Button {
                    id: importButton
                    objectName: "importButton"
                    text: "导入Excel"
                    highlighted: true
                    Material.accent: Theme.primaryFill
                    // The Material style writes button labels in capitals; "Excel" is a name.
                    font.capitalization: Font.MixedCase
                    enabled: !importer.busy
                    onClicked: page.chooseWorkbook()
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                }
                Button {
                    objectName: "exportButton"
                    text: "导出Excel"
                    font.capitalization: Font.MixedCase
                    enabled: !importer.busy
                    onClicked: page.chooseExportFile()
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                }
            }

            Label {
                objectName: "layoutHint"
                text: "工作簿中的工作表 hs1 为六爻、hs2 为八字、hs3 为奇门，每张表第一行为表头"
                color: Theme.outline
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }

            ColumnLayout {
                objectName: "progressArea"
                visible: importer.busy
                spacing: 6
                Layout.fillWidth: true
                Layout.topMargin: 8
                Label {
                    objectName: "progressText"
                    text: importer.progressText
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodySize
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ProgressBar {
                    objectName: "progressBar"
                    from: 0
                    to: 1
                    value: Math.max(0, importer.progress)
                    indeterminate: importer.progress < 0
                    Layout.fillWidth: true
                    Accessible.name: importer.progressText
                }
            }

            Label {
                objectName: "reportTitle"
                visible: text.length > 0 && !importer.busy
                text: importer.reportTitle
                color: Theme.primary
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
                elide: Text.ElideMiddle
                Layout.fillWidth: true
                Layout.topMargin: 8
                Accessible.role: Accessible.Heading
            }
            Repeater {
                objectName: "reportRepeater"
                model: importer.busy ? [] : importer.report
                delegate: ZarnCard {
                    required property var modelData
                    objectName: "reportCard"
                    Layout.fillWidth: true
                    // The card's own 8 of margin: its surface lines up with the title.
                    Layout.leftMargin: -8
                    Layout.rightMargin: -8
                    Layout.topMargin: -8
                    Label {
                        objectName: "reportHeading"
                        text: modelData.heading
                        color: modelData.ok ? Theme.onBackground : Theme.mark
                        font.pixelSize: Theme.bodyLargeSize
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Accessible.role: Accessible.Heading
                    }
                    Repeater {
                        model: modelData.lines
                        delegate: Label {
                            required property string modelData
                            text: modelData
                            textFormat: Text.PlainText
                            color: Theme.onBackground
                            font.pixelSize: Theme.bodySize
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                        }
                    }
                }
            }
        }
    }

    MessageBar { id: messages; objectName: "importMessages" }
}
