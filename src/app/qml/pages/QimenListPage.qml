import QtQuick
import QtQuick.Controls
import Tarnel

// The Qimen list page (third tab). The add button, the empty state and a
// tapped item emit newRecordRequested() / openRecordRequested(record); the
// Qimen page connects to them (resetting or loading its creation state; in
// C++ the stored record is QimenList::record(record.id)).
RecordListFrame {
    id: page
    listModel: QimenListProvider
    countProvider: QimenCountProvider
    kind: FliterOptionsProvider.Qimen
    hint: "输入卦题、标签，支持模糊匹配"
    emptyTitle: "暂无奇门数据"
    emptySubtitle: "高效管理奇门数据，点击添加"
    itemDelegate: Component {
        QimenListItem {
            required property var model
            width: ListView.view ? ListView.view.width : 0
            title: model.title ?? ""
            question: model.question ?? ""
            tags: model.tags ?? []
            dateText: model.dateText ?? ""
            onTapped: page.openRecordRequested(QimenListProvider.recordMap(model.recordId))
        }
    }
}
