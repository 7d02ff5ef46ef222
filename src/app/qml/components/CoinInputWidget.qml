import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Tarnel

// The three coins of coin casting. Each coin is a two-sided card (front: the
// face with characters, `up`; back: the plain face, `down`) that turns
// horizontally in 80 ms. While the casting state is spinning, every coin turns
// over at each 80 ms tick; 150 ms after a throw lands the coins are set,
// without animation, to the faces the throw drew. The throw itself, the
// counter and the labels live in LiuyaoCreate.
ColumnLayout {
    id: coins
    required property LiuyaoCreate divination
    readonly property bool spinning: divination.coinPhase === LiuyaoCreate.Cycling
    /// Ticks of the spin so far (for tests and the benchmark).
    property int spinTicks: 0

    spacing: 12

    function settle() {
        for (let i = 0; i < coinRepeater.count; ++i) coinRepeater.itemAt(i).showFace(coins.divination.coinFaces[i])
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 12
        Repeater {
            id: coinRepeater
            model: 3
            delegate: Flipable {
                id: coin
                required property int index
                objectName: "coin" + index
                /// The back (`down`) is the visible side.
                property bool flipped: false
                property bool animate: true
                width: 100
                height: 100
                Accessible.role: Accessible.Graphic
                Accessible.name: flipped ? "背面" : "正面"

                function showFace(down) {
                    // Stop any running turn, then jump to the drawn face.
                    turn.enabled = false
                    flipped = down
                    rotor.angle = down ? 180 : 0
                    turn.enabled = true
                }

                front: Image {
                    anchors.fill: parent
                    source: "qrc:/assets/images/coin-up.svg"
                    sourceSize: Qt.size(coin.width * Screen.devicePixelRatio, coin.height * Screen.devicePixelRatio)
                    smooth: true
                }
                back: Image {
                    anchors.fill: parent
                    source: "qrc:/assets/images/coin-down.svg"
                    sourceSize: Qt.size(coin.width * Screen.devicePixelRatio, coin.height * Screen.devicePixelRatio)
                    smooth: true
                }
                transform: Rotation {
                    id: rotor
                    origin.x: coin.width / 2
                    origin.y: coin.height / 2
                    axis { x: 0; y: 1; z: 0 }
                    angle: 0
                    Behavior on angle {
                        id: turn
                        NumberAnimation { duration: 80 }
                    }
                }
                onFlippedChanged: if (turn.enabled) rotor.angle = flipped ? 180 : 0
            }
        }
    }

    // The spin: every coin turns over at each tick; stops once the phase
    // has left "cycling".
    Timer {
        id: spin
        objectName: "spinTimer"
        interval: 80
        repeat: true
        running: coins.spinning
        onTriggered: {
            coins.spinTicks += 1
            for (let i = 0; i < coinRepeater.count; ++i) {
                const c = coinRepeater.itemAt(i)
                c.flipped = !c.flipped
            }
        }
    }
    // The settle: the drawn faces, shown once the last turn has ended.
    Timer {
        id: settleDelay
        objectName: "settleTimer"
        interval: 150
        onTriggered: coins.settle()
    }
    Connections {
        target: coins.divination
        function onCoinChanged() {
            if (!coins.spinning) settleDelay.restart()
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 12
        Button {
            objectName: "coinButton"
            text: coins.divination.coinButtonText
            highlighted: true
            Material.accent: Theme.primaryFill
            font.pixelSize: Theme.bodySize
            Accessible.name: text
            Accessible.onPressAction: coins.divination.pressCoinButton()
            onClicked: coins.divination.pressCoinButton()
        }
        Button {
            objectName: "randomAllButton"
            text: "一键随机"
            font.pixelSize: Theme.bodySize
            Accessible.name: text
            Accessible.onPressAction: coins.divination.randomAll()
            onClicked: coins.divination.randomAll()
        }
    }
}
