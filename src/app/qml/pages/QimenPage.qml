import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The Qimen chart page, pushed on the window's stack by the Qimen list page.
// The page makes its own chart session (QimenCreate): a new chart starts with
// the input area; a stored record (`recordId`, opened from the Qimen list)
// starts with the panel and carries the delete action. The two areas
// cross-fade over 300 ms. Saving and deleting hand the record to the Qimen
// list and close the page at once; the list shows the outcome. Leaving by the
// back arrow or Esc with unsaved work asks first.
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
    readonly property alias datePicker: datePicker
    readonly property alias timePicker: timePicker
    readonly property alias deleteDialog: deleteDialog
    readonly property alias discardDialog: discardDialog
    readonly property Item panel: panelLoader.item
    readonly property Item input: inputLoader.item
    /// Emitted when the page hands a record to the list: save or delete.
    signal saveRequested()
    signal removeRequested()

    objectName: "qimenPage"

    QimenCreate {
        id: chartSession
        // Opened while the page is made, so a stored record opens on its panel.
        recordId: page.recordId
    }

    function openDatePicker() { datePicker.openAt(chartSession.year, chartSession.month, chartSession.day) }
    function openTimePicker() { timePicker.openAt(chartSession.hour, chartSession.minute) }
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
        if (!page.panel || !chartSession.validate()) return
        chartSession.setTags(page.panel.tagField.tags)
        page.saveRequested()
        // A failed write keeps the page and what was typed; the list says why.
        if (chartSession.save()) page.leave()
        else messages.replace(QimenList.errorText, messages.queue.longDuration)
    }
    function remove() {
        page.removeRequested()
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
                text: "奇门遁甲"
                color: Theme.onBackground
                font.pixelSize: Theme.titleSize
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
                onClicked: deleteDialog.open()
                Accessible.name: "删除"
                Accessible.onPressAction: clicked()
            }
        }
    }

    /// Board and patterns at the left, the rest at the right: wide windows,
    /// windows too low for the stacked panel (800×600), and a right pane wide
    /// enough for both (its board then sized to the pane's height).
    readonly property bool wideBoard: width >= 1100 || (width >= 760 && (height < 700 || inPane))

    Flickable {
        id: scroller
        objectName: "scroller"
        anchors.fill: parent
        // A message (a stem's meaning, a pattern's reason) never covers the
        // buttons: while one shows, the content ends above it.
        anchors.bottomMargin: messages.showing ? messages.height : 0
        clip: messages.showing
        contentWidth: width
        contentHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // Dragging the content ends the typing in any field.
        onDraggingChanged: if (dragging) page.forceActiveFocus()

        Item {
            id: body
            // Wide windows keep the board readable instead of stretching it.
            width: Math.min(scroller.width, page.wideBoard ? 1240 : 760)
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
                sourceComponent: QimenInputWidget {
                    session: chartSession
                    onSelectDate: page.openDatePicker()
                    onSelectTime: page.openTimePicker()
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
                sourceComponent: QimenPanel {
                    session: chartSession
                    editing: page.editing
                    wide: page.wideBoard
                    // The page's own height, not the scroller's: a message
                    // showing does not resize the board.
                    fitHeight: page.availableHeight - 16
                    onSelectDate: page.openDatePicker()
                    onSelectTime: page.openTimePicker()
                    onBack: page.showResult = false
                    onSave: page.save()
                    onMeaningRequested: (text) => messages.replace(text, messages.queue.longDuration)
                }
            }
        }
    }

    DatePickerDialog {
        id: datePicker
        objectName: "datePicker"
        onPicked: (year, month, day) => chartSession.pickDate(year, month, day)
    }
    TimePickerDialog {
        id: timePicker
        objectName: "timePicker"
        onPicked: (hour, minute) => chartSession.pickTime(hour, minute)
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
