import QtQuick
import QtQuick.Controls
import Tarnel

// The Four Pillars list page (second tab). The add button and the empty state
// start a new chart: the creation state is reset and a fresh BaziPage is
// pushed on the window's stack. A tapped item loads its record into the
// creation state and opens the page on it, for editing or deletion.
RecordListFrame {
    id: page
    listModel: BaziList
    recordCount: BaziCount
    hint: "输入命主姓名、标签、四柱，支持模糊匹配"
    emptyTitle: "暂无八字数据"
    emptySubtitle: "高效管理八字数据，点击添加"
    // The chart page is loaded when first opened: named by file, so that its
    // type and all it uses are not loaded with the list at start-up.
    readonly property url chartPage: Qt.resolvedUrl("BaziPage.qml")
    /// Opens the chart page on the creation state as it stands.
    function openChart() {
        const win = page.ApplicationWindow.window
        if (win && win.stackView) win.stackView.push(page.chartPage)
    }
    onNewRecordRequested: {
        BaziCreate.reset()
        openChart()
    }
    onOpenRecordRequested: (record) => {
        BaziCreate.loadRecord(record)
        openChart()
    }
    itemDelegate: Component {
        BaziListItem {
            required property var model
            width: ListView.view ? ListView.view.width : 0
            name: model.name ?? ""
            siZhu: model.siZhu ?? ""
            tags: model.tags ?? []
            dateText: model.dateText ?? ""
            onTapped: page.openRecordRequested(BaziList.recordMap(model.recordId))
        }
    }
}
