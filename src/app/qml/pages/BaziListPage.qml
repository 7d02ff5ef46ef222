import QtQuick
import QtQuick.Controls
import Tarnel

// The Four Pillars list page (second tab). The add button, the empty state
// and a tapped item emit newRecordRequested() / openRecordRequested(record);
// the chart page connects to them (resetting or loading its creation state).
RecordListFrame {
    id: page
    listModel: BaziList
    recordCount: BaziCount
    hint: "输入命主姓名、标签、四柱，支持模糊匹配"
    emptyTitle: "暂无八字数据"
    emptySubtitle: "高效管理八字数据，点击添加"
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
