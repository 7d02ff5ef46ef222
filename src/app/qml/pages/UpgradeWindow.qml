import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The small window of a start that migrates an older database: what is
// happening and how far it is. It names none of the program's state holders
// (the theme among them reads the database being migrated), so it keeps to
// Material's own colours in the scheme DatabaseUpgrade chose.
ApplicationWindow {
    id: window
    objectName: "upgradeWindow"

    required property DatabaseUpgrade upgrade

    title: "Tarnel排盘"
    width: 440
    height: column.implicitHeight + 48
    minimumWidth: 280
    minimumHeight: column.implicitHeight + 48
    visible: true
    flags: Qt.Dialog
    Material.theme: upgrade.dark ? Material.Dark : Material.Light
    Material.primary: upgrade.accent
    Material.accent: upgrade.accent

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 12

        Label {
            objectName: "upgradeTitle"
            text: "正在升级数据库"
            font.bold: true
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            objectName: "upgradeNote"
            text: "新版本可以按盘面查找记录，第一次打开时要为已有的记录建立索引，请稍候。"
            wrapMode: Text.Wrap
            opacity: 0.8
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ProgressBar {
            objectName: "upgradeBar"
            from: 0
            to: 1
            value: window.upgrade.progress
            indeterminate: window.upgrade.progress <= 0
            Layout.fillWidth: true
            Accessible.name: "升级进度"
        }
        Label {
            objectName: "upgradeText"
            text: window.upgrade.text
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
