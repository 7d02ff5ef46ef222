import QtQuick
import QtQuick.Controls
import Tarnel

// The six-line list page (first tab). The add button, the empty state and a
// tapped item emit newRecordRequested() / openRecordRequested(record); the
// chart page connects to them.
RecordListFrame {
    id: page
    listModel: LiuyaoList
    recordCount: LiuyaoCount
    kind: FilterOptions.Liuyao
    hint: "输入卦名、卦题、标签，支持模糊匹配"
    emptyTitle: "暂无六爻数据"
    emptySubtitle: "高效管理六爻数据，点击添加"
    itemDelegate: Component {
        LiuyaoListItem {
            required property var model
            width: ListView.view ? ListView.view.width : 0
            title: model.title ?? ""
            question: model.question ?? ""
            tags: model.tags ?? []
            dateText: model.dateText ?? ""
            onTapped: page.openRecordRequested(LiuyaoList.recordMap(model.recordId))
        }
    }
}
