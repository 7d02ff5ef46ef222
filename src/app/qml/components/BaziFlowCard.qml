import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The months of the selected 流年 (寅 month to 丑 month, each from its jie to
// the minute) and, once one is tapped, its days. Each list has a title and a
// header row; a month row is a button that shows or hides its days. Rows come
// from BaziReadingModel.
ZarnCard {
    id: card
    property BaziReadingModel reading

    innerSpacing: 8

    // One list: a title, a header row and rows of texts spread over equal columns.
    component FlowTable: Column {
        id: flowTable
        property string title
        property var headers: []
        property var entries: []
        property int selected: -1
        property bool tappable: false
        property string rowName: "flowRow"
        signal tapped(int index)
        spacing: 2

        Label {
            objectName: flowTable.rowName + "Title"
            text: flowTable.title
            width: flowTable.width
            font.pixelSize: Theme.bodyLargeSize
            font.bold: true
            color: Theme.primary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Row {
            objectName: flowTable.rowName + "Header"
            Repeater {
                model: flowTable.headers
                delegate: Label {
                    required property string modelData
                    width: flowTable.width / Math.max(1, flowTable.headers.length)
                    text: modelData
                    font.pixelSize: Theme.labelSize
                    color: Theme.muted
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                }
            }
        }
        Repeater {
            model: flowTable.entries.length
            delegate: AbstractButton {
                id: flowRow
                required property int index
                readonly property var texts: flowTable.entries[index] ?? []
                readonly property bool chosen: index === flowTable.selected
                objectName: flowTable.rowName + index
                width: flowTable.width
                implicitHeight: Theme.bodySize * 1.8
                enabled: flowTable.tappable
                focusPolicy: flowTable.tappable ? Qt.StrongFocus : Qt.NoFocus
                Accessible.role: flowTable.tappable ? Accessible.Button : Accessible.Row
                Accessible.name: texts.join(" ") + (chosen ? " 已选" : "")
                Accessible.onPressAction: if (flowTable.tappable) flowTable.tapped(index)
                Keys.onReturnPressed: flowTable.tapped(index)
                onClicked: flowTable.tapped(index)
                background: Rectangle {
                    radius: 4
                    color: flowRow.chosen ? Theme.primaryContainer
                                          : flowRow.visualFocus || flowRow.hovered ? Theme.surfaceVariant : "transparent"
                }
                contentItem: Row {
                    Repeater {
                        model: flowRow.texts.length
                        delegate: Label {
                            required property int index
                            objectName: "flowText"
                            width: flowTable.width / Math.max(1, flowTable.headers.length)
                            height: flowRow.height
                            text: flowRow.texts[index] ?? ""
                            font.pixelSize: Theme.bodySize
                            color: flowRow.chosen ? Theme.onPrimaryContainer : Theme.onBackground
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Theme.captionSize - 3
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }

    Label {
        objectName: "flowError"
        visible: card.reading && card.reading.flowError.length > 0
        text: card.reading ? card.reading.flowError : ""
        color: Theme.mark
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    FlowTable {
        objectName: "monthList"
        Layout.fillWidth: true
        visible: entries.length > 0
        rowName: "monthRow"
        title: card.reading ? card.reading.monthsTitle : ""
        headers: card.reading ? card.reading.monthHeaders : []
        entries: card.reading ? card.reading.months : []
        selected: card.reading ? card.reading.selectedMonth : -1
        tappable: true
        onTapped: (index) => card.reading.selectMonth(index)
    }
    FlowTable {
        objectName: "dayList"
        Layout.fillWidth: true
        Layout.topMargin: 8
        visible: entries.length > 0
        rowName: "dayRow"
        title: card.reading ? card.reading.daysTitle : ""
        headers: card.reading ? card.reading.dayHeaders : []
        entries: card.reading ? card.reading.days : []
    }
}
