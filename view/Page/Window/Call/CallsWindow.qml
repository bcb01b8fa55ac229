import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Window
import DesktopToolsCpp
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The in-call window: follows one call at a time (the call list's current one),
// shows an audio call as a card with every action of the call, a video call or a
// meeting as the call layout over the call control bar, and hosts the side panels
// (transfer, second call, dial pad, call list, chat, layout, settings). It is
// hidden, not closed, while a call is live, and destroyed after the last call.
AbstractWindow {
    id: mainWindow
    objectName: "callsWindow"

    flags: Qt.Window
    color: "#2f3032"
    minimumWidth: audioOnlyCall ? Utils.getSizeWithScreenRatio(rightPanel.visible ? 900 : 500)
                                : Utils.getSizeWithScreenRatio(1020)
    minimumHeight: Utils.getSizeWithScreenRatio(700)

    readonly property color callForeground: "#f7f7f7"
    readonly property color callSecondaryForeground: "#c9ced4"
    readonly property color callDisabledForeground: "#8b9198"

    property var call
    readonly property var callCore: call && call.core ? call.core : null
    property var conference: callCore && callCore.conference ? callCore.conference : null
    property bool isConference: !!(callCore && callCore.isConference)
    property var chatObj: null
    property var chat: chatObj && chatObj.value ? chatObj.value : null
    property int conferenceLayout: callCore && callCore.conferenceVideoLayout !== undefined ? callCore.conferenceVideoLayout : 0
    property bool cameraEnabled: !!(callCore && callCore.cameraEnabled)
    property bool remoteVideoEnabled: !!(callCore && callCore.remoteVideoEnabled)
    readonly property bool audioOnlyCall: !isConference && !cameraEnabled && !remoteVideoEnabled
    property int callState: callCore && callCore.state !== undefined ? callCore.state : TalvioEnums.CallState.Idle
    property var transferState: callCore && callCore.transferState !== undefined ? callCore.transferState : null
    // The loading popup's entry of the transfer in progress, if any.
    property var transferLoading: null
    // An attended transfer asked from the transfer panel's list of calls is carried out by the other call, whose
    // party is asked to take this call over: its states are that call's, which the window follows until it ends.
    property var attendedTransferCore: null
    property bool callTerminatedByUser: false
    property bool zohoLookupStartedForCall: false
    // A window that has not shown yet was made only to host a popup (or to be given a call): it keeps its own call,
    // or none, while the list's current call changes. Once shown, hidden or not, it follows the current call.
    property bool shownOnce: false
    readonly property bool incomingPending: callState === TalvioEnums.CallState.IncomingReceived
                                            || callState === TalvioEnums.CallState.IncomingEarlyMedia
                                            || callState === TalvioEnums.CallState.PushIncomingReceived
    readonly property bool startingCall: incomingPending || callState === TalvioEnums.CallState.OutgoingInit
                                         || callState === TalvioEnums.CallState.OutgoingProgress
                                         || callState === TalvioEnums.CallState.OutgoingRinging
                                         || callState === TalvioEnums.CallState.OutgoingEarlyMedia
    property Item firstButtonInBottomTab: startingCall ? endCallButton : firstMediaButton()
    property Item lastButtonInBottomTab: startingCall ? (Utils.getLastFocusableItemInItem(controlCallButtons) || null) : endCallButton

    // The first stop of the media group: the camera when it can be used, else the microphone.
    function firstMediaButton() {
        return videoCameraButton.visible && videoCameraButton.enabled ? videoCameraButton : audioMicrophoneButton
    }

    // The application's calls: the list's current call, whether any call is
    // live, and the call session (second call, attended transfer, merging).
    property CallProxy callsModel: CallProxy {
        objectName: "callsModel"
        sourceModel: typeof AppCpp !== "undefined" && AppCpp && AppCpp.calls ? AppCpp.calls : null
    }

    signal keyPressedOnDialer(var event)
    signal setUpConferenceRequested(var conferenceInfo)

    // --- Functions other parts of the window and the program call -----------------------------------------------

    function isTerminalCallState(state) {
        return state === TalvioEnums.CallState.End || state === TalvioEnums.CallState.Released
                || state === TalvioEnums.CallState.Error
    }
    // Connected, and not ended yet: running, held, updating.
    function isConnectedCallState(state) {
        return state !== undefined && state !== TalvioEnums.CallState.Idle && !isTerminalCallState(state)
                && [TalvioEnums.CallState.IncomingReceived, TalvioEnums.CallState.PushIncomingReceived,
                    TalvioEnums.CallState.IncomingEarlyMedia, TalvioEnums.CallState.OutgoingInit,
                    TalvioEnums.CallState.OutgoingProgress, TalvioEnums.CallState.OutgoingRinging,
                    TalvioEnums.CallState.OutgoingEarlyMedia, TalvioEnums.CallState.EarlyUpdatedByRemote,
                    TalvioEnums.CallState.EarlyUpdating].indexOf(state) < 0
    }
    function coreOf(aCall) {
        return aCall && aCall.core ? aCall.core : null
    }
    // Shows the call list's current call, unless it is already the shown one
    // (each handle on a call is a new object; the call is its core).
    function followCurrentCall() {
        var current = callsModel.currentCall
        if (current && coreOf(current) !== callCore)
            call = current
    }
    // Sends a request signal of a call; an action the call cannot serve says so.
    function requestOnCall(aCall, name, args) {
        var core = coreOf(aCall)
        if (!core)
            return false
        if (typeof core[name] !== "function") {
            console.warn("The call cannot", name)
            showInformationPopup(qsTr("information_popup_error_title"), qsTr("This call action is not available."), false)
            return false
        }
        core[name].apply(core, args || [])
        return true
    }
    // The call the controls act on: the call this window shows while it is live,
    // otherwise the call list's current call.
    function activeCallForControl() {
        if (call && !isTerminalCallState(callState))
            return call
        return coreOf(callsModel.currentCall) ? callsModel.currentCall : (call || null)
    }
    // An audio call has the card's size. A video call or a meeting needs the room of its call control bar: a window
    // left at the card's size grows back to the window's first size (never shrinking what the user made larger).
    function resizeForCallMode() {
        if (!audioOnlyCall) {
            width = Math.max(width, minimumWidth, Math.min(Utils.getSizeWithScreenRatio(1512), Screen.desktopAvailableWidth))
            height = Math.max(height, minimumHeight, Math.min(Utils.getSizeWithScreenRatio(982), Screen.desktopAvailableHeight))
            return
        }
        width = Utils.getSizeWithScreenRatio(rightPanel.visible ? 930 : 520)
        height = Utils.getSizeWithScreenRatio(780)
    }
    function crmModel() {
        return typeof AppCpp !== "undefined" && AppCpp && AppCpp.crm ? AppCpp.crm : null
    }
    // Whether the CRM's match answers the look-up of this call's own address: a match belongs to the address it
    // was looked up for, and another call's match is not this call's.
    function crmMatchIsFor(crm, aCall) {
        var core = coreOf(aCall)
        return !!crm && !!crm.matchFound && !!core && !!core.remoteAddress && crm.matchedAddress === core.remoteAddress
    }
    // Looks the remote party up in the CRM once per call, after it has started (unless its match is there
    // already). The matched record opens only when the user asks for it. The window never clears the match: the
    // call panel of the main window logs the ended call with it, and clears it then.
    function refreshZohoMatch() {
        var crm = crmModel()
        if (call && !startingCall && !zohoLookupStartedForCall) {
            zohoLookupStartedForCall = true
            if (crm && typeof crm.lookupNumber === "function" && !crmMatchIsFor(crm, call))
                crm.lookupNumber(callCore && callCore.remoteAddress ? callCore.remoteAddress : "", false)
        }
    }
    function displayedRemoteNumber() {
        if (!call)
            return ""
        var text = callCore && callCore.remoteAddress ? String(callCore.remoteAddress) : ""
        if (text.toLowerCase().startsWith("sip:"))
            text = text.substring(4)
        var at = text.indexOf("@")
        if (at >= 0)
            text = text.substring(0, at)
        if (text.startsWith("\""))
            text = text.substring(1)
        if (text.endsWith("\""))
            text = text.substring(0, text.length - 1)
        return text
    }
    function changeLayout(layoutIndex) {
        if (layoutIndex === 0) {
            console.debug("Set Grid layout")
            requestOnCall(call, "lSetConferenceVideoLayout", [TalvioEnums.ConferenceLayout.Grid])
        } else if (layoutIndex === 1) {
            console.debug("Set AS layout")
            requestOnCall(call, "lSetConferenceVideoLayout", [TalvioEnums.ConferenceLayout.ActiveSpeaker])
        } else {
            console.debug("Set audio-only layout", layoutIndex)
            requestOnCall(call, "lSetConferenceVideoLayout", [TalvioEnums.ConferenceLayout.AudioOnly])
        }
    }
    function endCall(callToFinish) {
        if (callToFinish)
            requestOnCall(callToFinish, "lTerminate", [])
        else if (!callsModel.haveCall)
            UtilsCpp.closeCallsWindow()
    }
    function showMainWindow() {
        var main = UtilsCpp.getMainWindow()
        if (main)
            UtilsCpp.smartShowWindow(main)
    }
    function callEnded(endedCall) {
        if (endedCall && coreOf(endedCall) && coreOf(endedCall).state === TalvioEnums.CallState.Error)
            middleItemStackView.replace(inCallItem)
        if (!callsModel.haveCall) {
            if (endedCall && coreOf(endedCall) && coreOf(endedCall).isConference)
                UtilsCpp.closeCallsWindow()
            else
                autoCloseWindow.restart()
        } else {
            if (middleItemStackView.currentItem && middleItemStackView.currentItem.objectName === "waitingRoom")
                middleItemStackView.replace(inCallItem)
            followCurrentCall()
        }
    }
    function hideEndedCall(endedCore) {
        if (call && callCore === endedCore && isTerminalCallState(callState)) {
            mainWindow.hide()
            showMainWindow()
        }
    }
    function fetchCallChat() {
        if (chat || !call)
            return
        if (conference && conference.core && conference.core.isChatEnabled === false)
            return
        chatObj = UtilsCpp.getCurrentCallChat(call)
    }

    // Meetings: the waiting room first, then the call to the meeting's address.
    function setupConference(conferenceInfo) {
        middleItemStackView.replace(waitingRoom)
        setUpConferenceRequested(conferenceInfo)
    }
    function joinConference(uri, options) {
        if (!uri || uri.length === 0)
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("conference_error_empty_uri"), false, mainWindow)
        else
            UtilsCpp.createCall(uri, options)
    }
    function cancelJoinConference() {
        if (!callsModel.haveCall)
            UtilsCpp.closeCallsWindow()
        else
            followCurrentCall()
        middleItemStackView.replace(inCallItem)
    }
    function cancelAfterJoin() {
        endCall(call)
    }

    // Side panel operations.
    function showPanel(component, properties) {
        rightPanel.visible = true
        rightPanel.replace(component, properties)
    }
    function hideSidePanel() {
        rightPanel.visible = false
    }
    function toggleDialer() {
        if (rightPanel.visible && rightPanel.contentLoader.item && rightPanel.contentLoader.item.objectName === "dialerPanel")
            rightPanel.visible = false
        else
            showPanel(dialerPanel)
    }
    function panelContentChanged() {
        var item = rightPanel.contentLoader.item
        var name = item ? item.objectName : ""
        if (item) {
            var titles = {
                "callTransferPanel": qsTr("call_transfer_current_call_title").arg(callCore && callCore.remoteName ? callCore.remoteName : ""),
                "dialerPanel": qsTr("call_action_show_dialer"),
                "changeLayoutPanel": qsTr("call_action_change_layout"),
                "encryptionPanel": qsTr("call_encryption_title"),
                "statsPanel": qsTr("call_stats_title"),
                "callListPanel": qsTr("call_action_go_to_calls_list"),
                "chatPanel": "",
                "settingsPanel": qsTr("call_action_go_to_settings"),
                "screencastPanel": qsTr("conference_action_screen_sharing"),
                "addCallPanel": qsTr("Add Call")
            }
            if (titles[name] !== undefined)
                rightPanel.headerTitleText = titles[name]
            if (name !== "participantListPanel")
                rightPanel.headerStack.currentIndex = 0
        }
        var buttons = {
            "callTransferPanel": transferCallButton,
            "addCallPanel": newCallButton,
            "callListPanel": callListButton,
            "screencastPanel": screencastPanelButton,
            "chatPanel": chatPanelButton,
            "participantListPanel": participantListButton
        }
        for (var panel in buttons) {
            if (panel !== name)
                buttons[panel].checked = false
        }
        var first = item ? item.nextItemInFocusChain(true) : null
        if (!first || !Utils.isDescendant(first, item))
            first = null
        rightPanel.firstContentFocusableItem = first ? first : mainWindow.firstButtonInBottomTab
        // Tab on the content's last item leaves the panel for the call control bar.
        var last = lastFocusableItemFrom(first, item)
        rightPanel.lastContentFocusableItem = last
        if (last)
            last.KeyNavigation.tab = mainWindow.firstButtonInBottomTab
        rightPanel.leftPadding = name === "chatPanel" ? 0 : Utils.getSizeWithScreenRatio(17)
        rightPanel.rightPadding = name === "chatPanel" ? 0 : Utils.getSizeWithScreenRatio(5)
    }

    // The last item of the content that Tab reaches, stepping from its first one along the window's Tab order.
    function lastFocusableItemFrom(first, content) {
        if (!first)
            return null
        var last = first
        for (var guard = 0; guard < 1000; ++guard) {
            var next = last.nextItemInFocusChain(true)
            if (!next || next === last || next === first || !Utils.isDescendant(next, content) || !next.visible)
                break
            last = next
        }
        return last
    }

    // --- Reactions ------------------------------------------------------------------------------------------

    // Another call in the window starts with a clean slate: its own chat, its
    // own security state and its own CRM lookup.
    onCallChanged: {
        if (call && !isTerminalCallState(callState)) {
            autoCloseWindow.stop()
            callTerminatedByUser = false
        }
        chatObj = null
        // The transfer under way was the other call's: its wait ends here.
        if (transferLoading !== null)
            closeLoadingPopup(transferLoading)
        transferLoading = null
        attendedTransferCore = null
        zrtpValidation.close()
        zrtpValidationToast.hide()
        zohoLookupStartedForCall = false
        refreshZohoMatch()
        // A call that connected before the window took it (the meeting joined from the waiting room, when the
        // program is busy) is shown as at its connection. Its state is read from the call itself: the window's
        // properties that follow the call are not updated yet.
        if (call && call.core && isConnectedCallState(call.core.state))
            showInCallSurface()
        if (callState === TalvioEnums.CallState.StreamsRunning)
            fetchCallChat()
        bottomButtonsLayout.refreshLayout()
    }
    // The call's surface in the middle area, in place of the waiting room, with the call control bar.
    function showInCallSurface() {
        if (!middleItemStackView.currentItem || middleItemStackView.currentItem.objectName !== "inCallItem") {
            middleItemStackView.replace(inCallItem)
            bottomButtonsLayout._forcedVisible = true
        }
    }
    onCallStateChanged: {
        if (callState === TalvioEnums.CallState.Connected || callState === TalvioEnums.CallState.StreamsRunning)
            Qt.callLater(refreshZohoMatch)
        if (callState === TalvioEnums.CallState.Connected) {
            showInCallSurface()
            if (callCore && callCore.encryption === TalvioEnums.MediaEncryption.Zrtp && !isConference
                    && (!callCore.tokenVerified || callCore.isMismatch))
                zrtpValidation.open()
        } else if (callState === TalvioEnums.CallState.StreamsRunning) {
            fetchCallChat()
        } else if (isTerminalCallState(callState)) {
            zrtpValidation.close()
            callEnded(call)
            var shown = callCore
            Qt.callLater(hideEndedCall, shown)
        }
        bottomButtonsLayout.refreshLayout()
    }
    onTransferStateChanged: showTransferState(transferState)
    Connections {
        target: mainWindow.attendedTransferCore
        ignoreUnknownSignals: true
        function onTransferStateChanged() {
            var state = mainWindow.attendedTransferCore.transferState
            mainWindow.showTransferState(state)
            if (state === TalvioEnums.CallState.Error || state === TalvioEnums.CallState.End
                    || state === TalvioEnums.CallState.Released || state === TalvioEnums.CallState.Connected)
                mainWindow.attendedTransferCore = null
        }
    }
    // The wait while a transfer starts, and its outcome.
    function showTransferState(state) {
        if (state === null || state === undefined)
            return
        console.debug("Transfer state:", state)
        if (state === TalvioEnums.CallState.OutgoingInit) {
            if (transferLoading === null)
                transferLoading = showLoadingPopup(qsTr("call_transfer_in_progress_toast"))
        } else if (state === TalvioEnums.CallState.Error || state === TalvioEnums.CallState.End
                   || state === TalvioEnums.CallState.Released || state === TalvioEnums.CallState.Connected) {
            if (transferLoading !== null)
                closeLoadingPopup(transferLoading)
            transferLoading = null
            if (state === TalvioEnums.CallState.Error) {
                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("call_transfer_failed_toast"), false, mainWindow)
            } else if (state === TalvioEnums.CallState.Connected) {
                var main = UtilsCpp.getMainWindow()
                if (main) {
                    UtilsCpp.smartShowWindow(main)
                    if (typeof main.transferCallSucceed === "function")
                        main.transferCallSucceed()
                }
            }
        }
    }
    onAudioOnlyCallChanged: Qt.callLater(resizeForCallMode)
    // Activated while its call control bar shows, the window puts the keyboard on End call.
    onActiveChanged: if (active) Qt.callLater(focusEndCall)
    function focusEndCall() {
        if (active && bottomButtonsLayout.visible && endCallButton.visible && endCallButton.enabled)
            endCallButton.forceActiveFocus()
    }
    onClosing: close => {
        DesktopToolsCpp.screenSaverStatus = true
        if (callsModel.haveCall && !isTerminalCallState(callState)) {
            close.accepted = false
            Qt.callLater(function () {
                mainWindow.hide()
                mainWindow.showMainWindow()
            })
        } else if (middleItemStackView.currentItem && middleItemStackView.currentItem.objectName === "waitingRoom") {
            middleItemStackView.replace(inCallItem)
        }
    }
    // A window shown without a call shows the list's current one.
    onVisibleChanged: {
        if (!visible)
            return
        shownOnce = true
        if (!call) {
            followCurrentCall()
            Qt.callLater(refreshZohoMatch)
        }
    }

    Connections {
        target: mainWindow.callCore
        ignoreUnknownSignals: true
        function onSecurityUpdated() {
            var core = mainWindow.callCore
            if (core.encryption === TalvioEnums.MediaEncryption.Zrtp) {
                if (core.tokenVerified) {
                    zrtpValidation.close()
                    zrtpValidationToast.open()
                } else {
                    zrtpValidation.open()
                }
            } else {
                zrtpValidation.close()
            }
        }
        // A code that matched ends the check; one that did not turns it into the alert (the call is marked).
        function onTokenVerified() {
            if (zrtpValidation.isTokenVerified)
                zrtpValidation.close()
        }
        // Recording asked for that did not start: the user is told why.
        function onRecordingRefused(reason) {
            mainWindow.showInformationPopup(qsTr("information_popup_error_title"), reason, false)
        }
    }
    Connections {
        target: mainWindow.callsModel
        ignoreUnknownSignals: true
        function onCurrentCallChanged() {
            if (mainWindow.shownOnce)
                mainWindow.followCurrentCall()
        }
        function onHaveCallChanged() {
            if (!mainWindow.callsModel.haveCall)
                mainWindow.callEnded(null)
        }
    }
    Timer {
        id: autoCloseWindow
        objectName: "autoCloseWindow"
        interval: mainWindow.callTerminatedByUser ? 1500 : 2500
        repeat: false
        onTriggered: UtilsCpp.closeCallsWindow()
    }

    // --- Components of this window --------------------------------------------------------------------------

    // The round captioned button of the call control bar. Its picture and
    // caption are drawn here; the button's own content stays empty.
    component CallActionButton: CheckableButton {
        id: actionButton
        property string actionText
        readonly property string shownIcon: checkedIconUrl.length > 0 && checked ? checkedIconUrl : iconUrl
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(82)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(80)
        icon.source: ""
        contentImageColor: enabled ? mainWindow.callForeground : mainWindow.callDisabledForeground
        disabledFilterColor: "transparent"
        background: Item {
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                width: Utils.getSizeWithScreenRatio(55)
                height: width
                radius: width / 2
                color: actionButton.backgroundColor
            }
        }
        EffectImage {
            anchors.horizontalCenter: parent.horizontalCenter
            y: Utils.getSizeWithScreenRatio(11)
            width: Utils.getSizeWithScreenRatio(32)
            height: Utils.getSizeWithScreenRatio(32)
            imageSource: actionButton.shownIcon
            colorizationColor: actionButton.contentImageColor
            opacity: actionButton.enabled ? 1 : 0.45
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: Utils.getSizeWithScreenRatio(60)
            text: actionButton.actionText
            wrapMode: Text.NoWrap
            color: actionButton.enabled ? mainWindow.callForeground : mainWindow.callDisabledForeground
            font.pixelSize: Utils.getSizeWithScreenRatio(12)
            font.weight: Typography.p2.weight
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // The tile of the audio call card's action grid.
    component EnterpriseGridButton: CheckableButton {
        id: tile
        property string actionText
        property string tileIcon
        Layout.fillWidth: true
        Layout.minimumWidth: Utils.getSizeWithScreenRatio(60)
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(126)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(72)
        icon.source: ""
        contentImageColor: enabled ? mainWindow.callForeground : mainWindow.callDisabledForeground
        disabledFilterColor: "transparent"
        background: Rectangle {
            radius: Utils.getSizeWithScreenRatio(9)
            color: tile.pressed || tile.checked ? "#315f7d" : tile.hovered ? "#45494e" : "#3b3e42"
            border.width: 1
            border.color: tile.checked ? "#4ca3d9" : "#555a61"
        }
        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - Utils.getSizeWithScreenRatio(8)
            spacing: Utils.getSizeWithScreenRatio(5)
            EffectImage {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(25)
                Layout.preferredHeight: Layout.preferredWidth
                imageSource: tile.tileIcon
                colorizationColor: tile.contentImageColor
            }
            Text {
                Layout.fillWidth: true
                text: tile.actionText
                color: tile.enabled ? mainWindow.callForeground : mainWindow.callDisabledForeground
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
    }

    // The accept and end-call pills, with their caption under them.
    component PhoneButton: BigButton {
        id: phoneButton
        property string caption
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(75)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(55)
        radius: Utils.getSizeWithScreenRatio(71)
        icon.width: Utils.getSizeWithScreenRatio(32)
        icon.height: Utils.getSizeWithScreenRatio(32)
        ToolTip.text: Accessible.name
        Text {
            anchors.top: parent.bottom
            anchors.topMargin: Utils.getSizeWithScreenRatio(5)
            anchors.horizontalCenter: parent.horizontalCenter
            text: phoneButton.caption
            wrapMode: Text.NoWrap
            color: mainWindow.callForeground
            font.pixelSize: Utils.getSizeWithScreenRatio(12)
        }
    }

    readonly property bool addCallAvailable: !(callsModel.callSession && callsModel.callSession.active) && callsModel.count === 1
                                             && !!call && !isConference
                                             && (callState === TalvioEnums.CallState.StreamsRunning
                                                 || callState === TalvioEnums.CallState.Paused)

    // The in-call surface: the audio call card, or the call layout with the
    // party's identity over it.
    Component {
        id: inCallItem
        Loader {
            objectName: "inCallItem"
            sourceComponent: Item {
                id: surface
                readonly property var crm: mainWindow.crmModel()
                readonly property bool matchFound: mainWindow.crmMatchIsFor(crm, mainWindow.call)
                readonly property string partyName: matchFound ? (crm.matchedName || "")
                                                               : mainWindow.callCore && mainWindow.callCore.remoteName
                                                                 ? mainWindow.callCore.remoteName : ""
                readonly property string partyNumber: matchFound && crm.matchedPhone ? crm.matchedPhone
                                                                                     : mainWindow.displayedRemoteNumber()
                readonly property string providerName: crm && crm.providerDisplayName ? crm.providerDisplayName : ""

                component OpenRecordButton: MediumButton {
                    text: qsTr("Open record")
                    style: ButtonStyle.main
                    textColor: "#FFFFFF"
                    hoveredTextColor: "#FFFFFF"
                    pressedTextColor: "#FFFFFF"
                    onClicked: if (surface.crm && typeof surface.crm.openMatchedRecord === "function") surface.crm.openMatchedRecord()
                }

                // The video face is built once the call has video and then kept.
                Loader {
                    id: callLayoutLoader
                    anchors.fill: parent
                    anchors.leftMargin: Utils.getSizeWithScreenRatio(20)
                    anchors.topMargin: Utils.getSizeWithScreenRatio(10)
                    anchors.rightMargin: rightPanel.visible ? 0 : Utils.getSizeWithScreenRatio(10)
                    visible: !mainWindow.audioOnlyCall
                    active: false
                    onVisibleChanged: if (visible) active = true
                    Component.onCompleted: if (visible) active = true
                    sourceComponent: CallLayout {
                        objectName: "callLayout"
                        call: mainWindow.call || null
                        callTerminatedByUser: mainWindow.callTerminatedByUser
                    }
                }

                Rectangle {
                    id: enterpriseAudioCard
                    objectName: "enterpriseAudioCard"
                    anchors.centerIn: parent
                    visible: mainWindow.audioOnlyCall
                    width: Math.min(surface.width - Utils.getSizeWithScreenRatio(96), Utils.getSizeWithScreenRatio(540))
                    height: Math.min(surface.height - Utils.getSizeWithScreenRatio(28), Utils.getSizeWithScreenRatio(670))
                    radius: Utils.getSizeWithScreenRatio(18)
                    color: "#343639"
                    border.width: 1
                    border.color: "#50545a"

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Utils.getSizeWithScreenRatio(44)
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(44)
                        anchors.topMargin: Utils.getSizeWithScreenRatio(28)
                        anchors.bottomMargin: Utils.getSizeWithScreenRatio(30)
                        spacing: Utils.getSizeWithScreenRatio(10)

                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                            Layout.preferredWidth: statusLabel.implicitWidth + Utils.getSizeWithScreenRatio(24)
                            radius: height / 2
                            color: "#273f36"
                            border.width: 1
                            border.color: "#3b765d"
                            Text {
                                id: statusLabel
                                objectName: "statusLabel"
                                anchors.centerIn: parent
                                text: mainWindow.callCore && mainWindow.callCore.dir === TalvioEnums.CallDir.Incoming
                                      ? qsTr("INCOMING CALL") : qsTr("OUTGOING CALL")
                                color: "#77d9ac"
                                font.pixelSize: Utils.getSizeWithScreenRatio(11)
                                font.weight: Font.DemiBold
                                font.letterSpacing: 1.1
                            }
                        }
                        Avatar {
                            objectName: "cardAvatar"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(92)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(92)
                            call: mainWindow.call || null
                            displayNameVal: surface.partyName
                            // A failed code check, or a party whose keys no longer match the ones verified, is marked.
                            securityBreach: securityLevel === TalvioEnums.SecurityLevel.Unsafe
                                            || !!(mainWindow.callCore && mainWindow.callCore.tokenCheckFailed)
                                            || !!(mainWindow.callCore && mainWindow.callCore.isMismatch && !mainWindow.callCore.tokenVerified)
                            // Built with the card, so that a window closed at once leaves nothing half built.
                            asynchronous: false
                        }
                        Text {
                            objectName: "partyName"
                            Layout.fillWidth: true
                            text: surface.partyName
                            color: mainWindow.callForeground
                            font.pixelSize: Utils.getSizeWithScreenRatio(26)
                            font.weight: Font.DemiBold
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "partyNumber"
                            Layout.fillWidth: true
                            text: surface.partyNumber
                            color: mainWindow.callSecondaryForeground
                            font.pixelSize: Utils.getSizeWithScreenRatio(17)
                            font.weight: Font.Medium
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideNone
                        }
                        // The security check of this call failed: it stays marked for as long as it lasts.
                        Text {
                            objectName: "cardSecurityAlert"
                            Layout.fillWidth: true
                            visible: !!(mainWindow.callCore && mainWindow.callCore.tokenCheckFailed)
                            text: qsTr("call_zrtp_check_failed_mark")
                            color: DefaultStyle.danger_500_main
                            font.pixelSize: Utils.getSizeWithScreenRatio(13)
                            font.weight: Font.DemiBold
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            objectName: "elapsedTime"
                            Layout.fillWidth: true
                            text: mainWindow.callCore ? UtilsCpp.formatElapsedTime(mainWindow.callCore.duration || 0) : ""
                            color: "#8f969e"
                            font.pixelSize: Utils.getSizeWithScreenRatio(14)
                            horizontalAlignment: Text.AlignHCenter
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            Layout.topMargin: Utils.getSizeWithScreenRatio(6)
                            Layout.bottomMargin: Utils.getSizeWithScreenRatio(6)
                            color: "#4a4d51"
                        }
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            visible: surface.matchFound
                            spacing: Utils.getSizeWithScreenRatio(12)
                            Text {
                                objectName: "crmCaption"
                                text: "%1 \u00B7 %2".arg(surface.providerName.toUpperCase())
                                                     .arg((surface.crm && surface.crm.matchedModule ? surface.crm.matchedModule : "").toUpperCase())
                                color: "#aeb4bb"
                                font.pixelSize: Utils.getSizeWithScreenRatio(11)
                                font.weight: Font.DemiBold
                                font.letterSpacing: 0.8
                            }
                            OpenRecordButton {}
                        }
                        GridLayout {
                            objectName: "actionGrid"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.fillWidth: true
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(3 * 126 + 2 * 10)
                            Layout.topMargin: Utils.getSizeWithScreenRatio(8)
                            columns: 3
                            columnSpacing: Utils.getSizeWithScreenRatio(10)
                            rowSpacing: Utils.getSizeWithScreenRatio(10)
                            EnterpriseGridButton {
                                objectName: "holdTile"
                                checked: !!(mainWindow.callCore && mainWindow.callCore.paused)
                                actionText: checked ? qsTr("Resume") : qsTr("Hold")
                                tileIcon: checked ? AppIcons.play : AppIcons.phonePause
                                onClicked: {
                                    var target = mainWindow.activeCallForControl()
                                    if (target && target.core)
                                        mainWindow.requestOnCall(target, "lSetPaused", [!target.core.paused])
                                }
                            }
                            EnterpriseGridButton {
                                objectName: "muteTile"
                                checked: !!(mainWindow.callCore && mainWindow.callCore.microphoneMuted)
                                actionText: checked ? qsTr("Unmute") : qsTr("Mute")
                                tileIcon: checked ? AppIcons.microphoneSlash : AppIcons.microphone
                                onClicked: if (mainWindow.call) mainWindow.requestOnCall(mainWindow.call, "lSetMicrophoneMuted",
                                                                                         [!mainWindow.callCore.microphoneMuted])
                            }
                            EnterpriseGridButton {
                                objectName: "keypadTile"
                                actionText: qsTr("Keypad")
                                tileIcon: AppIcons.dialer
                                onClicked: mainWindow.toggleDialer()
                            }
                            EnterpriseGridButton {
                                objectName: "transferTile"
                                actionText: qsTr("Transfer")
                                tileIcon: AppIcons.transferCall
                                onClicked: mainWindow.showPanel(callTransferPanel)
                            }
                            EnterpriseGridButton {
                                objectName: "addCallTile"
                                actionText: qsTr("Add Call")
                                tileIcon: AppIcons.newCall
                                enabled: mainWindow.addCallAvailable
                                onClicked: mainWindow.showPanel(addCallPanel)
                            }
                            EnterpriseGridButton {
                                objectName: "callsTile"
                                actionText: qsTr("Calls")
                                tileIcon: AppIcons.callList
                                onClicked: mainWindow.showPanel(callListPanel)
                            }
                            EnterpriseGridButton {
                                objectName: "chatTile"
                                actionText: qsTr("Chat")
                                tileIcon: AppIcons.chatTeardropText
                                enabled: !SettingsCpp.disableChatFeature
                                onClicked: mainWindow.showPanel(chatPanel)
                            }
                            EnterpriseGridButton {
                                objectName: "videoTile"
                                actionText: mainWindow.cameraEnabled ? qsTr("Video on") : qsTr("Video")
                                tileIcon: mainWindow.cameraEnabled ? AppIcons.videoCamera : AppIcons.videoCameraSlash
                                onClicked: if (mainWindow.call) mainWindow.requestOnCall(mainWindow.call, "lSetCameraEnabled",
                                                                                         [!mainWindow.callCore.cameraEnabled])
                            }
                            EnterpriseGridButton {
                                objectName: "moreTile"
                                actionText: qsTr("More")
                                tileIcon: AppIcons.verticalDots
                                onClicked: moreOptionsButton.open()
                            }
                        }
                        // An incoming call is answered or declined right here.
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: Utils.getSizeWithScreenRatio(6)
                            spacing: Utils.getSizeWithScreenRatio(24)
                            BigButton {
                                objectName: "cardDeclineButton"
                                visible: mainWindow.incomingPending
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(64)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(52)
                                radius: width / 2
                                icon.width: Utils.getSizeWithScreenRatio(28)
                                icon.height: Utils.getSizeWithScreenRatio(28)
                                style: ButtonStyle.phoneRedLightBorder
                                ToolTip.text: qsTr("Decline")
                                Accessible.name: qsTr("Decline")
                                onClicked: {
                                    mainWindow.callTerminatedByUser = true
                                    mainWindow.endCall(mainWindow.call)
                                }
                            }
                            BigButton {
                                objectName: "cardAnswerButton"
                                visible: mainWindow.incomingPending
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(64)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(52)
                                radius: width / 2
                                icon.width: Utils.getSizeWithScreenRatio(28)
                                icon.height: Utils.getSizeWithScreenRatio(28)
                                style: ButtonStyle.phoneGreenLightBorder
                                ToolTip.text: qsTr("Answer")
                                Accessible.name: qsTr("Answer")
                                onClicked: mainWindow.requestOnCall(mainWindow.call, "lAccept", [false])
                            }
                            BigButton {
                                objectName: "cardEndCallButton"
                                visible: !mainWindow.incomingPending
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(64)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(52)
                                radius: width / 2
                                icon.width: Utils.getSizeWithScreenRatio(28)
                                icon.height: Utils.getSizeWithScreenRatio(28)
                                style: ButtonStyle.phoneRedLightBorder
                                ToolTip.text: qsTr("End call")
                                Accessible.name: qsTr("End call")
                                onClicked: {
                                    mainWindow.callTerminatedByUser = true
                                    mainWindow.endCall(mainWindow.call)
                                }
                            }
                        }
                        Item {
                            Layout.fillHeight: true
                        }
                    }
                }

                // The party of a two-party call, over its picture. A conference has no one party: its tiles name
                // each participant.
                ColumnLayout {
                    id: identityOverlay
                    objectName: "identityOverlay"
                    // Top of the name caption that the call layout draws at the bottom of its picture.
                    readonly property real layoutCaptionTop: callLayoutLoader.y + callLayoutLoader.height
                                                             - Utils.getSizeWithScreenRatio(10 + 14 * 1.5)
                    // The name and number lines show over the picture, unless the call layout names the party in
                    // large itself (under its avatar, before any picture) or, in a short window, the lines would
                    // reach the caption at the picture's bottom. They keep their room so that nothing below them
                    // moves.
                    readonly property bool linesShown: !(callLayoutLoader.item && callLayoutLoader.item.partyNamedOnGround)
                                                       && y + overlayNumber.y + overlayNumber.height <= layoutCaptionTop
                    z: 20
                    visible: !mainWindow.audioOnlyCall && !mainWindow.isConference
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: Utils.getSizeWithScreenRatio(105)
                    width: Math.min(surface.width - Utils.getSizeWithScreenRatio(80), Utils.getSizeWithScreenRatio(720))
                    spacing: Utils.getSizeWithScreenRatio(8)
                    Text {
                        id: overlayName
                        objectName: "overlayName"
                        Layout.fillWidth: true
                        opacity: identityOverlay.linesShown ? 1 : 0
                        text: surface.partyName
                        color: mainWindow.callForeground
                        font.pixelSize: Utils.getSizeWithScreenRatio(24)
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    Text {
                        id: overlayNumber
                        objectName: "overlayNumber"
                        Layout.fillWidth: true
                        opacity: overlayName.opacity
                        text: surface.partyNumber
                        color: mainWindow.callSecondaryForeground
                        font.pixelSize: Utils.getSizeWithScreenRatio(17)
                        font.weight: Font.Medium
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.NoWrap
                        elide: Text.ElideMiddle
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: Utils.getSizeWithScreenRatio(8)
                        visible: surface.matchFound
                        spacing: Utils.getSizeWithScreenRatio(8)
                        Text {
                            text: surface.providerName
                            color: mainWindow.callSecondaryForeground
                            font.pixelSize: Typography.p1b.pixelSize
                            font.weight: Typography.p1b.weight
                        }
                        OpenRecordButton {}
                    }
                }
            }
        }
    }

    Component {
        id: waitingRoom
        WaitingRoom {
            id: room
            objectName: "waitingRoom"
            // The audio and video settings beside the room while its settings toggle is on.
            onSettingsButtonCheckedChanged: {
                if (settingsButtonChecked)
                    mainWindow.showPanel(settingsPanel, { "forceUpdatingDeviceWithoutSaving": true })
                else if (rightPanel.visible && rightPanel.contentLoader.item
                         && rightPanel.contentLoader.item.objectName === "settingsPanel")
                    rightPanel.visible = false
            }
            Connections {
                target: rightPanel
                function onVisibleChanged() {
                    if (!rightPanel.visible)
                        room.settingsButtonChecked = false
                }
            }
            onJoinConfRequested: uri => mainWindow.joinConference(uri, {
                "microEnabled": microEnabled,
                "localVideoEnabled": localVideoEnabled
            })
            onCancelJoiningRequested: mainWindow.cancelJoinConference()
            onCancelAfterJoinRequested: mainWindow.cancelAfterJoin()
            Connections {
                target: mainWindow
                function onSetUpConferenceRequested(conferenceInfo) {
                    room.conferenceInfo = conferenceInfo
                }
            }
        }
    }

    // --- Side panels ----------------------------------------------------------------------------------------

    Component {
        id: callTransferPanel
        Control.Control {
            id: transferPanel
            objectName: "callTransferPanel"
            width: rightPanel.contentLoader.width
            Keys.onEscapePressed: rightPanel.visible = false
            Connections {
                target: mainWindow
                function onConferenceChanged() {
                    if (mainWindow.conference && transferPanel.visible)
                        rightPanel.visible = false
                }
            }
            // Blind transfer of the call shown, after confirmation.
            function transferTo(destination) {
                var target = mainWindow.activeCallForControl()
                var text = destination.trim()
                if (!target || !target.core || text.length === 0)
                    return
                mainWindow.showConfirmationLambdaPopup(qsTr("call_transfer_confirm_dialog_tittle"),
                                                       qsTr("call_transfer_confirm_dialog_message").arg(target.core.remoteName || "").arg(text),
                                                       "", function (confirmed) {
                                                           if (confirmed && target.core)
                                                               mainWindow.requestOnCall(target, "lTransferCall", [text])
                                                       })
            }
            // Blind transfer of the call shown to a contact, after confirmation; a contact with several addresses
            // first gets the address chooser.
            function transferToContact(contact) {
                var target = mainWindow.activeCallForControl()
                if (!target || !target.core || !contact || !contact.core)
                    return
                mainWindow.showConfirmationLambdaPopup(qsTr("call_transfer_confirm_dialog_tittle"),
                                                       qsTr("call_transfer_confirm_dialog_message").arg(target.core.remoteName || "")
                                                       .arg(contact.core.fullName || ""),
                                                       "", function (confirmed) {
                                                           if (confirmed && target.core)
                                                               mainWindow.transferCallToContact(target, contact, transferForm)
                                                       })
            }
            // Attended transfer to another current call, after confirmation.
            function transferToCall(dest) {
                var target = mainWindow.activeCallForControl()
                if (!target || !target.core || !dest)
                    return
                console.debug("transfer to", dest)
                mainWindow.showConfirmationLambdaPopup(qsTr("call_transfer_confirm_dialog_tittle"),
                                                       qsTr("call_transfer_confirm_dialog_message").arg(target.core.remoteName || "")
                                                       .arg(dest.remoteName || ""),
                                                       "", function (confirmed) {
                                                           if (!confirmed || !target.core)
                                                               return
                                                           mainWindow.attendedTransferCore = dest
                                                           mainWindow.requestOnCall(target, "lTransferCallToAnother", [dest.remoteAddress])
                                                       })
            }
            // The search bar's dial pad: its keys sound here and go into the search text; it places no call.
            NumericPadPopup {
                id: numPadPopup
                objectName: "transferNumPadPopup"
                parent: numericPadContainer
                width: numericPadContainer.width
                roundedBottom: true
                lastRowVisible: false
                visible: false
                Component.onCompleted: numericPadContainer.height = height
                onHeightChanged: numericPadContainer.height = height
            }
            contentItem: ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(12)
                NewCallForm {
                    id: transferForm
                    objectName: "transferForm"
                    Layout.fillWidth: true
                    // A third of the window: the contact list scrolls inside it, the keypad follows below.
                    Layout.preferredHeight: Math.max(Utils.getSizeWithScreenRatio(250), mainWindow.height / 3)
                    startGroupButtonVisible: false
                    displayCurrentCalls: true
                    searchBarColor: DefaultStyle.grey_0
                    searchBarBorderColor: DefaultStyle.grey_200
                    searchBarRightMaring: 0
                    numPadPopup: numPadPopup
                    onContactClicked: contact => transferPanel.transferToContact(contact)
                    onTransferCallToAnotherRequested: dest => {
                        if (dest && dest.core)
                            transferPanel.transferToCall(dest.core)
                    }
                }
                InCallKeypad {
                    objectName: "transferKeypad"
                    Layout.fillWidth: true
                    mode: "transfer"
                    uiScale: Utils.getSizeWithScreenRatio(100) / 100
                    staffDirectory: typeof AppCpp !== "undefined" && AppCpp ? AppCpp.blfPresence : null
                    callAvailable: {
                        var target = mainWindow.activeCallForControl()
                        var state = target && target.core ? target.core.state : undefined
                        return state === TalvioEnums.CallState.Connected || state === TalvioEnums.CallState.StreamsRunning
                                || state === TalvioEnums.CallState.Paused
                    }
                    onTransferRequested: destination => transferPanel.transferTo(destination)
                    onCloseRequested: rightPanel.visible = false
                }
            }
        }
    }

    Component {
        id: addCallPanel
        Control.Control {
            objectName: "addCallPanel"
            width: rightPanel.contentLoader.width
            contentItem: ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(12)
                InCallKeypad {
                    objectName: "addCallKeypad"
                    Layout.fillWidth: true
                    mode: "addcall"
                    uiScale: Utils.getSizeWithScreenRatio(100) / 100
                    staffDirectory: typeof AppCpp !== "undefined" && AppCpp ? AppCpp.blfPresence : null
                    visible: !(mainWindow.callsModel.callSession && mainWindow.callsModel.callSession.active)
                    callAvailable: mainWindow.addCallAvailable
                    onAddCallRequested: destination => mainWindow.callsModel.lAddCall(destination)
                    onCloseRequested: rightPanel.visible = false
                }
                Text {
                    Layout.fillWidth: true
                    visible: !!mainWindow.callsModel.callSession && mainWindow.callsModel.callSession.mode === "separate"
                    text: mainWindow.callsModel.callSession && mainWindow.callsModel.callSession.message
                          ? mainWindow.callsModel.callSession.message : ""
                    wrapMode: Text.WordWrap
                    color: mainWindow.callForeground
                }
                MediumButton {
                    Layout.fillWidth: true
                    visible: !!mainWindow.callsModel.callSession && !!mainWindow.callsModel.callSession.active
                             && mainWindow.callsModel.callSession.mode === "separate"
                    text: qsTr("End Second Call")
                    style: ButtonStyle.main
                    onClicked: mainWindow.callsModel.lCancelSecondCall()
                }
            }
        }
    }

    // The dial pad of the call: every key is a tone into the call. Enter here
    // sends nothing and never places another call.
    Component {
        id: dialerPanel
        Control.Control {
            id: dialer
            objectName: "dialerPanel"
            width: rightPanel.contentLoader.width
            height: rightPanel.contentItemHeight
            Keys.onEscapePressed: rightPanel.visible = false
            Connections {
                target: mainWindow
                function onKeyPressedOnDialer(event) {
                    if (event.key === Qt.Key_Backspace) {
                        numPad.wipe()
                        event.accepted = true
                    } else if (event.modifiers & Qt.KeypadModifier) {
                        numPad.handleKeyPadEvent(event)
                    }
                }
            }
            contentItem: FocusScope {
                ColumnLayout {
                    anchors.fill: parent
                    spacing: Utils.getSizeWithScreenRatio(41)
                    Item {
                        Layout.fillHeight: true
                    }
                    SearchBar {
                        id: searchBar
                        objectName: "dialerSearchBar"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                        magnifierVisible: false
                        color: DefaultStyle.grey_0
                        borderColor: DefaultStyle.grey_200
                        placeholderText: ""
                        numericPadButton.visible: false
                        enabled: false
                        delaySearch: false
                        numericPadPopup: numPad
                    }
                    NumericPad {
                        id: numPad
                        objectName: "dialerNumPad"
                        Layout.alignment: Qt.AlignHCenter | Qt.AlignBottom
                        Layout.bottomMargin: Utils.getSizeWithScreenRatio(18)
                        currentCall: mainWindow.activeCallForControl()
                        lastRowVisible: false
                    }
                }
            }
        }
    }

    Component {
        id: callListPanel
        ColumnLayout {
            id: callListItem
            objectName: "callListPanel"
            width: rightPanel.contentLoader.width
            spacing: 0
            // The merge action lives in the panel's header for as long as the panel.
            property Item mergeButton: null
            Component.onCompleted: {
                mergeButton = mergeButtonComponent.createObject(rightPanel)
                rightPanel.customHeaderButtons = [mergeButton]
            }
            Component.onDestruction: if (mergeButton) mergeButton.destroy()
            RoundedPane {
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(15)
                Layout.bottomMargin: Utils.getSizeWithScreenRatio(16)
                Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
                leftPadding: Utils.getSizeWithScreenRatio(16)
                rightPadding: Utils.getSizeWithScreenRatio(6)
                topPadding: Utils.getSizeWithScreenRatio(15)
                bottomPadding: Utils.getSizeWithScreenRatio(16)
                visible: currentCallList.contentHeight > 0
                contentItem: CallListView {
                    id: currentCallList
                    objectName: "currentCallList"
                    hostWindow: mainWindow
                    // Without the application's call list, the window's own call.
                    calls: mainWindow.callsModel.sourceModel ? null : (mainWindow.call ? [mainWindow.call] : [])
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
    Component {
        id: mergeButtonComponent
        PopupButton {
            id: mergeCallsButton
            objectName: "mergeCallsButton"
            visible: mainWindow.callsModel.count >= 2 && !mainWindow.callsModel.haveNonAdminMeeting
            popup.contentItem: IconLabelButton {
                icon.source: AppIcons.arrowsMerge
                icon.width: Utils.getSizeWithScreenRatio(32)
                icon.height: Utils.getSizeWithScreenRatio(32)
                text: qsTr("Merge all calls")
                textSize: Utils.getSizeWithScreenRatio(14)
                onClicked: {
                    mainWindow.callsModel.lMergeAll()
                    mergeCallsButton.close()
                }
            }
        }
    }

    Component {
        id: chatPanel
        Item {
            objectName: "chatPanel"
            width: rightPanel.contentLoader.width
            height: rightPanel.contentItemHeight
            ColumnLayout {
                anchors.fill: parent
                spacing: Utils.getSizeWithScreenRatio(10)
                Text {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: !mainWindow.chat
                    text: qsTr("The conversation of this call is not available yet.")
                    color: mainWindow.callSecondaryForeground
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                SelectedChatView {
                    id: callChatView
                    objectName: "callChatView"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: !!mainWindow.chat
                    call: mainWindow.call
                    chat: mainWindow.chat
                    // A forward opens its target conversation here; the next conversation of the call replaces it.
                    Connections {
                        target: mainWindow
                        function onChatChanged() {
                            callChatView.chat = mainWindow.chat
                        }
                    }
                    // The conversation on screen: its messages raise no notification while this window is active.
                    readonly property var shownChat: visible && mainWindow.visible ? chat : null
                    onShownChatChanged: AppCpp.reportShownChat(callChatView, shownChat, mainWindow)
                    Component.onDestruction: AppCpp.reportShownChat(callChatView, null, null)
                    // The view's header (the history search) goes into the side panel's header.
                    Component.onCompleted: {
                        rightPanel.customHeaderButtons = [callHeaderContent]
                        forceActiveFocus()
                        AppCpp.reportShownChat(callChatView, shownChat, mainWindow)
                    }
                    Keys.onEscapePressed: event => {
                        rightPanel.visible = false
                        event.accepted = true
                    }
                }
            }
        }
    }

    Component {
        id: changeLayoutPanel
        ChangeLayoutForm {
            id: layoutPanel
            objectName: "changeLayoutPanel"
            width: rightPanel.contentLoader.width
            call: mainWindow.call
            Keys.onEscapePressed: event => {
                rightPanel.visible = false
                event.accepted = true
            }
            onChangeLayoutRequested: index => mainWindow.changeLayout(index)
            Connections {
                target: mainWindow
                function onConferenceChanged() {
                    if (mainWindow.conference && layoutPanel.visible)
                        rightPanel.visible = false
                }
            }
        }
    }

    Component {
        id: statisticsPanel
        CallStatistics {
            width: rightPanel.contentLoader.width
            call: mainWindow.call
        }
    }

    Component {
        id: encryptionPanel
        EncryptionSettings {
            objectName: "encryptionPanel"
            width: rightPanel.contentLoader.width
            call: mainWindow.call
            onEncryptionValidationRequested: zrtpValidation.open()
        }
    }

    Component {
        id: settingsPanel
        MultimediaSettings {
            objectName: "settingsPanel"
            width: rightPanel.contentLoader.width
            call: mainWindow.call
            Keys.onEscapePressed: event => {
                rightPanel.visible = false
                event.accepted = true
            }
        }
    }

    Component {
        id: screencastPanel
        Control.Control {
            id: screencastPanelItem
            objectName: "screencastPanel"
            width: rightPanel.contentLoader.width
            Keys.onEscapePressed: event => {
                rightPanel.visible = false
                event.accepted = true
            }
            Connections {
                target: mainWindow
                function onConferenceChanged() {
                    if (mainWindow.conference && screencastPanelItem.visible)
                        rightPanel.visible = false
                }
            }
            // A share that starts once the panel is shown closes it; opened during a share, it stays to switch the
            // shared screen or window.
            property bool loaded: false
            Component.onCompleted: loaded = true
            contentItem: ScreencastSettings {
                objectName: "screencastSettings"
                call: mainWindow.call
                onIsLocalScreenSharingChanged: if (isLocalScreenSharing && screencastPanelItem.loaded) Qt.callLater(mainWindow.hideSidePanel)
            }
        }
    }

    Component {
        id: participantListPanel
        Control.Control {
            id: participantPanel
            objectName: "participantListPanel"
            width: rightPanel.contentLoader.width
            height: rightPanel.contentItemHeight
            Keys.onEscapePressed: event => {
                rightPanel.visible = false
                event.accepted = true
            }
            Connections {
                target: mainWindow
                function onConferenceChanged() {
                    if (!mainWindow.conference && participantPanel.visible)
                        rightPanel.visible = false
                }
            }
            // The side panel's back and "Add" buttons lead from the add form back to the list.
            Connections {
                target: rightPanel
                function onReturnRequested() {
                    if (participantsStack.currentItem === addParticipantLayout)
                        participantsStack.pop()
                }
                function onValidateRequested() {
                    if (participantsStack.currentItem !== addParticipantLayout)
                        return
                    participantList.model.addAddresses(participantsStack.selectedParticipants)
                    participantsStack.pop()
                }
            }
            Connections {
                target: participantList.model
                function onAddAddressesFailed(reason) {
                    mainWindow.showInformationPopup(qsTr("information_popup_error_title"), reason, false)
                }
            }
            property Item shareButton: null
            function showListHeader() {
                rightPanel.headerTitleText = qsTr("conference_participants_list_title").arg(participantList.count)
                if (shareButton)
                    shareButton.destroy()
                shareButton = shareButtonComponent.createObject(rightPanel)
                rightPanel.customHeaderButtons = [shareButton]
            }
            Component.onDestruction: if (shareButton) shareButton.destroy()
            contentItem: Control.StackView {
                id: participantsStack
                objectName: "participantsStack"
                property var selectedParticipants: []
                initialItem: participantListPage
                onCurrentItemChanged: {
                    rightPanel.headerStack.currentIndex = currentItem === addParticipantLayout ? 1 : 0
                    if (currentItem === addParticipantLayout) {
                        rightPanel.headerTitleText = qsTr("meeting_schedule_add_participants_title")
                        rightPanel.headerSubtitleText = qsTr("group_call_participant_selected", "",
                                                             addParticipantLayout.selectedParticipantsCount)
                        .arg(addParticipantLayout.selectedParticipantsCount)
                    } else {
                        rightPanel.headerSubtitleText = ""
                        if (currentItem === participantListPage)
                            participantPanel.showListHeader()
                    }
                }
                // The participants, then the devices taking part with their trust mark.
                Flickable {
                    id: participantListPage
                    objectName: "participantListPage"
                    clip: true
                    contentWidth: width
                    contentHeight: participantPageColumn.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ColumnLayout {
                        id: participantPageColumn
                        width: participantListPage.width
                        spacing: Utils.getSizeWithScreenRatio(15)
                        ParticipantListView {
                            id: participantList
                            objectName: "participantListView"
                            Layout.fillWidth: true
                            Layout.preferredHeight: contentHeight
                            call: mainWindow.call
                            rightMargin: 0
                            onVisibleChanged: if (visible) participantPanel.showListHeader()
                            onCountChanged: rightPanel.headerTitleText = participantsStack.currentItem === participantListPage
                                            ? qsTr("conference_participants_list_title").arg(count) : rightPanel.headerTitleText
                            onAddParticipantRequested: participantsStack.push(addParticipantLayout)
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: participantDevices.visible
                            text: qsTr("conference_participant_devices_title")
                            color: DefaultStyle.main2_600
                            font.pixelSize: Typography.p2l.pixelSize
                            font.weight: Typography.p2l.weight
                        }
                        ParticipantDeviceListView {
                            id: participantDevices
                            objectName: "participantDeviceListView"
                            Layout.fillWidth: true
                            call: mainWindow.call
                        }
                    }
                }
                AddParticipantsForm {
                    id: addParticipantLayout
                    objectName: "addParticipantLayout"
                    visible: false
                    searchBarColor: DefaultStyle.grey_0
                    searchBarBorderColor: DefaultStyle.grey_200
                    onSelectedParticipantsCountChanged: {
                        rightPanel.headerSubtitleText = qsTr("group_call_participant_selected", "", selectedParticipantsCount)
                        .arg(selectedParticipantsCount)
                        participantsStack.selectedParticipants = selectedParticipants.slice()
                    }
                }
            }
        }
    }

    // The participant panel's share button: copies the meeting's address, or the call's, and says so.
    Component {
        id: shareButtonComponent
        PopupButton {
            objectName: "participantsShareButton"
            popup.contentItem: IconLabelButton {
                objectName: "shareLinkEntry"
                icon.source: AppIcons.shareNetwork
                icon.width: Utils.getSizeWithScreenRatio(32)
                icon.height: Utils.getSizeWithScreenRatio(32)
                text: qsTr("conference_share_link_title")
                style: ButtonStyle.noBackground
                // The conference's address while the window has a conference (one without an address has nothing to
                // copy), else the call's; a copy that failed says so.
                onClicked: {
                    var conferenceCore = mainWindow.conference && mainWindow.conference.core ? mainWindow.conference.core : null
                    var link = conferenceCore ? conferenceCore.uri : mainWindow.callCore ? mainWindow.callCore.remoteAddress : ""
                    if (UtilsCpp.copyToClipboard(link))
                        mainWindow.showInformationPopup(qsTr("copied"), qsTr("information_popup_meeting_address_copied_to_clipboard"), true)
                    else
                        mainWindow.showInformationPopup(qsTr("information_popup_error_title"),
                                                        qsTr("information_popup_meeting_address_copy_failed"), false)
                }
            }
        }
    }

    // --- Dialogs -------------------------------------------------------------------------------------------

    ZrtpAuthenticationDialog {
        id: zrtpValidation
        objectName: "zrtpValidation"
        call: mainWindow.call || null
    }

    // "Device trusted": slides down from above the window's top edge and back up 4000 ms after the last
    // opening; an opening while it shows, or while it slides, brings it back and starts the 4000 ms again.
    Timer {
        id: autoCloseZrtpToast
        objectName: "autoCloseZrtpToast"
        interval: 4000
        repeat: false
        onTriggered: zrtpValidationToast.y = -2 * zrtpValidationToast.height
    }
    Control.Control {
        id: zrtpValidationToast
        objectName: "zrtpValidationToast"
        function open() {
            if (mainWindow.isConference)
                return
            y = headerItem.height / 2
            autoCloseZrtpToast.restart()
        }
        function hide() {
            autoCloseZrtpToast.stop()
            y = -2 * height
        }
        y: -2 * height
        z: 1
        visible: y + height > 0
        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: Utils.getSizeWithScreenRatio(8)
        bottomPadding: Utils.getSizeWithScreenRatio(8)
        leftPadding: Utils.getSizeWithScreenRatio(50)
        rightPadding: Utils.getSizeWithScreenRatio(50)
        clip: true
        Behavior on y {
            NumberAnimation {
                duration: 1000
            }
        }
        background: Rectangle {
            color: DefaultStyle.grey_0
            border.color: DefaultStyle.info_500_main
            border.width: Utils.getSizeWithScreenRatio(1)
            radius: Utils.getSizeWithScreenRatio(50)
        }
        contentItem: RowLayout {
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                Layout.fillWidth: true
                imageSource: AppIcons.trusted
                fillMode: Image.PreserveAspectFit
            }
            Text {
                objectName: "zrtpValidationToastText"
                Layout.fillWidth: true
                text: qsTr("call_can_be_trusted_toast")
                color: DefaultStyle.info_500_main
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
            }
        }
    }

    // --- Content frame --------------------------------------------------------------------------------------

    Rectangle {
        anchors.fill: parent
        color: "#2f3032"
        focus: true
        Keys.onPressed: event => {
            if (rightPanel.contentLoader.item && rightPanel.contentLoader.item.objectName === "dialerPanel")
                mainWindow.keyPressedOnDialer(event)
            if ((event.key === Qt.Key_Escape || event.key === Qt.Key_Return) && mainWindow.visibility === Window.FullScreen)
                mainWindow.showNormal()
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: Utils.getSizeWithScreenRatio(10)
            spacing: Utils.getSizeWithScreenRatio(10)

            Item {
                id: headerItem
                objectName: "headerItem"
                visible: false
                Layout.preferredHeight: 0
                Control.Button {
                    id: openStatisticPanelButton
                    objectName: "openStatisticPanelButton"
                    visible: false
                    // Never shown: a link of the Tab order between the call control bar and what
                    // the window shows above it.
                    KeyNavigation.tab: rightPanel.visible ? bottomButtonsLayout.afterHeaderItem : mainWindow.firstButtonInBottomTab
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Utils.getSizeWithScreenRatio(23)

                Control.StackView {
                    id: middleItemStackView
                    objectName: "middleItemStackView"
                    // Sized by the row alone: what it shows never resizes the window's layout.
                    implicitWidth: 0
                    implicitHeight: 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    initialItem: inCallItem
                }

                CallSettingsPanel {
                    id: rightPanel
                    objectName: "rightPanel"
                    property bool _replacing: false
                    implicitHeight: 0
                    Layout.fillHeight: true
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(393)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(10)
                    visible: false
                    headerValidateButtonText: qsTr("add")
                    // A Tab that no item of the panel takes goes to the call control bar's camera.
                    KeyNavigation.tab: videoCameraButton
                    // Where a panel's numeric pad opens: the bottom of the content area, as wide as it, over the
                    // content. The pad sets the height.
                    Item {
                        id: numericPadContainer
                        objectName: "numericPadContainer"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                    }
                    function replace(component, properties) {
                        customHeaderButtons = []
                        _replacing = true
                        contentLoader.sourceComponent = undefined
                        _replacing = false
                        contentLoader.sourceComponent = component
                        if (properties && contentLoader.item) {
                            for (var key in properties)
                                contentLoader.item[key] = properties[key]
                        }
                    }
                    onVisibleChanged: {
                        if (!visible)
                            contentLoader.sourceComponent = undefined
                        Qt.callLater(mainWindow.resizeForCallMode)
                    }
                    Connections {
                        target: rightPanel.contentLoader
                        function onItemChanged() {
                            if (!rightPanel._replacing)
                                mainWindow.panelContentChanged()
                        }
                    }
                }
            }

            // The call control bar, for video calls and meetings.
            RowLayout {
                id: bottomButtonsLayout
                objectName: "bottomButtonsLayout"
                property bool moreOptionsButtonVisibility: true
                property bool _forcedVisible: false
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(108)
                Layout.topMargin: Utils.getSizeWithScreenRatio(14)
                Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
                spacing: Utils.getSizeWithScreenRatio(24)
                visible: _forcedVisible || (!!middleItemStackView.currentItem && middleItemStackView.currentItem.objectName === "inCallItem"
                                            && !mainWindow.audioOnlyCall)
                enabled: !!mainWindow.call && !mainWindow.isTerminalCallState(mainWindow.callState)
                layoutDirection: Qt.RightToLeft

                // Tab targets that depend on where the focus chain runs, worked out again when the
                // call starts or stops being set up and when the side panel shows or hides.
                property Item afterHeaderItem: null
                property Item endCallBacktabTarget: null
                function updateTabTargets() {
                    var next = openStatisticPanelButton.nextItemInFocusChain(true)
                    afterHeaderItem = next && !Utils.isDescendant(next, headerItem) ? next : null
                    if (!mainWindow.startingCall)
                        endCallBacktabTarget = callListButton
                    else if (rightPanel.visible)
                        endCallBacktabTarget = Utils.getLastFocusableItemInItem(rightPanel) || null
                    else
                        endCallBacktabTarget = null
                }
                Connections {
                    target: mainWindow
                    function onStartingCallChanged() { Qt.callLater(bottomButtonsLayout.updateTabTargets) }
                }
                Connections {
                    target: rightPanel
                    function onVisibleChanged() { Qt.callLater(bottomButtonsLayout.updateTabTargets) }
                }
                Component.onCompleted: Qt.callLater(updateTabTargets)

                // The groups follow the bar as it is shown, at each change of the call.
                function refreshLayout() {
                    var state = mainWindow.callState
                    if (state === TalvioEnums.CallState.Connected || state === TalvioEnums.CallState.StreamsRunning
                            || state === TalvioEnums.CallState.Paused || state === TalvioEnums.CallState.PausedByRemote) {
                        connectedCallButtons.shown = true
                        moreOptionsButtonVisibility = true
                    } else if (mainWindow.startingCall) {
                        connectedCallButtons.shown = false
                        moreOptionsButtonVisibility = false
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignVCenter
                    spacing: Utils.getSizeWithScreenRatio(16)
                    layoutDirection: Qt.LeftToRight
                    PhoneButton {
                        id: acceptCallButton
                        objectName: "acceptCallButton"
                        visible: mainWindow.incomingPending
                        style: ButtonStyle.phoneGreenLightBorder
                        caption: qsTr("Answer")
                        Accessible.name: qsTr("call_action_accept_call")
                        KeyNavigation.tab: mainWindow.startingCall ? mainWindow.firstMediaButton() : openStatisticPanelButton
                        KeyNavigation.backtab: endCallButton
                        onClicked: mainWindow.requestOnCall(mainWindow.call, "lAccept", [false])
                    }
                    PhoneButton {
                        id: endCallButton
                        objectName: "endCallButton"
                        style: ButtonStyle.phoneRedLightBorder
                        caption: qsTr("End call")
                        Accessible.name: qsTr("call_action_end_call")
                        KeyNavigation.tab: !mainWindow.startingCall ? openStatisticPanelButton
                                           : acceptCallButton.visible ? acceptCallButton : mainWindow.firstMediaButton()
                        KeyNavigation.backtab: bottomButtonsLayout.endCallBacktabTarget
                        onClicked: {
                            mainWindow.callTerminatedByUser = true
                            mainWindow.endCall(mainWindow.call)
                        }
                    }
                }

                RowLayout {
                    id: connectedCallButtons
                    objectName: "connectedCallButtons"
                    property bool shown: false
                    visible: shown
                    Layout.alignment: Qt.AlignVCenter
                    spacing: Utils.getSizeWithScreenRatio(10)
                    layoutDirection: Qt.LeftToRight
                    CallActionButton {
                        id: pauseButton
                        objectName: "pauseButton"
                        readonly property var target: mainWindow.activeCallForControl()
                        readonly property var targetState: target && target.core ? target.core.state : undefined
                        enabled: !!mainWindow.conference || mainWindow.callState !== TalvioEnums.CallState.PausedByRemote
                        checked: targetState === TalvioEnums.CallState.Paused || targetState === TalvioEnums.CallState.Pausing
                                 || (!mainWindow.conference && targetState === TalvioEnums.CallState.PausedByRemote)
                        color: enabled ? DefaultStyle.grey_500 : DefaultStyle.grey_600
                        pressedColor: enabled ? DefaultStyle.success_500_main : DefaultStyle.grey_600
                        hoveredColor: enabled ? DefaultStyle.main2_400 : DefaultStyle.grey_600
                        iconUrl: checked && enabled ? AppIcons.play : AppIcons.phonePause
                        actionText: checked ? qsTr("Resume") : qsTr("Hold")
                        KeyNavigation.backtab: moreOptionsButton
                        ToolTip.text: checked ? qsTr("call_action_resume_call") : qsTr("call_action_pause_call")
                        Accessible.name: ToolTip.text
                        onClicked: {
                            if (target && target.core)
                                mainWindow.requestOnCall(target, "lSetPaused", [!target.core.paused])
                        }
                    }
                    CallActionButton {
                        id: transferCallButton
                        objectName: "transferCallButton"
                        readonly property var targetState: {
                            var target = mainWindow.activeCallForControl()
                            return target && target.core ? target.core.state : undefined
                        }
                        visible: !mainWindow.conference
                        enabled: targetState === TalvioEnums.CallState.Connected || targetState === TalvioEnums.CallState.StreamsRunning
                                 || targetState === TalvioEnums.CallState.Paused
                        contentImageColor: mainWindow.callForeground
                        iconUrl: AppIcons.transferCall
                        actionText: qsTr("Transfer")
                        ToolTip.text: qsTr("call_action_transfer_call")
                        Accessible.name: ToolTip.text
                        onToggled: {
                            console.debug("checked transfer changed", checked)
                            if (checked)
                                mainWindow.showPanel(callTransferPanel)
                            else
                                rightPanel.visible = false
                        }
                    }
                    PopupButton {
                        id: parkCallButton
                        objectName: "parkCallButton"
                        readonly property var parking: typeof AppCpp !== "undefined" && AppCpp ? AppCpp.blfPresence : null
                        visible: !!(parking && parking.parkingAvailable) && !mainWindow.conference
                        implicitWidth: Utils.getSizeWithScreenRatio(55)
                        implicitHeight: Utils.getSizeWithScreenRatio(55)
                        style: ButtonStyle.checkable
                        icon.source: AppIcons.phonePause
                        ToolTip.text: qsTr("Park or retrieve a call")
                        Accessible.name: ToolTip.text
                        // Parking acts on the call this window shows.
                        function park(slot) {
                            if (mainWindow.call && mainWindow.coreOf(mainWindow.callsModel.currentCall) !== mainWindow.callCore)
                                mainWindow.callsModel.currentCall = mainWindow.call
                            parking.parkCurrentCall(slot)
                            close()
                        }
                        Text {
                            anchors.top: parent.bottom
                            anchors.topMargin: Utils.getSizeWithScreenRatio(5)
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("Park")
                            color: mainWindow.callForeground
                            font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        }
                        popup.contentItem: ColumnLayout {
                            spacing: Utils.getSizeWithScreenRatio(8)
                            Text {
                                text: qsTr("Parking slots")
                                font.bold: true
                                color: DefaultStyle.main2_900
                            }
                            // One row per slot, made once: a new parking configuration changes only the texts.
                            // (Rows made anew crashed Qt 6.4's layout, which measured a destroyed row while it polished.)
                            Repeater {
                                id: parkingSlotRepeater
                                objectName: "parkingSlotRepeater"
                                readonly property var slots: parkCallButton.parking && parkCallButton.parking.parkingSlots
                                                             ? parkCallButton.parking.parkingSlots : []
                                model: slots.length
                                delegate: RowLayout {
                                    required property int index
                                    readonly property string modelData: parkingSlotRepeater.slots[index] ?? ""
                                    Text {
                                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(70)
                                        text: qsTr("Slot %1").arg(modelData)
                                        color: DefaultStyle.main2_900
                                    }
                                    Control.Button {
                                        objectName: "parkSlotButton"
                                        text: qsTr("Park")
                                        onClicked: parkCallButton.park(modelData)
                                    }
                                    Control.Button {
                                        text: qsTr("Retrieve")
                                        onClicked: {
                                            parkCallButton.parking.pickupParkedCall(modelData)
                                            parkCallButton.close()
                                        }
                                    }
                                }
                            }
                        }
                    }
                    CallActionButton {
                        id: newCallButton
                        objectName: "newCallButton"
                        enabled: mainWindow.addCallAvailable
                        iconUrl: AppIcons.newCall
                        actionText: qsTr("Add Call")
                        ToolTip.text: qsTr("Call another person while the original caller stays on hold")
                        Accessible.name: ToolTip.text
                        onToggled: {
                            console.debug("checked newcall changed", checked)
                            if (checked)
                                mainWindow.showPanel(addCallPanel)
                            else
                                rightPanel.visible = false
                        }
                    }
                    CallActionButton {
                        id: callListButton
                        objectName: "callListButton"
                        iconUrl: AppIcons.callList
                        actionText: qsTr("Calls")
                        ToolTip.text: qsTr("call_display_call_list_hint")
                        Accessible.name: ToolTip.text
                        KeyNavigation.tab: mainWindow.startingCall ? null : endCallButton
                        onToggled: {
                            if (checked)
                                mainWindow.showPanel(callListPanel)
                            else
                                rightPanel.visible = false
                        }
                    }
                }

                // The media controls and the more-options menu.
                RowLayout {
                    id: controlCallButtons
                    objectName: "controlCallButtons"
                    Layout.alignment: Qt.AlignVCenter
                    spacing: Utils.getSizeWithScreenRatio(16)
                    layoutDirection: Qt.LeftToRight
                    CallActionButton {
                        id: videoCameraButton
                        objectName: "videoCameraButton"
                        visible: SettingsCpp.videoEnabled !== false
                        enabled: mainWindow.callState === TalvioEnums.CallState.Connected
                                 || mainWindow.callState === TalvioEnums.CallState.StreamsRunning
                        checkable: false
                        iconUrl: mainWindow.cameraEnabled ? AppIcons.videoCamera : AppIcons.videoCameraSlash
                        actionText: mainWindow.cameraEnabled ? qsTr("Video") : qsTr("Video off")
                        ToolTip.text: mainWindow.cameraEnabled ? qsTr("call_deactivate_video_hint") : qsTr("call_activate_video_hint")
                        Accessible.name: ToolTip.text
                        onClicked: mainWindow.requestOnCall(mainWindow.call, "lSetCameraEnabled", [!mainWindow.cameraEnabled])
                    }
                    CallActionButton {
                        id: audioMicrophoneButton
                        objectName: "audioMicrophoneButton"
                        checkable: false
                        checked: !!(mainWindow.callCore && mainWindow.callCore.microphoneMuted)
                        iconUrl: checked ? AppIcons.microphoneSlash : AppIcons.microphone
                        actionText: checked ? qsTr("Unmute") : qsTr("Mute")
                        ToolTip.text: checked ? qsTr("call_activate_microphone") : qsTr("call_deactivate_microphone")
                        Accessible.name: ToolTip.text
                        KeyNavigation.backtab: videoCameraButton.visible && videoCameraButton.enabled ? videoCameraButton : null
                        onClicked: mainWindow.requestOnCall(mainWindow.call, "lSetMicrophoneMuted", [!checked])
                    }
                    CallActionButton {
                        id: screencastPanelButton
                        objectName: "screencastPanelButton"
                        // A conference, or a call that the SIP core can send a screen in.
                        visible: mainWindow.isConference || !!mainWindow.callCore
                        iconUrl: AppIcons.screencast
                        actionText: qsTr("Share")
                        ToolTip.text: qsTr("call_share_screen_hint")
                        Accessible.name: ToolTip.text
                        onToggled: checked ? mainWindow.showPanel(screencastPanel) : rightPanel.visible = false
                    }
                    CallActionButton {
                        id: chatPanelButton
                        objectName: "chatPanelButton"
                        // A conference whose parameters leave chat out has no conversation to open.
                        visible: !SettingsCpp.disableChatFeature
                                 && !(mainWindow.conference && mainWindow.conference.core
                                      && mainWindow.conference.core.isChatEnabled === false)
                        iconUrl: AppIcons.chatTeardropText
                        actionText: qsTr("Chat")
                        ToolTip.text: qsTr("call_open_chat_hint")
                        Accessible.name: ToolTip.text
                        KeyNavigation.tab: mainWindow.isConference ? participantListButton : moreOptionsButton
                        onToggled: checked ? mainWindow.showPanel(chatPanel) : rightPanel.visible = false
                        UnreadNotification {
                            objectName: "chatUnreadBadge"
                            anchors.top: parent.top
                            anchors.right: parent.right
                            unread: mainWindow.chat && mainWindow.chat.core ? mainWindow.chat.core.unreadMessagesCount : 0
                        }
                    }
                    CallActionButton {
                        id: keypadButton
                        objectName: "keypadButton"
                        checkable: false
                        iconUrl: AppIcons.dialer
                        actionText: qsTr("Keypad")
                        ToolTip.text: qsTr("call_action_show_dialer")
                        Accessible.name: ToolTip.text
                        onClicked: mainWindow.toggleDialer()
                    }
                    // A plain round button, without caption.
                    CheckableButton {
                        id: participantListButton
                        objectName: "participantListButton"
                        visible: mainWindow.isConference
                        implicitWidth: Utils.getSizeWithScreenRatio(55)
                        implicitHeight: Utils.getSizeWithScreenRatio(55)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(55)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(55)
                        Layout.alignment: Qt.AlignTop
                        iconUrl: AppIcons.usersTwo
                        ToolTip.text: qsTr("call_manage_participants_hint")
                        Accessible.name: ToolTip.text
                        onToggled: checked ? mainWindow.showPanel(participantListPanel) : rightPanel.visible = false
                    }
                    PopupButton {
                        id: moreOptionsButton
                        objectName: "moreOptionsButton"
                        visible: bottomButtonsLayout.moreOptionsButtonVisibility
                        // Also while the menu is open: the menu itself is entered with Up or Down.
                        Keys.onTabPressed: event => {
                            var target = connectedCallButtons.visible ? pauseButton : moreOptionsButton.nextItemInFocusChain(true)
                            if (target)
                                target.forceActiveFocus(Qt.TabFocusReason)
                        }
                        implicitWidth: Utils.getSizeWithScreenRatio(55)
                        implicitHeight: Utils.getSizeWithScreenRatio(55)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(55)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(55)
                        Layout.alignment: Qt.AlignTop
                        style: ButtonStyle.checkable
                        contentImageColor: mainWindow.callForeground
                        icon.source: AppIcons.verticalDots
                        popUpTitle: qsTr("call_more_options_hint")
                        ToolTip.text: popUpTitle
                        popup.topPadding: Utils.getSizeWithScreenRatio(20)
                        popup.bottomPadding: Utils.getSizeWithScreenRatio(20)
                        popup.leftPadding: Utils.getSizeWithScreenRatio(10)
                        popup.rightPadding: Utils.getSizeWithScreenRatio(10)
                        Text {
                            anchors.top: parent.bottom
                            anchors.topMargin: Utils.getSizeWithScreenRatio(5)
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("More")
                            color: mainWindow.callForeground
                            font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        }
                        // Opened just above the button; its own placement then keeps it inside the window.
                        Connections {
                            target: moreOptionsButton.popup
                            function onOpened() {
                                moreOptionsButton.popup.y = -(moreOptionsButton.popup.height + moreOptionsButton.popup.padding)
                            }
                        }
                        component MenuEntry: IconLabelButton {
                            Layout.fillWidth: true
                            icon.width: Utils.getSizeWithScreenRatio(32)
                            icon.height: Utils.getSizeWithScreenRatio(32)
                            style: ButtonStyle.noBackground
                        }
                        popup.contentItem: ColumnLayout {
                            id: moreOptionsMenu
                            spacing: Utils.getSizeWithScreenRatio(5)
                            // Up and Down walk the shown entries from the focused one, wrapping at either end.
                            function focusedPosition() {
                                for (var i = 0; i < children.length; ++i)
                                    if (children[i].activeFocus)
                                        return i
                                return -1
                            }
                            Keys.onUpPressed: event => {
                                var position = focusedPosition()
                                var previous = position >= 0 ? moreOptionsButton.getPreviousItem(position) : null
                                if (previous)
                                    previous.forceActiveFocus(Qt.BacktabFocusReason)
                            }
                            Keys.onDownPressed: event => {
                                var position = focusedPosition()
                                var next = position >= 0 ? moreOptionsButton.getNextItem(position) : null
                                if (next)
                                    next.forceActiveFocus(Qt.TabFocusReason)
                            }
                            MenuEntry {
                                objectName: "changeLayoutEntry"
                                visible: mainWindow.isConference
                                icon.source: AppIcons.layout
                                text: qsTr("call_action_change_conference_layout")
                                onClicked: {
                                    moreOptionsButton.close()
                                    mainWindow.showPanel(changeLayoutPanel)
                                }
                            }
                            MenuEntry {
                                objectName: "fullScreenEntry"
                                checkable: true
                                checked: mainWindow.visibility === Window.FullScreen
                                icon.source: AppIcons.fullscreen
                                text: qsTr("call_action_full_screen")
                                onToggled: {
                                    if (checked)
                                        mainWindow.showFullScreen()
                                    else
                                        mainWindow.showNormal()
                                    moreOptionsButton.close()
                                }
                            }
                            // Recording and the speaker keep the menu open; each turns red while it is on or muted.
                            MenuEntry {
                                objectName: "recordingEntry"
                                visible: !!mainWindow.callCore && !mainWindow.isConference && !SettingsCpp.disableCallRecordings
                                enabled: !!(mainWindow.callCore && mainWindow.callCore.recordable)
                                checkable: true
                                checked: !!(mainWindow.callCore && mainWindow.callCore.recording)
                                icon.source: AppIcons.recordFill
                                text: checked ? qsTr("call_action_stop_recording") : qsTr("call_action_record")
                                contentImageColor: checked ? DefaultStyle.danger_500_main : DefaultStyle.main2_500_main
                                hoveredImageColor: contentImageColor
                                textColor: contentImageColor
                                hoveredTextColor: contentImageColor
                                onToggled: {
                                    // The entry shows what the call does: a click asks, and the call's answer
                                    // (a recording that does not start too) turns it.
                                    checked = Qt.binding(function () {
                                        return !!(mainWindow.callCore && mainWindow.callCore.recording)
                                    })
                                    if (!mainWindow.callCore)
                                        return
                                    if (mainWindow.callCore.recording)
                                        mainWindow.requestOnCall(mainWindow.call, "lStopRecording", [])
                                    else
                                        mainWindow.requestOnCall(mainWindow.call, "lStartRecording", [])
                                }
                            }
                            MenuEntry {
                                objectName: "speakerEntry"
                                readonly property bool speakerMuted: !!(mainWindow.callCore && mainWindow.callCore.speakerMuted)
                                checkable: true
                                icon.source: speakerMuted || !mainWindow.callCore ? AppIcons.speakerSlash : AppIcons.speaker
                                text: speakerMuted ? qsTr("call_activate_speaker_hint") : qsTr("call_deactivate_speaker_hint")
                                contentImageColor: speakerMuted ? DefaultStyle.danger_500_main : DefaultStyle.main2_500_main
                                hoveredImageColor: contentImageColor
                                textColor: contentImageColor
                                hoveredTextColor: contentImageColor
                                onCheckedChanged: {
                                    if (mainWindow.callCore)
                                        mainWindow.requestOnCall(mainWindow.call, "lSetSpeakerMuted", [!mainWindow.callCore.speakerMuted])
                                }
                            }
                            MenuEntry {
                                objectName: "statisticsMenuEntry"
                                icon.source: AppIcons.cellSignalFull
                                text: qsTr("call_stats_title")
                                onClicked: {
                                    moreOptionsButton.close()
                                    mainWindow.showPanel(statisticsPanel)
                                }
                            }
                            MenuEntry {
                                objectName: "encryptionMenuEntry"
                                icon.source: AppIcons.lockSimple
                                text: qsTr("call_encryption_title")
                                onClicked: {
                                    moreOptionsButton.close()
                                    mainWindow.showPanel(encryptionPanel)
                                }
                            }
                            MenuEntry {
                                objectName: "mediaSettingsEntry"
                                icon.source: AppIcons.settings
                                text: qsTr("call_action_go_to_settings")
                                onClicked: {
                                    moreOptionsButton.close()
                                    mainWindow.showPanel(settingsPanel)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
