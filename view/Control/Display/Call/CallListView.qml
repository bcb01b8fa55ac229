import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The calls in progress, one row per call with pause/resume and end buttons; in
// transfer mode the current call is left out and each other call that can take a
// transfer offers it.
ListView {
    id: mainItem

    property bool isTransferList: false
    readonly property var _calls: typeof AppCpp !== "undefined" && AppCpp && AppCpp.calls ? AppCpp.calls : null
    property string currentRemoteAddress: _calls && _calls.currentCall && _calls.currentCall.core
                                          ? _calls.currentCall.core.remoteAddress : ""
    // The in-call window that ends the calls, found by its name where the list is created.
    property var hostWindow: typeof mainWindow !== "undefined" ? mainWindow : null
    // The calls listed instead of the application's call list, when a host gives them.
    property var calls: null

    signal transferCallToAnotherRequested(CallGui dest)

    // Whether a call in this state can take a transfer (it is neither ringing nor being set up).
    function canTakeTransfer(state) {
        return [TalvioEnums.CallState.IncomingReceived, TalvioEnums.CallState.PushIncomingReceived,
                TalvioEnums.CallState.OutgoingInit, TalvioEnums.CallState.OutgoingProgress,
                TalvioEnums.CallState.OutgoingRinging, TalvioEnums.CallState.OutgoingEarlyMedia,
                TalvioEnums.CallState.IncomingEarlyMedia].indexOf(state) < 0
    }
    function endCall(call) {
        if (mainItem.hostWindow && typeof mainItem.hostWindow.endCall === "function") {
            mainItem.hostWindow.callTerminatedByUser = true
            mainItem.hostWindow.endCall(call)
        } else if (call && call.core) {
            call.core.lTerminate()
        }
    }

    implicitHeight: contentHeight
    spacing: Utils.getSizeWithScreenRatio(15)
    clip: true
    onCountChanged: forceLayout()

    model: calls !== null ? calls : callProxy

    CallProxy {
        id: callProxy
        sourceModel: mainItem._calls
        showCurrentCall: !mainItem.isTransferList
    }

    delegate: RowLayout {
        id: callInformationItem
        required property var modelData
        readonly property var call: modelData && modelData.core ? modelData.core : null
        readonly property int callState: call ? call.state : TalvioEnums.CallState.Idle
        readonly property bool pausedByUser: callState === TalvioEnums.CallState.Paused
        readonly property bool isPaused: pausedByUser || callState === TalvioEnums.CallState.PausedByRemote
        // A call that rings (a waiting call beside the one going on) is answered or declined from its row.
        readonly property bool ringing: callState === TalvioEnums.CallState.IncomingReceived
                                        || callState === TalvioEnums.CallState.IncomingEarlyMedia
                                        || callState === TalvioEnums.CallState.PushIncomingReceived
        // A conference a server hosts is one call, the meeting: named by its subject. A conference mixed here has a
        // call per party, each row that party's (its name and picture), so that the row hung up is the one meant.
        readonly property bool isConference: !!(call && call.isConference && call.conference && call.conference.core
                                                && call.conference.core.isHostedByServer)
        property var remoteNameObj: call ? UtilsCpp.getDisplayName(call.remoteAddress) : null
        // The call's own name of its party (a contact's, else the name the caller gave), as the call panel and the
        // card show it; the address's look-up only without one.
        readonly property string callName: !SettingsCpp.disableMeetingsFeature && isConference
                                           ? call.conference.core.subject
                                           : call && call.remoteName ? call.remoteName
                                           : remoteNameObj && remoteNameObj.value ? remoteNameObj.value : ""

        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(45)
        spacing: Utils.getSizeWithScreenRatio(8)

        Avatar {
            objectName: "callListAvatar"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
            _address: callInformationItem.call ? callInformationItem.call.remoteAddress : ""
            isConference: callInformationItem.isConference
            shadowEnabled: false
            secured: securityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
        }
        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Text {
                objectName: "callName"
                Layout.fillWidth: true
                text: callInformationItem.callName
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                objectName: "callStateText"
                Layout.rightMargin: Utils.getSizeWithScreenRatio(2)
                //: "%1 paused" / "Ongoing %1", %1 being "Meeting" or "Call"
                text: callInformationItem.ringing
                      ? qsTr("call_incoming_ringing")
                      : (callInformationItem.isPaused ? qsTr("paused_call_or_meeting")
                                                      : qsTr("ongoing_call_or_meeting"))
                        .arg(callInformationItem.isConference ? qsTr("meeting") : qsTr("call"))
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: 300
            }
        }
        CallRecordingSign {
            objectName: "callListRecordingSign"
            Layout.alignment: Qt.AlignVCenter
            visible: !!(callInformationItem.call && callInformationItem.call.recording)
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            id: transferButton
            objectName: "transferButton"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            Layout.alignment: Qt.AlignVCenter
            visible: mainItem.isTransferList && !!callInformationItem.call
                     && callInformationItem.call.remoteAddress !== mainItem.currentRemoteAddress
                     && mainItem.canTakeTransfer(callInformationItem.callState)
            style: ButtonStyle.noBackground
            icon.source: AppIcons.transferCall
            //: "Transfer call %1"
            Accessible.name: qsTr("transfer_call_name_accessible_name").arg(callInformationItem.callName)
            onClicked: mainItem.transferCallToAnotherRequested(callInformationItem.modelData)
        }
        Button {
            id: answerButton
            objectName: "callListAnswerButton"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(38)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
            Layout.alignment: Qt.AlignVCenter
            visible: !mainItem.isTransferList && callInformationItem.ringing
            padding: Utils.getSizeWithScreenRatio(5)
            icon.width: Utils.getSizeWithScreenRatio(18)
            icon.height: Utils.getSizeWithScreenRatio(18)
            contentImageColor: DefaultStyle.grey_0
            color: DefaultStyle.success_500_main
            icon.source: AppIcons.phone
            radius: height / 2
            //: "Answer %1", %1 being the caller
            Accessible.name: qsTr("answer_call_name_accessible_name").arg(callInformationItem.callName)
            KeyNavigation.right: endCallButton
            onClicked: callInformationItem.call.lAccept(false)
        }
        Button {
            id: pausingButton
            objectName: "callListPauseButton"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
            Layout.alignment: Qt.AlignVCenter
            visible: !mainItem.isTransferList && !callInformationItem.ringing
            enabled: callInformationItem.callState !== TalvioEnums.CallState.PausedByRemote
            padding: Utils.getSizeWithScreenRatio(5)
            icon.width: Utils.getSizeWithScreenRatio(18)
            icon.height: Utils.getSizeWithScreenRatio(18)
            contentImageColor: DefaultStyle.grey_0
            color: callInformationItem.pausedByUser ? DefaultStyle.success_500_main : DefaultStyle.grey_500
            icon.source: callInformationItem.pausedByUser ? AppIcons.play : AppIcons.pause
            radius: height / 2
            //: "Resume %1 call" / "Pause %1 call"
            Accessible.name: (callInformationItem.pausedByUser ? qsTr("resume_call_name_accessible_name")
                                                              : qsTr("pause_call_name_accessible_name"))
                             .arg(callInformationItem.callName)
            KeyNavigation.left: endCallButton
            KeyNavigation.right: endCallButton
            onClicked: callInformationItem.call.lSetPaused(!callInformationItem.call.paused)
        }
        SmallButton {
            id: endCallButton
            objectName: "callListEndButton"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(38)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
            style: ButtonStyle.phoneRed
            icon.width: Utils.getSizeWithScreenRatio(18)
            icon.height: Utils.getSizeWithScreenRatio(18)
            contentImageColor: DefaultStyle.grey_0
            //: "Decline %1" while it rings, else "End %1 call"
            Accessible.name: callInformationItem.ringing ? qsTr("decline_call_name_accessible_name").arg(callInformationItem.callName)
                                                         : qsTr("end_call_name_accessible_name")
                                                           .arg(callInformationItem.callName)
            KeyNavigation.left: callInformationItem.ringing ? answerButton : pausingButton
            KeyNavigation.right: callInformationItem.ringing ? answerButton : pausingButton
            onClicked: {
                if (callInformationItem.ringing)
                    callInformationItem.call.lDecline()
                else
                    mainItem.endCall(callInformationItem.modelData)
            }
        }
    }
}
