import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The birth data input of a new Four Pillars chart: name, gender, true solar
// time with the birthplace (a region from the picker, or a typed longitude),
// the birth moment with the dice and, for a lunar-mode date, its lunar form;
// then "开始排盘". The values live in the page's BaziCreate; the screen's own state
// (birthplace mode, field text, checks, last region) in BaziInputModel.
ColumnLayout {
    id: input
    /// The page's chart session.
    required property BaziCreate session
    readonly property alias model: form
    readonly property alias regionPicker: regionPicker
    readonly property alias nameField: name
    readonly property alias longitudeField: longitude
    readonly property alias findDialog: findDialog
    signal selectDate()
    signal start()
    /// A message for the page's message bar (the region data could not be read).
    signal message(string text)

    spacing: 0

    BaziInputModel { id: form; source: input.session }

    ZarnCard {
        Layout.fillWidth: true
        innerSpacing: 12

        TextField {
            id: name
            objectName: "nameField"
            TextLimit { id: nameLimit; field: TextLimit.Name; label: "命主姓名" }
            placeholderText: "输入命主姓名，不能为空"
            font.pixelSize: Theme.titleSmallSize
            Layout.fillWidth: true
            Accessible.name: "命主姓名"
            Component.onCompleted: text = input.session.name
            onTextEdited: form.editName(text)
        }
        LimitMessage { limit: nameLimit }
        Label {
            objectName: "nameError"
            visible: form.nameError.length > 0
            text: form.nameError
            color: Theme.mark
            font.pixelSize: Theme.captionSize
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Label { text: "性别"; font.pixelSize: Theme.titleSmallSize; Layout.fillWidth: true }
            SegmentedButtons {
                objectName: "genderSelector"
                labels: ["男", "女"]
                accessibleName: "性别"
                // 1 男, 0 女.
                currentIndex: input.session.gender === 1 ? 0 : 1
                onActivated: (index) => input.session.setGender(index === 0 ? 1 : 0)
            }
        }

        // The zone of the birth's clock time.
        ZoneField {
            session: input.session
            Layout.fillWidth: true
            Layout.topMargin: 8
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Label { text: "真太阳时"; font.pixelSize: Theme.titleSmallSize; Layout.fillWidth: true }
            Switch {
                objectName: "solarSwitch"
                checked: input.session.isSolar
                Accessible.name: "真太阳时"
                Accessible.onPressAction: { toggle(); toggled() }
                onToggled: input.session.setIsSolar(checked)
            }
        }

        // The birthplace rows come and go with a 300 ms fade and fold.
        Item {
            id: birthplace
            objectName: "birthplace"
            readonly property bool shown: input.session.isSolar
            /// The fold is at rest: no row is half hidden by the clip (a tap
            /// on a row still sliding in may land outside it).
            readonly property bool settled: !foldAnimation.running && !fadeAnimation.running
            Layout.fillWidth: true
            Layout.preferredHeight: shown ? birthplaceRows.implicitHeight : 0
            opacity: shown ? 1 : 0
            visible: opacity > 0
            clip: true
            Behavior on Layout.preferredHeight {
                NumberAnimation { id: foldAnimation; duration: 300; easing.type: Easing.InOutQuad }
            }
            Behavior on opacity { NumberAnimation { id: fadeAnimation; duration: 300 } }

            ColumnLayout {
                id: birthplaceRows
                width: parent.width
                spacing: 8
                SegmentedButtons {
                    objectName: "placeModeSelector"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    labels: ["选择地址", "输入经度"]
                    accessibleName: "出生地"
                    currentIndex: form.longitudeMode ? 1 : 0
                    onActivated: (index) => form.longitudeMode = index === 1
                }
                RowLayout {
                    visible: form.showAddress
                    Layout.fillWidth: true
                    Label { text: "出生地址"; font.pixelSize: Theme.titleSmallSize; Layout.fillWidth: true }
                    Button {
                        objectName: "regionButton"
                        text: form.regionText
                        flat: true
                        Material.foreground: Theme.primary
                        font.pixelSize: Theme.bodyLargeSize
                        // Province, city and area can outgrow a narrow window:
                        // the button keeps beside its label and shrinks its text.
                        Layout.maximumWidth: birthplaceRows.width - Theme.titleSmallSize * 5
                        contentItem: Label {
                            objectName: "regionText"
                            text: form.regionText
                            font: parent.font
                            color: Theme.primary
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Theme.captionSize
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignRight
                            verticalAlignment: Text.AlignVCenter
                            textFormat: Text.PlainText
                        }
                        Accessible.name: "出生地址：" + text
                        Accessible.onPressAction: clicked()
                        onClicked: regionPicker.openAt(form.pickerCode)
                    }
                }
                ColumnLayout {
                    visible: form.showLongitude
                    Layout.fillWidth: true
                    spacing: 2
                    // A caption that stays once the field is filled (the hint goes).
                    Label {
                        objectName: "longitudeCaption"
                        text: "经度"
                        color: Theme.muted
                        font.pixelSize: Theme.captionSize
                    }
                    TextField {
                        id: longitude
                        objectName: "longitudeField"
                        text: form.longitudeText
                        placeholderText: "输入经度，范围：-180~180"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        font.pixelSize: Theme.bodyLargeSize
                        Layout.fillWidth: true
                        Accessible.name: "经度"
                        onTextEdited: form.editLongitude(text)
                    }
                    Label {
                        objectName: "longitudeError"
                        visible: form.longitudeError.length > 0
                        text: form.longitudeError
                        color: Theme.mark
                        font.pixelSize: Theme.captionSize
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 0
            Label { text: "出生时间"; font.pixelSize: Theme.titleSmallSize; Layout.fillWidth: true }
            Button {
                objectName: "dateButton"
                text: input.session.dateText
                flat: true
                Material.foreground: Theme.primary
                font.pixelSize: Theme.bodyLargeSize
                Accessible.name: "出生时间：" + text
                Accessible.onPressAction: clicked()
                onClicked: input.selectDate()
            }
            AbstractButton {
                id: dice
                objectName: "dice"
                Layout.leftMargin: 10
                Layout.rightMargin: 5
                implicitWidth: diceGlyph.implicitWidth
                implicitHeight: diceGlyph.implicitHeight
                focusPolicy: Qt.StrongFocus
                Accessible.name: "随机时间"
                Accessible.role: Accessible.Button
                Accessible.onPressAction: clicked()
                onClicked: form.throwDice()
                contentItem: Label {
                    id: diceGlyph
                    text: "🎲"
                    font.pixelSize: Theme.titleSize
                    rotation: form.diceTurns * 360
                    Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                }
            }
        }

        RowLayout {
            objectName: "lunarRow"
            visible: input.session.isLunar
            Layout.fillWidth: true
            Label { text: "阴历时间"; font.pixelSize: Theme.titleSmallSize; Layout.fillWidth: true }
            Button {
                objectName: "lunarButton"
                text: input.session.lunarText
                flat: true
                Material.foreground: Theme.primary
                font.pixelSize: Theme.bodyLargeSize
                Accessible.name: "阴历时间：" + text
                Accessible.onPressAction: clicked()
                onClicked: input.selectDate()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Label { text: "时辰不详"; font.pixelSize: Theme.titleSmallSize; Layout.fillWidth: true }
            Switch {
                objectName: "hourUnknownSwitch"
                checked: input.session.hourUnknown
                Accessible.name: "时辰不详"
                Accessible.onPressAction: { toggle(); toggled() }
                onToggled: input.session.setHourUnknown(checked)
            }
        }

        // 出生时间不确定: ± minutes, and the distinct charts within them.
        RowLayout {
            visible: !input.session.hourUnknown
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            Label { text: "出生时间不确定"; font.pixelSize: Theme.titleSmallSize; Layout.fillWidth: true }
            Label { text: "±"; font.pixelSize: Theme.bodyLargeSize }
            SpinBox {
                objectName: "uncertaintyBox"
                from: 0
                to: 720
                stepSize: 5
                editable: true
                value: input.session.uncertainty
                font.pixelSize: Theme.bodySize
                Layout.preferredWidth: 140
                Accessible.name: "出生时间误差（分钟）"
                onValueModified: input.session.setUncertainty(value)
            }
            Label { text: "分钟"; font.pixelSize: Theme.bodySize }
        }
        UncertainCharts {
            objectName: "uncertainCharts"
            visible: !input.session.hourUnknown && input.session.uncertainCharts.length > 0
            session: input.session
            Layout.fillWidth: true
        }

        Button {
            objectName: "findPillarsButton"
            text: "按四柱反查"
            flat: true
            Material.foreground: Theme.primary
            font.pixelSize: Theme.bodyLargeSize
            Layout.alignment: Qt.AlignHCenter
            Accessible.name: text
            Accessible.onPressAction: clicked()
            onClicked: findDialog.open()
        }
    }

    Button {
        objectName: "startButton"
        text: "开始排盘"
        highlighted: true
        Material.accent: Theme.primaryFill
        font.pixelSize: Theme.bodyLargeSize
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 20
        Layout.preferredWidth: 200
        Accessible.name: text
        Accessible.onPressAction: clicked()
        onClicked: if (form.start()) input.start()
    }

    PillarFindDialog {
        id: findDialog
        session: input.session
    }

    RegionPicker {
        id: regionPicker
        objectName: "regionPicker"
        onPicked: (areaCode, areaName, cityName, provinceName) => {
            const error = form.regionPicked(areaCode, areaName, cityName, provinceName)
            if (error.length > 0) input.message(error)
        }
        onFailed: (text) => input.message(text)
    }
}
