import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The region picker: a modal sheet 400 high with "取消" and "确定" and three
// wheels (province, city, area) from the program's region codes, opening at a
// given six-digit code. "确定" emits picked() with the chosen area's code and
// name and its city's and province's names (an empty area where the data has none).
Popup {
    id: sheet
    readonly property alias model: wheels
    signal picked(string areaCode, string areaName, string cityName, string provinceName)
    /// The region file could not be read: the sheet says why instead of wheels.
    signal failed(string message)

    function openAt(code: string) {
        if (!wheels.openAt(code)) {
            sheet.failed(wheels.errorText)
            return
        }
        open()
    }

    property bool syncing: false
    function sync() {
        syncing = true
        provinceWheel.show(wheels.provinces, wheels.provinceIndex)
        cityWheel.show(wheels.cities, wheels.cityIndex)
        areaWheel.show(wheels.areas, Math.max(0, wheels.areaIndex))
        syncing = false
    }
    function place() {
        syncing = true
        for (const w of [provinceWheel, cityWheel, areaWheel])
            w.positionViewAtIndex(w.currentIndex, Tumbler.Center)
        syncing = false
    }

    RegionPickerModel {
        id: wheels
        // The lists are announced only when their rows change, before the selection.
        onProvincesChanged: provinceWheel.stale = true
        onCitiesChanged: cityWheel.stale = true
        onAreasChanged: areaWheel.stale = true
        onSelectionChanged: sheet.sync()
    }

    modal: true
    Overlay.modal: Scrim {}
    focus: true
    parent: Overlay.overlay
    width: parent ? Math.min(parent.width, 560) : 360
    height: 400
    x: parent ? (parent.width - width) / 2 : 0
    // The sheet rests on the window's bottom edge; `slide` (0 hidden, 1 shown)
    // moves it in and out. Animating `y` itself would break this binding and
    // leave the sheet where it was when the window or the sheet changes height.
    property real slide: 1
    y: parent ? parent.height - height * slide : 0
    padding: 0
    onOpened: { sync(); place(); provinceWheel.forceActiveFocus() }

    enter: Transition { NumberAnimation { property: "slide"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "slide"; from: 1; to: 0; duration: 150 } }

    background: Rectangle {
        color: Theme.card
        radius: 12
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 12; color: parent.color }
    }

    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Button {
                objectName: "cancelButton"
                text: "取消"
                flat: true
                font.pixelSize: Theme.bodyLargeSize
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: sheet.close()
            }
            Label {
                text: "选择地址"
                font.pixelSize: Theme.bodyLargeSize
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Button {
                id: confirmButton
                objectName: "confirmButton"
                text: "确定"
                flat: true
                font.pixelSize: Theme.bodyLargeSize
                Material.foreground: Theme.primary
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: {
                    sheet.picked(wheels.areaCode, wheels.areaName, wheels.cityName, wheels.provinceName)
                    sheet.close()
                }
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.outlineVariant }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                width: parent.width - 16
                height: 36
                radius: 6
                color: Theme.surfaceVariant
            }
            RowLayout {
                id: wheelRow
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 4
                PickerWheel {
                    id: provinceWheel
                    onConfirmed: confirmButton.clicked()
                    objectName: "provinceWheel"
                    label: "省份"
                    Layout.preferredWidth: (wheelRow.width - 8) / 3
                    onCurrentIndexChanged: if (!sheet.syncing) wheels.provinceIndex = currentIndex
                }
                PickerWheel {
                    id: cityWheel
                    onConfirmed: confirmButton.clicked()
                    objectName: "cityWheel"
                    label: "城市"
                    Layout.preferredWidth: (wheelRow.width - 8) / 3
                    onCurrentIndexChanged: if (!sheet.syncing) wheels.cityIndex = currentIndex
                }
                PickerWheel {
                    id: areaWheel
                    onConfirmed: confirmButton.clicked()
                    objectName: "areaWheel"
                    label: "区县"
                    Layout.preferredWidth: (wheelRow.width - 8) / 3
                    onCurrentIndexChanged: if (!sheet.syncing && count > 0) wheels.areaIndex = currentIndex
                }
            }
        }
    }
}
