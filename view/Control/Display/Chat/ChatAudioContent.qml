import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A voice message: recorded here (a recorder started as soon as it is ready,
// stopped by the bar's control) or, once created, its duration shown for
// playing back.
Item {
    id: mainItem

    property bool recording: false
    property var chatMessageContentGui: null
    property var chatMessageObj: null
    property var chatMessage: chatMessageObj && chatMessageObj.value ? chatMessageObj.value : null
    property var recorderGui: null
    readonly property var recorderCore: recorderGui && recorderGui.core ? recorderGui.core : null
    property bool _wasRunning: false

    signal voiceRecordingMessageCreationRequested(var recorderGui)
    signal stopRecording

    implicitHeight: Utils.getSizeWithScreenRatio(48)

    onStopRecording: if (recorderCore) recorderCore.stop()
    Component.onCompleted: {
        if (recording && !chatMessageContentGui)
            recorderGui = recorderComponent.createObject(mainItem)
    }

    Component {
        id: recorderComponent
        RecorderGui {}
    }
    Connections {
        target: mainItem.recorderCore
        ignoreUnknownSignals: true
        function onReadyChanged() {
            if (mainItem.recorderCore.ready && !mainItem.chatMessageContentGui)
                mainItem.recorderCore.start()
        }
        function onStateChanged() {
            var state = mainItem.recorderCore.state
            if (state === TalvioEnums.RecorderState.Running)
                mainItem._wasRunning = true
            else if (state === TalvioEnums.RecorderState.Closed && mainItem._wasRunning)
                mainItem.voiceRecordingMessageCreationRequested(mainItem.recorderGui)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: DefaultStyle.main2_100
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(8)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(16)
            RoundButton {
                objectName: "stopRecordingButton"
                visible: !!mainItem.recorderCore && mainItem.recorderCore.state === TalvioEnums.RecorderState.Running
                style: ButtonStyle.player
                icon.source: AppIcons.stopFill
                onClicked: mainItem.stopRecording()
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                text: UtilsCpp.formatElapsedTime(Math.floor((mainItem.recorderCore ? mainItem.recorderCore.duration : 0) / 1000))
                color: DefaultStyle.main2_600
                font.pixelSize: Typography.p1.pixelSize
            }
        }
    }
}
