import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The luck card under the Four Pillars chart: a sideways-scrolling tab bar
// ("大运", then one tab per cycle that has years, labelled by age) and the
// selected tab's rows. "大运" lists the ten cycles in four columns of widths
// 5 : 4 : 4 : 2; a cycle's tab lists its years, four texts spread across the
// width. The rows of the current year are red. Rows and tabs come from
// BaziPanelModel; the card only draws them.
ZarnCard {
    id: card
    property BaziPanelModel panelModel
    readonly property alias tabBar: tabs

    innerSpacing: 8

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
        Repeater {
            model: rows.entries.length
            delegate: Item {
                id: luckRow
                required property int index
                readonly property var entry: rows.entries[index] ?? { texts: [], red: false }
                objectName: "luckRow" + index
                readonly property color textColor: entry.red ? Theme.mark : Theme.onBackground
                width: rows.width
                height: Theme.bodySize * 1.6
                // Column shares: 5 : 4 : 4 : 2 for the cycles; the years spread
                // evenly, which with four similar texts puts equal space between.
                readonly property var shares: rows.cycleList ? [5, 4, 4, 2] : [1, 1, 1, 1]
                readonly property real unit: width / (shares[0] + shares[1] + shares[2] + shares[3])
                function offset(column) {
                    let sum = 0
                    for (let i = 0; i < column; ++i) sum += shares[i]
                    return sum * unit
                }
                Repeater {
                    model: 4
                    delegate: Label {
                        required property int index
                        objectName: "luckText"
                        x: luckRow.offset(index)
                        width: luckRow.unit * luckRow.shares[index]
                        text: luckRow.entry.texts[index] ?? ""
                        color: luckRow.textColor
                        // Cycles: three columns from the left, the last to the
                        // right; years: the middle two centred.
                        horizontalAlignment: index === 0 ? Text.AlignLeft
                                           : index === 3 ? Text.AlignRight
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
