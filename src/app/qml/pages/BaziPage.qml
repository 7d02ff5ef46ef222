import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The Four Pillars chart page, pushed on the window's stack by the Four Pillars
// list page. The page makes its own chart session (BaziCreate): a new chart
// starts with the input screen; a stored record (`recordId`, opened from the
// Four Pillars list) starts with the panel and carries the delete action. The
// two areas cross-fade over 300 ms. Saving and deleting go through the Four
// Pillars list and close the page; a failed save keeps the page and says why.
// Leaving by the back arrow or Esc with unsaved work asks first.
Page {
    id: page
    /// The stored record to open, by id; null for a new chart.
    property var recordId: null
    /// Shown in the right pane of a wide window, beside the list (set by ChartPane).
    property bool inPane: false
    readonly property alias session: chartSession
    readonly property bool editing: chartSession.opened
    property bool showResult: editing
    readonly property alias messageBar: messages
    readonly property alias dateTimePicker: picker
    readonly property alias deleteDialog: deleteDialog
    readonly property alias discardDialog: discardDialog
    readonly property Item panel: panelLoader.item
    readonly property Item input: inputLoader.item

    objectName: "baziPage"

    BaziCreate {
        id: chartSession
        // Opened while the page is made, so a stored record opens on its panel.
        recordId: page.recordId
    }

    function openDatePicker() {
        picker.openAt(chartSession.year, chartSession.month, chartSession.day, chartSession.hour, chartSession.minute,
                      chartSession.isLunar)
    }
    /// The back arrow and Esc: with unsaved work, "放弃未保存的修改？" first.
    function close() {
        if (chartSession.unsaved) discardDialog.open()
        else page.leave()
    }
    function leave() {
        const view = page.StackView.view
        if (view && view.currentItem === page) view.pop()
    }
    function save() {
        if (!page.panel) return
        chartSession.setTags(page.panel.tagField.tags)
        // A failed write keeps the page and what was typed; the list says why.
        if (chartSession.save()) page.leave()
        else messages.replace(BaziList.errorText, messages.queue.longDuration)
    }
    function remove() {
        chartSession.remove()
        page.leave()
    }

    header: ToolBar {
        Material.background: Theme.background
        Material.foreground: Theme.onBackground
        RowLayout {
            anchors.fill: parent
            BackButton {
                onClicked: page.close()
            }
            Label {
                text: "Ombri八字"
                color: Theme.onBackground
                font.pixelSize: Theme.titleSize
                Accessible.role: Accessible.Heading
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            // Copy, picture, PDF and print of the chart on show.
            ChartShareButton {
                visible: page.showResult
                session: page.session
                messageBar: messages
            }
            ToolButton {
                objectName: "deleteButton"
                visible: page.editing
                contentItem: MaterialIcon { codePoint: Icons.deleteIcon; iconColor: Theme.onBackground }
                Accessible.name: "删除"
                Accessible.onPressAction: clicked()
                onClicked: deleteDialog.open()
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { id: scrollBar }
        onDraggingChanged: if (dragging) page.forceActiveFocus()

        Item {
            id: body
            // Clear of the scroll bar, so it never covers a card's last column.
            readonly property real room: scroller.width - (scrollBar.visible ? scrollBar.width : 0)
            // Wide windows keep the chart at a readable width instead of
            // stretching it (720, wider with text zoomed past 100 %, so its
            // four columns keep their cells on one line); a chart wide enough
            // to stand beside its luck card takes up to 1240.
            width: Math.min(room, page.showResult && room >= 1000 ? 1240 : 720 * Math.max(1, Theme.textScale))
            x: (room - width) / 2
            height: Math.max(inputLoader.visible ? inputLoader.height : 0,
                             panelLoader.visible ? panelLoader.height : 0) + 8
            y: 8

            Loader {
                id: inputLoader
                objectName: "inputLoader"
                width: Math.min(body.width, 720)
                x: (body.width - width) / 2
                opacity: page.showResult ? 0 : 1
                visible: opacity > 0
                active: !page.showResult || visible
                Behavior on opacity { NumberAnimation { duration: 300 } }
                sourceComponent: BaziInputWidget {
                    session: chartSession
                    onSelectDate: page.openDatePicker()
                    onStart: page.showResult = true
                    onMessage: (text) => messages.replace(text, messages.queue.longDuration)
                }
            }
            Loader {
                id: panelLoader
                objectName: "panelLoader"
                width: body.width
                opacity: page.showResult ? 1 : 0
                visible: opacity > 0
                active: page.showResult || visible
                Behavior on opacity { NumberAnimation { duration: 300 } }
                sourceComponent: BaziPanel {
                    session: chartSession
                    editing: page.editing
                    onSelectDate: page.openDatePicker()
                    onBack: page.showResult = false
                    onSave: page.save()
                }
            }
        }
    }

    DateTimePicker {
        id: picker
        objectName: "dateTimePicker"
        onPicked: (year, month, day, hour, minute, lunar) =>
                  chartSession.pickMoment(year, month, day, hour, minute, lunar)
    }
    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        title: "提醒"
        text: "确定要删除吗？"
        onConfirmed: page.remove()
    }
    ConfirmDialog {
        id: discardDialog
        objectName: "discardDialog"
        title: "提醒"
        text: chartSession.discardQuestion
        onConfirmed: page.leave()
    }
    MessageBar { id: messages; objectName: "messageBar" }
}
