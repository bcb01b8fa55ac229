import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A voice message on a media progress bar: recorded here (a recorder started as soon as it is ready, stopped by the
// bar's button) and then, or once it is a message's content, played back from its file: play, pause, resume, and a
// click on the bar seeks to that point.
Item {
    id: mainItem

    property bool recording: false
    property var chatMessageContentGui: null
    property var chatMessageObj: null
    property var chatMessage: chatMessageObj && chatMessageObj.value ? chatMessageObj.value : null
    property var recorderGui: null
    readonly property var recorderCore: recorderGui && recorderGui.core ? recorderGui.core : null
    property bool _wasRunning: false
    // A recording given up is not turned into a message.
    property bool _cancelled: false
    readonly property bool isRecording: !!recorderCore && recorderCore.state === TalvioEnums.RecorderState.Running
    // The file played back: the voice recording of the message content, else the finished recording.
    readonly property string playbackSource: chatMessageContentGui && chatMessageContentGui.core
                                             ? (chatMessageContentGui.core.isVoiceRecording
                                                ? chatMessageContentGui.core.filePath : "")
                                             : (_wasRunning && !_cancelled && recorderCore
                                                && recorderCore.state === TalvioEnums.RecorderState.Closed
                                                ? recorderCore.file : "")
    readonly property var playerGui: playerLoader.item
    readonly property var playerCore: playerGui && playerGui.core ? playerGui.core : null
    readonly property bool isPlaying: !!playerCore && playerCore.playbackState === TalvioEnums.PlaybackState.PlayingState
    // Milliseconds: the content's length while one is set, else the player's, else the recording's.
    readonly property int duration: chatMessageContentGui && chatMessageContentGui.core
                                    && chatMessageContentGui.core.fileDuration > 0
                                    ? chatMessageContentGui.core.fileDuration
                                    : playerCore && playerCore.duration > 0 ? playerCore.duration
                                    : recorderCore && !playerCore ? recorderCore.duration : 0
    property alias progressBar: mediaProgressBar

    signal voiceRecordingMessageCreationRequested(var recorderGui)
    signal stopRecording
    signal endOfFileReached
    // Nothing is recorded: the recorder could not be made, or not started (the user was told why).
    signal recordingFailed
    // The message of the recording could not be made (the user was told).
    signal voiceMessageNotMade
    // The recording is over (and not given up), its message not made or being made.
    readonly property bool recordingEnded: _wasRunning && !_cancelled && !!recorderCore
                                           && recorderCore.state === TalvioEnums.RecorderState.Closed
    readonly property bool messagePending: !!chatMessageObj && chatMessageObj.value === undefined

    implicitHeight: Utils.getSizeWithScreenRatio(48)

    function _showError(text) {
        //: "Error"
        UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"), text, false, mainItem.Window.window)
    }
    // Pauses a playing message, else plays it from where it stands (from its start when restartIfPlaying).
    function play(restartIfPlaying) {
        if (!playerCore)
            return
        if (isPlaying && !restartIfPlaying)
            playerCore.lPause()
        else if (restartIfPlaying)
            playerCore.lRestart()
        else
            playerCore.lPlay()
    }
    // Plays the recording from its start (the history's chain of voice messages asks it).
    function requestPlaying() {
        play(true)
    }
    // Makes the message of the finished recording in the conversation; chatMessage then holds it. One that cannot be
    // made is told here, where the user is.
    function createVoiceMessageInChat(chat) {
        if (!recorderGui) {
            //: "Failed to create voice message: error in recorder"
            _showError(qsTr("information_popup_voice_message_error_message"))
            voiceMessageNotMade()
            return
        }
        chatMessageObj = UtilsCpp.createVoiceRecordingMessage(recorderGui, chat)
        if (!chatMessageObj)
            _voiceMessageNotMade()
    }
    function _voiceMessageNotMade() {
        //: "The voice message could not be made of the recording."
        _showError(qsTr("voice_message_not_made_error"))
        voiceMessageNotMade()
    }
    // The recording becomes the user's (its message is sent): it stays when the recorder goes.
    function keepRecording() {
        if (recorderCore)
            recorderCore.keepRecording()
    }
    // Stops the recording and deletes it.
    function cancelRecording() {
        _cancelled = true
        if (recorderCore)
            recorderCore.lCancel()
    }

    onStopRecording: if (recorderCore) recorderCore.lStop()
    onIsPlayingChanged: isPlaying ? mediaProgressBar.resume() : mediaProgressBar.stop()
    Component.onCompleted: {
        if (!recording || chatMessageContentGui)
            return
        recorderGui = recorderComponent.createObject(mainItem)
        // A recording not kept goes with the strip, whichever way it closes (the program quits, the view goes).
        if (recorderCore)
            recorderCore.setDiscardedUnlessKept(true)
    }
    Connections {
        target: mainItem.chatMessageObj
        ignoreUnknownSignals: true
        function onValueChanged() {
            if (mainItem.chatMessageObj.value === false)
                mainItem._voiceMessageNotMade()
        }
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
            if (state === TalvioEnums.RecorderState.Running) {
                mainItem._wasRunning = true
                mediaProgressBar.start()
            } else if (state === TalvioEnums.RecorderState.Closed && mainItem._wasRunning) {
                mediaProgressBar.stop()
                if (!mainItem._cancelled)
                    mainItem.voiceRecordingMessageCreationRequested(mainItem.recorderGui)
            }
        }
        // No recorder (no sound can be captured), or one that could not start: told here, where the user asked
        // to record.
        function onErrorChanged(error) {
            if (mainItem._cancelled)
                return
            mainItem._showError(error)
            mainItem.recordingFailed()
        }
    }

    Loader {
        id: playerLoader
        active: mainItem.playbackSource.length > 0
        sourceComponent: SoundPlayerGui {
            id: soundPlayerGui
            source: mainItem.playbackSource
            // Opened at once, so that it can be sought before it plays.
            function opened() {
                if (source.length === 0)
                    return
                core.lOpen()
                mediaProgressBar.value = 0
                mediaProgressBar.refresh()
            }
            Component.onCompleted: opened()
            onSourceChanged: opened()
            onErrorChanged: error => mainItem._showError(error)
            onEofReached: mainItem.endOfFileReached()
            // Stopped, at the end of the file or otherwise (closed for another sound device): the bar goes back to
            // its start. Told only, it asks the player nothing: the close of the first player for this file can be
            // told after a click on play, and a stop asked then would end the playback the click started.
            onStopped: {
                mediaProgressBar.progressPosition = 0
                mediaProgressBar.value = 0
            }
        }
    }
    Connections {
        target: mainItem.playerCore
        ignoreUnknownSignals: true
        function onPositionChanged() {
            if (!mainItem.isPlaying || mainItem.duration <= 0)
                return
            mediaProgressBar.progressPosition = mainItem.playerCore.position
            mediaProgressBar.value = 100 * mediaProgressBar.progressPosition / mainItem.duration
        }
    }

    MediaProgressBar {
        id: mediaProgressBar
        objectName: "mediaProgressBar"
        anchors.fill: parent
        progressDuration: mainItem.duration
        progressPosition: 0
        value: 0
        recording: mainItem.isRecording
        //: "Stop recording" / "Pause the voice message" / "Play the voice message"
        playButtonAccessibleName: mainItem.isRecording ? qsTr("voice_message_stop_recording_accessible_name")
                                                       : mainItem.isPlaying ? qsTr("voice_message_pause_accessible_name")
                                                                            : qsTr("voice_message_play_accessible_name")
        function refresh() {
            if (mainItem.playerCore)
                mainItem.playerCore.lRefreshPosition()
            else if (mainItem.recorderCore)
                mainItem.recorderCore.lRefresh()
        }
        onRefreshPositionRequested: refresh()
        onPlayStopButtonToggled: {
            if (mainItem.playerCore)
                mainItem.play()
            else if (mainItem.recorderCore)
                mainItem.recorderCore.lStop()
        }
        onEndReached: if (mainItem.playerCore) mainItem.playerCore.lStop()
        onSeekRequested: ms => {
            if (!mainItem.playerCore)
                return
            mainItem.playerCore.lSeek(ms)
            // Paused, the bar shows the new place at once; playing, the next position does.
            progressPosition = ms
            value = mainItem.duration > 0 ? 100 * ms / mainItem.duration : 0
        }
    }
}
