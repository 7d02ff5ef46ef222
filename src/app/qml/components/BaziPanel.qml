import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The Four Pillars chart panel: the birthday line, the layout switch ("简洁" or
// "专业"), the chart table — laid out like a paper chart (four aligned columns:
// year, month, day, hour) with the five rows of stars, or as the practitioners'
// table — the relations among the pillars, and the luck card with the months
// and days of a selected year; then the summary and the tags; then "返回" (new
// charts only) and "保存". In a wide window the chart and the luck card stand
// side by side. Everything shown comes from BaziPanelModel and BaziReadingModel.
ColumnLayout {
    id: panel
    /// The page edits a stored record: no "返回".
    property bool editing: false
    /// The page's chart session.
    required property BaziCreate session
    readonly property alias model: chart
    readonly property alias reading: readingModel
    /// Wide enough for the chart and the luck card side by side.
    readonly property bool sideBySide: width >= 1000
    readonly property alias summaryField: summary
    readonly property alias tagField: tags
    readonly property alias outcomeSection: outcome
    readonly property alias luckCard: luck
    signal selectDate()
    signal back()
    signal save()

    spacing: 0

    BaziPanelModel { id: chart; source: panel.session }
    BaziReadingModel { id: readingModel; panel: chart }

    GridLayout {
        id: chartArea
        objectName: "chartArea"
        Layout.fillWidth: true
        columns: panel.sideBySide ? 2 : 1
        columnSpacing: 0
        rowSpacing: 0

    ZarnCard {
        id: chartCard
        objectName: "chartCard"
        Layout.fillWidth: true
        Layout.preferredWidth: chartArea.width / chartArea.columns
        Layout.alignment: Qt.AlignTop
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
        // How the clock time was read in its zone, and the boundary chip.
        TimeNotes {
            session: panel.session
            kind: "bazi"
            Layout.fillWidth: true
        }
        UncertainCharts {
            session: panel.session
            Layout.fillWidth: true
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

        SegmentedButtons {
            objectName: "layoutSwitch"
            visible: chart.tableRows.length === 8
            labels: readingModel.layoutNames
            currentIndex: readingModel.professional ? 1 : 0
            accessibleName: "排盘样式"
            onActivated: (index) => readingModel.professional = index === 1
        }

        // Rows 3 to 11 of the table: four title rows, a gap, four plain rows,
        // under a header row naming the pillars.
        Column {
            id: table
            objectName: "chartTable"
            // Read once per rebuild; the rows and cells stay and only their
            // texts change, so a date change does not rebuild the items.
            readonly property var rows: chart.tableRows
            readonly property var red: chart.stemGodRed
            visible: rows.length === 8 && !readingModel.professional
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 4
            Row {
                objectName: "tableHeader"
                Repeater {
                    model: readingModel.pillarHeaders
                    delegate: Label {
                        required property int index
                        required property string modelData
                        objectName: "header" + index
                        width: table.width / 4
                        text: modelData
                        // A screen reader reads the chart by pillar: the
                        // header speaks for its column, whose cells are left
                        // out of the tree.
                        Accessible.name: readingModel.pillarNames[index] ?? modelData
                        font.pixelSize: Theme.labelSize
                        color: Theme.muted
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                    }
                }
            }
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
                                // The palace row is the chart's, not a pillar's: read as it stands.
                                Accessible.ignored: tableRow.index !== 4
                                width: table.width / 4
                                font.pixelSize: tableRow.title ? Theme.titleSmallSize : Theme.bodySize
                                font.bold: tableRow.title
                                fontSizeMode: count ? Text.FixedSize : Text.HorizontalFit
                                minimumPixelSize: Theme.captionSize - 3
                                textFormat: Text.PlainText
                                text: tableRow.texts[index] ?? ""
                                // The ten gods of the stems are red, except the
                                // day column, which shows the gender.
                                color: tableRow.index === 0 && table.red[index] ? Theme.mark : Theme.onBackground
                                horizontalAlignment: Text.AlignHCenter
                                // The five-element count keeps its size in a
                                // narrow column: it wraps rather than shrinks.
                                wrapMode: count ? Text.WrapAnywhere : Text.NoWrap
                                readonly property bool count: tableRow.index === 4 && index === 3
                            }
                        }
                    }
                }
            }
        }

        // "专业": the practitioners' table, then the palaces and the count.
        BaziProfessionalTable {
            objectName: "professionalTable"
            visible: readingModel.professional && chart.tableRows.length === 8
            reading: readingModel
            Layout.fillWidth: true
            Layout.topMargin: 8
        }
        Row {
            id: palaces
            objectName: "proPalaces"
            visible: readingModel.professional && chart.tableRows.length === 8
            readonly property var texts: chart.tableRows[4] ?? []
            Layout.fillWidth: true
            Repeater {
                model: palaces.texts.length
                delegate: Label {
                    required property int index
                    objectName: "proPalace" + index
                    width: palaces.width / 4
                    text: palaces.texts[index] ?? ""
                    font.pixelSize: Theme.bodySize
                    horizontalAlignment: Text.AlignHCenter
                    // The five-element count wraps rather than shrinks.
                    wrapMode: index === 3 ? Text.WrapAnywhere : Text.NoWrap
                    fontSizeMode: index === 3 ? Text.FixedSize : Text.HorizontalFit
                    minimumPixelSize: Theme.captionSize - 3
                    textFormat: Text.PlainText
                    color: Theme.onBackground
                }
            }
        }

        // The relations among the pillars (and the selected cycle and year).
        Flow {
            id: relations
            objectName: "relations"
            visible: chart.tableRows.length === 8
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            Label {
                objectName: "relationsTitle"
                text: "刑冲合会"
                font.pixelSize: Theme.bodySize
                font.bold: true
                color: Theme.primary
                textFormat: Text.PlainText
            }
            Label {
                objectName: "relationsNone"
                visible: readingModel.relations.length === 0
                text: "无"
                font.pixelSize: Theme.bodySize
                color: Theme.muted
                textFormat: Text.PlainText
            }
            Repeater {
                model: readingModel.relations
                delegate: Label {
                    required property int index
                    required property string modelData
                    objectName: "relation" + index
                    text: modelData
                    font.pixelSize: Theme.bodySize
                    color: Theme.onBackground
                    textFormat: Text.PlainText
                }
            }
        }

        // The eighteen stars in rows of four.
        Column {
            id: stars
            objectName: "stars"
            visible: !readingModel.professional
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

    ColumnLayout {
        spacing: 0
        Layout.fillWidth: true
        Layout.preferredWidth: chartArea.width / chartArea.columns
        Layout.alignment: Qt.AlignTop
        BaziLuckCard {
            id: luck
            objectName: "luckCard"
            visible: chart.luckTabs.length > 0
            panelModel: chart
            readingModel: readingModel
            Layout.fillWidth: true
        }
        BaziFlowCard {
            objectName: "flowCard"
            visible: readingModel.selectedYear > 0
            reading: readingModel
            Layout.fillWidth: true
        }
    }
    }

    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 12
        // A caption that stays once the field is filled (the hint goes).
        Label {
            objectName: "summaryCaption"
            text: "总结"
            color: Theme.muted
            font.pixelSize: Theme.captionSize
        }
        TextArea {
            id: summary
            objectName: "summaryField"
            TextLimit { id: summaryLimit; field: TextLimit.Summary; label: "总结" }
            placeholderText: "输入背景、断语、反馈等"
            wrapMode: TextEdit.Wrap
            font.pixelSize: Theme.bodyLargeSize
            Layout.fillWidth: true
            Accessible.name: "总结"
            Component.onCompleted: text = panel.session.summary
            onTextChanged: panel.session.setSummary(text)
        }
        LimitMessage { limit: summaryLimit }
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
        // What came of the reading: the verdict, the day it was settled, a note.
        OutcomeSection {
            id: outcome
            objectName: "outcomeSection"
            session: panel.session
            Layout.fillWidth: true
            Layout.topMargin: 8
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
