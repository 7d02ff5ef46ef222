import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The Qimen chart panel: the question, the moment with its pillars, the header
// line and the nine-palace board; then the summary and the tags; then the
// buttons. Everything shown comes from QimenPanelModel over QimenCreate.
ColumnLayout {
    id: panel
    /// The page edits a stored record: no "返回".
    property bool editing: false
    readonly property alias model: board
    readonly property alias questionField: question
    readonly property alias summaryField: summary
    readonly property alias tagField: tags
    property string questionError: ""
    signal selectDate()
    signal selectTime()
    signal back()
    signal save()
    /// A palace's stems were tapped and it has a message to show.
    signal meaningRequested(string text)

    /// The form's check, run when saving.
    function validate() {
        questionError = QimenCreate.checkQuestion(question.text)
        return questionError.length === 0
    }

    function cellAt(i) { return board.cells.length === 9 ? board.cells[i] : ({}) }
    function tapPalace(palace) {
        const text = board.meaning(palace)
        if (text.length > 0) panel.meaningRequested(text)
    }

    spacing: 0

    QimenPanelModel { id: board }

    readonly property color markColor: Material.theme === Material.Dark ? "#FF6B6B" : "#D32F2F"

    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 12

        TextArea {
            id: question
            objectName: "questionField"
            placeholderText: "此处输入卦题，不能为空"
            wrapMode: TextEdit.Wrap
            font.pixelSize: 16
            Layout.fillWidth: true
            Component.onCompleted: text = QimenCreate.question
            onTextChanged: QimenCreate.setQuestion(text)
        }
        Label {
            objectName: "questionError"
            visible: panel.questionError.length > 0
            text: panel.questionError
            color: panel.markColor
            font.pixelSize: 12
        }

        // Date, time and pillars. A tap opens the picker; a double tap goes back
        // to the moment the panel opened with. The single tap waits out the
        // double-tap interval so a double tap does not open the picker first.
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            Label {
                id: dateLabel
                objectName: "dateText"
                text: board.dateText
                font.pixelSize: 15
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: dateTap.restart()
                    onDoubleClicked: { dateTap.stop(); board.restoreInitDate() }
                }
                Timer { id: dateTap; interval: Qt.styleHints.mouseDoubleClickInterval; onTriggered: panel.selectDate() }
            }
            Label {
                objectName: "timeText"
                text: board.timeText
                font.pixelSize: 15
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: timeTap.restart()
                    onDoubleClicked: { timeTap.stop(); board.restoreInitDate() }
                }
                Timer { id: timeTap; interval: Qt.styleHints.mouseDoubleClickInterval; onTriggered: panel.selectTime() }
            }
            Label {
                objectName: "pillarsText"
                text: board.pillarsText
                font.pixelSize: 15
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Label {
            objectName: "headerLine"
            text: board.headerLine
            textFormat: Text.PlainText
            font.pixelSize: 15
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 8
        }

        Label {
            objectName: "boardError"
            visible: board.errorText.length > 0
            text: board.errorText
            color: panel.markColor
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        // The framed board, 4 9 2 / 3 5 7 / 8 1 6.
        Rectangle {
            id: frame
            objectName: "board"
            visible: board.cells.length === 9
            readonly property real side: Math.min(parent.width, 600)
            Layout.preferredWidth: side
            Layout.preferredHeight: rows.implicitHeight + 2 * border.width
            Layout.alignment: Qt.AlignHCenter
            color: "transparent"
            border.width: 1.5
            border.color: panel.Material.theme === Material.Dark ? "#938F99" : "#79747E"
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
                            onStemTapped: (palace) => panel.tapPalace(palace)
                        }
                        QimenGridItem {
                            cell: panel.cellAt(boardRow.index * 3 + 1)
                            onStemTapped: (palace) => panel.tapPalace(palace)
                        }
                        QimenGridItem {
                            cell: panel.cellAt(boardRow.index * 3 + 2)
                            onStemTapped: (palace) => panel.tapPalace(palace)
                        }
                    }
                }
            }
        }
    }

    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 12
        TextArea {
            id: summary
            objectName: "summaryField"
            placeholderText: "输入背景、断语、反馈等"
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
            Component.onCompleted: text = QimenCreate.summary
            onTextChanged: QimenCreate.setSummary(text)
        }
        TagField {
            id: tags
            objectName: "tagField"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Component.onCompleted: tags.tags = QimenCreate.tags
            // Kept in the creation state as they change, so going back to the
            // input area and returning does not lose them.
            onTagsChanged: QimenCreate.setTags(tags.tags)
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
            onClicked: panel.back()
        }
        Button {
            objectName: "saveButton"
            // A filled button must keep its label readable on the dark theme's
            // light accent: a deep container colour with white text instead.
            Material.accent: Material.theme === Material.Dark ? "#4F378B" : "#673AB7"
            text: "保存"
            highlighted: true
            Layout.preferredWidth: 120
            onClicked: panel.save()
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: KeyboardShortcuts.hint("保存", KeyboardShortcuts.save)
        }
    }
}
