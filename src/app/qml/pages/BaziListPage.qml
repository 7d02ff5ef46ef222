import QtQuick
import QtQuick.Controls
import Tarnel

// The Four Pillars list page (second tab). The add button and the empty state
// push a fresh BaziPage (a new chart, with a session of its own) on the
// window's stack; a tapped item opens the page on its record by id, for
// editing or deletion.
RecordListFrame {
    id: page
    recordKind: 1
    listModel: BaziList
    recordCount: BaziCount
    hint: "输入命主姓名、标签、四柱，支持模糊匹配"
    emptyTitle: "暂无八字数据"
    emptySubtitle: "高效管理八字数据，点击添加"
    // The chart page is loaded when first opened: named by file, so that its
    // type and all it uses are not loaded with the list at start-up.
    readonly property url chartPage: Qt.resolvedUrl("BaziPage.qml")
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
        BaziListItem {
            required property var model
            width: ListView.view ? ListView.view.width : 0
            name: model.name ?? ""
            siZhu: model.siZhu ?? ""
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
