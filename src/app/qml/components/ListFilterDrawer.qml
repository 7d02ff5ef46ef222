import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The filter drawer of a list page, opened from the end side. It shows and
// edits a FilterDraft: opening loads the kind's options into it, "重置" resets
// the draft only, "确定" closes the drawer and replaces the options (the list
// runs its base query again, which also ends a search). Closing any other way
// drops the draft.
Drawer {
    id: drawer
    /// The kind's record list (LiuyaoList, BaziList or QimenList): its options are the ones edited.
    property alias list: draft.list
    /// The kind alone (0 six lines, 1 Four Pillars, 2 Qimen), for a drawer without a list.
    property alias kind: draft.kind
    /// The working copy: loaded on opening, written on "确定".
    readonly property alias draft: draft

    edge: Qt.RightEdge
    Overlay.modal: Scrim {}
    // Only the filter button opens it: an edge swipe would reach every page's drawer.
    interactive: opened
    width: Math.min(400, (parent ? parent.width : 400) * 0.9)
    height: parent ? parent.height : 0
    focus: true

    onAboutToShow: {
        draft.load()
        factSection.reload()
    }

    function reset() { draft.reset() }

    function confirm() {
        close()
        draft.confirm()
    }

    FilterDraft { id: draft }

    // A two-segment single choice: 倒序 (true, arrow down) | 顺序 (false, arrow up),
    // read as a group named after its row.
    component OrderSegments: Row {
        id: segments
        property bool value: true
        property string name: ""
        signal chosen(bool value)
        spacing: -1
        Accessible.role: Accessible.Grouping
        Accessible.name: segments.name
        Repeater {
            model: [{ value: true, icon: Icons.arrowDownward, label: "倒序" },
                    { value: false, icon: Icons.arrowUpward, label: "顺序" }]
            delegate: AbstractButton {
                id: seg
                required property var modelData
                required property int index
                readonly property bool selected: segments.value === modelData.value
                objectName: "segment" + index
                text: modelData.label
                checked: selected
                focusPolicy: Qt.StrongFocus
                implicitHeight: 36
                implicitWidth: segRow.implicitWidth + 24
                onClicked: segments.chosen(modelData.value)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Accessible.role: Accessible.RadioButton
                Accessible.name: segments.name + " " + text
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: clicked()
                background: Rectangle {
                    radius: 18
                    color: seg.selected ? Qt.alpha(Theme.primary, 0.22) : "transparent"
                    border.color: seg.visualFocus ? Theme.primary : Theme.outline
                    border.width: seg.visualFocus ? 2 : 1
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
                            iconColor: Theme.onBackground
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: seg.text
                            color: Theme.onBackground
                            font.pixelSize: Theme.bodySize
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }

    // A range button tied to its row's label: a screen reader says both.
    component RangeButton: Button {
        id: rangeButton
        property string label: ""
        flat: true
        font.pixelSize: Theme.bodySize
        Accessible.name: label + " " + text
        Accessible.onPressAction: clicked()
    }

    DateRangePicker {
        id: datePicker
        objectName: "datePicker"
        parent: Overlay.overlay
        firstDate: FilterOptions.dateRangeFirst
        lastDate: FilterOptions.dateRangeLast
        onRangeChosen: (from, to) => draft.setDateRange(from, to)
    }
    DateRangePicker {
        id: createdPicker
        objectName: "createdPicker"
        parent: Overlay.overlay
        firstDate: FilterOptions.createdAtRangeFirst
        lastDate: FilterOptions.today()
        onRangeChosen: (from, to) => draft.setCreatedRange(from, to)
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
                color: Theme.onBackground
                font.pixelSize: Theme.titleSmallSize
                Layout.bottomMargin: 8
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: "卦题日期:"
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodySize
                    Layout.fillWidth: true
                }
                RangeButton {
                    objectName: "dateRangeButton"
                    label: "卦题日期:"
                    text: draft.dateRangeText
                    onClicked: datePicker.openOn(draft.dateFrom, draft.dateTo)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Label {
                    text: "创建日期:"
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodySize
                    Layout.fillWidth: true
                }
                RangeButton {
                    objectName: "createdRangeButton"
                    label: "创建日期:"
                    text: draft.createdRangeText
                    onClicked: {
                        // The last day on offer is today, also after midnight passed with the drawer open.
                        createdPicker.lastDate = FilterOptions.today()
                        createdPicker.openOn(draft.createdFrom, draft.createdTo)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Label {
                    text: "应验结果:"
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodySize
                    Layout.fillWidth: true
                }
                ComboBox {
                    objectName: "verdictFilter"
                    model: draft.verdictChoices
                    currentIndex: draft.verdictIndex
                    font.pixelSize: Theme.bodySize
                    onActivated: (index) => draft.chooseVerdictAt(index)
                    Accessible.name: "应验结果: " + displayText
                }
            }
            FactFilterSection {
                id: factSection
                objectName: "factSection"
                draft: draft
                Layout.fillWidth: true
                Layout.topMargin: 8
            }
            Label {
                text: "排序条件"
                color: Theme.onBackground
                font.pixelSize: Theme.titleSmallSize
                Layout.topMargin: 40
                Layout.bottomMargin: 8
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: "按日期:"
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodySize
                    font.bold: draft.sortByDateFirst
                    Layout.fillWidth: true
                }
                OrderSegments {
                    objectName: "dateOrder"
                    name: "按日期"
                    value: draft.sortByDateDesc
                    onChosen: (v) => draft.chooseDateOrder(v)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Label {
                    text: "按创建日期:"
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodySize
                    font.bold: !draft.sortByDateFirst
                    Layout.fillWidth: true
                }
                OrderSegments {
                    objectName: "createdOrder"
                    name: "按创建日期"
                    value: draft.sortByCreatedAtDesc
                    onChosen: (v) => draft.chooseCreatedOrder(v)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Label {
                    text: "按应验日期:"
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodySize
                    font.bold: draft.sortBySettled
                    Layout.fillWidth: true
                }
                // On: the settled day leads (newest first, unsettled records last).
                Switch {
                    objectName: "settledOrder"
                    checked: draft.sortBySettled
                    onToggled: draft.chooseSettledOrder(checked)
                    Accessible.name: "按应验日期排序，新的在前"
                    Accessible.onPressAction: { toggle(); toggled() }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                spacing: 16
                Button {
                    objectName: "resetButton"
                    text: "重置"
                    font.pixelSize: Theme.bodySize
                    onClicked: drawer.reset()
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                }
                Button {
                    objectName: "confirmButton"
                    text: "确定"
                    highlighted: true
                    // White on the deep fill in both modes (the dark accent is too light for it).
                    Material.accent: Theme.primaryFill
                    font.pixelSize: Theme.bodySize
                    onClicked: drawer.confirm()
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                }
            }
        }
    }
}
