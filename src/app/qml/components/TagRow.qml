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
    /// On one line: as many chips as fit at 56 px or more each, beside the
    /// count (about 44 wide, and its gap).
    readonly property int fitCount: {
        if (!singleLine) return maxChips
        const withoutCount = Math.floor((flow.width + spacing) / (56 + spacing))
        if (tags.length <= Math.min(maxChips, withoutCount)) return tags.length
        return Math.max(1, Math.floor((flow.width - 52) / (56 + spacing)))
    }
    readonly property int shownCount: Math.min(tags.length, maxChips, fitCount)
    /// Tags left out of the row, counted by the "+N" chip.
    readonly property int hiddenCount: tags.length - shownCount
    readonly property var shownTags: hiddenCount > 0 ? tags.slice(0, shownCount) : tags
    spacing: 8

    MaterialIcon {
        codePoint: Icons.sell
        size: 18
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 5
    }
    Flow {
        id: flow
        objectName: "tagFlow"
        spacing: 8
        Layout.fillWidth: true
        // One line: every chip (and the count) gets an equal share of the width.
        readonly property real chipLimit: row.singleLine
            ? (width - (moreChip.visible ? moreChip.width + spacing : 0)) / Math.max(1, row.shownCount) - spacing
            : width
        Repeater {
            model: row.shownTags
            delegate: Rectangle {
                required property string modelData
                objectName: "tagChip"
                // Never narrower than a character and its ellipsis (56), even
                // while the row's width is still being settled.
                width: Math.min(chipText.implicitWidth + 24, Math.max(row.singleLine ? 56 : 0, flow.chipLimit))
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
