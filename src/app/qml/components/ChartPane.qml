import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// The right pane of a wide window (from 1100 px): the chart a list tab opened
// or started, beside the list. The pane holds at most one chart page, pushed
// over a resting text, so the page's own leave() (after a save, a delete, the
// back arrow or Esc) brings the pane back to rest as it brings a stacked page
// back to the list. Another record replaces the chart; while the chart holds
// unsaved work, the page's "放弃未保存的修改？" is asked first and the new one
// comes only on "确定".
StackView {
    id: pane
    /// The chart page on show; null while the pane rests.
    readonly property Item page: depth > 1 ? currentItem : null
    /// What comes next, and whether it must wait for the question (C++).
    readonly property ChartPaneSwitch next: ChartPaneSwitch {
        depth: pane.depth
        unsaved: pane.page?.session?.unsaved ?? false
        onConfirmRequested: pane.page.discardDialog.open()
        onReplaceRequested: (url, recordId) => pane.replacePage(url, recordId)
    }
    /// A chart waits for the answer about the unsaved one.
    readonly property bool pending: next.pending

    /// Shows the chart page `url` on the stored record `recordId`, or on a new
    /// chart (null).
    function show(url, recordId) {
        next.show(url, recordId ?? null)
    }
    function replacePage(url, recordId) {
        if (depth > 1) pop(null, StackView.Immediate)
        push(url, { recordId: recordId, inPane: true }, StackView.Immediate)
    }
    Connections {
        target: pane.page?.discardDialog ?? null
        function onRejected() { pane.next.cancel() }
    }

    initialItem: Rectangle {
        objectName: "chartPaneRest"
        color: Theme.background
        Label {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 32)
            text: "选择一条记录，或新建"
            color: Theme.muted
            font.pixelSize: Theme.bodyLargeSize
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
