import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The Qimen chart panel: the question, the moment with its pillars, the header
// line, the term line; the nine-palace board with its patterns listed under it
// and the hidden stems on request ("显示暗干"); then the summary and the tags;
// then the buttons. Everything shown comes from QimenPanelModel over the page's
// QimenCreate (`session`).
//
// A narrow window stacks the parts. A wide one (`wide`, chosen by the page)
// sets the board with its patterns at the left and the rest at the right, and
// sizes the board so that the whole panel fits `fitHeight`: at 1280×800 and at
// 800×600 the board, its patterns and 保存 are all on screen without scrolling.
GridLayout {
    id: panel
    /// The page edits a stored record: no "返回".
    property bool editing: false
    /// The page's chart session.
    required property QimenCreate session
    readonly property alias model: board
    readonly property alias questionField: question
    readonly property alias summaryField: summary
    readonly property alias tagField: tags
    readonly property alias outcomeSection: outcome
    signal selectDate()
    signal selectTime()
    signal back()
    signal save()
    /// Board at the left, the rest at the right.
    property bool wide: false
    /// The height the panel should fit in a wide layout; 0: no limit.
    property real fitHeight: 0
    /// A palace's stems were tapped and it has a message to show.
    signal meaningRequested(string text)

    function cellAt(i) { return board.cells.length === 9 ? board.cells[i] : ({}) }
    function tapPalace(palace) {
        const text = board.meaning(palace)
        if (text.length > 0) panel.meaningRequested(text)
    }
    function tapGeju(palace) {
        const text = board.gejuText(palace)
        if (text.length > 0) panel.meaningRequested(text)
    }

    /// The right column's width in a wide layout.
    readonly property real sideWidth: Math.max(300, Math.min(460, width * 0.4))
    /// The board's side: the column's width, at most 600; in a wide layout also
    /// what the height leaves once the patterns under it are counted.
    readonly property real boardSide: {
        const room = (wide ? width - sideWidth - columnSpacing : width) - 2 * 12 - 16
        let side = Math.min(600, room)
        // The card's own margins and the gap above the patterns (measured: 76)
        // and the page's bottom margin (8).
        if (wide && fitHeight > 0) side = Math.min(side, fitHeight - boardExtras.implicitHeight - 84)
        return Math.max(180, side)
    }

    columns: wide ? 2 : 1
    columnSpacing: 8
    rowSpacing: 0

    QimenPanelModel { id: board; source: panel.session }

    // The moment's date or time as a button: a tap (or Space, or a screen
    // reader's press) opens its picker; a double tap goes back to the moment
    // the panel opened with. The single tap waits out the double-tap interval
    // so that a double tap does not open the picker first.
    component MomentButton: AbstractButton {
        id: moment
        property string name: ""
        /// A single tap waits out the double-tap interval before it opens the picker.
        readonly property bool tapPending: tap.running
        signal chosen()
        focusPolicy: Qt.StrongFocus
        onClicked: tap.restart()
        onDoubleClicked: { tap.stop(); board.restoreInitDate() }
        Keys.onReturnPressed: chosen()
        Keys.onEnterPressed: chosen()
        Keys.onSpacePressed: chosen()
        Accessible.role: Accessible.Button
        Accessible.name: name + " " + text
        Accessible.description: "双击回到打开时的时刻"
        Accessible.onPressAction: chosen()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        Timer { id: tap; interval: Qt.styleHints.mouseDoubleClickInterval; onTriggered: moment.chosen() }
        contentItem: Label {
            text: moment.text
            color: Theme.onBackground
            font.pixelSize: Theme.bodyLargeSize
        }
        background: Rectangle {
            color: "transparent"
            radius: 4
            border.width: moment.visualFocus ? 2 : 0
            border.color: Theme.primary
        }
    }

    ZarnCard {
        id: infoCard
        Layout.fillWidth: !panel.wide
        Layout.row: 0
        Layout.column: panel.wide ? 1 : 0
        Layout.preferredWidth: panel.wide ? panel.sideWidth : -1
        Layout.alignment: Qt.AlignTop
        innerSpacing: 12

        // A caption that stays once the field is filled (the hint goes).
        Label {
            objectName: "questionCaption"
            text: "卦题"
            color: Theme.muted
            font.pixelSize: Theme.captionSize
            // Into the field's top padding: the board page fits 800×600.
            Layout.bottomMargin: -8
        }
        TextArea {
            id: question
            objectName: "questionField"
            TextLimit { id: questionLimit; field: TextLimit.Question; label: "卦题" }
            placeholderText: "此处输入卦题，不能为空"
            wrapMode: TextEdit.Wrap
            font.pixelSize: Theme.bodyLargeSize
            Layout.fillWidth: true
            Accessible.name: "卦题"
            Accessible.description: placeholderText
            Component.onCompleted: text = panel.session.question
            onTextChanged: panel.session.setQuestion(text)
        }
        LimitMessage { limit: questionLimit }
        Label {
            objectName: "questionError"
            visible: text.length > 0
            text: panel.session.questionCheck
            color: Theme.mark
            font.pixelSize: Theme.captionSize
        }

        // Date, time and pillars; the pillars move to a line of their own
        // rather than being cut where the column is narrow.
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            MomentButton {
                objectName: "dateText"
                name: "日期"
                text: board.dateText
                onChosen: panel.selectDate()
            }
            MomentButton {
                objectName: "timeText"
                name: "时间"
                text: board.timeText
                onChosen: panel.selectTime()
            }
            Label {
                objectName: "pillarsText"
                text: board.pillarsText
                color: Theme.onBackground
                font.pixelSize: Theme.bodyLargeSize
                font.bold: true
            }
        }

        Label {
            objectName: "headerLine"
            text: board.headerLine
            textFormat: Text.PlainText
            color: Theme.onBackground
            font.pixelSize: Theme.bodyLargeSize
            // Shrinks to fit a narrow window rather than being cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.captionSize / 1.5
            Layout.fillWidth: true
            Layout.topMargin: 6
        }
        Label {
            objectName: "termLine"
            visible: text.length > 0
            text: board.termLine
            color: Theme.onBackground
            font.pixelSize: Theme.bodySize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        SchoolBar {
            objectName: "schoolBar"
            kind: "qimen"
            source: panel.session
            custom: board.schoolCustom
            differences: board.schoolDifferences
        }

        Label {
            objectName: "boardError"
            visible: board.errorText.length > 0
            text: board.errorText
            color: Theme.mark
            font.pixelSize: Theme.bodySize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    ZarnCard {
        id: boardCard
        objectName: "boardCard"
        visible: board.cells.length === 9
        Layout.fillWidth: true
        Layout.row: panel.wide ? 0 : 1
        Layout.column: 0
        Layout.rowSpan: panel.wide ? 4 : 1
        Layout.alignment: Qt.AlignTop
        innerSpacing: 12

        // The framed board, 4 9 2 / 3 5 7 / 8 1 6.
        Rectangle {
            id: frame
            objectName: "board"
            readonly property real side: panel.boardSide
            Layout.preferredWidth: side
            Layout.preferredHeight: rows.implicitHeight + 2 * border.width
            Layout.alignment: Qt.AlignHCenter
            color: "transparent"
            border.width: 1.5
            border.color: Theme.outline
            Accessible.role: Accessible.Table
            Accessible.name: "九宫盘"
            Column {
                id: rows
                x: frame.border.width
                y: frame.border.width
                width: frame.width - 2 * frame.border.width
                Repeater {
                    model: 3
                    // Three cells written out: a Repeater inside the row would
                    // itself count as one of the row's children.
                    delegate: ChildrenEvenlyRow {
                        id: boardRow
                        required property int index
                        width: rows.width
                        QimenGridItem {
                            cell: panel.cellAt(boardRow.index * 3)
                            showAnGan: board.showAnGan
                            onStemTapped: (palace) => panel.tapPalace(palace)
                            onGejuTapped: (palace) => panel.tapGeju(palace)
                        }
                        QimenGridItem {
                            cell: panel.cellAt(boardRow.index * 3 + 1)
                            showAnGan: board.showAnGan
                            onStemTapped: (palace) => panel.tapPalace(palace)
                            onGejuTapped: (palace) => panel.tapGeju(palace)
                        }
                        QimenGridItem {
                            cell: panel.cellAt(boardRow.index * 3 + 2)
                            showAnGan: board.showAnGan
                            onStemTapped: (palace) => panel.tapPalace(palace)
                            onGejuTapped: (palace) => panel.tapGeju(palace)
                        }
                    }
                }
            }
        }

        // Under the board: its patterns, and the hidden stems' switch and rule.
        ColumnLayout {
            id: boardExtras
            // As wide as the card, whatever the board's side: the side follows
            // this height, so the height must not follow the side.
            Layout.fillWidth: true
            spacing: 2
            // The moment's reading (true solar time, its zone) and the
            // boundary chip: here the board gives up the room they take.
            Label {
                objectName: "solarNote"
                visible: text.length > 0
                text: panel.session.solarNote
                color: Theme.muted
                font.pixelSize: Theme.bodySize
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            TimeNotes {
                session: panel.session
                kind: "qimen"
                Layout.fillWidth: true
            }
            Repeater {
                model: board.gejuTexts
                delegate: Label {
                    required property string modelData
                    required property int index
                    objectName: "gejuText" + index
                    text: modelData
                    color: Theme.onBackground
                    font.pixelSize: Theme.captionSize
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            Switch {
                id: anGanSwitch
                objectName: "anGanSwitch"
                text: "显示暗干"
                checked: board.showAnGan
                onToggled: board.showAnGan = checked
                font.pixelSize: Theme.bodySize
                padding: 0
                topPadding: 4
                Accessible.name: text
                Accessible.onPressAction: toggle()
            }
            Label {
                objectName: "anGanRule"
                visible: board.showAnGan
                text: board.anGanRule
                color: Theme.muted
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    ZarnCard {
        Layout.fillWidth: !panel.wide
        Layout.row: panel.wide ? 1 : 2
        Layout.column: panel.wide ? 1 : 0
        Layout.preferredWidth: panel.wide ? panel.sideWidth : -1
        Layout.alignment: Qt.AlignTop
        innerSpacing: 12
        // A caption that stays once the field is filled (the hint goes).
        Label {
            objectName: "summaryCaption"
            text: "背景与断语"
            color: Theme.muted
            font.pixelSize: Theme.captionSize
            // Into the field's top padding: the board page fits 800×600.
            Layout.bottomMargin: -8
        }
        TextArea {
            id: summary
            objectName: "summaryField"
            TextLimit { id: summaryLimit; field: TextLimit.Summary; label: "背景与断语" }
            placeholderText: "输入背景、断语、反馈等"
            wrapMode: TextEdit.Wrap
            font.pixelSize: Theme.bodySize
            Layout.fillWidth: true
            Accessible.name: "背景与断语"
            Accessible.description: placeholderText
            Component.onCompleted: text = panel.session.summary
            onTextChanged: panel.session.setSummary(text)
        }
        LimitMessage { limit: summaryLimit }
        TagField {
            id: tags
            objectName: "tagField"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Accessible.name: "标签"
            Component.onCompleted: tags.tags = panel.session.tags
            // Kept in the creation state as they change, so going back to the
            // input area and returning does not lose them.
            onTagsChanged: panel.session.setTags(tags.tags)
        }
        // Where the "应验" section stands in a narrow layout: under the summary.
        ColumnLayout {
            id: outcomeSlot
            Layout.fillWidth: true
            spacing: 0
        }
    }

    RowLayout {
        Layout.row: panel.wide ? 2 : 3
        Layout.column: panel.wide ? 1 : 0
        Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
        Layout.topMargin: 8
        Layout.bottomMargin: 16
        spacing: 40
        Button {
            objectName: "backButton"
            visible: !panel.editing
            text: "返回"
            font.pixelSize: Theme.bodySize
            Layout.preferredWidth: 120
            onClicked: panel.back()
            Accessible.name: text
            Accessible.onPressAction: clicked()
        }
        Button {
            objectName: "saveButton"
            // A filled button must keep its label readable on the dark theme's
            // light accent: a deep container colour with white text instead.
            Material.accent: Theme.primaryFill
            text: "保存"
            highlighted: true
            font.pixelSize: Theme.bodySize
            Layout.preferredWidth: 120
            onClicked: panel.save()
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: KeyboardShortcuts.hint("保存", KeyboardShortcuts.save)
            Accessible.name: text
            Accessible.onPressAction: clicked()
        }
    }

    // What came of the reading: the verdict, the day it was settled, a note.
    // Under the summary in a narrow layout; in a wide one under the board, whose
    // side gives way to it (the right column has no height to spare at 800×600).
    OutcomeSection {
        id: outcome
        objectName: "outcomeSection"
        parent: panel.wide ? boardExtras : outcomeSlot
        session: panel.session
        Layout.fillWidth: true
        Layout.topMargin: 8
    }

    // In a wide layout the right column's parts keep their own heights; the
    // board's height beyond them goes here.
    Item {
        visible: panel.wide
        Layout.row: 3
        Layout.column: 1
        Layout.fillHeight: true
        Layout.preferredWidth: 1
    }
}
