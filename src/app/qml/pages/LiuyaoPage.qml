import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The six-line page, pushed on the window's stack by the six-line list page.
// The page makes its own chart session (LiuyaoCreate): a new divination starts
// with the casting screen; a stored record (`recordId`, opened from the
// six-line list) starts with the chart and carries the delete action. The two
// areas cross-fade over 300 ms. Saving and deleting go through the six-line
// record list, which refreshes the list page. Leaving by the back arrow or Esc
// with unsaved work asks first.
Page {
    id: page
    /// The stored record to open, by id; null for a new divination.
    property var recordId: null
    /// Shown in the right pane of a wide window, beside the list (set by ChartPane).
    property bool inPane: false
    readonly property bool editing: divination.opened
    property bool showResult: editing
    readonly property alias divination: divination
    readonly property alias session: divination
    readonly property alias messageBar: messages
    readonly property alias datePicker: datePicker
    readonly property alias timePicker: timePicker
    readonly property alias deleteDialog: deleteDialog
    readonly property alias discardDialog: discardDialog
    readonly property Item panel: panelLoader.item
    readonly property Item input: inputLoader.item

    objectName: "liuyaoPage"

    LiuyaoCreate {
        id: divination
        // Opened while the page is made, so a stored record opens on its panel.
        recordId: page.recordId
    }

    function openDatePicker() { datePicker.openAt(divination.year, divination.month, divination.day) }
    function openTimePicker() { timePicker.openAt(divination.hour, divination.minute) }
    /// The back arrow and Esc: with unsaved work, "放弃未保存的修改？" first.
    function close() {
        if (divination.unsaved) discardDialog.open()
        else page.leave()
    }
    function leave() {
        const view = page.StackView.view
        if (view && view.currentItem === page) view.pop()
    }
    function save() {
        if (!page.panel || !page.panel.validate()) return
        // A failed write keeps the page and what was typed; the message says why.
        if (divination.save()) page.leave()
        else messages.replace(LiuyaoList.errorText.length > 0 ? LiuyaoList.errorText : "保存失败",
                              messages.queue.longDuration)
    }
    function remove() {
        divination.remove()
        page.leave()
    }
    function back() {
        divination.back()
        page.showResult = false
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
                text: "Vessa六爻"
                font.pixelSize: Theme.titleSize
                color: Theme.onBackground
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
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
                Accessible.onPressAction: deleteDialog.open()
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
        ScrollBar.vertical: ScrollBar {}
        // Dragging the content ends the typing in any field.
        onDraggingChanged: if (dragging) page.forceActiveFocus()

        Item {
            id: body
            // Wide windows keep the chart together instead of stretching it.
            width: Math.min(scroller.width, 900)
            x: (scroller.width - width) / 2
            height: Math.max(inputLoader.visible ? inputLoader.height : 0,
                             panelLoader.visible ? panelLoader.height : 0) + 8
            y: 8

            Loader {
                id: inputLoader
                objectName: "inputLoader"
                width: body.width
                opacity: page.showResult ? 0 : 1
                visible: opacity > 0
                active: !page.showResult || visible
                Behavior on opacity { NumberAnimation { duration: 300 } }
                sourceComponent: LiuyaoInputWidget {
                    divination: page.divination
                    onSelectDate: page.openDatePicker()
                    onSelectTime: page.openTimePicker()
                    onStarted: page.showResult = true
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
                sourceComponent: LiuyaoPanel {
                    divination: page.divination
                    editing: page.editing
                    onBack: page.back()
                    onSave: page.save()
                    onReadingRequested: (text) => messages.replace(text, messages.queue.longDuration)
                }
            }
        }
    }

    DatePickerDialog {
        id: datePicker
        objectName: "datePicker"
        onPicked: (year, month, day) => divination.pickDate(year, month, day)
    }
    TimePickerDialog {
        id: timePicker
        objectName: "timePicker"
        onPicked: (hour, minute) => divination.pickTime(hour, minute)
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
        text: divination.discardQuestion
        onConfirmed: page.leave()
    }
    MessageBar { id: messages; objectName: "messageBar" }
}
