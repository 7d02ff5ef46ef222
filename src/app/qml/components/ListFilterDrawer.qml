import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The filter drawer of a list page, opened from the end side. Opening takes
// working copies of the kind's options; "重置" resets the copies only; "确定"
// closes the drawer and replaces the options (the list runs its base query
// again, which also ends a search). Closing any other way drops the copies.
Drawer {
    id: drawer
    /// FilterOptions.Liuyao, .Bazi or .Qimen
    property int kind: 0

    // Working copies.
    property string dateFrom: ""
    property string dateTo: ""
    property string createdFrom: ""
    property string createdTo: ""
    property bool sortByDateDesc: true
    property bool sortByCreatedAtDesc: true
    property bool sortByDateFirst: false

    edge: Qt.RightEdge
    // Only the filter button opens it: an edge swipe would reach every page's drawer.
    interactive: opened
    width: Math.min(400, (parent ? parent.width : 400) * 0.9)
    height: parent ? parent.height : 0

    onAboutToShow: {
        sortByDateDesc = true
        sortByCreatedAtDesc = true
        const o = FilterOptions.options(kind)
        dateFrom = o.dateFrom
        dateTo = o.dateTo
        createdFrom = o.createdFrom
        createdTo = o.createdTo
        sortByDateDesc = o.sortByDateDesc
        sortByCreatedAtDesc = o.sortByCreatedAtDesc
        sortByDateFirst = o.sortByDateFirst
    }

    function reset() {
        dateFrom = ""
        dateTo = ""
        createdFrom = ""
        createdTo = ""
        sortByDateDesc = true
        sortByCreatedAtDesc = true
        sortByDateFirst = false
    }

    function confirm() {
        close()
        FilterOptions.confirm(kind, {
            dateFrom: dateFrom, dateTo: dateTo, createdFrom: createdFrom, createdTo: createdTo,
            sortByDateDesc: sortByDateDesc, sortByCreatedAtDesc: sortByCreatedAtDesc,
            sortByDateFirst: sortByDateFirst
        })
    }

    // A two-segment single choice: 倒序 (true, arrow down) | 顺序 (false, arrow up).
    component OrderSegments: Row {
        id: segments
        property bool value: true
        signal chosen(bool value)
        spacing: -1
        Repeater {
            model: [{ value: true, icon: Icons.arrowDownward, label: "倒序" },
                    { value: false, icon: Icons.arrowUpward, label: "顺序" }]
            delegate: AbstractButton {
                id: seg
                required property var modelData
                required property int index
                readonly property bool selected: segments.value === modelData.value
                objectName: "segment" + index
                checked: selected
                implicitHeight: 36
                implicitWidth: segRow.implicitWidth + 24
                onClicked: segments.chosen(modelData.value)
                background: Rectangle {
                    radius: 18
                    color: seg.selected ? Qt.alpha(drawer.Material.accent, 0.22) : "transparent"
                    border.color: drawer.Material.theme === Material.Dark ? "#938F99" : "#79747E"
                    border.width: 1
                }
                contentItem: Item {
                    implicitWidth: segRow.implicitWidth
                    implicitHeight: segRow.implicitHeight
                    Row {
                        id: segRow
                        anchors.centerIn: parent
                        spacing: 4
                        MaterialIcon {
                            codePoint: seg.modelData.icon
                            size: 18
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: seg.modelData.label
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }

    DateRangePicker {
        id: datePicker
        objectName: "datePicker"
        parent: Overlay.overlay
        firstDate: FilterOptions.dateRangeFirst
        lastDate: FilterOptions.dateRangeLast
        onRangeChosen: (from, to) => { drawer.dateFrom = from; drawer.dateTo = to }
    }
    DateRangePicker {
        id: createdPicker
        objectName: "createdPicker"
        parent: Overlay.overlay
        firstDate: FilterOptions.createdAtRangeFirst
        lastDate: FilterOptions.today()
        onRangeChosen: (from, to) => { drawer.createdFrom = from; drawer.createdTo = to }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 0

            Label {
                text: "过滤条件"
                font.pixelSize: Theme.titleSmallSize
                Layout.bottomMargin: 8
            }
            RowLayout {
                Layout.fillWidth: true
                Label { text: "卦题日期:"; Layout.fillWidth: true }
                Button {
                    objectName: "dateRangeButton"
                    text: FilterOptions.rangeText(drawer.dateFrom, drawer.dateTo)
                    flat: true
                    onClicked: {
                        datePicker.initialFrom = drawer.dateFrom
                        datePicker.initialTo = drawer.dateTo
                        datePicker.open()
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Label { text: "创建日期:"; Layout.fillWidth: true }
                Button {
                    objectName: "createdRangeButton"
                    text: FilterOptions.rangeText(drawer.createdFrom, drawer.createdTo)
                    flat: true
                    onClicked: {
                        createdPicker.lastDate = FilterOptions.today()
                        createdPicker.initialFrom = drawer.createdFrom
                        createdPicker.initialTo = drawer.createdTo
                        createdPicker.open()
                    }
                }
            }
            Label {
                text: "排序条件"
                font.pixelSize: Theme.titleSmallSize
                Layout.topMargin: 40
                Layout.bottomMargin: 8
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: "按日期:"
                    font.bold: drawer.sortByDateFirst
                    Layout.fillWidth: true
                }
                OrderSegments {
                    objectName: "dateOrder"
                    value: drawer.sortByDateDesc
                    // Setting this order hands it the lead.
                    onChosen: (v) => { drawer.sortByDateDesc = v; drawer.sortByDateFirst = true }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Label {
                    text: "按创建日期:"
                    font.bold: !drawer.sortByDateFirst
                    Layout.fillWidth: true
                }
                OrderSegments {
                    objectName: "createdOrder"
                    value: drawer.sortByCreatedAtDesc
                    onChosen: (v) => { drawer.sortByCreatedAtDesc = v; drawer.sortByDateFirst = false }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                spacing: 16
                Button {
                    objectName: "resetButton"
                    text: "重置"
                    onClicked: drawer.reset()
                }
                Button {
                    objectName: "confirmButton"
                    text: "确定"
                    highlighted: true
                    onClicked: drawer.confirm()
                }
            }
        }
    }
}
