import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The Four Pillars chart panel: the birthday line, the chart table laid out
// like a paper chart (four aligned columns: year, month, day, hour), the five
// rows of stars and the luck card; then the summary and the tags; then "返回"
// (new charts only) and "保存". Everything shown comes from BaziPanelModel.
ColumnLayout {
    id: panel
    /// The page edits a stored record: no "返回".
    property bool editing: false
    /// The page's chart session.
    required property BaziCreate session
    readonly property alias model: chart
    readonly property alias summaryField: summary
    readonly property alias tagField: tags
    readonly property alias luckCard: luck
    signal selectDate()
    signal back()
    signal save()

    spacing: 0

    BaziPanelModel { id: chart; source: panel.session }

    ZarnCard {
        id: chartCard
        objectName: "chartCard"
        Layout.fillWidth: true
        innerSpacing: 12

        // Tap: the date-time picker; double tap: back to the first moment.
        // The single tap waits out the double-tap interval.
        AbstractButton {
            id: birthday
            objectName: "birthdayLine"
            Layout.fillWidth: true
            implicitHeight: birthdayText.implicitHeight + 8
            focusPolicy: Qt.StrongFocus
            Accessible.name: birthdayText.text
            Accessible.role: Accessible.Button
            Accessible.onPressAction: panel.selectDate()
            Keys.onReturnPressed: panel.selectDate()
            onClicked: birthdayTap.restart()
            onDoubleClicked: { birthdayTap.stop(); chart.restoreInitDate() }
            contentItem: Label {
                id: birthdayText
                objectName: "birthdayText"
                text: chart.birthday
                font.pixelSize: Theme.bodyLargeSize
                color: Theme.primary
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.captionSize - 2
                textFormat: Text.PlainText
            }
            Timer { id: birthdayTap; interval: Qt.styleHints.mouseDoubleClickInterval; onTriggered: panel.selectDate() }
        }
        SchoolBar {
            objectName: "schoolBar"
            kind: "bazi"
            source: panel.session
            custom: chart.schoolCustom
            differences: chart.schoolDifferences
        }
        Label {
            objectName: "chartNote"
            visible: chart.note.length > 0
            text: chart.note
            color: Theme.muted
            font.pixelSize: Theme.captionSize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "chartError"
            visible: chart.errorText.length > 0
            text: chart.errorText
            color: Theme.mark
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        // Rows 3 to 11 of the table: four title rows, a gap, four plain rows.
        Column {
            id: table
            objectName: "chartTable"
            // Read once per rebuild; the rows and cells stay and only their
            // texts change, so a date change does not rebuild the items.
            readonly property var rows: chart.tableRows
            readonly property var red: chart.stemGodRed
            visible: rows.length === 8
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 4
            Repeater {
                model: table.rows.length
                delegate: Item {
                    id: tableRow
                    required property int index
                    readonly property var texts: table.rows[index] ?? []
                    readonly property bool title: index < 4
                    objectName: "tableRow" + index
                    width: table.width
                    // 16 of space between the title rows and the plain rows.
                    height: cells.height + (index === 4 ? 12 : 0)
                    Row {
                        id: cells
                        y: tableRow.index === 4 ? 12 : 0
                        Repeater {
                            model: 4
                            delegate: Label {
                                required property int index
                                objectName: "cell" + tableRow.index + "_" + index
                                width: table.width / 4
                                font.pixelSize: tableRow.title ? Theme.titleSmallSize : Theme.bodySize
                                font.bold: tableRow.title
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Theme.captionSize - 3
                                textFormat: Text.PlainText
                                text: tableRow.texts[index] ?? ""
                                // The ten gods of the stems are red, except the
                                // day column, which shows the gender.
                                color: tableRow.index === 0 && table.red[index] ? Theme.mark : Theme.onBackground
                                // The five-element count: shrunk to fit, aligned left.
                                horizontalAlignment: tableRow.index === 4 && index === 3 ? Text.AlignLeft
                                                                                         : Text.AlignHCenter
                            }
                        }
                    }
                }
            }
        }

        // The eighteen stars in rows of four.
        Column {
            id: stars
            objectName: "stars"
            readonly property var rows: chart.starRows
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 4
            Repeater {
                model: stars.rows.length
                delegate: Row {
                    id: starRow
                    required property int index
                    readonly property var texts: stars.rows[index] ?? []
                    objectName: "starRow" + index
                    Repeater {
                        model: starRow.texts.length
                        delegate: Label {
                            required property int index
                            width: stars.width / 4
                            font.pixelSize: Theme.bodySize
                            horizontalAlignment: Text.AlignHCenter
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Theme.captionSize - 3
                            textFormat: Text.PlainText
                            text: starRow.texts[index] ?? ""
                            color: Theme.onBackground
                        }
                    }
                }
            }
        }
    }

    BaziLuckCard {
        id: luck
        objectName: "luckCard"
        visible: chart.luckTabs.length > 0
        panelModel: chart
        Layout.fillWidth: true
    }

    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 12
        TextArea {
            id: summary
            objectName: "summaryField"
            placeholderText: "输入背景、断语、反馈等"
            wrapMode: TextEdit.Wrap
            font.pixelSize: Theme.bodyLargeSize
            Layout.fillWidth: true
            Accessible.name: "总结"
            Component.onCompleted: text = panel.session.summary
            onTextChanged: panel.session.setSummary(text)
        }
        TagField {
            id: tags
            objectName: "tagField"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Accessible.name: "标签"
            Component.onCompleted: tags.tags = panel.session.tags
            // Kept in the creation state as they change, so going back to the
            // input screen and returning does not lose them.
            onTagsChanged: panel.session.setTags(tags.tags)
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        spacing: 40
        Button {
            objectName: "backButton"
            visible: !panel.editing
            text: "返回"
            font.pixelSize: Theme.bodyLargeSize
            Layout.preferredWidth: 120
            Accessible.name: text
            Accessible.onPressAction: clicked()
            onClicked: panel.back()
        }
        Button {
            objectName: "saveButton"
            text: "保存"
            highlighted: true
            Material.accent: Theme.primaryFill
            font.pixelSize: Theme.bodyLargeSize
            Layout.preferredWidth: 120
            Accessible.name: text
            Accessible.onPressAction: clicked()
            onClicked: panel.save()
        }
    }
}
