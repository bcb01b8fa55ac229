import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The playback bar of voice messages: a play button, a time pill and a light
// overlay growing with the position; the owner drives it through signals.
ProgressBar {
    id: mainItem

    property bool stopAtEnd: true
    property bool resetAtEnd: true
    property int progressDuration: 0
    property int progressPosition: 0
    property bool blockValueAtEnd: true
    property bool recording: false
    // What the play button says to assistive technologies (play, pause or stop, as its holder knows it).
    property string playButtonAccessibleName: ""

    signal playStopButtonToggled
    signal endReached
    signal refreshPositionRequested
    signal seekRequested(int ms)

    padding: 0
    clip: true
    to: 101
    // No position before the length is known.
    value: progressDuration > 0 ? progressPosition * to / progressDuration : 0

    function start() {
        value = 0
        animationTest.start()
    }
    function resume() {
        if (value >= 100)
            value = 0
        animationTest.start()
    }
    function stop() {
        animationTest.stop()
    }

    onValueChanged: {
        if (value > 100) {
            if (stopAtEnd)
                stop()
            if (resetAtEnd) {
                value = 0
                progressPosition = 0
            } else if (blockValueAtEnd) {
                value = 100
                progressPosition = progressDuration
            }
            endReached()
        }
    }

    // Asks for a fresh position once a frame while playing or recording: the display's pace, which is all the bar
    // can show (a request costs a trip to the SIP core's thread and back).
    FrameAnimation {
        id: animationTest
        running: false
        onTriggered: mainItem.refreshPositionRequested()
    }

    background: Item {
        anchors.fill: parent
        Rectangle {
            id: backgroundArea
            anchors.fill: parent
            radius: Utils.getSizeWithScreenRatio(70)
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0.0
                    color: DefaultStyle.main1_300
                }
                GradientStop {
                    position: 1.0
                    color: DefaultStyle.main1_500_main
                }
            }
        }
        Rectangle {
            id: mask
            anchors.fill: parent
            radius: backgroundArea.radius
            visible: false
        }
        Item {
            id: progressRectangle
            anchors.fill: parent
            visible: false
            Rectangle {
                color: DefaultStyle.grey_0
                width: mainItem.barWidth
                height: backgroundArea.height
                opacity: 0.5
            }
        }
        ShaderEffect {
            id: opacityEffect
            anchors.fill: progressRectangle
            property variant source: ShaderEffectSource {
                sourceItem: progressRectangle
            }
            property variant maskSource: ShaderEffectSource {
                sourceItem: mask
            }
            fragmentShader: "qrc:/data/shaders/opacityMask.frag.qsb"
        }
        MouseArea {
            id: progression
            anchors.fill: parent
            onClicked: mouse => {
                var ms = (mouse.x * mainItem.progressDuration / width) | 0
                mainItem.seekRequested(ms)
            }
        }
    }

    contentItem: Item {
        id: contentRect
        RoundButton {
            objectName: "mediaPlayButton"
            z: contentRect.z + 1
            anchors.left: parent.left
            anchors.leftMargin: Utils.getSizeWithScreenRatio(9)
            anchors.verticalCenter: parent.verticalCenter
            icon.width: Utils.getSizeWithScreenRatio(14)
            icon.height: Utils.getSizeWithScreenRatio(14)
            icon.source: animationTest.running ? (mainItem.recording ? AppIcons.stopFill : AppIcons.pauseFill) : AppIcons.playFill
            style: ButtonStyle.player
            Accessible.name: mainItem.playButtonAccessibleName
            onClicked: mainItem.playStopButtonToggled()
        }
        Control.Control {
            anchors.right: parent.right
            anchors.rightMargin: Utils.getSizeWithScreenRatio(9)
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: Utils.getSizeWithScreenRatio(18)
            rightPadding: Utils.getSizeWithScreenRatio(18)
            topPadding: Utils.getSizeWithScreenRatio(5)
            bottomPadding: Utils.getSizeWithScreenRatio(5)
            background: Rectangle {
                anchors.fill: parent
                color: DefaultStyle.grey_0
                radius: Utils.getSizeWithScreenRatio(50)
            }
            contentItem: RowLayout {
                spacing: mainItem.recording ? Utils.getSizeWithScreenRatio(5) : 0
                EffectImage {
                    visible: mainItem.recording
                    imageSource: AppIcons.recordFill
                    colorizationColor: DefaultStyle.danger_500_main
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(14)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                }
                Text {
                    id: durationText
                    objectName: "mediaTimeText"
                    text: mainItem.progressPosition > 0 ? UtilsCpp.formatElapsedTime((mainItem.progressPosition / 1000) | 0)
                                                        : UtilsCpp.formatElapsedTime((mainItem.progressDuration / 1000) | 0)
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
            }
        }
    }
}
