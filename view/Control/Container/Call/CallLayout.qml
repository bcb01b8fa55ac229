import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The centre of the in-call window: chooses how the call is shown (active
// speaker, grid, waiting for others, paused), writes the end-of-call text over
// it and keeps the movable local preview in the bottom-right corner.
Item {
    id: mainItem

    property var call: null
    property var conference: call && call.core && call.core.conference ? call.core.conference : null
    property bool callTerminatedByUser: false
    property bool callStarted: !!(call && call.core && call.core.isStarted)
    readonly property var callState: call && call.core ? call.core.state : undefined
    property int conferenceLayout: call && call.core && call.core.conferenceVideoLayout !== undefined
                                   ? call.core.conferenceVideoLayout : TalvioEnums.ConferenceLayout.ActiveSpeaker
    property int participantDeviceCount: conference && conference.core ? conference.core.participantDeviceCount : -1
    property int lastConfLayoutBeforeSharing: -1
    // The view shown names the call's party itself, in large, under the party's avatar (a two-party call whose
    // party sends no picture yet).
    readonly property bool partyNamedOnGround: !!(callLayout.item && callLayout.item.speakerNamedOnGround === true)
    property string localAddress: conference && conference.core && conference.core.me
                                  ? conference.core.me.core.sipAddress
                                  : call && call.core && call.core.localAddress ? call.core.localAddress : ""

    // Asks for a new choice of the view on the next turn of the event loop. Requests made in one turn give one
    // choice: a burst of changes (devices, layout, sharing) builds the view and its video tiles once.
    function setConferenceLayout() {
        Qt.callLater(mainItem._chooseViewNow)
    }
    function _chooseViewNow() {
        callLayout.sourceComponent = undefined
        // Local sharing has ended: the layout saved at its start goes back to the call, which the view keeps
        // following (its change asks for another choice).
        if (mainItem.conference && mainItem.conference.core && !mainItem.conference.core.isLocalScreenSharing
                && mainItem.lastConfLayoutBeforeSharing !== -1) {
            var saved = mainItem.lastConfLayoutBeforeSharing
            mainItem.lastConfLayoutBeforeSharing = -1
            if (saved !== mainItem.conferenceLayout && mainItem.call && mainItem.call.core)
                mainItem.call.core.lSetConferenceVideoLayout(saved)
        }
        callLayout.sourceComponent = mainItem._chooseView()
    }
    function _chooseView() {
        if (!conference)
            return activeSpeakerComponent
        if (callState === TalvioEnums.CallState.Paused)
            return pauseStickerComponent
        if ((conference.core && conference.core.isScreenSharingEnabled)
                || (conferenceLayout === TalvioEnums.ConferenceLayout.ActiveSpeaker && participantDeviceCount > 1))
            return activeSpeakerComponent
        if (participantDeviceCount <= 1)
            return waitingForOthersComponent
        return gridComponent
    }

    Component.onCompleted: setConferenceLayout()
    readonly property bool callFinished: callState === TalvioEnums.CallState.End || callState === TalvioEnums.CallState.Released
    // An ended call hides the preview; another call given to the layout shows it again.
    onCallStateChanged: {
        if (!callFinished)
            setConferenceLayout()
    }
    onParticipantDeviceCountChanged: setConferenceLayout()
    onConferenceLayoutChanged: {
        console.debug("CallLayout change : " + conferenceLayout)
        setConferenceLayout()
    }

    Connections {
        target: mainItem.conference ? mainItem.conference.core : null
        ignoreUnknownSignals: true
        function onIsScreenSharingEnabledChanged() {
            mainItem.setConferenceLayout()
        }
        function onIsLocalScreenSharingChanged() {
            if (mainItem.conference.core.isLocalScreenSharing)
                mainItem.lastConfLayoutBeforeSharing = mainItem.conferenceLayout
            mainItem.setConferenceLayout()
        }
    }

    Text {
        id: callTerminatedText
        objectName: "callTerminatedText"
        z: 1
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Utils.getSizeWithScreenRatio(25)
        visible: mainItem.callState === TalvioEnums.CallState.End || mainItem.callState === TalvioEnums.CallState.Error
                 || mainItem.callState === TalvioEnums.CallState.Released
        // The user's own end as such (a call declined here has the reason "declined" too); else why the call
        // ended, when the call says why (no audio came from the other side, the other side's answer); else that
        // the other side ended it.
        readonly property string reason: mainItem.call && mainItem.call.core && mainItem.call.core.lastErrorMessage
                                         ? mainItem.call.core.lastErrorMessage : ""
        //: "You have left the meeting"
        text: mainItem.conference ? qsTr("meeting_event_conference_destroyed")
                                  //: "You have ended the call"
                                  : mainItem.callTerminatedByUser ? qsTr("call_ended_by_user")
                                  : reason.length > 0 ? reason
                                  //: "Your caller has ended the call"
                                  : mainItem.callStarted ? qsTr("call_ended_by_remote") : ""
        color: "#f7f7f7"
        font {
            pixelSize: Utils.getSizeWithScreenRatio(22)
            weight: Font.Light
        }
    }
    Loader {
        id: callLayout
        objectName: "callLayoutLoader"
        anchors.fill: parent
        sourceComponent: mainItem.participantDeviceCount === 0 ? waitingForOthersComponent : activeSpeakerComponent
    }
    Sticker {
        id: preview
        objectName: "callPreview"
        property var accountObj: UtilsCpp.findOwnAccount(mainItem.localAddress)
        qmlName: "P"
        previewEnabled: true
        call: mainItem.call
        account: accountObj && accountObj.value ? accountObj.value : null
        displayAll: false
        displayPresence: false
        width: Utils.getSizeWithScreenRatio(300)
        height: Utils.getSizeWithScreenRatio(180)
        anchors.right: mainItem.right
        anchors.bottom: mainItem.bottom
        anchors.rightMargin: Utils.getSizeWithScreenRatio(20)
        anchors.bottomMargin: Utils.getSizeWithScreenRatio(10)
        visible: !mainItem.callFinished
                 && (callLayout.sourceComponent === activeSpeakerComponent
                  || callLayout.sourceComponent === waitingForOthersComponent)
                 && mainItem.callState !== TalvioEnums.CallState.OutgoingInit
                 && mainItem.callState !== TalvioEnums.CallState.OutgoingProgress
                 && mainItem.callState !== TalvioEnums.CallState.OutgoingRinging
                 && !(mainItem.conference && mainItem.conference.core && mainItem.conference.core.isScreenSharingEnabled)
                 && mainItem.participantDeviceCount <= 2
        onVideoEnabledChanged: console.debug("Preview : " + videoEnabled + " / " + visible + " / " + mainItem.call)
        MovableMouseArea {
            id: previewMouseArea
            anchors.fill: parent
            movableArea: mainItem
            margin: Utils.getSizeWithScreenRatio(10)
            drag.target: preview
            function resetPosition() {
                preview.anchors.right = mainItem.right
                preview.anchors.bottom = mainItem.bottom
                preview.anchors.rightMargin = previewMouseArea.margin
                preview.anchors.bottomMargin = previewMouseArea.margin
            }
            onVisibleChanged: {
                if (!visible)
                    resetPosition()
            }
            onDraggingChanged: {
                if (dragging) {
                    preview.anchors.right = undefined
                    preview.anchors.bottom = undefined
                }
            }
            onRequestResetPosition: resetPosition()
        }
    }

    Component {
        id: waitingForOthersComponent
        Rectangle {
            objectName: "waitingView"
            color: DefaultStyle.grey_600
            radius: Utils.getSizeWithScreenRatio(15)
            ColumnLayout {
                anchors.centerIn: parent
                spacing: Utils.getSizeWithScreenRatio(22)
                width: waitText.implicitWidth
                Text {
                    id: waitText
                    objectName: "waitText"
                    //: "Waiting for other participants…"
                    text: qsTr("conference_call_empty")
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(67)
                    Layout.alignment: Qt.AlignHCenter
                    horizontalAlignment: Text.AlignHCenter
                    color: "#f7f7f7"
                    font {
                        pixelSize: Utils.getSizeWithScreenRatio(30)
                        weight: Font.Light
                    }
                }
                Item {
                    Layout.fillWidth: true
                    BigButton {
                        objectName: "shareLinkButton"
                        anchors.centerIn: parent
                        color: pressed ? DefaultStyle.main2_200 : "transparent"
                        borderColor: DefaultStyle.main2_400
                        icon.source: AppIcons.shareNetwork
                        contentImageColor: DefaultStyle.main2_400
                        textColor: DefaultStyle.main2_400
                        //: "Share link"
                        text: qsTr("conference_share_link_title")
                        onClicked: {
                            if (!mainItem.conference)
                                return
                            if (UtilsCpp.copyToClipboard(mainItem.conference.core.uri))
                                //: "Copied"
                                UtilsCpp.showInformationPopup(qsTr("copied"),
                                                              //: "The meeting link has been copied to the clipboard"
                                                              qsTr("information_popup_meeting_address_copied_to_clipboard"),
                                                              true, mainItem.Window.window)
                            else
                                //: "Error"
                                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                              //: "The meeting link could not be copied to the clipboard"
                                                              qsTr("information_popup_meeting_address_copy_failed"),
                                                              false, mainItem.Window.window)
                        }
                    }
                }
            }
        }
    }
    Component {
        id: pauseStickerComponent
        Sticker {
            id: pauseSticker
            objectName: "pauseSticker"
            call: mainItem.call
            previewEnabled: true
            displayAll: !mainItem.conference
        }
    }
    Component {
        id: activeSpeakerComponent
        ActiveSpeakerLayout {
            id: activeSpeaker
            objectName: "activeSpeakerLayout"
            call: mainItem.call
        }
    }
    Component {
        id: gridComponent
        CallGridLayout {
            objectName: "callGridLayout"
            call: mainItem.call
            callState: mainItem.callState
            localAddress: mainItem.localAddress
        }
    }
}
