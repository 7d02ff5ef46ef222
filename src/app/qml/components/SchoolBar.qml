import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The chart's school of practice, as a small chip under its moment: "默认流派"
// when every choice is the house convention, "自定义流派" otherwise. A tap lists
// the choices that differ, so a practitioner sees at once under which
// conventions the chart in front of him was drawn. "对比" beside it opens the
// chart beside itself under the other choice of a key (SchoolComparisonView).
RowLayout {
    id: bar
    /// "bazi", "qimen" or "liuyao": the chart kind whose choices apply.
    property string kind: ""
    /// True when some choice of the chart differs from the default.
    property bool custom: false
    /// The differing choices, one "title：choice" each.
    property var differences: []
    /// The six-line page's LiuyaoCreate (each page has its own); the Four
    /// Pillars and Qimen charts are read from their program-wide holders.
    property QtObject source: null

    spacing: 8

    AbstractButton {
        id: chip
        objectName: "schoolChip"
        text: bar.custom ? "自定义流派" : "默认流派"
        focusPolicy: Qt.StrongFocus
        padding: 0
        leftPadding: 12
        rightPadding: 12
        implicitHeight: 28
        implicitWidth: chipLabel.implicitWidth + leftPadding + rightPadding
        onClicked: differencesPopup.open()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Keys.onSpacePressed: clicked()
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.description: "点按查看与默认流派的不同"
        Accessible.onPressAction: clicked()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Label {
            id: chipLabel
            text: chip.text
            color: bar.custom ? Theme.onPrimaryContainer : Theme.onBackground
            font.pixelSize: Theme.labelSize
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 8
            color: bar.custom ? Theme.primaryContainer : "transparent"
            border.width: chip.visualFocus ? 2 : 1
            border.color: chip.visualFocus ? Theme.primary : Theme.outline
        }

        Popup {
            id: differencesPopup
            objectName: "schoolDifferences"
            y: chip.height + 4
            padding: 12
            width: Math.min(Math.max(listColumn.implicitWidth + leftPadding + rightPadding, 200), 360)
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            // It takes the keyboard focus, so Esc closes it (and only it: the
            // page's own Esc waits while a popup is shown); the focus then
            // goes back to the chip.
            focus: true
            onClosed: {
                const focused = chip.Window.activeFocusItem
                if (!focused || focused === chip.Window.contentItem) chip.forceActiveFocus()
            }
            ColumnLayout {
                id: listColumn
                width: parent.width
                spacing: 4
                Label {
                    text: bar.custom ? "与默认流派不同：" : "各项均为默认选择"
                    color: Theme.onBackground
                    font.pixelSize: Theme.bodySize
                    font.bold: bar.custom
                }
                Repeater {
                    model: bar.differences
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        color: Theme.onBackground
                        font.pixelSize: Theme.bodySize
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    AbstractButton {
        id: compareButton
        objectName: "compareButton"
        text: "对比"
        focusPolicy: Qt.StrongFocus
        padding: 0
        leftPadding: 12
        rightPadding: 12
        implicitHeight: 28
        implicitWidth: compareLabel.implicitWidth + leftPadding + rightPadding
        onClicked: comparisonView.open()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Keys.onSpacePressed: clicked()
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.description: "与另一种流派选择下的同一盘并排对比"
        Accessible.onPressAction: clicked()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Label {
            id: compareLabel
            text: compareButton.text
            color: Theme.primary
            font.pixelSize: Theme.labelSize
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: compareButton.visualFocus ? 2 : 1
            border.color: compareButton.visualFocus ? Theme.primary : Theme.outline
        }

        SchoolComparisonView {
            id: comparisonView
            kind: bar.kind
            source: bar.source
        }
    }
}
