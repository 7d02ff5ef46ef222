import QtQuick
import QtQuick.Controls
import Tarnel

// The Qimen list page (third tab). The add button and the empty state push a
// fresh QimenPage (a new chart, with a session of its own) on the window's
// stack; a tapped item opens the page on its record by id, for editing or
// deletion.
RecordListFrame {
    id: page
    recordKind: 2
    listModel: QimenList
    recordCount: QimenCount
    hint: "输入卦题、标签，支持模糊匹配"
    emptyTitle: "暂无奇门数据"
    emptySubtitle: "高效管理奇门数据，点击添加"
    // The chart page is loaded when first opened: named by file, so that its
    // type and all it uses are not loaded with the list at start-up.
    readonly property url chartPage: Qt.resolvedUrl("QimenPage.qml")
    /// Opens the chart page: on the stored record with this id, or on a new chart (null).
    function openChart(recordId) {
        const win = page.ApplicationWindow.window
        // A wide window shows the chart in its right pane, beside this list.
        const pane = win && win.navigation ? win.navigation.chartPane(page.recordKind) : null
        if (pane) pane.show(page.chartPage, recordId ?? null)
        else if (win && win.stackView) win.stackView.push(page.chartPage, { recordId: recordId ?? null })
    }
    onNewRecordRequested: openChart(null)
    onOpenRecordRequested: (recordId) => openChart(recordId)

    itemDelegate: Component {
        QimenListItem {
            required property var model
            width: ListView.view ? ListView.view.width : 0
            title: model.title ?? ""
            dunJu: model.dunJu ?? ""
            question: model.question ?? ""
            tags: model.tags ?? []
            dateText: model.dateText ?? ""
            dense: page.denseCards
            outcome: model.outcome ?? ""
            matchedFacts: model.matchedFacts ?? []
            selectable: page.selection.active
            selected: page.selection.contains(model.recordId, page.selection.revision)
            onTapped: page.tapRecord(model.recordId)
        }
    }
}
