import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// The "专业" layout of the Four Pillars chart: one table with a header row of
// pillars (年柱 月柱 日柱 时柱, then 大运 and 流年 when a year is selected) and
// a labelled row per reading (主星 天干 地支 藏干 星运 自坐 空亡 纳音 神煞). A
// cell may hold several lines (each hidden stem with its ten god, each star).
// Everything comes from BaziReadingModel; the table only lays it out.
Column {
    id: table
    property BaziReadingModel reading
    readonly property var columns: reading ? reading.columns : []
    readonly property var rows: reading ? reading.rows : []
    // The row labels take a fixed narrow column; the pillars share the rest.
    readonly property real labelWidth: Theme.bodySize * 2.8
    readonly property real cellWidth: columns.length > 0 ? (width - labelWidth) / columns.length : 0

    spacing: 0

    // Header row: the pillars' names.
    Row {
        objectName: "proHeader"
        height: Theme.bodySize * 2
        Item { width: table.labelWidth; height: 1 }
        Repeater {
            model: table.columns
            delegate: Label {
                required property int index
                required property string modelData
                objectName: "proColumn" + index
                width: table.cellWidth
                height: parent.height
                text: modelData
                // A screen reader reads the table by pillar: the header speaks
                // for its column, the row labels and cells stay out of the tree.
                Accessible.name: table.reading ? (table.reading.columnNames[index] ?? modelData) : modelData
                font.pixelSize: Theme.bodySize
                font.bold: true
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.captionSize - 3
                textFormat: Text.PlainText
            }
        }
    }

    FontMetrics { id: bodyMetrics; font.pixelSize: Theme.bodySize }
    FontMetrics { id: titleMetrics; font.pixelSize: Theme.titleSmallSize; font.bold: true }

    Repeater {
        model: table.rows.length
        delegate: Item {
            id: tableRow
            required property int index
            readonly property var entry: table.rows[index] ?? { label: "", cells: [] }
            // 天干 and 地支 in the title style, as on a paper chart.
            readonly property bool title: index === 1 || index === 2
            readonly property real lineHeight: title ? titleMetrics.height : bodyMetrics.height
            // As tall as its fullest cell (one line per hidden stem or star).
            readonly property int lineCount: {
                let most = 1
                for (const lines of entry.cells) most = Math.max(most, lines.length)
                return most
            }
            objectName: "proRow" + index
            width: table.width
            height: lineCount * lineHeight + 8

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.outlineVariant
            }
            Label {
                objectName: "proLabel" + tableRow.index
                Accessible.ignored: true
                y: 4
                width: table.labelWidth
                height: parent.height - 8
                text: tableRow.entry.label
                font.pixelSize: Theme.labelSize
                color: Theme.muted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
            }
            Repeater {
                model: tableRow.entry.cells.length
                delegate: Item {
                    id: cell
                    required property int index
                    readonly property var lines: tableRow.entry.cells[index] ?? []
                    objectName: "proCell" + tableRow.index + "_" + index
                    x: table.labelWidth + index * table.cellWidth
                    y: 4
                    width: table.cellWidth
                    height: tableRow.height - 8
                    // The lines centred in the row's height.
                    Column {
                        width: parent.width
                        anchors.verticalCenter: parent.verticalCenter
                        Repeater {
                            model: cell.lines.length
                            delegate: Label {
                                required property int index
                                objectName: "proText"
                                Accessible.ignored: true
                                width: cell.width
                                height: tableRow.lineHeight
                                text: cell.lines[index] ?? ""
                                font.pixelSize: tableRow.title ? Theme.titleSmallSize : Theme.bodySize
                                font.bold: tableRow.title
                                // The ten gods of the stems are red, as in "简洁", but for the day.
                                color: tableRow.index === 0 && cell.index !== 2 ? Theme.mark
                                                                                 : Theme.onBackground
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
    }
    Rectangle {
        width: table.width
        height: 1
        color: Theme.outlineVariant
    }
}
