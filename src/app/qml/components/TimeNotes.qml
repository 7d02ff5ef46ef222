import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// What a chart page says about its moment: how the clock time was read in its
// zone ("夏令时：按北京时间 22:30 排盘") with the way back to 固定东八区, and the
// boundary chip ("距立春 3分12秒 · 2024-02-04 16:26:53"), which opens the chart
// across that boundary beside this one. The texts come from the session.
ColumnLayout {
    id: notes
    /// The page's chart session.
    required property ChartSession session
    /// "bazi", "qimen" or "liuyao", for the comparison.
    required property string kind
    /// The chip shows (a casting screen without lines has no chart to compare yet).
    property bool showChip: true
    readonly property alias acrossView: acrossView

    spacing: 4
    visible: session.zoneNote !== "" || (showChip && session.boundaryChip !== "")

    RowLayout {
        objectName: "zoneRow"
        visible: notes.session.zoneNote !== ""
        Layout.fillWidth: true
        spacing: 8
        Label {
            objectName: "zoneNote"
            Layout.fillWidth: true
            text: notes.session.zoneNote
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            color: Theme.mark
        }
        Button {
            objectName: "fixedZoneButton"
            text: "改按固定东八区"
            flat: true
            font.pixelSize: Theme.bodySize
            Accessible.name: text
            Accessible.onPressAction: clicked()
            onClicked: notes.session.useFixedZone()
        }
    }
    Button {
        id: chip
        objectName: "boundaryChip"
        visible: notes.showChip && notes.session.boundaryChip !== ""
        // As wide as its text on one line, and narrower (the text wrapping)
        // only when the column is. Neither the column's width nor the wrapped
        // label's is read here: each follows from the chip's place, and
        // reading one back would lay the column out again each time it gave
        // the chip its place, a loop Qt breaks off with a warning.
        implicitWidth: Math.ceil(chipLine.advanceWidth) + 2 + leftPadding + rightPadding
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        TextMetrics {
            id: chipLine
            font: chip.font
            text: chip.text
        }
        flat: true
        leftPadding: 12
        rightPadding: 12
        text: notes.session.boundaryChip
        font.pixelSize: Theme.bodySize
        contentItem: Label {
            text: notes.session.boundaryChip
            font: parent.font
            color: Theme.primary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: parent.visualFocus ? 2 : 1
            border.color: parent.visualFocus ? Theme.primary : Theme.outlineVariant
        }
        Accessible.name: "边界对比：" + text
        Accessible.onPressAction: clicked()
        onClicked: acrossView.open()
    }
    SchoolComparisonView {
        id: acrossView
        objectName: "acrossView"
        kind: notes.kind
        source: notes.session
        across: true
    }
}
