import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Tarnel

// The personal page (fourth tab): data management (backup, restore, the
// workbook import), the colour theme and the about section, over a scrolling
// column that stays readable on a wide window. Backup and restore run through
// the desktop's own file dialogs; DataManager does the work and says how it
// went in the message bar.
Page {
    id: page
    objectName: "minePage"

    readonly property alias dataManager: manager
    readonly property alias about: aboutSection
    readonly property alias backupDialog: backupDialog
    readonly property alias restoreDialog: restoreDialog
    readonly property alias mergeDialog: mergeDialog
    readonly property alias messages: messages

    // Material "check": the mark of the current theme.
    readonly property int checkIcon: 0xe5ca

    background: Rectangle { color: Theme.background }

    DataManager {
        id: manager
        onMessageRequested: (text, durationMs) => messages.replace(text, durationMs)
    }
    AboutSection {
        id: aboutSection
        onMessageRequested: (text, durationMs) => messages.replace(text, durationMs)
    }

    /// 数据备份: the save dialog, proposing the current database's name.
    function exportDatabase() {
        backupDialog.selectedFile = manager.suggestedBackupFile
        backupDialog.open()
    }
    /// 数据库文件导入: the open dialog; DataManager checks the chosen file.
    function importDatabase() {
        restoreDialog.open()
    }
    /// 合并导入: the open dialog; DataManager checks the chosen file and adds its new records.
    function mergeDatabase() {
        mergeDialog.open()
    }
    /// Excel文件导入: the workbook page (import, export, emptying a kind) on top of the main screen.
    function openExcelImport() {
        const win = page.ApplicationWindow.window
        if (win && win.stackView) win.stackView.push(excelImportPage)
    }
    /// 微信公众号: the full-screen page with the home page's QR code.
    function showFullScreenImage() {
        const win = page.ApplicationWindow.window
        if (win && win.stackView) win.stackView.push(imagePage)
    }
    /// 隐私政策: the shipped privacy page (or the configured address) in the browser.
    function openPrivacyPolicy() {
        aboutSection.openPrivacyPolicy()
    }

    Component {
        id: excelImportPage
        ExcelImportPage {}
    }
    /// 排盘流派: the school choices of new charts.
    function openSchoolSettings() {
        const win = page.ApplicationWindow.window
        if (win && win.stackView) win.stackView.push(schoolPage)
    }
    Component {
        id: schoolPage
        SchoolPage {}
    }
    Component {
        id: imagePage
        FullscreenImagePage { address: aboutSection.homePage; suggestedFile: aboutSection.suggestedImageFile }
    }

    FileDialog {
        id: backupDialog
        objectName: "backupDialog"
        title: "备份数据"
        fileMode: FileDialog.SaveFile
        acceptLabel: "保存"
        rejectLabel: "取消"
        currentFolder: manager.dataFolder
        defaultSuffix: "sqlite"
        nameFilters: ["数据库文件 (*.sqlite)", "所有文件 (*)"]
        onAccepted: manager.backup(selectedFile)
    }
    FileDialog {
        id: restoreDialog
        objectName: "restoreDialog"
        title: "导入备份的文件"
        fileMode: FileDialog.OpenFile
        acceptLabel: "打开"
        rejectLabel: "取消"
        currentFolder: manager.dataFolder
        onAccepted: manager.restore(selectedFile)
    }

    FileDialog {
        id: mergeDialog
        objectName: "mergeDialog"
        title: "合并导入"
        fileMode: FileDialog.OpenFile
        acceptLabel: "合并"
        rejectLabel: "取消"
        currentFolder: manager.dataFolder
        nameFilters: ["数据库文件 (*.sqlite)", "所有文件 (*)"]
        onAccepted: manager.merge(selectedFile)
    }
    // The statistics follow records saved on the other tabs.
    onVisibleChanged: if (visible) manager.refreshStats()

    header: ToolBar {
        objectName: "mineBar"
        // A narrow window's top bar already says "我的" beside its menu button.
        visible: !(page.ApplicationWindow.window?.navigation?.layoutMode === 0)
        height: visible ? implicitHeight : 0
        Material.background: Theme.background
        Material.foreground: Theme.onBackground
        Label {
            anchors.fill: parent
            leftPadding: 16
            rightPadding: 16
            text: "我的"
            color: Theme.onBackground
            font.pixelSize: Theme.titleSize
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
    }

    // One row of a card: a title, an optional subtitle and a trailing mark
    // (a chevron, or the check of the current theme). The whole row is the
    // button; a screen reader reads its title and subtitle.
    component MineItem: ItemDelegate {
        id: item
        property string subtitle: ""
        property int trailingIcon: Icons.chevronRight
        property bool showTrailing: true
        Layout.fillWidth: true
        focusPolicy: Qt.StrongFocus
        topPadding: 8
        bottomPadding: 8
        leftPadding: 16
        rightPadding: 12
        implicitHeight: Math.max(subtitle.length > 0 ? 60 : 48, implicitContentHeight + topPadding + bottomPadding)
        contentItem: RowLayout {
            spacing: 12
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Label {
                    text: item.text
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodyLargeSize
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    visible: item.subtitle.length > 0
                    text: item.subtitle
                    color: Theme.outline
                    font.pixelSize: Theme.bodySize
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            MaterialIcon {
                objectName: "trailing"
                codePoint: item.trailingIcon
                iconColor: item.trailingIcon === Icons.chevronRight ? Theme.outline : Theme.primary
                opacity: item.showTrailing ? 1 : 0
                Layout.alignment: Qt.AlignVCenter
            }
        }
        Accessible.name: item.text
        Accessible.description: item.subtitle
        Accessible.onPressAction: item.clicked()
    }

    component SectionTitle: Label {
        color: Theme.primary
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
        leftPadding: 16
        topPadding: 16
        bottomPadding: 0
        Layout.fillWidth: true
        Accessible.role: Accessible.Heading
    }

    Flickable {
        id: scroller
        objectName: "mineScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            // A readable column on a wide window, centred.
            width: Math.min(scroller.width, 720)
            x: (scroller.width - width) / 2
            y: 4
            spacing: 0

            SectionTitle { text: "数据管理" }
            ZarnCard {
                Layout.fillWidth: true
                innerSpacing: 0
                MineItem {
                    objectName: "backupItem"
                    text: "数据备份"
                    subtitle: "备份文件可在其它设备导入"
                    onClicked: page.exportDatabase()
                }
                MineItem {
                    objectName: "restoreItem"
                    text: "数据库文件导入"
                    subtitle: "导入备份的文件"
                    enabled: !manager.merging
                    onClicked: page.importDatabase()
                }
                MineItem {
                    objectName: "mergeItem"
                    text: "合并导入"
                    subtitle: "把另一个数据库文件的记录并入当前数据，相同的记录跳过"
                    enabled: !manager.restoring && !manager.merging
                    onClicked: page.mergeDatabase()
                }
                // A running merge: how far it is, and a way to stop it (then nothing is merged).
                RowLayout {
                    objectName: "mergeProgressRow"
                    visible: manager.merging
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 8
                    Layout.bottomMargin: 8
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            objectName: "mergeProgressText"
                            text: manager.mergeProgressText
                            color: Theme.primary
                            font.pixelSize: Theme.bodySize
                            Layout.fillWidth: true
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        ProgressBar {
                            objectName: "mergeProgressBar"
                            from: 0
                            to: 1
                            value: manager.mergeProgress
                            Layout.fillWidth: true
                            Accessible.name: "合并进度"
                        }
                    }
                    Button {
                        objectName: "cancelMergeButton"
                        text: "取消合并"
                        flat: true
                        onClicked: manager.cancelMerge()
                        Accessible.name: text
                        Accessible.onPressAction: manager.cancelMerge()
                    }
                }
                MineItem {
                    objectName: "excelImportItem"
                    text: "Excel文件导入"
                    subtitle: "导入特定格式的Excel文件"
                    onClicked: page.openExcelImport()
                }
            }

            // Undo for a restore, a clear and an import: the automatic snapshots.
            SectionTitle {
                objectName: "snapshotTitle"
                text: "恢复到某次操作之前"
                visible: snapshotCard.visible
            }
            ZarnCard {
                id: snapshotCard
                objectName: "snapshotCard"
                Layout.fillWidth: true
                innerSpacing: 0
                visible: manager.snapshots.length > 0 || manager.restoring
                Label {
                    objectName: "restoreProgress"
                    visible: manager.restoring
                    text: manager.restoreProgressText
                    color: Theme.primary
                    font.pixelSize: Theme.bodySize
                    leftPadding: 16
                    topPadding: 8
                    bottomPadding: 8
                    Layout.fillWidth: true
                }
                Repeater {
                    model: manager.snapshots
                    delegate: MineItem {
                        required property var modelData
                        required property int index
                        objectName: "snapshotItem" + index
                        text: modelData.title
                        subtitle: modelData.time
                        enabled: !manager.restoring
                        onClicked: {
                            snapshotConfirm.index = index
                            snapshotConfirm.text = modelData.question
                            snapshotConfirm.open()
                        }
                    }
                }
            }

            // What the archive teaches: per kind, per school choice and per tag,
            // the hit rate always beside the count it rests on.
            SectionTitle { objectName: "statsTitle"; text: "统计" }
            ZarnCard {
                objectName: "statsCard"
                Layout.fillWidth: true
                innerSpacing: 12
                Repeater {
                    model: manager.stats
                    delegate: ColumnLayout {
                        required property var modelData
                        required property int index
                        objectName: "statsKind" + index
                        Layout.fillWidth: true
                        Layout.leftMargin: 4
                        Layout.rightMargin: 4
                        Layout.bottomMargin: 6
                        spacing: 2
                        Label {
                            objectName: "statsLine"
                            text: modelData.title + "  " + modelData.line
                            color: Theme.onBackground
                            font.pixelSize: Theme.bodySize
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Repeater {
                            model: modelData.details
                            delegate: Label {
                                required property string modelData
                                text: modelData
                                color: Theme.muted
                                font.pixelSize: Theme.captionSize
                                wrapMode: Text.Wrap
                                leftPadding: 16
                                Layout.fillWidth: true
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }
            }

            SectionTitle { text: "排盘设置" }
            ZarnCard {
                Layout.fillWidth: true
                innerSpacing: 0
                MineItem {
                    objectName: "schoolItem"
                    text: "排盘流派"
                    subtitle: SchoolSettings.summary
                    onClicked: page.openSchoolSettings()
                }
            }

            SectionTitle { text: "外观设置" }
            ZarnCard {
                Layout.fillWidth: true
                innerSpacing: 0
                Repeater {
                    model: [{ title: "跟随系统", mode: 0 }, { title: "浅色模式", mode: 1 }, { title: "深色模式", mode: 2 }]
                    delegate: MineItem {
                        required property var modelData
                        // None is marked while the stored mode is not known yet.
                        readonly property bool current: Theme.loaded && Theme.mode === modelData.mode
                        objectName: "themeItem" + modelData.mode
                        text: modelData.title
                        trailingIcon: page.checkIcon
                        showTrailing: current
                        onClicked: Theme.update(modelData.mode)
                        Accessible.role: Accessible.RadioButton
                        Accessible.checkable: true
                        Accessible.checked: current
                    }
                }
            }

            SectionTitle { text: "关于我们" }
            ZarnCard {
                Layout.fillWidth: true
                innerSpacing: 0
                MineItem {
                    objectName: "wechatItem"
                    text: "微信公众号"
                    subtitle: "扫码访问项目主页，获取更多实用资料与更新消息"
                    onClicked: page.showFullScreenImage()
                }
                MineItem {
                    objectName: "privacyItem"
                    text: "隐私政策"
                    onClicked: page.openPrivacyPolicy()
                }
                MineItem {
                    objectName: "updateItem"
                    text: "检查更新"
                    subtitle: aboutSection.versionText
                    // Tapping it does nothing: the program never goes online by itself.
                }
            }

            ColumnLayout {
                objectName: "dedication"
                Layout.fillWidth: true
                Layout.topMargin: 28
                Layout.bottomMargin: 16
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 6
                Repeater {
                    model: ["谨以此程序献给引我入门、倾囊相授的恩师，",
                            "献给一同研习、薪火相传的同门与道友，",
                            "献给所有潜心钻研术数的朋友。",
                            "—— Tarnel排盘作者 于 Tarnel工作室"]
                    delegate: Label {
                        required property string modelData
                        required property int index
                        text: modelData
                        color: index === 3 ? Theme.outline : Theme.onBackground
                        font.pixelSize: Theme.bodySize
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Layout.topMargin: index === 3 ? 6 : 0
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: snapshotConfirm
        objectName: "snapshotConfirm"
        property int index: -1
        title: "恢复到某次操作之前"
        onConfirmed: manager.restoreSnapshot(index)
    }

    // A theme that could not be stored says why, here where it was chosen.
    Connections {
        target: Theme
        function onUpdateFailed(message) { messages.replace(message, 4000) }
    }

    MessageBar { id: messages; objectName: "mineMessages" }
}
