import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// One Qimen chart in the list: the four pillars of its moment with the
// escape and ju of its board ("阳遁3局", as its chart page draws it), the
// question, tags when there are any, the date (the ju after it on a full
// card). The texts come formed
// from QimenList. Tapping emits tapped(). A dense card (a wide list) takes
// two lines: the title with the date at its end, the question with the tags.
ZarnCard {
    id: item
    property string title: ""
    /// "阳遁3局"; "" for a record without a board.
    property string dunJu: ""
    property string question: ""
    property var tags: []
    property string dateText: ""
    property bool dense: false
    /// The verdict of a settled reading; "" while unsettled.
    property string outcome: ""
    /// The facts of the "按盘面" filter the record matched; none without one.
    property var matchedFacts: []
    tappable: true
    innerSpacing: dense ? 4 : 8
    accessibleName: [item.title, item.dunJu].filter(t => t.length > 0).join(" ")
    accessibleDescription: [item.question, item.tags.join(" "), item.dateText, item.outcome].filter(t => t.length > 0).join("，")

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        MaterialIcon { codePoint: Icons.badge; size: Theme.titleSmallSize; Layout.alignment: Qt.AlignTop; Layout.topMargin: 3 }
        Label {
            objectName: "titleText"
            text: item.title
            font.pixelSize: Theme.titleSmallSize
            wrapMode: item.dense ? Text.NoWrap : Text.Wrap
            elide: item.dense ? Text.ElideRight : Text.ElideNone
            Layout.fillWidth: true
        }
        // Dense: the ju ends the title line; else it follows the date, so a
        // long title wraps whole pillars rather than around it.
        Label {
            objectName: item.dense ? "dunJuText" : ""  // the one on show
            visible: item.dense && text.length > 0
            text: item.dunJu
            color: Theme.primary
            font.pixelSize: Theme.bodyLargeSize
            Layout.alignment: Qt.AlignVCenter
        }
        Label {
            objectName: item.dense ? "dateText" : ""  // the one on show
            visible: item.dense && item.dateText.length > 0
            text: item.dateText
            color: Theme.muted
            Layout.alignment: Qt.AlignVCenter
        }
        OutcomeMark {
            objectName: item.dense ? "outcomeMark" : ""  // the one on show
            visible: item.dense && verdict.length > 0
            verdict: item.outcome
            Layout.alignment: Qt.AlignVCenter
        }
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.topMargin: item.dense ? 4 : 8
        MaterialIcon { codePoint: Icons.liveHelp; size: Theme.titleSmallSize; Layout.alignment: Qt.AlignTop; Layout.topMargin: 2 }
        Label {
            objectName: "questionText"
            text: item.question
            font.pixelSize: Theme.bodyLargeSize
            wrapMode: item.dense ? Text.NoWrap : Text.Wrap
            elide: item.dense ? Text.ElideRight : Text.ElideNone
            Layout.fillWidth: true
        }
        TagRow {
            objectName: item.dense ? "tagRow" : ""  // the one on show
            visible: item.dense && item.tags.length > 0
            tags: item.tags
            maxChips: 3
            singleLine: true
            // Its share of the line, whatever the chips would take.
            Layout.fillWidth: false
            // Half the card's line (less its 8 of margin and its spacing each
            // side), read from the card, which the list sizes, not from this
            // row, which the card's layout sizes while it lays out.
            Layout.preferredWidth: (item.width - 16 - 2 * item.innerSpacing) * 0.5
        }
    }
    TagRow {
        objectName: item.dense ? "" : "tagRow"
        visible: !item.dense && item.tags.length > 0
        tags: item.tags
        Layout.fillWidth: true
        Layout.topMargin: 8
    }
    RowLayout {
        visible: !item.dense
        spacing: 8
        Layout.fillWidth: true
        Layout.topMargin: 8
        MaterialIcon { codePoint: Icons.calendarMonth; size: Theme.titleSmallSize }
        Label {
            objectName: item.dense ? "" : "dateText"
            text: item.dateText
            elide: Text.ElideRight
            Layout.maximumWidth: implicitWidth
            Layout.fillWidth: true
        }
        Label {
            objectName: item.dense ? "" : "dunJuText"
            visible: !item.dense && text.length > 0
            text: item.dunJu
            color: Theme.primary
            Layout.fillWidth: true
        }
        OutcomeMark {
            objectName: item.dense ? "" : "outcomeMark"
            visible: !item.dense && verdict.length > 0
            verdict: item.outcome
        }
    }
    FactMarks {
        objectName: "factMarks"
        facts: item.matchedFacts
        Layout.fillWidth: true
        Layout.topMargin: item.dense ? 0 : 4
    }
}
