import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// "流派对比": the chart on the page beside the same chart under the other
// choice of one key of its school (or of all its keys), the cells whose texts
// differ filled on both sides. Wide windows set the two charts side by side,
// section by section; narrow ones show one table whose changed cells hold the
// chart's own text over the other choice's. Every text comes from
// SchoolComparison; this file only lays it out.
Popup {
    id: view
    objectName: "schoolComparisonView"

    /// "bazi", "qimen" or "liuyao".
    property string kind: ""
    /// The page's chart session.
    property QtObject source: null
    /// "边界对比": the chart across the boundary its chip names, not another choice.
    property bool across: false
    /// The view model, for tests and callers.
    readonly property SchoolComparison comparison: comparisonModel
    /// Below 700 px the two charts share one table.
    readonly property bool narrow: width < 700

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    Overlay.modal: Scrim {}
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    

    SchoolComparison {
        id: comparisonModel
        kind: view.kind
        source: view.source
        across: view.across
        // Computed only while shown: a closed view does not follow the page.
        active: view.visible
    }

    background: Rectangle { color: Theme.background }

    // One table of a section: "left" or "right" draws that side's texts, "both"
    // the narrow form (the other choice's text under a changed cell's own).
    component SectionTable: ColumnLayout {
        id: table
        required property var section
        required property int sectionIndex
        required property string side
        /// What a changed cell shows for an empty text.
        required property string emptyText
        spacing: 0

        TextMetrics {
            id: labelMetrics
            // The widest row label ("天干十神"), plus a little air.
            text: "天干十神 "
            font.pixelSize: Theme.captionSize
        }

        // Column titles.
        RowLayout {
            visible: table.section.columns.length > 0
            spacing: 2
            Layout.fillWidth: true
            Item {
                visible: table.section.hasLabels
                Layout.preferredWidth: labelMetrics.advanceWidth
            }
            Repeater {
                model: table.section.cellCount
                delegate: Label {
                    required property int index
                    text: table.section.columns[index] ?? ""
                    color: Theme.muted
                    font.pixelSize: Theme.captionSize
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }
        }

        Repeater {
            model: table.section.rows
            delegate: RowLayout {
                id: rowItem
                required property var modelData
                required property int index
                spacing: 2
                Layout.fillWidth: true
                Layout.topMargin: 2

                Label {
                    visible: table.section.hasLabels
                    text: rowItem.modelData.label
                    color: Theme.muted
                    font.pixelSize: Theme.captionSize
                    wrapMode: Text.Wrap
                    Layout.preferredWidth: labelMetrics.advanceWidth
                    Layout.alignment: Qt.AlignVCenter
                }
                Repeater {
                    model: table.section.cellCount
                    delegate: Rectangle {
                        id: cell
                        required property int index
                        objectName: "compareCell"
                        readonly property string side: table.side
                        readonly property int sectionIndex: table.sectionIndex
                        readonly property int rowIndex: rowItem.index
                        readonly property int cellIndex: index
                        readonly property string leftText: rowItem.modelData.left[index] ?? ""
                        readonly property string rightText: rowItem.modelData.right[index] ?? ""
                        /// The text this cell shows first: its side's, or the chart's own.
                        readonly property string text: table.side === "right" ? rightText : leftText
                        readonly property bool highlighted: rowItem.modelData.changed[index] ?? false

                        radius: 4
                        color: highlighted ? Theme.primaryContainer : "transparent"
                        border.width: highlighted ? 0 : 1
                        border.color: Theme.outlineVariant
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.fillHeight: true
                        implicitHeight: cellColumn.implicitHeight + 8

                        Accessible.role: Accessible.StaticText
                        Accessible.name: cell.side === "both" && cell.highlighted ? cell.leftText + " / " + cell.rightText : cell.text

                        Column {
                            id: cellColumn
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.margins: 2
                            Label {
                                width: parent.width
                                text: cell.highlighted && cell.text.length === 0 ? table.emptyText : cell.text
                                color: cell.highlighted ? Theme.onPrimaryContainer : Theme.onBackground
                                font.pixelSize: Theme.bodySize
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }
                            Label {
                                // The other choice's text, under the chart's own (narrow form).
                                visible: table.side === "both" && cell.highlighted
                                width: parent.width
                                text: cell.rightText.length === 0 ? table.emptyText : cell.rightText
                                color: Theme.onPrimaryContainer
                                font.pixelSize: Theme.bodySize
                                font.bold: true
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }

    // Built while shown only: a closed view holds no tables that a change of
    // the window's size would have to lay out again.
    contentItem: Loader {
        active: view.visible
        sourceComponent: pageComponent
    }

    Component {
        id: pageComponent
        ColumnLayout {
            spacing: 8

            // Title bar.
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8
                Layout.topMargin: 8
                Label {
                    text: view.across ? "边界对比" : "流派对比"
                    color: Theme.onBackground
                    font.pixelSize: Theme.titleSize
                    font.bold: true
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Button {
                    objectName: "closeComparisonButton"
                    text: "关闭"
                    flat: true
                    focusPolicy: Qt.StrongFocus
                    font.pixelSize: Theme.bodySize
                    onClicked: view.close()
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                }
            }

            // Which key to flip, and what it changes.
            GridLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                columns: view.narrow ? 1 : 2
                columnSpacing: 12
                rowSpacing: 4
                ComboBox {
                    id: keyBox
                    objectName: "keyBox"
                    visible: !view.across
                    model: comparisonModel.keyNames
                    currentIndex: comparisonModel.keyIndex
                    font.pixelSize: Theme.bodySize
                    focusPolicy: Qt.StrongFocus
                    Layout.preferredWidth: Math.max(implicitWidth, keyMetrics.advanceWidth + 64)
                    Layout.fillWidth: view.narrow
                    onActivated: (index) => { comparisonModel.keyIndex = index }
                // The selector takes the keyboard when the view opens.
                Component.onCompleted: forceActiveFocus()
                    delegate: ItemDelegate {
                        required property int index
                        required property string modelData
                        width: keyBox.width
                        text: modelData
                        font.pixelSize: Theme.bodySize
                        highlighted: keyBox.highlightedIndex === index
                        Accessible.name: text
                        Accessible.onPressAction: clicked()
                    }
                    Accessible.name: "对比选项：" + displayText
                    Accessible.onPressAction: popup.open()
                    TextMetrics {
                        id: keyMetrics
                        text: "甲辰乙巳纳音"
                        font.pixelSize: Theme.bodySize
                    }
                }
                Label {
                    objectName: "keyChanges"
                    text: comparisonModel.keyChanges
                    color: Theme.muted
                    font.pixelSize: Theme.captionSize
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            Label {
                objectName: "comparisonError"
                visible: text.length > 0
                text: comparisonModel.errorText
                color: Theme.mark
                font.pixelSize: Theme.bodySize
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
            }

            Label {
                objectName: "comparisonSummary"
                visible: text.length > 0
                text: comparisonModel.summary
                color: Theme.primary
                font.pixelSize: Theme.bodyLargeSize
                font.bold: true
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
            }

            // The two sides' titles: over the two columns, or one under the
            // other. Placed by hand: a wrapping label in a layout cell of
            // preferred width 1 reports the height of one character per line.
            Item {
                id: titles
                visible: comparisonModel.errorText.length === 0
                readonly property real columnWidth: view.narrow ? width : (width - 16) / 2
                implicitHeight: view.narrow ? leftTitle.implicitHeight + 2 + rightTitle.implicitHeight
                                            : Math.max(leftTitle.implicitHeight, rightTitle.implicitHeight)
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Label {
                    id: leftTitle
                    objectName: "leftTitle"
                    width: titles.columnWidth
                    text: comparisonModel.leftTitle
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Label {
                    id: rightTitle
                    objectName: "rightTitle"
                    x: view.narrow ? 0 : titles.columnWidth + 16
                    y: view.narrow ? leftTitle.implicitHeight + 2 : 0
                    width: titles.columnWidth
                    text: comparisonModel.rightTitle
                    color: Theme.primary
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                    wrapMode: Text.Wrap
                }
            }
            Label {
                objectName: "stackedHint"
                visible: view.narrow && comparisonModel.changedCount > 0
                text: "有变化的格子：上行为本盘，粗体的下行为对比"
                color: Theme.muted
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
            }

            Flickable {
                id: flick
                objectName: "comparisonFlick"
                clip: true
                contentWidth: width
                contentHeight: sectionsColumn.implicitHeight + 24
                boundsBehavior: Flickable.StopAtBounds
                // Reached with Tab; the arrows and page keys scroll the tables.
                activeFocusOnTab: true
                function scrollBy(dy) {
                    contentY = Math.max(0, Math.min(contentY + dy, contentHeight - height))
                }
                Keys.onUpPressed: scrollBy(-40)
                Keys.onDownPressed: scrollBy(40)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_PageDown) { scrollBy(height - 40); event.accepted = true }
                    else if (event.key === Qt.Key_PageUp) { scrollBy(40 - height); event.accepted = true }
                }
                Layout.fillWidth: true
                Layout.fillHeight: true
                ScrollBar.vertical: ScrollBar { Accessible.name: "滚动" }

                ColumnLayout {
                    id: sectionsColumn
                    x: 16
                    width: flick.width - 32
                    spacing: 12

                    Repeater {
                        model: comparisonModel.sections
                        delegate: ColumnLayout {
                            id: sectionItem
                            required property var modelData
                            required property int index
                            spacing: 4
                            Layout.fillWidth: true

                            Label {
                                text: sectionItem.modelData.title
                                color: Theme.onBackground
                                font.pixelSize: Theme.bodyLargeSize
                                font.bold: true
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            RowLayout {
                                visible: !view.narrow
                                spacing: 16
                                Layout.fillWidth: true
                                SectionTable {
                                    objectName: "leftTable"
                                    section: sectionItem.modelData
                                    sectionIndex: sectionItem.index
                                    side: "left"
                                emptyText: comparisonModel.emptyText
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.alignment: Qt.AlignTop
                                }
                                SectionTable {
                                    objectName: "rightTable"
                                    section: sectionItem.modelData
                                    sectionIndex: sectionItem.index
                                    side: "right"
                                emptyText: comparisonModel.emptyText
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.alignment: Qt.AlignTop
                                }
                            }
                            SectionTable {
                                visible: view.narrow
                                objectName: "stackedTable"
                                section: sectionItem.modelData
                                sectionIndex: sectionItem.index
                                side: "both"
                            emptyText: comparisonModel.emptyText
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }
    }
}
