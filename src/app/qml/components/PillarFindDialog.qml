import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// "按四柱反查": four pillar fields (the hour may stay empty), the years to
// search, and the spans of time with those pillars; a tapped span fills the
// birth date and time of the chart. The search is PillarFinder's.
Dialog {
    id: dialog
    objectName: "pillarFindDialog"
    /// The page's chart session, which a tapped match fills.
    required property BaziCreate session
    readonly property alias finder: finder
    readonly property alias yearField: yearField

    title: "按四柱反查"
    modal: true
    Overlay.modal: Scrim {}
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 480)
    height: Math.min(parent ? parent.height - 48 : 560, 600)
    closePolicy: Popup.CloseOnEscape
    onOpened: yearField.forceActiveFocus()

    PillarFinder { id: finder; session: dialog.session }

    function search() {
        finder.search(yearField.text, monthField.text, dayField.text, hourField.text,
                      fromBox.value, toBox.value)
    }

    component PillarInput: TextField {
        font.pixelSize: Theme.bodyLargeSize
        horizontalAlignment: Text.AlignHCenter
        maximumLength: 2
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Accessible.name: placeholderText
        Keys.onReturnPressed: dialog.search()
        Keys.onEnterPressed: dialog.search()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PillarInput { id: yearField; objectName: "yearPillar"; placeholderText: "年柱" }
            PillarInput { id: monthField; objectName: "monthPillar"; placeholderText: "月柱" }
            PillarInput { id: dayField; objectName: "dayPillar"; placeholderText: "日柱" }
            PillarInput { id: hourField; objectName: "hourPillar"; placeholderText: "时柱" }
        }
        Label {
            text: "时柱可不填，只按年、月、日三柱查找日期"
            color: Theme.muted
            font.pixelSize: Theme.captionSize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Label { text: "年份"; font.pixelSize: Theme.bodySize }
            SpinBox {
                id: fromBox
                objectName: "fromYear"
                from: 1; to: 2200; value: 1801
                editable: true
                textFromValue: (v) => String(v)
                valueFromText: (t) => parseInt(t)
                Layout.fillWidth: true
                Accessible.name: "起始年份"
            }
            Label { text: "至"; font.pixelSize: Theme.bodySize }
            SpinBox {
                id: toBox
                objectName: "toYear"
                from: 1; to: 2200; value: 2100
                editable: true
                textFromValue: (v) => String(v)
                valueFromText: (t) => parseInt(t)
                Layout.fillWidth: true
                Accessible.name: "结束年份"
            }
        }
        Button {
            objectName: "findButton"
            text: "查找"
            highlighted: true
            Material.accent: Theme.primaryFill
            Layout.alignment: Qt.AlignHCenter
            Accessible.name: text
            Accessible.onPressAction: clicked()
            onClicked: dialog.search()
        }
        Label {
            objectName: "findStatus"
            visible: text.length > 0
            text: finder.status
            color: finder.failed ? Theme.mark : Theme.muted
            font.pixelSize: Theme.bodySize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            visible: finder.matches.length > 0
            text: "按北京时间（东八区标准时）列出，点选一段填入出生时间"
            color: Theme.muted
            font.pixelSize: Theme.captionSize
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ListView {
            id: matchList
            objectName: "matchList"
            clip: true
            model: finder.matches
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar { Accessible.name: "滚动" }
            delegate: ItemDelegate {
                required property var modelData
                width: matchList.width
                text: modelData.text
                font.pixelSize: Theme.bodySize
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: {
                    dialog.session.pickFound(modelData.from, modelData.hourKnown)
                    dialog.close()
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "closeFindButton"
            text: "关闭"
            flat: true
            Accessible.name: text
            Accessible.onPressAction: clicked()
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
