import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The luck card under the Four Pillars chart: a sideways-scrolling tab bar
// ("大运", then one tab per cycle that has years, labelled by age) and the
// selected tab's rows. "大运" lists the ten cycles in four columns of widths
// 5 : 4 : 4 : 2; a cycle's tab lists its years, four texts spread across the
// width, with the age after them; a year row is a button that selects it as
// 流年 (its months then follow below the card). Above the tabs the start of
// luck as a span and a date; above each list its column headers. The rows of
// the current year are red. Rows and tabs come from BaziPanelModel, the start,
// headers, ages and the selection from BaziReadingModel; the card only draws them.
ZarnCard {
    id: card
    property BaziPanelModel panelModel
    property BaziReadingModel readingModel
    readonly property alias tabBar: tabs

    innerSpacing: 8

    Label {
        objectName: "luckStart"
        visible: text.length > 0
        text: card.readingModel ? card.readingModel.luckStart : ""
        font.pixelSize: Theme.bodySize
        color: Theme.primary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        Layout.fillWidth: true
    }

    TabBar {
        id: tabs
        objectName: "luckTabs"
        Layout.fillWidth: true
        // The bar lies on the card, not on a band of its own.
        Material.background: Theme.card
        currentIndex: card.panelModel ? card.panelModel.luckTab : 0
        onCurrentIndexChanged: if (card.panelModel) card.panelModel.luckTab = currentIndex
        Repeater {
            model: card.panelModel ? card.panelModel.luckTabs : []
            delegate: TabButton {
                required property int index
                required property string modelData
                objectName: "luckTab" + index
                text: modelData
                width: implicitWidth
                font.pixelSize: Theme.bodySize
                Accessible.name: text
                Accessible.onPressAction: clicked()
            }
        }
    }

    // The selected tab's rows; the card takes their height.
    Column {
        id: rows
        objectName: "luckRows"
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 6
        readonly property bool cycleList: card.panelModel ? card.panelModel.luckTab === 0 : true
        // Read once per change; the rows stay and only their texts change.
        readonly property var entries: card.panelModel ? card.panelModel.luckRows : []
        readonly property var ages: card.readingModel && !cycleList ? card.readingModel.yearAges : []
        readonly property var years: card.readingModel && !cycleList ? card.readingModel.tabYears : []
        // Column shares: 5 : 4 : 4 : 2 for the cycles; the years spread
        // evenly, which with four similar texts puts equal space between, and
        // a narrow fifth column for the age.
        readonly property var shares: cycleList ? [5, 4, 4, 2] : [4, 4, 4, 4, 2]
        readonly property real unit: width / shares.reduce((sum, share) => sum + share, 0)
        function offset(column) {
            let sum = 0
            for (let i = 0; i < column; ++i) sum += shares[i]
            return sum * unit
        }

        // The column headers.
        Item {
            objectName: "luckHeader"
            width: rows.width
            height: Theme.labelSize * 1.6
            readonly property var headers: card.readingModel ? (rows.cycleList ? card.readingModel.cycleHeaders
                                                                                : card.readingModel.yearHeaders)
                                                             : []
            Repeater {
                model: parent.headers
                delegate: Label {
                    required property int index
                    required property string modelData
                    x: rows.offset(index)
                    width: rows.unit * rows.shares[index]
                    text: modelData
                    font.pixelSize: Theme.labelSize
                    color: Theme.muted
                    horizontalAlignment: index === 0 ? Text.AlignLeft
                                       : index === rows.shares.length - 1 ? Text.AlignRight
                                       : rows.cycleList ? Text.AlignLeft : Text.AlignHCenter
                    textFormat: Text.PlainText
                }
            }
        }
        Repeater {
            model: rows.entries.length
            delegate: Item {
                id: luckRow
                required property int index
                readonly property var entry: rows.entries[index] ?? { texts: [], red: false }
                objectName: "luckRow" + index
                readonly property color textColor: entry.red ? Theme.mark : Theme.onBackground
                readonly property int year: rows.years[index] ?? 0
                readonly property bool chosen: year > 0 && card.readingModel && card.readingModel.selectedYear === year
                readonly property var shares: rows.shares
                readonly property real unit: rows.unit
                function offset(column) { return rows.offset(column) }
                width: rows.width
                height: Theme.bodySize * 1.6
                // A year is a button: it selects the year as 流年 (again: clears it).
                AbstractButton {
                    id: yearButton
                    objectName: "yearButton"
                    visible: !rows.cycleList
                    anchors.fill: parent
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: (luckRow.entry.texts[0] ?? "") + (luckRow.chosen ? " 已选为流年" : " 选为流年")
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    onClicked: card.readingModel.selectYear(luckRow.year)
                    background: Rectangle {
                        radius: 4
                        color: luckRow.chosen ? Theme.primaryContainer
                                              : yearButton.visualFocus || yearButton.hovered ? Theme.surfaceVariant
                                                                                              : "transparent"
                    }
                }
                Label {
                    objectName: "luckAge"
                    visible: !rows.cycleList
                    x: luckRow.offset(4)
                    width: luckRow.unit * 2
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: rows.ages[luckRow.index] ?? ""
                    color: luckRow.textColor
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: Theme.bodySize
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Theme.captionSize - 3
                    textFormat: Text.PlainText
                }
                Repeater {
                    model: 4
                    delegate: Label {
                        required property int index
                        objectName: "luckText"
                        x: luckRow.offset(index)
                        width: luckRow.unit * luckRow.shares[index]
                        height: luckRow.height
                        verticalAlignment: Text.AlignVCenter
                        text: luckRow.entry.texts[index] ?? ""
                        color: luckRow.textColor
                        // Cycles: three columns from the left, the last to the
                        // right; years: the middle three centred, the age right.
                        horizontalAlignment: index === 0 ? Text.AlignLeft
                                           : index === 3 && rows.cycleList ? Text.AlignRight
                                           : rows.cycleList ? Text.AlignLeft : Text.AlignHCenter
                        font.pixelSize: Theme.bodySize
                        // A narrow window shrinks a long text rather than cutting it.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Theme.captionSize - 3
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
