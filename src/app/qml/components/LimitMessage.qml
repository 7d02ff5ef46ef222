import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarnel

// Under a field with a TextLimit: what the field did not take in, while it is
// full ("卦题最多 2000 字，多出的 15 字没有收入").
Label {
    /// The field's TextLimit.
    required property TextLimit limit
    objectName: "limitMessage"
    visible: text.length > 0
    text: limit.message
    color: Theme.mark
    font.pixelSize: Theme.captionSize
    wrapMode: Text.Wrap
    Layout.fillWidth: true
}
