import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// 排盘流派: the conventions on which practitioners differ, each key with its
// two choices (the default marked "默认") and the line saying what it changes.
// The choices are those of new charts; a saved chart keeps its own. A choice
// is saved the moment it is tapped; "恢复默认" asks first. SchoolSettings
// holds and saves the choices; the page only shows them.
Page {
    id: page
    objectName: "schoolPage"

    readonly property alias resetDialog: resetDialog
    readonly property alias messages: messages

    background: Rectangle { color: Theme.background }

    function close() {
        const view = page.StackView.view
        if (view && view.currentItem === page) view.pop()
    }
    /// "恢复默认": every key back to its default, after a confirmation.
    function askReset() {
        resetDialog.open()
    }

    Connections {
        target: SchoolSettings
        function onMessageRequested(text) { messages.replace(text) }
    }

    ConfirmDialog {
        id: resetDialog
        objectName: "resetDialog"
        title: "恢复默认"
        text: "确定要将全部排盘流派恢复为默认吗？已保存的盘不受影响。"
        onConfirmed: SchoolSettings.resetAll()
    }

    header: ToolBar {
        objectName: "schoolBar"
        Material.background: Theme.background
        Material.foreground: Theme.onBackground
        RowLayout {
            anchors.fill: parent
            spacing: 0
            BackButton {
                onClicked: page.close()
            }
            Label {
                text: "排盘流派"
                color: Theme.onBackground
                font.pixelSize: Theme.titleSize
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
            }
            ToolButton {
                objectName: "resetButton"
                text: "恢复默认"
                focusPolicy: Qt.StrongFocus
                font.pixelSize: Theme.bodySize
                // Nothing to restore while every key is at its default.
                enabled: !SchoolSettings.isDefault
                Material.foreground: Theme.primary
                onClicked: page.askReset()
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: clicked()
                Layout.rightMargin: 8
            }
        }
    }

    // One limit of the boundary chip: its title and the minutes.
    component LimitRow: RowLayout {
        id: limitRow
        property string title
        property int value
        signal edited(int minutes)
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 8
        Label {
            text: limitRow.title
            color: Theme.onBackground
            font.pixelSize: Theme.bodyLargeSize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        SpinBox {
            from: 1
            to: SchoolSettings.maxBoundaryMinutes
            value: limitRow.value
            editable: true
            font.pixelSize: Theme.bodySize
            Layout.preferredWidth: 140
            Accessible.name: limitRow.title + "（分钟）"
            onValueModified: limitRow.edited(value)
        }
        Label { text: "分钟"; color: Theme.onBackground; font.pixelSize: Theme.bodySize }
    }

    component SectionTitle: Label {
        color: Theme.primary
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
        leftPadding: 16
        topPadding: 16
        Layout.fillWidth: true
        Accessible.role: Accessible.Heading
    }

    Flickable {
        id: scroller
        objectName: "schoolScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            // A readable column on a wide window, centred.
            width: Math.min(scroller.width, 720)
            x: (scroller.width - width) / 2
            y: 4
            spacing: 0

            Label {
                objectName: "schoolIntro"
                text: "以下选项用于新排的盘；已保存的盘保留保存时的流派。"
                color: Theme.outline
                font.pixelSize: Theme.bodySize
                wrapMode: Text.Wrap
                leftPadding: 16
                rightPadding: 16
                topPadding: 8
                Layout.fillWidth: true
            }
            Label {
                objectName: "schoolSummary"
                text: SchoolSettings.summary
                color: SchoolSettings.isDefault ? Theme.outline : Theme.primary
                font.pixelSize: Theme.bodySize
                wrapMode: Text.Wrap
                leftPadding: 16
                rightPadding: 16
                topPadding: 4
                Layout.fillWidth: true
            }

            Repeater {
                model: SchoolSettings.sections
                delegate: ColumnLayout {
                    id: section
                    required property var modelData
                    spacing: 0
                    Layout.fillWidth: true

                    SectionTitle { text: section.modelData.title }
                    ZarnCard {
                        Layout.fillWidth: true
                        innerSpacing: 0
                        Repeater {
                            model: section.modelData.keys
                            delegate: ColumnLayout {
                                id: row
                                required property var modelData
                                required property int index
                                readonly property int currentIndex: SchoolSettings.currentIndexes[modelData.key] ?? 0
                                objectName: "schoolKey_" + modelData.key
                                spacing: 6
                                Layout.fillWidth: true
                                Layout.leftMargin: 16
                                Layout.rightMargin: 16
                                // The first key keeps the card's top edge; the others start at their line.
                                Layout.topMargin: index === 0 ? 12 : 0
                                Layout.bottomMargin: 12

                                // A thin line between keys of one card.
                                Rectangle {
                                    visible: row.index > 0
                                    color: Theme.outlineVariant
                                    opacity: 0.5
                                    implicitHeight: 1
                                    Layout.fillWidth: true
                                    Layout.bottomMargin: 6
                                }
                                Label {
                                    objectName: "keyTitle"
                                    text: row.modelData.title
                                    color: Theme.onBackground
                                    font.pixelSize: Theme.bodyLargeSize
                                    font.weight: Font.Medium
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                    Accessible.role: Accessible.Heading
                                }
                                SegmentedButtons {
                                    objectName: "choices"
                                    labels: row.modelData.labels
                                    currentIndex: row.currentIndex
                                    accessibleName: row.modelData.title
                                    onActivated: index => SchoolSettings.setChoiceIndex(row.modelData.key, index)
                                }
                                Label {
                                    objectName: "keyChanges"
                                    text: row.modelData.changes
                                    color: Theme.outline
                                    font.pixelSize: Theme.bodySize
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }

            // The boundary chip of the chart pages: how near a boundary must lie.
            SectionTitle { text: "边界提醒" }
            ZarnCard {
                objectName: "boundaryLimits"
                Layout.fillWidth: true
                innerSpacing: 8

                LimitRow {
                    objectName: "termLimit"
                    Layout.topMargin: 12
                    title: "节气、元、局"
                    value: SchoolSettings.boundaryMinutes
                    onEdited: (minutes) => SchoolSettings.setBoundaryLimits(minutes, SchoolSettings.shortBoundaryMinutes)
                }
                LimitRow {
                    objectName: "hourLimit"
                    title: "时辰、日界"
                    value: SchoolSettings.shortBoundaryMinutes
                    onEdited: (minutes) => SchoolSettings.setBoundaryLimits(SchoolSettings.boundaryMinutes, minutes)
                }
                Label {
                    text: "排盘时刻距这些边界在此范围内时，盘面上提示并可打开边界另一侧的盘对比。"
                    color: Theme.outline
                    font.pixelSize: Theme.bodySize
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 12
                }
            }
        }
    }

    MessageBar { id: messages; objectName: "schoolMessages" }
}
