import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A voice message: recorded here (a recorder started as soon as it is ready,
// stopped by the row's button) and then, or once created, played back from its
// file, with its position over its length.
Item {
    id: mainItem

    property bool recording: false
    property var chatMessageContentGui: null
    property var chatMessageObj: null
    property var chatMessage: chatMessageObj && chatMessageObj.value ? chatMessageObj.value : null
    property var recorderGui: null
    readonly property var recorderCore: recorderGui && recorderGui.core ? recorderGui.core : null
    property bool _wasRunning: false
    readonly property bool isRecording: !!recorderCore && recorderCore.state === TalvioEnums.RecorderState.Running
    // The file played back: the message content's, else the finished recording's.
    readonly property string playbackSource: chatMessageContentGui && chatMessageContentGui.core
                                             ? chatMessageContentGui.core.filePath
                                             : (_wasRunning && recorderCore && recorderCore.state === TalvioEnums.RecorderState.Closed
                                                ? recorderCore.file : "")
    readonly property var playerCore: playerLoader.item && playerLoader.item.core ? playerLoader.item.core : null
    readonly property bool isPlaying: !!playerCore && playerCore.playbackState === TalvioEnums.PlaybackState.PlayingState

    signal voiceRecordingMessageCreationRequested(var recorderGui)
    signal stopRecording
    signal endOfFileReached

    implicitHeight: Utils.getSizeWithScreenRatio(48)

    function _showError(text) {
        var window = mainItem.Window.window
        if (window && typeof window.showInformationPopup === "function")
            window.showInformationPopup(qsTr("info_popup_error_title"), text, false)
        else
            UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"), text, false)
    }
    function _toggle() {
        if (mainItem.isRecording)
            mainItem.stopRecording()
        else if (mainItem.playerCore)
            mainItem.isPlaying ? mainItem.playerCore.lPause() : mainItem.playerCore.lPlay()
    }

    // Plays the recording from its start (the history's chain of voice messages asks it).
    function requestPlaying() {
        if (mainItem.playerCore)
            mainItem.playerCore.lRestart()
    }

    onStopRecording: if (recorderCore) recorderCore.lStop()
    Component.onCompleted: {
        if (recording && !chatMessageContentGui)
            recorderGui = recorderComponent.createObject(mainItem)
    }

    Component {
        id: recorderComponent
        RecorderGui {}
    }
    Connections {
        target: mainItem.recorderGui
        ignoreUnknownSignals: true
        function onReady() {
            if (!mainItem.chatMessageContentGui)
                mainItem.recorderCore.lStart()
        }
        function onStateChanged(state) {
            if (state === TalvioEnums.RecorderState.Running)
                mainItem._wasRunning = true
            else if (state === TalvioEnums.RecorderState.Closed && mainItem._wasRunning)
                mainItem.voiceRecordingMessageCreationRequested(mainItem.recorderGui)
        }
        function onErrorChanged(error) {
            mainItem._showError(error)
        }
    }

    Loader {
        id: playerLoader
        active: mainItem.playbackSource.length > 0
        sourceComponent: SoundPlayerGui {
            source: mainItem.playbackSource
            onErrorChanged: error => mainItem._showError(error)
            onEofReached: mainItem.endOfFileReached()
        }
    }
    // The recorder and the player have no timer of their own: the row asks for the progress while it moves.
    Timer {
        interval: 50
        repeat: true
        running: mainItem.isRecording || mainItem.isPlaying
        onTriggered: {
            if (mainItem.isRecording)
                mainItem.recorderCore.lRefresh()
            else if (mainItem.playerCore)
                mainItem.playerCore.lRefreshPosition()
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
            spacing: Utils.getSizeWithScreenRatio(10)
            RoundButton {
                objectName: "stopRecordingButton"
                visible: mainItem.isRecording || !!mainItem.playerCore
                style: ButtonStyle.player
                icon.source: mainItem.isRecording ? AppIcons.stopFill : (mainItem.isPlaying ? AppIcons.pauseFill : AppIcons.playFill)
                Accessible.name: mainItem.isRecording ? qsTr("voice_message_stop_recording_accessible_name")
                                                      : (mainItem.isPlaying ? qsTr("voice_message_pause_accessible_name")
                                                                            : qsTr("voice_message_play_accessible_name"))
                onClicked: mainItem._toggle()
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(4)
                Rectangle {
                    objectName: "playbackTrack"
                    anchors.fill: parent
                    visible: !!mainItem.playerCore && mainItem.playerCore.duration > 0
                    radius: height / 2
                    color: DefaultStyle.main2_300
                    Rectangle {
                        height: parent.height
                        radius: parent.radius
                        color: DefaultStyle.main1_500_main
                        width: mainItem.playerCore && mainItem.playerCore.duration > 0
                               ? parent.width * Math.min(1, mainItem.playerCore.position / mainItem.playerCore.duration) : 0
                    }
                }
            }
            Text {
                objectName: "voiceMessageTime"
                readonly property int milliseconds: mainItem.isRecording || !mainItem.playerCore
                                                    ? (mainItem.recorderCore ? mainItem.recorderCore.duration : 0)
                                                    : (mainItem.playerCore.position > 0 ? mainItem.playerCore.position : mainItem.playerCore.duration)
                text: UtilsCpp.formatElapsedTime(Math.floor(milliseconds / 1000))
                color: DefaultStyle.main2_600
                font.pixelSize: Typography.p1.pixelSize
            }
        }
    }
}
