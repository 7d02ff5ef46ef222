import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// "时区": the zone of a chart's clock time, 北京时间 by default, every zone of
// the system reachable through the search. The same row on the three chart
// inputs; the choice goes to the page's chart session.
RowLayout {
    id: row
    /// The page's chart session (BaziCreate, QimenCreate or LiuyaoCreate).
    required property ChartSession session

    spacing: 8

    ZoneChoices { id: zones }
    Label { text: "时区"; font.pixelSize: Theme.titleSmallSize }
    TextField {
        objectName: "zoneSearch"
        // Narrow windows give the room to the chosen zone's name, which
        // must be read whole ("北京时间（Asia/Shanghai）").
        // (The column's width, not the row's own: the row's width follows
        // this field, and a width read back from it would loop.)
        Layout.preferredWidth: row.parent && row.parent.width < 440 ? 72 : 110
        placeholderText: "搜索时区"
        font.pixelSize: Theme.bodySize
        Accessible.name: "搜索时区"
        onTextEdited: zones.filter = text
    }
    ComboBox {
        objectName: "zoneBox"
        Layout.fillWidth: true
        model: zones.labels
        currentIndex: zones.indexOf(row.session.zone)
        displayText: zones.labelOf(row.session.zone)
        font.pixelSize: Theme.bodySize
        Accessible.name: "时区"
        onActivated: (index) => row.session.setZone(zones.names[index])
    }
}
