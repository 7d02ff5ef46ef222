import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The six-line page, pushed on the window's stack by the six-line list page.
// A new divination (no `liuyao`) starts with the casting screen; a stored
// record starts with the chart and carries the delete action. The two areas
// cross-fade over 300 ms. The page owns its state (LiuyaoCreate); saving and
// deleting go through the six-line record list, which refreshes the list page.
Page {
    id: page
    /// The stored record the page edits, as the list hands it over (its map
    /// form); null for a new divination.
    property var liuyao: null
    readonly property bool editing: liuyao !== null && liuyao !== undefined
    property bool showResult: editing
    readonly property alias divination: divination
    readonly property alias messageBar: messages
    readonly property alias datePicker: datePicker
    readonly property alias timePicker: timePicker
    readonly property alias deleteDialog: deleteDialog
    readonly property Item panel: panelLoader.item
    readonly property Item input: inputLoader.item

    objectName: "liuyaoPage"

    LiuyaoCreate { id: divination }
    Component.onCompleted: if (page.editing) divination.loadRecord(page.liuyao)

    function openDatePicker() { datePicker.openAt(divination.year, divination.month, divination.day) }
    function openTimePicker() { timePicker.openAt(divination.hour, divination.minute) }
    function close() {
        const view = page.StackView.view
        if (view && view.currentItem === page) view.pop()
    }
    function save() {
        if (!page.panel || !page.panel.validate()) return
        // A failed write keeps the page and what was typed; the message says why.
        if (divination.save()) page.close()
        else messages.replace(LiuyaoList.errorText.length > 0 ? LiuyaoList.errorText : "保存失败",
                              messages.queue.longDuration)
    }
    function remove() {
        divination.remove()
        page.close()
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
            ToolButton {
                objectName: "pageBack"
                contentItem: MaterialIcon { codePoint: Icons.arrowBack; iconColor: Theme.onBackground }
                Accessible.name: "返回"
                Accessible.onPressAction: page.close()
                onClicked: page.close()
            }
            Label {
                text: "Vessa六爻"
                font.pixelSize: Theme.titleSize
                color: Theme.onBackground
                elide: Text.ElideRight
                Layout.fillWidth: true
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
    MessageBar { id: messages; objectName: "messageBar" }
}
