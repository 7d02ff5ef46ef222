import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The frame the three list pages share: the search field (with the record
// count in its label) and the filter button in the top bar, the filter drawer
// at the end side, the add button, and the body by the list's state:
// progress indicator, error text, the lazily built list, or the empty state.
// The page object is made once, so the search text stays across tab changes.
Page {
    id: frame
    /// The kind's record list (LiuyaoList, ...) and count.
    property var listModel: null
    property var recordCount: null
    property string hint: ""
    property string emptyTitle: ""
    property string emptySubtitle: ""
    /// The list item; it gets `model` (the row's roles) and emits tapped().
    property Component itemDelegate: null
    readonly property alias searchText: searchField.text
    /// The filter drawer: made after the window's first frame (or when the
    /// filter button is pressed first), null until then.
    readonly property var filterDrawer: filterLoader.item
    readonly property alias listView: listView
    /// Two-line cards: a list pane beside a chart, or a list 600 wide or more
    /// (about eight records in an 800-high pane), while the text still fits
    /// their lines (380 px a line at 100 %; larger text zoom needs more).
    readonly property bool denseCards: width >= 380 * Theme.textScale
                                       && (width >= 600 || (ApplicationWindow.window?.navigation?.twoPane ?? false))
    /// The kind's number (0 six lines, 1 Four Pillars, 2 Qimen): what the
    /// selection's PDF reads.
    property int recordKind: -1
    /// "选择": marked records go out as one PDF.
    readonly property alias selection: selection
    /// The save dialog of the selection's PDF; null until first asked for.
    readonly property var selectionDialog: selectionDialogLoader.item
    readonly property alias messageBar: frameMessages

    /// A list item was tapped: marked while selecting, else opened.
    function tapRecord(recordId) {
        if (!selection.tap(recordId)) frame.openRecordRequested(recordId)
    }

    /// The add button or the empty state: start a new record.
    signal newRecordRequested()
    /// A list item: open the record with this id.
    signal openRecordRequested(var recordId)

    /// Ctrl+F: into the search field, its text selected for typing over.
    function focusSearch() {
        searchField.forceActiveFocus(Qt.ShortcutFocusReason)
        searchField.selectAll()
    }

    header: ToolBar {
        id: searchBar
        objectName: "searchBar"
        Material.background: Theme.background
        Material.foreground: Theme.onBackground
        implicitHeight: 72
        // Material's bar with its shadow drawn as a gradient (BarShadow).
        background: Rectangle {
            implicitHeight: 48
            color: searchBar.Material.toolBarColor
            BarShadow {
                anchors.top: parent.bottom
                width: parent.width
            }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 4
            ClearableTextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                label: listStatus.label
                hint: frame.hint
                // Never over the field while it is being typed in.
                ToolTip.visible: hovered && !activeFocus
                ToolTip.delay: 600
                ToolTip.text: KeyboardShortcuts.hint("搜索", KeyboardShortcuts.find)
                // Named by what it does; the record count is its description.
                Accessible.name: "搜索"
                Accessible.description: label
                onEdited: (text) => frame.listModel.search(text.trim())
                onCleared: frame.listModel.invalidate()
            }
            ToolButton {
                id: selectButton
                objectName: "selectButton"
                Layout.alignment: Qt.AlignVCenter
                visible: listView.visible
                checked: selection.active
                // Off the Tab chain, which reads the page as the list goes
                // (search, filter, cards, add); the keyboard reaches it from
                // the filter button with the left arrow, as in a tool bar.
                focusPolicy: Qt.ClickFocus
                Keys.onRightPressed: filterButton.forceActiveFocus(Qt.TabFocusReason)
                contentItem: MaterialIcon {
                    codePoint: selectButton.checked ? Icons.checkBox : Icons.checkBoxOutline
                    iconColor: selectButton.checked ? Theme.primary : Material.foreground
                }
                onClicked: selection.active = !selection.active
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: selection.active ? "取消选择" : "选择记录导出PDF"
                Accessible.name: selection.active ? "取消选择" : "选择"
                Accessible.onPressAction: clicked()
            }
            ToolButton {
                id: filterButton
                objectName: "filterButton"
                Layout.alignment: Qt.AlignVCenter
                // Marked while a date range narrows the list: the icon in the
                // accent colour on a tonal disc, with a dot.
                checked: listStatus.filtered
                checkable: false
                contentItem: MaterialIcon {
                    codePoint: Icons.filterList
                    iconColor: filterButton.checked ? Theme.onPrimaryContainer : Material.foreground
                }
                background: Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 20
                    color: filterButton.checked ? Theme.primaryContainer
                           : filterButton.hovered ? Qt.alpha(Theme.onBackground, 0.08) : "transparent"
                    Rectangle {
                        objectName: "filterMark"
                        visible: filterButton.checked
                        width: 8
                        height: 8
                        radius: 4
                        color: Theme.primary
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 4
                    }
                }
                onClicked: frame.openFilter()
                // An icon alone says little to a mouse user: the tip names it
                // and, while a filter narrows the list, says what it keeps.
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: listStatus.filterTip
                Keys.onLeftPressed: (event) => {
                    if (selectButton.visible) selectButton.forceActiveFocus(Qt.BacktabFocusReason)
                    else event.accepted = false
                }
                Accessible.name: "筛选"
                Accessible.description: listStatus.filterDescription
                Accessible.onPressAction: clicked()
            }
        }
    }

    /// What the list shows: the count line, the empty and no-match states.
    ListStatus {
        id: listStatus
        objectName: "listStatus"
        list: frame.listModel
        recordCount: frame.recordCount
        searchText: searchField.text
    }
    readonly property alias listStatus: listStatus

    /// "清除搜索和筛选": the search field emptied, the date ranges dropped,
    /// the whole list again.
    function clearNarrowing() {
        searchField.clear()
        listStatus.clearFilter()
        frame.listModel.invalidate()
    }

    /// The filter button: the drawer, made now if it is not made yet.
    function openFilter() {
        filterLoader.active = true
        filterLoader.item.open()
    }

    // The filter drawer, with its two date-range pickers, is a good part of
    // what a list page costs to build, and nothing of it shows until it is
    // opened: it is built once the window has drawn its first frame.
    Loader {
        id: filterLoader
        active: false
        sourceComponent: ListFilterDrawer {
            objectName: "filterDrawer"
            list: frame.listModel
        }
    }
    // Built when the frame that first shows the page has ended: it was
    // presented (frameSwapped), and every other listener of that signal has
    // had it (afterFrameEnd comes last).
    Connections {
        target: filterLoader.active ? null : frame.Window.window
        property bool presented: false
        function onFrameSwapped() { presented = true }
        function onAfterFrameEnd() { if (presented) filterLoader.active = true }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        running: frame.listModel !== null && frame.listModel.loading
        visible: running
    }

    Label {
        objectName: "errorText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        visible: frame.listModel !== null && frame.listModel.failed
        text: frame.listModel ? frame.listModel.errorText : ""
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    ListView {
        id: listView
        objectName: "recordList"
        anchors.fill: parent
        // Kept while a search or a change runs (loading): the previous rows
        // stay on screen under the busy indicator instead of every card being
        // hidden and shown again within the one step.
        visible: frame.listModel !== null && !frame.listModel.failed && frame.listModel.count > 0
        // A new result reaches the view as the rows it changed, so the cards
        // on screen are kept and only read again.
        model: RecordRows {
            id: rows
            source: frame.listModel
            onReplaced: listView.positionViewAtBeginning()
        }
        delegate: frame.itemDelegate
        clip: true
        topMargin: 4
        // Room under the last card for the add button.
        bottomMargin: 88
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }
    }

    // A search or a filter that leaves nothing: said so, with the way back.
    Column {
        objectName: "noMatchState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, implicitWidth)
        spacing: 12
        visible: listStatus.noMatch
        Label {
            objectName: "noMatchText"
            text: "没有找到匹配的记录"
            font.pixelSize: Theme.bodyLargeSize
            font.weight: Font.Medium
            color: Theme.onBackground
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Button {
            objectName: "clearNarrowingButton"
            text: "清除搜索和筛选"
            flat: true
            font.pixelSize: Theme.bodySize
            Material.foreground: Theme.primary
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: frame.clearNarrowing()
            Accessible.name: text
            Accessible.onPressAction: clicked()
        }
    }

    ListEmptyWidget {
        objectName: "emptyState"
        anchors.fill: parent
        visible: listStatus.emptyKind
        title: frame.emptyTitle
        subtitle: frame.emptySubtitle
        onTapped: frame.newRecordRequested()
    }

    RoundButton {
        id: addButton
        objectName: "addButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        radius: 16
        Material.background: Theme.primaryContainer
        // Material's round button (fill, hover and press tints) with its
        // elevation-3 shadow drawn by ButtonShadow instead of a layer.
        background: Item {
            implicitWidth: addButton.Material.buttonHeight
            implicitHeight: addButton.Material.buttonHeight
            ButtonShadow {
                anchors.fill: parent
                radius: addButton.radius
            }
            Rectangle {
                anchors.fill: parent
                radius: addButton.radius
                color: addButton.Material.buttonColor
                Rectangle {
                    anchors.fill: parent
                    radius: addButton.radius
                    visible: addButton.enabled && (addButton.hovered || addButton.visualFocus)
                    color: addButton.Material.rippleColor
                }
                Rectangle {
                    anchors.fill: parent
                    radius: addButton.radius
                    visible: addButton.down
                    color: addButton.Material.rippleColor
                }
            }
        }
        contentItem: MaterialIcon {
            codePoint: Icons.add
            iconColor: Theme.onPrimaryContainer
        }
        visible: !selection.active
        onClicked: frame.newRecordRequested()
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: KeyboardShortcuts.hint("新建", KeyboardShortcuts.newChart)
        Accessible.name: "新建"
        Accessible.onPressAction: clicked()
    }

    RecordSelection { id: selection }
    ChartShare {
        id: selectionShare
        onFinished: (message, ok) => frameMessages.replace(message, ok ? frameMessages.queue.shortDuration
                                                                      : frameMessages.queue.longDuration)
    }

    // While selecting: how many are marked, "导出PDF" and "取消".
    Rectangle {
        objectName: "selectionBar"
        visible: selection.active
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 64
        color: Theme.surfaceVariant
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 8
            Label {
                objectName: "selectionCount"
                text: selection.countText
                color: Theme.onBackground
                font.pixelSize: Theme.bodyLargeSize
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Button {
                objectName: "exportSelectionButton"
                text: "导出PDF"
                enabled: selection.count > 0
                highlighted: true
                onClicked: {
                    selectionDialogLoader.active = true
                    const dialog = selectionDialogLoader.item
                    dialog.ids = selection.ids
                    dialog.currentFolder = selectionShare.suggestedFolder("pdf")
                    dialog.selectedFile = selectionShare.suggestedFile("pdf")
                    dialog.open()
                }
                Accessible.name: text
                Accessible.onPressAction: clicked()
            }
            Button {
                objectName: "cancelSelectionButton"
                text: "取消"
                flat: true
                onClicked: selection.active = false
                Accessible.name: text
                Accessible.onPressAction: clicked()
            }
        }
    }
    // By file, so that the dialogs module is loaded on the first export, not
    // with the list.
    Loader {
        id: selectionDialogLoader
        active: false
        source: Qt.resolvedUrl("RecordsPdfDialog.qml")
        onLoaded: {
            item.recordKind = Qt.binding(() => frame.recordKind)
            item.share = selectionShare
            item.exported.connect(() => { selection.active = false })
        }
    }
    MessageBar { id: frameMessages; objectName: "listMessageBar" }
}
