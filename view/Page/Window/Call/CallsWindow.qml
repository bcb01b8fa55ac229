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
// Its parts have files of their own: the in-call surface (CallSurface), the call control bar (CallControlBar, with
// CallMoreOptionsButton), the side panels (CallActionPanels, CallDetailPanels) and the "Device trusted" toast.
AbstractWindow {
    id: mainWindow
    objectName: "callsWindow"

    flags: Qt.Window
    color: "#2f3032"
    // What the window shows, beside the main window that bears the program's name (the desktop adds it here too).
    title: isConference ? (conference && conference.core && conference.core.subject.length > 0
                           ? conference.core.subject : qsTr("calls_window_title_conference"))
                        : callCore && callCore.remoteName ? qsTr("calls_window_title_call").arg(callCore.remoteName)
                                                         : qsTr("calls_window_title")
    // The room the desktop leaves for windows: nothing the window asks for, its minimum included, exceeds it.
    readonly property real desktopRoomWidth: Screen.desktopAvailableWidth > 0 ? Screen.desktopAvailableWidth : Number.MAX_SAFE_INTEGER
    readonly property real desktopRoomHeight: Screen.desktopAvailableHeight > 0 ? Screen.desktopAvailableHeight : Number.MAX_SAFE_INTEGER
    minimumWidth: Math.min(cardSized ? Utils.getSizeWithScreenRatio(rightPanel.visible ? 900 : 500)
                                     : Utils.getSizeWithScreenRatio(1020), desktopRoomWidth)
    // As low as the main window may be: the audio card scrolls above its call buttons, and a video call's bar stays.
    minimumHeight: Math.min(Utils.getSizeWithScreenRatio(600), desktopRoomHeight)

    readonly property color callForeground: "#f7f7f7"
    readonly property color callSecondaryForeground: "#c9ced4"
    readonly property color callDisabledForeground: "#8b9198"

    // The call shown, whoever writes it (the window following the list's current call, the program giving it a call
    // to show): held by the window for as long as it shows it.
    property alias call: shownCall.call
    CallHolder {
        id: shownCall
    }
    readonly property var callCore: call && call.core ? call.core : null
    property var conference: callCore && callCore.conference ? callCore.conference : null
    property bool isConference: !!(callCore && callCore.isConference)
    property var chatObj: null
    property var chat: chatObj && chatObj.value ? chatObj.value : null
    property int conferenceLayout: callCore && callCore.conferenceVideoLayout !== undefined ? callCore.conferenceVideoLayout : 0
    property bool cameraEnabled: !!(callCore && callCore.cameraEnabled)
    property bool remoteVideoEnabled: !!(callCore && callCore.remoteVideoEnabled)
    readonly property bool audioOnlyCall: !isConference && !cameraEnabled && !remoteVideoEnabled
    // A meeting's waiting room, before its call, lays out the camera's preview beside the way in: a meeting's room,
    // not the audio card's, which it overflowed (its Join button outside the window).
    readonly property bool waitingRoomShown: !!(middleItemStackView.currentItem
                                                && middleItemStackView.currentItem.objectName === "waitingRoom")
    readonly property bool cardSized: audioOnlyCall && !waitingRoomShown
    property int callState: callCore && callCore.state !== undefined ? callCore.state : TalvioEnums.CallState.Idle
    property var transferState: callCore && callCore.transferState !== undefined ? callCore.transferState : null
    // The loading popup's entry of the transfer in progress, if any: its Cancel stops the waiting (the transfer goes
    // on, and its outcome is still told); once the target rings the wait gives way to a notice.
    property var transferLoading: null
    property bool _transferRingingTold: false
    // The call ended while its transfer waited for the other side's report: told here, the window kept to tell it.
    property bool _transferOutcomeTold: false
    // A notice of the call shown here after the call ended (what the user asked of it, refused as it ended): the
    // window is kept for it to be read.
    property bool keptForNotice: false
    // The call whose transfer was asked in this window: only its transfer is told here (one asked from the main
    // window's call panel is told there).
    property var _transferAskedCore: null
    // The keyboard focus has been put on End call since the window or its call last changed.
    property bool _endCallFocused: false
    // An attended transfer asked from the transfer panel's list of calls is carried out by the other call, whose
    // party is asked to take this call over: its states are that call's, which the window follows until it ends,
    // whichever call the window shows meanwhile (the consulted call may end first), so that its outcome is told.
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
    property Item firstButtonInBottomTab: startingCall ? bottomButtonsLayout.endCallButton : firstMediaButton()
    property Item lastButtonInBottomTab: startingCall ? (Utils.getLastFocusableItemInItem(bottomButtonsLayout.controlCallButtons) || null) : bottomButtonsLayout.endCallButton

    // The first stop of the media group: the camera when it can be used, else the microphone.
    function firstMediaButton() {
        return bottomButtonsLayout.videoCameraButton.visible && bottomButtonsLayout.videoCameraButton.enabled ? bottomButtonsLayout.videoCameraButton : bottomButtonsLayout.audioMicrophoneButton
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
    // Shows the call list's current call, unless it is already the shown one (the call is its core: a handle a page
    // made is another object). The shown call is read from the window's call itself: called from a handler of a
    // change of the call, callCore still names the call before.
    function followCurrentCall() {
        var current = callsModel.currentCall
        if (current && coreOf(current) !== coreOf(call))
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
        if (name === "lTransferCall" || name === "lTransferCallToAnother")
            _transferAskedCore = core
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
    // An audio call has the card's size (wider with the side panel beside it). A video call or a meeting needs the
    // room of its call control bar, and a meeting's waiting room that of its preview beside its way in: a window
    // still at the card's size goes back to the size it had before it took the card's (at least its minimum). Any
    // other size is the user's or the desktop's and stays as it is, the side panel shown or not: a tiling desktop
    // keeps the window in its tile whatever the window asks, and a window that grew past its tile would lose its
    // bottom controls there. Wayland desktops give the whole output as the available room, so that room is no
    // measure of the tile, while the size the window had before the card is the tile's there.
    property bool _atCardSize: false
    property int _cardWidth: 0
    property int _cardHeight: 0
    property int _widthBeforeCard: 0
    property int _heightBeforeCard: 0
    function resizeForCallMode() {
        if (!cardSized) {
            if (!_atCardSize)
                return
            _atCardSize = false
            // Sized since the card by the user or the desktop (the video's minimum only widens it): kept.
            if (height !== _cardHeight || width > Math.max(_cardWidth, minimumWidth))
                return
            width = Math.max(minimumWidth, _widthBeforeCard)
            height = Math.max(minimumHeight, _heightBeforeCard)
            return
        }
        if (!_atCardSize || width !== _cardWidth || height !== _cardHeight) {
            _widthBeforeCard = width
            _heightBeforeCard = height
        }
        _atCardSize = true
        _cardWidth = Math.min(Utils.getSizeWithScreenRatio(rightPanel.visible ? 930 : 520), desktopRoomWidth)
        _cardHeight = Math.min(Utils.getSizeWithScreenRatio(780), desktopRoomHeight)
        width = _cardWidth
        height = _cardHeight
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
        return call ? remoteNumberOf(callCore && callCore.remoteAddress ? String(callCore.remoteAddress) : "") : ""
    }
    // The number (or user part) of an address as a peer sends it: "SIP:bob@pbx.test", "\"201\"", "sip:300".
    function remoteNumberOf(address) {
        var text = address.replace(/^sips?:/i, "")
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
    // The window's End call: its call, or the whole conference mixed here that the call belongs to (every party's
    // call and the user's own sound). One party of such a conference is hung up alone from the call list.
    function hangUp() {
        callTerminatedByUser = true
        if (call)
            requestOnCall(call, "lHangUp", [])
        else
            endCall(null)
    }
    function showMainWindow() {
        var main = UtilsCpp.getMainWindow()
        if (main)
            UtilsCpp.smartShowWindow(main)
    }
    function callEnded(endedCall) {
        // A failed call is told on the call's surface (the waiting room gives way to it); a surface already shown
        // stays, never made again over itself.
        if (endedCall && coreOf(endedCall) && coreOf(endedCall).state === TalvioEnums.CallState.Error
                && (!middleItemStackView.currentItem || middleItemStackView.currentItem.objectName !== "inCallItem"))
            middleItemStackView.replace(inCallItem)
        if (!callsModel.haveCall) {
            if (endedCall && coreOf(endedCall) && coreOf(endedCall).isConference)
                UtilsCpp.closeCallsWindow()
            else
                autoCloseWindow.restart()
        } else {
            if (middleItemStackView.currentItem && middleItemStackView.currentItem.objectName === "waitingRoom")
                middleItemStackView.replace(inCallItem)
            // Once the change that told of the end is over: taken from inside it (a handler of the call's state),
            // another call would change that state again while it is still being told.
            Qt.callLater(followCurrentCall)
        }
    }
    function hideEndedCall(endedCore) {
        // A call that failed, or whose transfer was cut short, keeps the window, which tells why, until the window
        // closes by itself.
        if (endedCore && (endedCore.lastErrorMessage || _transferOutcomeTold || keptForNotice))
            return
        if (call && callCore === endedCore && isTerminalCallState(callState)) {
            mainWindow.hide()
            showMainWindow()
        }
    }
    // The call's conversation, looked up: none is made until someone writes (startCallChat, or a message of the
    // other side).
    function fetchCallChat() {
        if (chat || !call || callChatStarting)
            return
        if (conference && conference.core && conference.core.isChatEnabled === false)
            return
        chatObj = UtilsCpp.getCurrentCallChat(call)
    }
    // A call of no conference can start its conversation with its first message.
    readonly property bool callChatCanStart: !!call && !isConference && !SettingsCpp.disableChatFeature
    // The first message of a conversation being made for it: sent once the conversation is there.
    property string _firstMessage: ""
    readonly property bool callChatStarting: _firstMessage.length > 0
    function startCallChat(text) {
        if (!callChatCanStart || callChatStarting || text.trim().length === 0)
            return false
        var made = UtilsCpp.startCurrentCallChat(call)
        if (!made)
            return false
        _firstMessage = text
        chatObj = made
        return true
    }
    onChatChanged: {
        // The chat panel's header and edges follow whether it shows a conversation.
        if (rightPanel.contentLoader.item && rightPanel.contentLoader.item.objectName === "chatPanel")
            panelContentChanged()
        if (!chat || !chat.core || _firstMessage.length === 0)
            return
        chat.core.lSendTextMessage(_firstMessage)
        _firstMessage = ""
    }
    Connections {
        // A look-up of the SIP core (a value a test gives is no look-up).
        target: mainWindow.chatObj && mainWindow.chatObj.valueChanged !== undefined ? mainWindow.chatObj : null
        ignoreUnknownSignals: true
        // The conversation could not be made: the first message was not sent, and the user is told.
        function onValueChanged() {
            if (mainWindow.chatObj.value !== false || mainWindow._firstMessage.length === 0)
                return
            mainWindow._firstMessage = ""
            mainWindow.showInformationPopup(qsTr("information_popup_error_title"),
                                            qsTr("The conversation could not be started: your message was not sent."),
                                            false)
        }
    }
    // A conversation the other side started during the call (a message to the user) is taken.
    Connections {
        target: typeof AppCpp !== "undefined" && AppCpp && AppCpp.chats ? AppCpp.chats : null
        ignoreUnknownSignals: true
        function onCountChanged() {
            if (!mainWindow.chat && mainWindow.isConnectedCallState(mainWindow.callState))
                mainWindow.fetchCallChat()
        }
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
    // The side panel showing, by its content's name ("" while it is closed): what the card's tiles light for.
    readonly property string shownPanel: rightPanel.visible && rightPanel.contentLoader.item ? rightPanel.contentLoader.item.objectName : ""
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
            showPanel(actionPanels.dialerPanel)
    }
    function panelContentChanged() {
        var item = rightPanel.contentLoader.item
        var name = item ? item.objectName : ""
        if (item) {
            var titles = {
                // Named after the call that the panel transfers, which follows the call shown.
                "callTransferPanel": Qt.binding(() => qsTr("call_transfer_current_call_title").arg(
                                                    callCore && callCore.remoteName ? callCore.remoteName : "")),
                "dialerPanel": qsTr("call_action_show_dialer"),
                "changeLayoutPanel": qsTr("call_action_change_layout"),
                "encryptionPanel": qsTr("call_encryption_title"),
                "statsPanel": qsTr("call_stats_title"),
                "callListPanel": qsTr("call_action_go_to_calls_list"),
                // The conversation's view names the party in the header; without one the header says what it is.
                "chatPanel": chat ? "" : qsTr("Chat"),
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
            "callTransferPanel": bottomButtonsLayout.transferCallButton,
            "addCallPanel": bottomButtonsLayout.newCallButton,
            "callListPanel": bottomButtonsLayout.callListButton,
            "screencastPanel": bottomButtonsLayout.screencastPanelButton,
            "chatPanel": bottomButtonsLayout.chatPanelButton,
            "participantListPanel": bottomButtonsLayout.participantListButton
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
        // The conversation's view runs to the panel's edges.
        rightPanel.leftPadding = name === "chatPanel" && chat ? 0 : Utils.getSizeWithScreenRatio(17)
        rightPanel.rightPadding = name === "chatPanel" && chat ? 0 : Utils.getSizeWithScreenRatio(5)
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
        // The call's own state: the window's properties that follow the call are not updated yet.
        var state = call && call.core ? call.core.state : TalvioEnums.CallState.Idle
        if (call && !isTerminalCallState(state)) {
            autoCloseWindow.stop()
            callTerminatedByUser = false
        }
        chatObj = null
        _firstMessage = ""
        // An active window taking its call puts the keyboard on End call at once (once the bar shows).
        _endCallFocused = false
        if (active)
            Qt.callLater(focusEndCall)
        // The transfer under way was the other call's: its wait ends here.
        transferCallingTimer.stop()
        if (transferLoading !== null)
            closeLoadingPopup(transferLoading)
        transferLoading = null
        _transferRingingTold = false
        if (call && !isTerminalCallState(state)) {
            _transferOutcomeTold = false
            keptForNotice = false
        }
        closeCodeCheck()
        zrtpValidationToast.hide()
        // The code check that another call put away (or that never showed, the call's keys agreed while another one
        // was shown) comes back with its call, while its code is not checked.
        if (call && isConnectedCallState(state) && codeCheckWanted(call.core))
            zrtpValidation.open()
        zohoLookupStartedForCall = false
        refreshZohoMatch()
        // A call that connected before the window took it (the meeting joined from the waiting room, when the
        // program is busy) is shown as at its connection.
        if (call && isConnectedCallState(state))
            showInCallSurface()
        if (state === TalvioEnums.CallState.StreamsRunning)
            fetchCallChat()
        // A call that ended before the window took it (refused at once, the 404 of an unknown address) is told as it
        // would have been had the window seen it end: its reason on the card, then the window closes.
        if (call && isTerminalCallState(state))
            callEnded(call)
        bottomButtonsLayout.refreshLayout()
    }
    // The calls whose code check the user closed unanswered (Skip, Escape, the alert's Close): shown again, they are
    // not asked again (the encryption panel opens the check). The check that the window closed itself, for another
    // call, comes back with its call.
    property var _codeChecksLeft: []
    property bool _closingCodeCheck: false
    function closeCodeCheck() {
        _closingCodeCheck = true
        zrtpValidation.close()
        _closingCodeCheck = false
    }
    function codeCheckWanted(core) {
        return !!core && core.encryption === TalvioEnums.MediaEncryption.Zrtp && !core.isConference
                && (!core.tokenVerified || core.isMismatch) && _codeChecksLeft.indexOf(core) < 0
    }
    function leaveCodeCheck(core, left) {
        // The calls gone or ended are forgotten.
        var kept = _codeChecksLeft.filter(c => c && c !== core && !isTerminalCallState(c.state))
        if (left && core)
            kept.push(core)
        _codeChecksLeft = kept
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
            closeCodeCheck()
            tellTransferCutShort()
            callEnded(call)
            var shown = callCore
            Qt.callLater(hideEndedCall, shown)
        }
        bottomButtonsLayout.refreshLayout()
    }
    onTransferStateChanged: if (callCore && callCore === _transferAskedCore) showTransferState(transferState, callCore.transferFailure)
    Connections {
        target: mainWindow.attendedTransferCore
        ignoreUnknownSignals: true
        function onTransferStateChanged() {
            var state = mainWindow.attendedTransferCore.transferState
            mainWindow.showTransferState(state, mainWindow.attendedTransferCore.transferFailure)
            if (state === TalvioEnums.CallState.Error || state === TalvioEnums.CallState.End
                    || state === TalvioEnums.CallState.Released || state === TalvioEnums.CallState.Connected)
                mainWindow.attendedTransferCore = null
        }
    }
    // A transfer whose outcome the other side has not reported yet.
    function transferPending() {
        var state = callCore && callCore === _transferAskedCore ? callCore.transferState : null
        return state === TalvioEnums.CallState.OutgoingInit || state === TalvioEnums.CallState.OutgoingProgress
                || state === TalvioEnums.CallState.OutgoingRinging || state === TalvioEnums.CallState.OutgoingEarlyMedia
    }
    // The other side ended the call (as some phones do once they have tried the target) before it reported how the
    // transfer went: this window, where the transfer was asked, says so, and stays for it to be read.
    function tellTransferCutShort() {
        if (_transferOutcomeTold || (!transferPending() && transferLoading === null))
            return
        transferCallingTimer.stop()
        if (transferLoading !== null)
            closeLoadingPopup(transferLoading)
        transferLoading = null
        _transferRingingTold = false
        if (callTerminatedByUser)
            return
        _transferOutcomeTold = true
        showInformationPopup(qsTr("Transfer not confirmed"),
                             qsTr("The other side ended the call before the transfer was confirmed."), false)
    }
    // The wait while a transfer starts, and its outcome, with why it failed when the other side said so.
    function showTransferState(state, failure) {
        if (state === null || state === undefined)
            return
        console.debug("Transfer state:", state)
        if (state === TalvioEnums.CallState.OutgoingInit) {
            _transferRingingTold = false
            transferCallingTimer.stop()
            if (transferLoading === null)
                transferLoading = showLoadingPopup(qsTr("call_transfer_in_progress_toast"), true, function () {
                    mainWindow.transferLoading = null
                })
        } else if (state === TalvioEnums.CallState.OutgoingProgress) {
            // The other side took the transfer and calls the target. A target that does not answer keeps it calling
            // (half a minute for one out of reach): soon the wait gives way to a notice, the outcome told later.
            if (transferLoading !== null)
                transferCallingTimer.restart()
        } else if (state === TalvioEnums.CallState.OutgoingRinging || state === TalvioEnums.CallState.OutgoingEarlyMedia) {
            // The target rings: the window is usable again while it does, and the outcome comes as a notice.
            transferCallingTimer.stop()
            if (transferLoading !== null)
                closeLoadingPopup(transferLoading)
            transferLoading = null
            if (!_transferRingingTold) {
                _transferRingingTold = true
                //: "Transfer under way"
                showInformationPopup(qsTr("call_transfer_ringing_title"),
                                     //: "The transfer target is ringing"
                                     qsTr("call_transfer_target_ringing_toast"), true)
            }
        } else if (state === TalvioEnums.CallState.Error || state === TalvioEnums.CallState.End
                   || state === TalvioEnums.CallState.Released || state === TalvioEnums.CallState.Connected) {
            _transferAskedCore = null
            transferCallingTimer.stop()
            if (transferLoading !== null)
                closeLoadingPopup(transferLoading)
            transferLoading = null
            _transferRingingTold = false
            if (state === TalvioEnums.CallState.Error) {
                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                              failure ? failure : qsTr("call_transfer_failed_toast"), false, mainWindow)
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
    onCardSizedChanged: Qt.callLater(resizeForCallMode)
    // Activated while its call control bar shows, the window puts the keyboard on End call the first time (since it
    // showed or took its call); later, only when nothing inside it holds the keyboard, so that a key typed after
    // coming back (Space in the chat's text) never ends the call.
    onActiveChanged: if (active) Qt.callLater(focusEndCall)
    // Whether a control or a text field of the window holds the keyboard (not a mere container such as the window's
    // content after a click on no control).
    function _keyboardHeldInside() {
        var item = activeFocusItem
        if (!item || item === contentItem)
            return false
        return item.activeFocusOnTab || item.cursorPosition !== undefined
                || (item.focusPolicy !== undefined && item.focusPolicy !== Qt.NoFocus)
    }
    function focusEndCall() {
        if (!active || !bottomButtonsLayout.visible || !bottomButtonsLayout.endCallButton.visible
                || !bottomButtonsLayout.endCallButton.enabled)
            return
        if (_endCallFocused && _keyboardHeldInside())
            return
        bottomButtonsLayout.endCallButton.forceActiveFocus()
        _endCallFocused = true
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
        if (!visible) {
            _endCallFocused = false
            return
        }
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
                    mainWindow.closeCodeCheck()
                    zrtpValidationToast.open()
                } else {
                    zrtpValidation.open()
                }
            } else {
                mainWindow.closeCodeCheck()
            }
        }
        // A code that matched ends the check; one that did not turns it into the alert (the call is marked).
        function onTokenVerified() {
            if (zrtpValidation.isTokenVerified)
                mainWindow.closeCodeCheck()
        }
        // Recording asked for that did not start: the user is told why.
        function onRecordingRefused(reason) {
            if (mainWindow.isTerminalCallState(mainWindow.callState))
                mainWindow.keptForNotice = true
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
    // A transfer whose other side is still calling the target after a few seconds: the wait gives way to a notice.
    Timer {
        id: transferCallingTimer
        objectName: "transferCallingTimer"
        interval: 3000
        repeat: false
        onTriggered: {
            if (mainWindow.transferLoading === null)
                return
            mainWindow.closeLoadingPopup(mainWindow.transferLoading)
            mainWindow.transferLoading = null
            //: "Transfer under way"
            mainWindow.showInformationPopup(qsTr("call_transfer_ringing_title"),
                                            //: "The other side is calling the transfer target: how it goes is told here."
                                            qsTr("call_transfer_target_called_toast"), true)
        }
    }
    Timer {
        id: autoCloseWindow
        objectName: "autoCloseWindow"
        // A call that failed leaves its reason the time to be read.
        interval: mainWindow.keptForNotice ? 6000
                                           : mainWindow.callTerminatedByUser ? 1500
                                                                             : (callCore && callCore.lastErrorMessage)
                                                                               || mainWindow._transferOutcomeTold ? 6000 : 2500
        repeat: false
        onTriggered: UtilsCpp.closeCallsWindow()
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
            sourceComponent: CallSurface {
                callsWindow: mainWindow
                sidePanel: rightPanel
                moreOptionsButton: bottomButtonsLayout.moreOptionsButton
                callActionPanels: actionPanels
                callDetailPanels: detailPanels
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
                    mainWindow.showPanel(detailPanels.settingsPanel, { "forceUpdatingDeviceWithoutSaving": true })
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

    // What the side panel loads: the panels of the call's actions, and of what the call shows and uses.
    CallActionPanels {
        id: actionPanels
        callsWindow: mainWindow
        rightPanel: rightPanel
        numericPadContainer: numericPadContainer
    }
    CallDetailPanels {
        id: detailPanels
        callsWindow: mainWindow
        rightPanel: rightPanel
        zrtpValidation: zrtpValidation
    }

    // --- Dialogs -------------------------------------------------------------------------------------------

    ZrtpAuthenticationDialog {
        id: zrtpValidation
        objectName: "zrtpValidation"
        call: mainWindow.call || null
        onAboutToShow: mainWindow.leaveCodeCheck(call ? call.core : null, false)
        onAboutToHide: {
            if (!mainWindow._closingCodeCheck && call && call.core && !call.core.tokenVerified)
                mainWindow.leaveCodeCheck(call.core, true)
        }
    }

    // "Device trusted", at the window's top edge.
    ZrtpTrustedToast {
        id: zrtpValidationToast
        callsWindow: mainWindow
        headerItem: headerItem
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
                id: callContentRow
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
                    KeepNoticesOff {
                        item: rightPanel
                    }
                    headerValidateButtonText: qsTr("add")
                    // A Tab that no item of the panel takes goes to the call control bar's camera.
                    KeyNavigation.tab: bottomButtonsLayout.videoCameraButton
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
                        // The panel's buttons in the header leave it before the panel goes (the call list's merge
                        // button, the conversation's search): Qt 6.4's layout measured one being destroyed there when
                        // the panel showed again, and crashed.
                        if (!visible) {
                            customHeaderButtons = []
                            contentLoader.sourceComponent = undefined
                        }
                        Qt.callLater(mainWindow.resizeForCallMode)
                        // The row places the panel once it is shown, or the panel stays unplaced and takes no click.
                        UtilsCpp.relayout(callContentRow)
                    }
                    onWidthChanged: if (height <= 0 && visible) UtilsCpp.relayout(callContentRow)
                    Connections {
                        target: rightPanel.contentLoader
                        function onItemChanged() {
                            if (!rightPanel._replacing)
                                mainWindow.panelContentChanged()
                            UtilsCpp.relayout(callContentRow)
                        }
                    }
                }
            }

            // The call control bar, for video calls and meetings.
            CallControlBar {
                id: bottomButtonsLayout
                KeepNoticesOff {
                    item: bottomButtonsLayout
                }
                callsWindow: mainWindow
                rightPanel: rightPanel
                middleItemStackView: middleItemStackView
                headerItem: headerItem
                openStatisticPanelButton: openStatisticPanelButton
                actionPanels: actionPanels
                detailPanels: detailPanels
                // Shown for the window's call while the window is active (a call answered, or taken while it
                // did not show yet): the keyboard goes to End call, as at an activation.
                onVisibleChanged: if (visible && !mainWindow._endCallFocused) Qt.callLater(mainWindow.focusEndCall)
            }
        }
    }
}
