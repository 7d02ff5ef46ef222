import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// One birth chart in the list: name with the four pillars at the end of the
// row, tags when there are any, and the birth date (lunar form for a chart
// entered as a lunar date). The texts come formed from BaziList.
// Tapping emits tapped(). A dense card (a wide list) takes two lines: the
// tags go to the end of the date's line.
ZarnCard {
    id: item
    property string name: ""
    property string siZhu: ""
    property var tags: []
    property string dateText: ""
    property bool dense: false
    /// The verdict of a settled reading; "" while unsettled.
    property string outcome: ""
    /// The facts of the "按盘面" filter the record matched; none without one.
    property var matchedFacts: []
    tappable: true
    innerSpacing: dense ? 4 : 8
    accessibleName: item.name + " " + item.siZhu
    accessibleDescription: [item.tags.join(" "), item.dateText, item.outcome].filter(t => t.length > 0).join("，")

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        MaterialIcon { codePoint: Icons.badge; size: Theme.titleSmallSize }
        Label {
            objectName: "nameText"
            text: item.name
            font.pixelSize: Theme.titleSmallSize
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.minimumWidth: Math.min(implicitWidth, 48)
        }
        Label {
            objectName: "siZhuText"
            text: item.siZhu
            font.pixelSize: Theme.titleSmallSize
            Layout.alignment: Qt.AlignRight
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
        spacing: 8
        Layout.fillWidth: true
        // 8 above the tags and 8 below them; without tags an empty row keeps
        // 16; a dense card, 4.
        Layout.topMargin: item.dense ? 4 : (item.tags.length > 0 ? 8 : 16)
        MaterialIcon { codePoint: Icons.calendarMonth; size: Theme.titleSmallSize }
        Label {
            objectName: "dateText"
            text: item.dateText
            Layout.fillWidth: true
            elide: Text.ElideRight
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
        OutcomeMark { objectName: "outcomeMark"; verdict: item.outcome }
    }
    FactMarks {
        objectName: "factMarks"
        facts: item.matchedFacts
        Layout.fillWidth: true
        Layout.topMargin: item.dense ? 0 : 4
    }
}
