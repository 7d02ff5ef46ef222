import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The six-line chart: the date line, the question, the thirteen stars and the
// chart table (spirits, hidden spirits, main hexagram, changed hexagram), then
// the summary and the tags, then "返回" (new divinations only) and "保存".
// With "显示旺衰动变" on, a fifth column marks each line's 旺衰 by the month
// (a tap shows every word of its reading) and the hexagram's line (卦身, 反吟,
// 伏吟) and a legend follow the table: beside it where the card is wide
// enough (a wide window or pane), else under it.
// The texts come from LiuyaoPanelModel over the page's LiuyaoCreate.
ColumnLayout {
    id: panel
    required property LiuyaoCreate divination
    /// The page edits a stored record: no "返回".
    property bool editing: false
    readonly property alias model: chart
    readonly property alias questionField: question
    readonly property alias summaryField: summary
    readonly property alias tagField: tags
    readonly property alias outcomeSection: outcome
    property string questionError: ""
    /// Width of a drawn line: (window width − 40) / 13, at most 100.
    readonly property real yaoWidth: chart.yaoWidth(Window.width > 0 ? Window.width : width)
    /// The table's text size: one step smaller where four columns must share a narrow window.
    readonly property int tableSize: width < 520 ? Theme.bodySize : Theme.bodyLargeSize
    /// Room between the table's right edge and the card's (the table is
    /// centred); none while the marks stand beside the table.
    readonly property real tableSlack: chartAndMarks.sideBySide ? 0 : Math.max(0, (width - 40 - table.width) / 2)
    /// The name row: one line, or two where a name's remark had to wrap.
    readonly property real nameRowHeight: Math.max(rowHeight, mainNameFlow.implicitHeight, changedNameFlow.implicitHeight)
    readonly property real rowHeight: Math.max(tableSize + 14, yaoWidth / 6 + 10)
    signal back()
    signal save()
    /// A line's reading mark was tapped: the words to show.
    signal readingRequested(string text)

    /// The form's check, run when saving.
    function validate() {
        questionError = divination.checkQuestion(question.text)
        return questionError.length === 0
    }

    spacing: 0

    LiuyaoPanelModel { id: chart; source: panel.divination }

    // A hexagram's name line in bold, its remark wrapping as a whole.
    component NameFlow: Flow {
        id: flow
        property var parts: []
        spacing: 0
        Repeater {
            model: 2
            delegate: Label {
                required property int index
                text: flow.parts[index] ?? ""
                visible: text.length > 0
                font.pixelSize: panel.tableSize
                font.bold: true
                color: Theme.onBackground
            }
        }
    }

    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 12

        Label {
            objectName: "dateLine"
            text: chart.dateLine
            font.pixelSize: Theme.titleSmallSize
            font.weight: Font.Medium
            color: Theme.onBackground
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        TimeNotes {
            session: panel.divination
            kind: "liuyao"
            Layout.fillWidth: true
        }
        SchoolBar {
            objectName: "schoolBar"
            kind: "liuyao"
            // Each six-line page has its own divination state.
            source: panel.divination
            custom: chart.schoolCustom
            differences: chart.schoolDifferences
        }
        Label {
            objectName: "chartError"
            visible: chart.errorText.length > 0
            text: chart.errorText
            color: Theme.mark
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        // A caption that stays once the field is filled (the hint goes).
        Label {
            objectName: "questionCaption"
            text: "卦题"
            color: Theme.muted
            font.pixelSize: Theme.captionSize
        }
        TextArea {
            id: question
            objectName: "questionField"
            TextLimit { id: questionLimit; field: TextLimit.Question; label: "卦题" }
            placeholderText: "此处输入卦题，不能为空"
            wrapMode: TextEdit.Wrap
            font.pixelSize: Theme.bodyLargeSize
            Layout.fillWidth: true
            Layout.topMargin: 4
            Accessible.name: "卦题"
            Component.onCompleted: text = panel.divination.question
            onTextChanged: {
                panel.divination.question = text
                if (panel.questionError.length > 0) panel.questionError = ""
            }
            Connections {
                target: panel.divination
                function onQuestionChanged() {
                    if (question.text !== panel.divination.question) question.text = panel.divination.question
                }
            }
        }
        LimitMessage { limit: questionLimit }
        Label {
            objectName: "questionError"
            visible: panel.questionError.length > 0
            text: panel.questionError
            color: Theme.mark
            font.pixelSize: Theme.captionSize
        }

        // The thirteen stars, wrapping: 16 between items, 5 between rows.
        Flow {
            objectName: "starRow"
            Layout.fillWidth: true
            Layout.topMargin: 12
            // A Flow spaces rows as it spaces items: the gaps are paddings instead.
            spacing: 0
            Repeater {
                model: 13
                delegate: Label {
                    required property int index
                    text: chart.starItems[index] ?? ""
                    visible: text.length > 0
                    font.pixelSize: Theme.bodySize
                    color: Theme.onBackground
                    rightPadding: 16
                    bottomPadding: 5
                }
            }
        }

        Switch {
            id: readingsSwitch
            objectName: "readingsSwitch"
            text: "显示旺衰动变"
            checked: chart.showReadings
            onToggled: chart.showReadings = checked
            font.pixelSize: Theme.bodySize
            Layout.topMargin: 4
            Accessible.name: text
            Accessible.onPressAction: toggle()
        }

        // The table and its marks (the hexagram's line and the legend): side
        // by side where the card holds the table and a readable column of
        // text beside it, else the marks under the table.
        // Laid out by hand, not by a layout: a grid whose columns follow
        // the width it is given lays its card out again and again.
        Item {
            id: chartAndMarks
            objectName: "chartAndMarks"
            readonly property bool marksShown: chart.showReadings && chart.mainName.length > 0
            readonly property int gap: 24
            /// The marks beside the table: the table, the gap and 220 px of
            /// text fit in the card (the panel's width less the card's 40 of
            /// margins and padding).
            readonly property bool sideBySide: marksShown && panel.width - 40 >= table.width + gap + 220
            Layout.fillWidth: true
            Layout.topMargin: 12
            implicitHeight: !marksShown ? table.height + 4
                          : sideBySide ? Math.max(table.height + 4, marks.y + marks.height)
                                       : marks.y + marks.height

            // The chart table: four columns, each as wide as its widest cell (the
            // hidden spirits 70), rows of one height across the columns.
            Row {
                id: table
                objectName: "chartTable"
                x: chartAndMarks.sideBySide ? 0 : Math.max(0, (chartAndMarks.width - width) / 2)
                spacing: panel.width < 520 ? 6 : 12

                // Spirits.
                Column {
                    objectName: "spiritColumn"
                    Item { width: 1; height: panel.rowHeight }
                    Item { width: 1; height: panel.nameRowHeight }
                    Repeater {
                        model: 6
                        delegate: Label {
                            required property int index
                            readonly property var modelData: chart.rows[index] ?? ({})
                            objectName: "spirit" + (6 - index)
                            height: panel.rowHeight
                            verticalAlignment: Text.AlignVCenter
                            text: modelData.spirit ?? ""
                            font.pixelSize: panel.tableSize
                            color: Theme.onBackground
                        }
                    }
                }
                // Hidden spirits, grey.
                Column {
                    objectName: "hiddenColumn"
                    width: 70
                    Item { width: 1; height: panel.rowHeight }
                    Item { width: 1; height: panel.nameRowHeight }
                    Repeater {
                        model: 6
                        delegate: Label {
                            required property int index
                            readonly property var modelData: chart.rows[index] ?? ({})
                            objectName: "hidden" + (6 - index)
                            width: 70
                            height: panel.rowHeight
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: modelData.hidden ?? ""
                            font.pixelSize: panel.tableSize
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 9
                            color: Theme.muted
                        }
                    }
                }
                // The main hexagram: red first row, name line, then the lines.
                Column {
                    id: mainColumn
                    objectName: "mainColumn"
                    Label {
                        objectName: "monthDayCell"
                        height: panel.rowHeight
                        verticalAlignment: Text.AlignVCenter
                        text: chart.monthDayCell
                        font.pixelSize: panel.tableSize
                        font.bold: true
                        color: Theme.mark
                    }
                    Item {
                        width: mainNameFlow.width
                        height: panel.nameRowHeight
                        NameFlow {
                            id: mainNameFlow
                            objectName: "mainName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(mainCells.width, 1)
                            parts: chart.mainNameParts
                        }
                    }
                    Column {
                        id: mainCells
                    Repeater {
                        model: 6
                        delegate: Row {
                            id: mainCell
                            required property int index
                            readonly property var modelData: chart.rows[index] ?? ({})
                            objectName: "main" + (6 - index)
                            height: panel.rowHeight
                            spacing: 4
                            visible: chart.mainName.length > 0
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: mainCell.modelData.main ?? ""
                                font.pixelSize: panel.tableSize
                                color: Theme.onBackground
                            }
                            YaoWidget {
                                objectName: "mainYao"
                                anchors.verticalCenter: parent.verticalCenter
                                width: panel.yaoWidth
                                kind: mainCell.modelData.yao ?? 0
                                inChart: true
                            }
                            Label {
                                objectName: "worldMark"
                                anchors.verticalCenter: parent.verticalCenter
                                width: panel.tableSize + 2
                                horizontalAlignment: Text.AlignHCenter
                                text: mainCell.modelData.mark ?? ""
                                font.pixelSize: panel.tableSize
                                color: Theme.onBackground
                            }
                            // The moving mark and its arrow, or an equal blank.
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 10 + 2 + arrow.implicitWidth
                                spacing: 2
                                Item {
                                    width: 10
                                    height: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    Rectangle {
                                        visible: mainCell.modelData.yao === 2
                                        anchors.fill: parent
                                        radius: 5
                                        color: "transparent"
                                        border.width: 1.5
                                        border.color: Theme.mark
                                    }
                                    Rectangle {
                                        visible: mainCell.modelData.yao === 3
                                        anchors.centerIn: parent
                                        width: 12; height: 1.5; rotation: 45; color: Theme.mark; antialiasing: true
                                    }
                                    Rectangle {
                                        visible: mainCell.modelData.yao === 3
                                        anchors.centerIn: parent
                                        width: 12; height: 1.5; rotation: -45; color: Theme.mark; antialiasing: true
                                    }
                                }
                                Label {
                                    id: arrow
                                    objectName: "movingArrow"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "→"
                                    opacity: (mainCell.modelData.movingMark ?? "").length > 0 ? 1 : 0
                                    font.pixelSize: panel.tableSize
                                    color: Theme.mark
                                }
                            }
                        }
                    }
                    }
                }
                // The changed hexagram (drawn only when a line moves).
                Column {
                    objectName: "changedColumn"
                    Label {
                        objectName: "voidCell"
                        height: panel.rowHeight
                        verticalAlignment: Text.AlignVCenter
                        text: chart.voidCell
                        font.pixelSize: panel.tableSize
                        font.bold: true
                        color: Theme.mark
                    }
                    // The name may reach past the changed lines into the free space
                    // right of the table; its remark goes to a second line when
                    // the two parts do not fit side by side.
                    Item {
                        width: changedCells.width
                        height: panel.nameRowHeight
                        NameFlow {
                            id: changedNameFlow
                            objectName: "changedName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(changedCells.width + panel.tableSlack, 1)
                            parts: chart.changedNameParts
                        }
                    }
                    Column {
                        id: changedCells
                        Repeater {
                            model: 6
                            delegate: Row {
                                id: changedCell
                                required property int index
                            readonly property var modelData: chart.rows[index] ?? ({})
                                objectName: "changed" + (6 - index)
                                height: panel.rowHeight
                                spacing: 4
                                visible: chart.hasChanged
                                YaoWidget {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: panel.yaoWidth
                                    kind: Math.max(changedCell.modelData.changedYao ?? 0, 0)
                                    inChart: true
                                }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: changedCell.modelData.changed ?? ""
                                    font.pixelSize: panel.tableSize
                                    color: Theme.onBackground
                                }
                            }
                        }
                    }
                }
                // The readings: a mark per line, its words on a tap.
                Column {
                    objectName: "readingColumn"
                    visible: chart.showReadings && chart.mainName.length > 0
                    Item { width: 1; height: panel.rowHeight }
                    Item { width: 1; height: panel.nameRowHeight }
                    Repeater {
                        model: 6
                        delegate: AbstractButton {
                            id: readingMark
                            required property int index
                            readonly property var modelData: chart.rows[index] ?? ({})
                            objectName: "reading" + (6 - index)
                            height: panel.rowHeight
                            leftPadding: 2
                            rightPadding: 2
                            text: modelData.readingMark ?? ""
                            enabled: (modelData.readingWords ?? "").length > 0
                            focusPolicy: Qt.StrongFocus
                            onClicked: panel.readingRequested(modelData.readingWords)
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.readingWords ?? ""
                            Accessible.onPressAction: clicked()
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            contentItem: Label {
                                text: readingMark.text
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: Theme.captionSize
                                // A line broken by the month in red, the others grey.
                                color: readingMark.text.indexOf("破") >= 0 ? Theme.mark : Theme.muted
                            }
                            background: Rectangle {
                                color: "transparent"
                                radius: 2
                                border.width: readingMark.visualFocus ? 2 : 0
                                border.color: Theme.primary
                            }
                        }
                    }
                }
            }
            Column {
                id: marks
                objectName: "chartMarks"
                visible: chartAndMarks.marksShown
                spacing: 12
                // Beside the table: level with its lines, below its two
                // heading rows; else under it, the card's spacing apart.
                x: chartAndMarks.sideBySide ? table.width + chartAndMarks.gap : 0
                y: chartAndMarks.sideBySide ? panel.rowHeight + panel.nameRowHeight : table.height + 4 + 12
                width: chartAndMarks.width - x
                Label {
                    objectName: "guaLine"
                    visible: chart.showReadings && text.length > 0
                    text: chart.guaLine
                    font.pixelSize: Theme.bodySize
                    color: Theme.onBackground
                    wrapMode: Text.Wrap
                    width: marks.width
                }
                Label {
                    objectName: "readingLegend"
                    visible: chart.showReadings && chart.mainName.length > 0
                    text: chart.readingLegend
                    font.pixelSize: Theme.captionSize
                    color: Theme.muted
                    wrapMode: Text.Wrap
                    width: marks.width
                }
            }
        }
    }

    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 12
        // A caption that stays once the field is filled (the hint goes).
        Label {
            objectName: "summaryCaption"
            text: "断语"
            color: Theme.muted
            font.pixelSize: Theme.captionSize
        }
        TextArea {
            id: summary
            objectName: "summaryField"
            TextLimit { id: summaryLimit; field: TextLimit.Summary; label: "断语" }
            placeholderText: "输入背景、断语、反馈等"
            wrapMode: TextEdit.Wrap
            font.pixelSize: Theme.bodyLargeSize
            Layout.fillWidth: true
            Accessible.name: "断语"
            Component.onCompleted: text = panel.divination.summary
            onTextChanged: panel.divination.summary = text
            Connections {
                target: panel.divination
                function onSummaryChanged() {
                    if (summary.text !== panel.divination.summary) summary.text = panel.divination.summary
                }
            }
        }
        LimitMessage { limit: summaryLimit }
        TagField {
            id: tags
            objectName: "tagField"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Accessible.name: "标签"
            Component.onCompleted: tags.tags = panel.divination.tags
            onTagsChanged: panel.divination.tags = tags.tags
            Connections {
                target: panel.divination
                function onTagsChanged() {
                    if (JSON.stringify(tags.tags) !== JSON.stringify(panel.divination.tags)) tags.tags = panel.divination.tags
                }
            }
        }
        // What came of the reading: the verdict, the day it was settled, a note.
        OutcomeSection {
            id: outcome
            objectName: "outcomeSection"
            session: panel.divination
            Layout.fillWidth: true
            Layout.topMargin: 8
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        Layout.bottomMargin: 16
        spacing: 40
        Button {
            objectName: "backButton"
            visible: !panel.editing
            text: "返回"
            Layout.preferredWidth: 120
            Accessible.name: text
            Accessible.onPressAction: panel.back()
            onClicked: panel.back()
        }
        Button {
            objectName: "saveButton"
            Material.accent: Theme.primaryFill
            text: "保存"
            highlighted: true
            Layout.preferredWidth: 120
            Accessible.name: text
            Accessible.onPressAction: panel.save()
            onClicked: panel.save()
        }
    }
}
