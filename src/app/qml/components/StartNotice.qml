import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// A banner over the window's content for what opening the data had to do
// that the user should hear of (DatabaseClient.notice: damaged preferences
// read as the defaults, another database's log set aside). It stays until
// "知道了" and takes no room once dismissed or when there is nothing to say.
Rectangle {
    id: banner
    objectName: "startNotice"
    visible: DatabaseClient.notice.length > 0
    implicitHeight: row.implicitHeight + 16
    color: Theme.primaryContainer
    Accessible.role: Accessible.AlertMessage
    Accessible.name: DatabaseClient.notice

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12
        Label {
            objectName: "startNoticeText"
            text: DatabaseClient.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.onPrimaryContainer
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Accessible.ignored: true
        }
        Button {
            objectName: "startNoticeDismiss"
            text: "知道了"
            flat: true
            Material.foreground: Theme.onPrimaryContainer
            Layout.alignment: Qt.AlignVCenter
            // Dismissed from the keys, the focus goes on to what follows
            // instead of staying on a button that is gone.
            onClicked: {
                if (activeFocus) nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                DatabaseClient.dismissNotice()
            }
            Accessible.name: text
            Accessible.onPressAction: clicked()
        }
    }
}
