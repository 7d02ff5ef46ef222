import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The "应验" section of every chart page, under the summary: what came of the
// reading — the verdict, the day it was settled and a short note. It edits the
// page's chart session (any ChartSession); the session keeps the outcome, saves
// it with the record and counts a change as unsaved work.
ColumnLayout {
    id: section
    /// The page's session (LiuyaoCreate, BaziCreate or QimenCreate).
    property ChartSession session
    readonly property alias verdictChoice: verdictChoice
    readonly property alias settledButton: settledButton
    readonly property alias noteField: note
    readonly property alias settledPicker: settledPicker

    spacing: 8

    // The verdict beside its caption: one row, so a page that must fit its
    // window (the Qimen board at 800×600) grows by one line only; in a very
    // narrow window the choices go under the caption.
    Flow {
        Layout.fillWidth: true
        spacing: 12
        Label {
            objectName: "outcomeTitle"
            text: "应验"
            height: verdictChoice.height
            verticalAlignment: Text.AlignVCenter
            color: Theme.onBackground
            font.pixelSize: Theme.bodySize
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        SegmentedButtons {
            id: verdictChoice
            objectName: "verdictChoice"
            labels: section.session ? section.session.verdicts : []
            currentIndex: section.session ? section.session.verdictIndex : 0
            accessibleName: "应验结果"
            onActivated: (index) => section.session.setVerdictAt(index)
        }
    }
    RowLayout {
        objectName: "settledRow"
        visible: section.session ? section.session.outcomeDetailsShown : false
        Layout.fillWidth: true
        spacing: 12
        Label {
            text: "应验日期"
            color: section.session && section.session.settled ? Theme.onBackground : Theme.muted
            font.pixelSize: Theme.bodySize
        }
        Button {
            id: settledButton
            objectName: "settledButton"
            flat: true
            // Only a settled reading has a day it was settled on.
            enabled: section.session ? section.session.settled : false
            text: section.session && section.session.settled ? section.session.settledText : "未验无日期"
            font.pixelSize: Theme.bodySize
            Accessible.name: "应验日期 " + text
            Accessible.onPressAction: clicked()
            onClicked: settledPicker.openAt(section.session.settledYear, section.session.settledMonth,
                                            section.session.settledDay)
        }
        Item { Layout.fillWidth: true }
    }
    TextField {
        id: note
        objectName: "outcomeNoteField"
        visible: section.session ? section.session.outcomeDetailsShown : false
        placeholderText: "应验备注：何时、如何应验"
        font.pixelSize: Theme.bodySize
        Layout.fillWidth: true
        Accessible.name: "应验备注"
        Accessible.description: placeholderText
        Component.onCompleted: text = section.session ? section.session.outcomeNote : ""
        onTextChanged: if (section.session) section.session.setOutcomeNote(text)
        // A record opened or a fresh chart while the section is on show.
        Connections {
            target: section.session
            function onOutcomeChanged() {
                if (note.text !== section.session.outcomeNote) note.text = section.session.outcomeNote
            }
        }
    }
    Label {
        objectName: "outcomeCheck"
        visible: text.length > 0
        text: section.session ? section.session.outcomeCheck : ""
        color: Theme.mark
        font.pixelSize: Theme.captionSize
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    DatePickerDialog {
        id: settledPicker
        objectName: "settledPicker"
        lastDate: section.session ? section.session.today : "2200-01-01"
        onPicked: (year, month, day) => section.session.pickSettledDate(year, month, day)
    }
}
