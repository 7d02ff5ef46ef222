import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// "出生时间不确定": the distinct charts within ± the birth time's uncertainty,
// each span with its pillars and what changed where it starts. From the
// session (BaziCreate.uncertainCharts).
ColumnLayout {
    id: list
    required property BaziCreate session

    visible: session.uncertainCharts.length > 0
    spacing: 2

    Label {
        objectName: "uncertainTitle"
        text: list.session.uncertainTitle
        font.pixelSize: Theme.bodySize
        font.bold: true
        color: Theme.onBackground
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Repeater {
        model: list.session.uncertainCharts
        delegate: ColumnLayout {
            required property var modelData
            spacing: 0
            Layout.fillWidth: true
            Label {
                objectName: "uncertainSpan"
                text: modelData.text
                font.pixelSize: Theme.bodySize
                color: Theme.onBackground
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
            Label {
                visible: modelData.changeText.length > 0
                text: modelData.changeText
                font.pixelSize: Theme.captionSize
                color: Theme.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
        }
    }
}
