import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// One six-line record in the list: heading + main (and changed) hexagram,
// question, tags when there are any, date (or the pillars heading). The texts
// come formed from LiuyaoList. Tapping emits tapped(). A dense card (a wide
// list) takes two lines: the title with the date at its end, the question
// with the tags.
ZarnCard {
    id: item
    property string title: ""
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
    accessibleName: item.title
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
            Layout.fillWidth: true
            elide: Text.ElideRight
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
