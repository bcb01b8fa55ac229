import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Window
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The call control bar of a video call or a meeting: answer and end call, the connected call's actions (hold,
// transfer, park, second call, call list), the media controls and the more-options menu. It opens the side panels
// of the window through the window's showPanel.
// Its texts are the calls window's, translated under that window's name.
RowLayout {
    id: bottomButtonsLayout
    objectName: "bottomButtonsLayout"

    required property var callsWindow
    // The window's side panel, the stack of its middle area and the header's Tab link.
    required property CallSettingsPanel rightPanel
    required property Item middleItemStackView
    required property Item headerItem
    required property Item openStatisticPanelButton
    // The panels the bar opens.
    required property CallActionPanels actionPanels
    required property CallDetailPanels detailPanels

    // The buttons the window reaches: its Tab order, the side panel's checked button and the card's "More".
    property alias acceptCallButton: acceptCallButton
    property alias endCallButton: endCallButton
    property alias controlCallButtons: controlCallButtons
    property alias videoCameraButton: videoCameraButton
    property alias audioMicrophoneButton: audioMicrophoneButton
    property alias transferCallButton: transferCallButton
    property alias newCallButton: newCallButton
    property alias callListButton: callListButton
    property alias screencastPanelButton: screencastPanelButton
    property alias chatPanelButton: chatPanelButton
    property alias participantListButton: participantListButton
    property alias moreOptionsButton: moreOptionsButton

    // The round captioned button of the call control bar. Its picture and
    // caption are drawn here; the button's own content stays empty.
    component CallActionButton: CheckableButton {
        id: actionButton
        property string actionText
        readonly property string shownIcon: checkedIconUrl.length > 0 && checked ? checkedIconUrl : iconUrl
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(82)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(80)
        icon.source: ""
        contentImageColor: enabled ? bottomButtonsLayout.callsWindow.callForeground : bottomButtonsLayout.callsWindow.callDisabledForeground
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
            color: actionButton.enabled ? bottomButtonsLayout.callsWindow.callForeground : bottomButtonsLayout.callsWindow.callDisabledForeground
            font.pixelSize: Utils.getSizeWithScreenRatio(12)
            font.weight: Typography.p2.weight
            horizontalAlignment: Text.AlignHCenter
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
            color: bottomButtonsLayout.callsWindow.callForeground
            font.pixelSize: Utils.getSizeWithScreenRatio(12)
            font.weight: Typography.p2.weight
        }
    }

    property bool moreOptionsButtonVisibility: true
    property bool _forcedVisible: false
    Layout.alignment: Qt.AlignHCenter
    Layout.preferredHeight: Utils.getSizeWithScreenRatio(108)
    Layout.topMargin: Utils.getSizeWithScreenRatio(14)
    Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
    spacing: Utils.getSizeWithScreenRatio(24)
    visible: _forcedVisible || (!!middleItemStackView.currentItem && middleItemStackView.currentItem.objectName === "inCallItem"
                                && !callsWindow.audioOnlyCall)
    enabled: !!callsWindow.call && !callsWindow.isTerminalCallState(callsWindow.callState)
    layoutDirection: Qt.RightToLeft

    // Tab targets that depend on where the focus chain runs, worked out again when the
    // call starts or stops being set up and when the side panel shows or hides.
    property Item afterHeaderItem: null
    property Item endCallBacktabTarget: null
    function updateTabTargets() {
        var next = openStatisticPanelButton.nextItemInFocusChain(true)
        afterHeaderItem = next && !Utils.isDescendant(next, headerItem) ? next : null
        if (!callsWindow.startingCall)
            endCallBacktabTarget = callListButton
        else if (rightPanel.visible)
            endCallBacktabTarget = Utils.getLastFocusableItemInItem(rightPanel) || null
        else
            endCallBacktabTarget = null
    }
    Connections {
        target: callsWindow
        function onStartingCallChanged() { Qt.callLater(bottomButtonsLayout.updateTabTargets) }
    }
    Connections {
        target: rightPanel
        function onVisibleChanged() { Qt.callLater(bottomButtonsLayout.updateTabTargets) }
    }
    Component.onCompleted: Qt.callLater(updateTabTargets)

    // The groups follow the bar as it is shown, at each change of the call.
    function refreshLayout() {
        var state = callsWindow.callState
        if (state === TalvioEnums.CallState.Connected || state === TalvioEnums.CallState.StreamsRunning
                || state === TalvioEnums.CallState.Paused || state === TalvioEnums.CallState.PausedByRemote) {
            connectedCallButtons.shown = true
            moreOptionsButtonVisibility = true
        } else if (callsWindow.startingCall) {
            connectedCallButtons.shown = false
            moreOptionsButtonVisibility = false
        }
    }

    // The groups stand on one top line, so that the captions under their buttons line up (the pills are lower than
    // the round buttons with their caption).
    RowLayout {
        Layout.alignment: Qt.AlignTop
        spacing: Utils.getSizeWithScreenRatio(16)
        layoutDirection: Qt.LeftToRight
        PhoneButton {
            id: acceptCallButton
            objectName: "acceptCallButton"
            visible: callsWindow.incomingPending
            style: ButtonStyle.phoneGreenLightBorder
            caption: qsTranslate("CallsWindow", "Answer")
            Accessible.name: qsTranslate("CallsWindow", "call_action_accept_call")
            KeyNavigation.tab: callsWindow.startingCall ? callsWindow.firstMediaButton() : openStatisticPanelButton
            KeyNavigation.backtab: endCallButton
            onClicked: callsWindow.requestOnCall(callsWindow.call, "lAccept", [false])
        }
        PhoneButton {
            id: endCallButton
            objectName: "endCallButton"
            style: ButtonStyle.phoneRedLightBorder
            caption: qsTranslate("CallsWindow", "End call")
            Accessible.name: qsTranslate("CallsWindow", "call_action_end_call")
            KeyNavigation.tab: !callsWindow.startingCall ? openStatisticPanelButton
                               : acceptCallButton.visible ? acceptCallButton : callsWindow.firstMediaButton()
            KeyNavigation.backtab: bottomButtonsLayout.endCallBacktabTarget
            onClicked: callsWindow.hangUp()
        }
    }

    RowLayout {
        id: connectedCallButtons
        objectName: "connectedCallButtons"
        property bool shown: false
        visible: shown
        Layout.alignment: Qt.AlignTop
        spacing: Utils.getSizeWithScreenRatio(10)
        layoutDirection: Qt.LeftToRight
        CallActionButton {
            id: pauseButton
            objectName: "pauseButton"
            readonly property var target: callsWindow.activeCallForControl()
            readonly property var targetState: target && target.core ? target.core.state : undefined
            // A conference mixed here is held by the user leaving its mix (its calls go on): the button follows the
            // user's place in the mix, and asks to leave it or to come back.
            readonly property bool mixedHere: !!callsWindow.conference && !!callsWindow.conference.core
                                              && !callsWindow.conference.core.isHostedByServer
            // The state says whether the button is checked: a click asks, it does not toggle.
            checkable: false
            enabled: !!callsWindow.conference || callsWindow.callState !== TalvioEnums.CallState.PausedByRemote
            checked: mixedHere ? !callsWindow.conference.core.isIn
                               : targetState === TalvioEnums.CallState.Paused || targetState === TalvioEnums.CallState.Pausing
                                 || (!callsWindow.conference && targetState === TalvioEnums.CallState.PausedByRemote)
            color: enabled ? DefaultStyle.grey_500 : DefaultStyle.grey_600
            pressedColor: enabled ? DefaultStyle.success_500_main : DefaultStyle.grey_600
            hoveredColor: enabled ? DefaultStyle.main2_400 : DefaultStyle.grey_600
            iconUrl: checked && enabled ? AppIcons.play : AppIcons.phonePause
            actionText: checked ? qsTranslate("CallsWindow", "Resume") : qsTranslate("CallsWindow", "Hold")
            KeyNavigation.backtab: moreOptionsButton
            ToolTip.text: checked ? qsTranslate("CallsWindow", "call_action_resume_call") : qsTranslate("CallsWindow", "call_action_pause_call")
            Accessible.name: ToolTip.text
            onClicked: {
                if (mixedHere && target && target.core)
                    callsWindow.requestOnCall(target, "lSetPaused", [callsWindow.conference.core.isIn])
                else if (target && target.core)
                    callsWindow.requestOnCall(target, "lSetPaused", [!target.core.paused])
            }
        }
        CallActionButton {
            id: transferCallButton
            objectName: "transferCallButton"
            readonly property var targetState: {
                var target = callsWindow.activeCallForControl()
                return target && target.core ? target.core.state : undefined
            }
            visible: !callsWindow.conference
            enabled: targetState === TalvioEnums.CallState.Connected || targetState === TalvioEnums.CallState.StreamsRunning
                     || targetState === TalvioEnums.CallState.Paused
            contentImageColor: callsWindow.callForeground
            iconUrl: AppIcons.transferCall
            actionText: qsTranslate("CallsWindow", "Transfer")
            ToolTip.text: qsTranslate("CallsWindow", "call_action_transfer_call")
            Accessible.name: ToolTip.text
            onToggled: {
                console.debug("checked transfer changed", checked)
                if (checked)
                    callsWindow.showPanel(actionPanels.callTransferPanel)
                else
                    rightPanel.visible = false
            }
        }
        PopupButton {
            id: parkCallButton
            objectName: "parkCallButton"
            readonly property var parking: typeof AppCpp !== "undefined" && AppCpp ? AppCpp.blfPresence : null
            visible: !!(parking && parking.parkingAvailable) && !callsWindow.conference
            implicitWidth: Utils.getSizeWithScreenRatio(55)
            implicitHeight: Utils.getSizeWithScreenRatio(55)
            style: ButtonStyle.checkable
            icon.source: AppIcons.phonePause
            ToolTip.text: qsTranslate("CallsWindow", "Park or retrieve a call")
            Accessible.name: ToolTip.text
            // Parking acts on the call this window shows.
            function park(slot) {
                if (callsWindow.call && callsWindow.coreOf(callsWindow.callsModel.currentCall) !== callsWindow.callCore)
                    callsWindow.callsModel.currentCall = callsWindow.call
                parking.parkCurrentCall(slot)
                close()
            }
            Text {
                anchors.top: parent.bottom
                anchors.topMargin: Utils.getSizeWithScreenRatio(5)
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTranslate("CallsWindow", "Park")
                color: callsWindow.callForeground
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
            }
            popup.contentItem: ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(8)
                Text {
                    text: qsTranslate("CallsWindow", "Parking slots")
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
                            text: qsTranslate("CallsWindow", "Slot %1").arg(modelData)
                            color: DefaultStyle.main2_900
                            font: Typography.p1
                        }
                        Control.Button {
                            objectName: "parkSlotButton"
                            text: qsTranslate("CallsWindow", "Park")
                            onClicked: parkCallButton.park(modelData)
                        }
                        Control.Button {
                            objectName: "retrieveSlotButton"
                            text: qsTranslate("CallsWindow", "Retrieve")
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
            enabled: callsWindow.addCallAvailable
            iconUrl: AppIcons.newCall
            actionText: qsTranslate("CallsWindow", "Add Call")
            ToolTip.text: qsTranslate("CallsWindow", "Call another person while the original caller stays on hold")
            Accessible.name: ToolTip.text
            onToggled: {
                console.debug("checked newcall changed", checked)
                if (checked)
                    callsWindow.showPanel(actionPanels.addCallPanel)
                else
                    rightPanel.visible = false
            }
        }
        CallActionButton {
            id: callListButton
            objectName: "callListButton"
            iconUrl: AppIcons.callList
            actionText: qsTranslate("CallsWindow", "Calls")
            ToolTip.text: qsTranslate("CallsWindow", "call_display_call_list_hint")
            Accessible.name: ToolTip.text
            KeyNavigation.tab: callsWindow.startingCall ? null : endCallButton
            onToggled: {
                if (checked)
                    callsWindow.showPanel(actionPanels.callListPanel)
                else
                    rightPanel.visible = false
            }
        }
    }

    // The media controls and the more-options menu.
    RowLayout {
        id: controlCallButtons
        objectName: "controlCallButtons"
        Layout.alignment: Qt.AlignTop
        spacing: Utils.getSizeWithScreenRatio(16)
        layoutDirection: Qt.LeftToRight
        CallActionButton {
            id: videoCameraButton
            objectName: "videoCameraButton"
            visible: SettingsCpp.videoEnabled !== false
            enabled: callsWindow.callState === TalvioEnums.CallState.Connected
                     || callsWindow.callState === TalvioEnums.CallState.StreamsRunning
            checkable: false
            iconUrl: callsWindow.cameraEnabled ? AppIcons.videoCamera : AppIcons.videoCameraSlash
            actionText: callsWindow.cameraEnabled ? qsTranslate("CallsWindow", "Video") : qsTranslate("CallsWindow", "Video off")
            ToolTip.text: callsWindow.cameraEnabled ? qsTranslate("CallsWindow", "call_deactivate_video_hint") : qsTranslate("CallsWindow", "call_activate_video_hint")
            Accessible.name: ToolTip.text
            onClicked: callsWindow.requestOnCall(callsWindow.call, "lSetCameraEnabled", [!callsWindow.cameraEnabled])
        }
        CallActionButton {
            id: audioMicrophoneButton
            objectName: "audioMicrophoneButton"
            checkable: false
            checked: !!(callsWindow.callCore && callsWindow.callCore.microphoneMuted)
            iconUrl: checked ? AppIcons.microphoneSlash : AppIcons.microphone
            actionText: checked ? qsTranslate("CallsWindow", "Unmute") : qsTranslate("CallsWindow", "Mute")
            ToolTip.text: checked ? qsTranslate("CallsWindow", "call_activate_microphone") : qsTranslate("CallsWindow", "call_deactivate_microphone")
            Accessible.name: ToolTip.text
            KeyNavigation.backtab: videoCameraButton.visible && videoCameraButton.enabled ? videoCameraButton : null
            onClicked: callsWindow.requestOnCall(callsWindow.call, "lSetMicrophoneMuted", [!checked])
        }
        CallActionButton {
            id: screencastPanelButton
            objectName: "screencastPanelButton"
            // A call or a conference hosted by a server, which the SIP core can send a screen in: a conference mixed
            // here shares no screen.
            visible: !!callsWindow.callCore && !(callsWindow.conference && callsWindow.conference.core
                                                 && !callsWindow.conference.core.isHostedByServer)
            iconUrl: AppIcons.screencast
            actionText: qsTranslate("CallsWindow", "Share")
            ToolTip.text: qsTranslate("CallsWindow", "call_share_screen_hint")
            Accessible.name: ToolTip.text
            onToggled: checked ? callsWindow.showPanel(detailPanels.screencastPanel) : rightPanel.visible = false
        }
        CallActionButton {
            id: chatPanelButton
            objectName: "chatPanelButton"
            // A conference whose parameters leave chat out has no conversation to open.
            visible: !SettingsCpp.disableChatFeature
                     && !(callsWindow.conference && callsWindow.conference.core
                          && callsWindow.conference.core.isChatEnabled === false)
            iconUrl: AppIcons.chatTeardropText
            actionText: qsTranslate("CallsWindow", "Chat")
            ToolTip.text: qsTranslate("CallsWindow", "call_open_chat_hint")
            Accessible.name: ToolTip.text
            KeyNavigation.tab: callsWindow.isConference ? participantListButton : moreOptionsButton
            onToggled: checked ? callsWindow.showPanel(detailPanels.chatPanel) : rightPanel.visible = false
            UnreadNotification {
                objectName: "chatUnreadBadge"
                anchors.top: parent.top
                anchors.right: parent.right
                unread: callsWindow.chat && callsWindow.chat.core ? callsWindow.chat.core.unreadMessagesCount : 0
            }
        }
        CallActionButton {
            id: keypadButton
            objectName: "keypadButton"
            checkable: false
            iconUrl: AppIcons.dialer
            actionText: qsTranslate("CallsWindow", "Keypad")
            ToolTip.text: qsTranslate("CallsWindow", "call_action_show_dialer")
            Accessible.name: ToolTip.text
            onClicked: callsWindow.toggleDialer()
        }
        CallActionButton {
            id: participantListButton
            objectName: "participantListButton"
            visible: callsWindow.isConference
            iconUrl: AppIcons.usersTwo
            actionText: qsTranslate("CallsWindow", "conference_action_participants")
            ToolTip.text: qsTranslate("CallsWindow", "call_manage_participants_hint")
            Accessible.name: ToolTip.text
            onToggled: checked ? callsWindow.showPanel(detailPanels.participantListPanel) : rightPanel.visible = false
        }
        CallMoreOptionsButton {
            id: moreOptionsButton
            callsWindow: bottomButtonsLayout.callsWindow
            detailPanels: bottomButtonsLayout.detailPanels
            visible: bottomButtonsLayout.moreOptionsButtonVisibility
            // Also while the menu is open: the menu itself is entered with Up or Down.
            Keys.onTabPressed: event => {
                var target = connectedCallButtons.visible ? pauseButton : moreOptionsButton.nextItemInFocusChain(true)
                if (target)
                    target.forceActiveFocus(Qt.TabFocusReason)
            }
        }
    }
}
