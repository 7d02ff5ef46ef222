import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The tag row of a list item: the tag icon, then one pill-shaped chip per tag
// (corner radius 20) in the stored order, wrapping onto further lines, 8 apart.
// A record holds up to 50 tags: the row shows the first `maxChips` and a
// "+N" chip counting the rest (the card's description still reads them all).
// With `singleLine` the chips share one line, each narrowed to its share.
RowLayout {
    id: row
    property var tags: []
    property int maxChips: 5
    property bool singleLine: false
    /// How many chips the row draws, and which (ChipFit).
    readonly property ChipFit fit: ChipFit {
        tags: row.tags
        maxChips: row.maxChips
        singleLine: row.singleLine
        width: flow.width
        spacing: flow.spacing
        // Room for the widest count the row could show, not the one shown:
        // the shown count comes from this very width.
        moreWidth: moreMetrics.advanceWidth + 20
    }
    TextMetrics {
        id: moreMetrics
        font: moreText.font
        text: "+" + row.tags.length
    }
    readonly property int shownCount: fit.shownCount
    /// Tags left out of the row, counted by the "+N" chip.
    readonly property int hiddenCount: fit.hiddenCount
    spacing: 8

    MaterialIcon {
        codePoint: Icons.sell
        size: Theme.titleSmallSize  // 18, scaled with the text beside it
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 5
    }
    Flow {
        id: flow
        objectName: "tagFlow"
        spacing: 8
        Layout.fillWidth: true
        Repeater {
            model: row.fit.shownTags
            delegate: Rectangle {
                required property string modelData
                objectName: "tagChip"
                // Never narrower than a character and its ellipsis (56), even
                // while the row's width is still being settled.
                width: Math.min(chipText.implicitWidth + 24, Math.max(row.singleLine ? 56 : 0, row.fit.chipLimit))
                height: chipText.implicitHeight + 8
                radius: 20
                color: Qt.alpha(row.Material.accent, 0.10)
                border.width: 1
                border.color: Qt.alpha(row.Material.foreground, 0.25)
                Label {
                    id: chipText
                    anchors.centerIn: parent
                    width: Math.max(0, Math.min(implicitWidth, parent.width - 24))
                    text: parent.modelData
                    elide: Text.ElideRight
                    font.pixelSize: Theme.labelSize
                }
            }
        }
        Rectangle {
            id: moreChip
            objectName: "moreTagsChip"
            visible: row.hiddenCount > 0
            width: moreText.implicitWidth + 20
            height: moreText.implicitHeight + 8
            radius: 20
            color: "transparent"
            border.width: 1
            border.color: Qt.alpha(row.Material.foreground, 0.25)
            Label {
                id: moreText
                objectName: "moreTagsText"
                anchors.centerIn: parent
                text: "+" + row.hiddenCount
                font.pixelSize: Theme.labelSize
            }
        }
    }
}
