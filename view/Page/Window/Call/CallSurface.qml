import QtQuick
import QtQuick as QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Window
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The in-call surface of the window's middle area: an audio call as the card with every action of the call, a video
// call or a meeting as the call layout, with the party's identity over it.
// Its texts are the calls window's, translated under that window's name.
Item {
    id: surface

    required property var callsWindow
    required property CallSettingsPanel sidePanel
    // The call control bar's menu, which the card's "More" opens.
    required property Item moreOptionsButton
    // The panels the card opens.
    required property CallActionPanels callActionPanels
    required property CallDetailPanels callDetailPanels

    // The call can still be acted on: not ended, nor failed.
    readonly property bool callLive: !!callsWindow.callCore && !callsWindow.isTerminalCallState(callsWindow.callState)
    // The card's actions follow the call's state as the main window's call panel does: hold, transfer and video wait
    // until the call is answered, the microphone and the keypad until a call that rings here is.
    CallStates {
        id: callStates
    }
    readonly property bool callAnswered: callLive && callStates.isAnswered(callsWindow.call)
    readonly property bool callConnected: callLive && (callsWindow.callState === TalvioEnums.CallState.Connected
                                                       || callsWindow.callState === TalvioEnums.CallState.StreamsRunning)

    // The tile of the audio call card's action grid; an ended call has no action left.
    component EnterpriseGridButton: CheckableButton {
        id: tile
        property string actionText
        property string tileIcon
        // What a screen reader says of the tile: the name the control bar's button of the same action has, else the
        // caption.
        property string accessibleName: actionText
        Accessible.name: accessibleName
        // A tile scrolled out of the card, wholly or in part (a low window), is not offered to a screen reader: the
        // accessibility tree would give it its whole extents, which reach over the call's buttons under the card (a
        // click at the tile's centre there ended the call). Reached with Tab, it scrolls into view and is offered.
        Accessible.ignored: !surface.wholeInCard(tile)
        enabled: surface.callLive
        Layout.fillWidth: true
        Layout.minimumWidth: Utils.getSizeWithScreenRatio(60)
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(126)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(72)
        icon.source: ""
        contentImageColor: enabled ? surface.callsWindow.callForeground : surface.callsWindow.callDisabledForeground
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
                id: caption
                Layout.fillWidth: true
                text: tile.actionText
                color: tile.enabled ? surface.callsWindow.callForeground : surface.callsWindow.callDisabledForeground
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                // Broken between words only, on two lines at most ("Ajouter un appel"); a word wider than a narrow
                // tile ("Transférer" at 150 %) is drawn a little smaller, whole, rather than cut in two.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                fontSizeMode: longestWord.advanceWidth > width ? Text.HorizontalFit : Text.FixedSize
                minimumPixelSize: Utils.getSizeWithScreenRatio(9)
                elide: Text.ElideRight
                TextMetrics {
                    id: longestWord
                    font.family: caption.font.family
                    font.pixelSize: caption.font.pixelSize
                    font.weight: caption.font.weight
                    text: tile.actionText.split(" ").reduce((a, b) => b.length > a.length ? b : a, "")
                }
            }
        }
    }

    // Whether the item of the card's scrolling content shows whole in the card, none of it scrolled away; followed
    // as the card scrolls, changes its height or lays its content out again (each place read on the way up).
    function wholeInCard(item) {
        var top = 0
        for (var up = item; up && up !== cardScroll.contentItem; up = up.parent)
            top += up.y
        return top >= cardScroll.contentY - 0.5 && top + item.height <= cardScroll.contentY + cardScroll.height + 0.5
    }

    readonly property var crm: callsWindow.crmModel()
    readonly property bool matchFound: callsWindow.crmMatchIsFor(crm, callsWindow.call)
    readonly property string partyName: matchFound ? (crm.matchedName || "")
                                                   : callsWindow.callCore && callsWindow.callCore.remoteName
                                                     ? callsWindow.callCore.remoteName : ""
    readonly property string partyNumber: matchFound && crm.matchedPhone ? crm.matchedPhone
                                                                         : callsWindow.displayedRemoteNumber()
    readonly property string providerName: crm && crm.providerDisplayName ? crm.providerDisplayName : ""

    component OpenRecordButton: MediumButton {
        text: qsTranslate("CallsWindow", "Open record")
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
        anchors.rightMargin: sidePanel.visible ? 0 : Utils.getSizeWithScreenRatio(10)
        visible: !callsWindow.audioOnlyCall
        active: false
        onVisibleChanged: if (visible) active = true
        Component.onCompleted: if (visible) active = true
        sourceComponent: CallLayout {
            objectName: "callLayout"
            call: callsWindow.call || null
            callTerminatedByUser: callsWindow.callTerminatedByUser
        }
    }

    Rectangle {
        id: enterpriseAudioCard
        objectName: "enterpriseAudioCard"
        anchors.centerIn: parent
        visible: callsWindow.audioOnlyCall
        width: Math.min(surface.width - Utils.getSizeWithScreenRatio(96), Utils.getSizeWithScreenRatio(540))
        height: Math.min(surface.height - Utils.getSizeWithScreenRatio(28), Utils.getSizeWithScreenRatio(670))
        radius: Utils.getSizeWithScreenRatio(18)
        color: "#343639"
        border.width: 1
        border.color: "#50545a"

        // What the card shows above its call buttons scrolls in a card too low for it (a low window, a tile of a
        // tiling desktop): Answer, Decline and End call stay at the card's foot, in reach; the tiles cut at its edge
        // show that more lie below, and a tile reached with Tab scrolls into view. (Qt Quick's own: the module's
        // scrolling area takes its content's bounding box for the content size.)
        QtQuick.Flickable {
            id: cardScroll
            objectName: "cardScroll"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: cardCallButtons.top
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(6)
            clip: true
            contentWidth: width
            contentHeight: cardContent.y + cardContent.height
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            Control.ScrollBar.vertical: Control.ScrollBar {}

            // A card lower than its content gives up room first from the party's picture, then above the call's
            // direction, before anything scrolls (a window as high as a screen of 1007 pixels at 150 %).
            readonly property real avatarSize: Utils.getSizeWithScreenRatio(92)
            readonly property real leastAvatarSize: Utils.getSizeWithScreenRatio(48)
            // The content's height with the smallest picture (what the picture leaves does not change with it).
            readonly property real leastContentHeight: cardContent.implicitHeight - avatarSize + leastAvatarSize

            ColumnLayout {
                id: cardContent
                x: Utils.getSizeWithScreenRatio(44)
                y: Math.max(Utils.getSizeWithScreenRatio(12),
                            Math.min(Utils.getSizeWithScreenRatio(28), cardScroll.height - cardScroll.leastContentHeight))
                width: cardScroll.width - 2 * x
                height: Math.max(cardScroll.leastContentHeight, cardScroll.height - y)
                spacing: Utils.getSizeWithScreenRatio(10)

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: Utils.getSizeWithScreenRatio(8)
                    // The call's direction, for the whole call; greyed once the call has ended (the state line
                    // under it says so).
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                        Layout.preferredWidth: statusLabel.implicitWidth + Utils.getSizeWithScreenRatio(24)
                        radius: height / 2
                        color: surface.callLive ? "#273f36" : "#3b3e42"
                        border.width: 1
                        border.color: surface.callLive ? "#3b765d" : "#50545a"
                        Text {
                            id: statusLabel
                            objectName: "statusLabel"
                            anchors.centerIn: parent
                            text: callsWindow.callCore && callsWindow.callCore.dir === TalvioEnums.CallDir.Incoming
                                  ? qsTranslate("CallsWindow", "INCOMING CALL") : qsTranslate("CallsWindow", "OUTGOING CALL")
                            color: surface.callLive ? "#77d9ac" : callsWindow.callSecondaryForeground
                            font.pixelSize: Utils.getSizeWithScreenRatio(11)
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.1
                        }
                    }
                    RecordingSign {
                        objectName: "cardRecordingSign"
                        visible: surface.recording
                    }
                }
                // Where the call stands: ringing, being placed, going on, held or ended.
                Text {
                    objectName: "cardCallState"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: callStates.stateText(callsWindow.call, false)
                    color: callsWindow.callSecondaryForeground
                    font.pixelSize: Utils.getSizeWithScreenRatio(13)
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignHCenter
                }
                // The picture's room: its full size in a card high enough, down to its least in a low one.
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: cardScroll.avatarSize
                    Layout.minimumHeight: cardScroll.leastAvatarSize
                    Layout.maximumHeight: cardScroll.avatarSize
                    Avatar {
                        objectName: "cardAvatar"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: height
                        height: parent.height
                        call: callsWindow.call || null
                        displayNameVal: surface.partyName
                        // A failed code check, or a party whose keys no longer match the ones verified, is marked.
                        securityBreach: securityLevel === TalvioEnums.SecurityLevel.Unsafe
                                        || !!(callsWindow.callCore && callsWindow.callCore.tokenCheckFailed)
                                        || !!(callsWindow.callCore && callsWindow.callCore.isMismatch && !callsWindow.callCore.tokenVerified)
                        // Built with the card, so that a window closed at once leaves nothing half built.
                        asynchronous: false
                    }
                }
                // Who the call is with stays in sight: the window's notices go above the name (over the avatar)
                // when the controls leave them no room below it, as in a narrow window.
                Text {
                    id: cardPartyName
                    objectName: "partyName"
                    KeepNoticesOff {
                        item: cardPartyName
                    }
                    Layout.fillWidth: true
                    text: surface.partyName
                    color: callsWindow.callForeground
                    font.pixelSize: Utils.getSizeWithScreenRatio(26)
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
                Text {
                    id: cardPartyNumber
                    objectName: "partyNumber"
                    KeepNoticesOff {
                        item: cardPartyNumber
                    }
                    Layout.fillWidth: true
                    text: surface.partyNumber
                    color: callsWindow.callSecondaryForeground
                    font.pixelSize: Utils.getSizeWithScreenRatio(17)
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideNone
                }
                // Why the call failed (the other side's answer), until the window closes.
                Text {
                    objectName: "cardCallFailure"
                    Layout.fillWidth: true
                    visible: !surface.callLive && text.length > 0
                    text: callsWindow.callCore && callsWindow.callCore.lastErrorMessage ? callsWindow.callCore.lastErrorMessage : ""
                    color: DefaultStyle.danger_500_main
                    font.pixelSize: Utils.getSizeWithScreenRatio(15)
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                // The security check of this call failed: it stays marked for as long as it lasts.
                Text {
                    objectName: "cardSecurityAlert"
                    Layout.fillWidth: true
                    visible: !!(callsWindow.callCore && callsWindow.callCore.tokenCheckFailed)
                    text: qsTranslate("CallsWindow", "call_zrtp_check_failed_mark")
                    color: DefaultStyle.danger_500_main
                    font.pixelSize: Utils.getSizeWithScreenRatio(13)
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                Text {
                    id: cardElapsedTime
                    objectName: "elapsedTime"
                    KeepNoticesOff {
                        item: cardElapsedTime
                    }
                    Layout.fillWidth: true
                    // Counted while the card shows: a text that changes draws the whole window again, hidden or not
                    // (behind a video call or a conference the card would redraw the window every second).
                    text: enterpriseAudioCard.visible && callsWindow.callCore
                          ? UtilsCpp.formatElapsedTime(callsWindow.callCore.duration || 0) : ""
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
                    OpenRecordButton {
                        // As a tile: not offered while scrolled out of the card.
                        Accessible.ignored: !surface.wholeInCard(this)
                    }
                }
                GridLayout {
                    id: actionGrid
                    objectName: "actionGrid"
                    // The window's notices leave the call's controls free.
                    KeepNoticesOff {
                        item: actionGrid
                    }
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    Layout.maximumWidth: Utils.getSizeWithScreenRatio(3 * 126 + 2 * 10)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(8)
                    columns: 3
                    columnSpacing: Utils.getSizeWithScreenRatio(10)
                    rowSpacing: Utils.getSizeWithScreenRatio(10)
                    EnterpriseGridButton {
                        objectName: "holdTile"
                        accessibleName: checked ? qsTranslate("CallsWindow", "call_action_resume_call") : qsTranslate("CallsWindow", "call_action_pause_call")
                        // Checked as the call is, never by the click itself: a hold the peer refuses leaves it unchecked.
                        checkable: false
                        // As the control bar's: a call the other side holds is not held from here as well.
                        enabled: surface.callAnswered && callsWindow.callState !== TalvioEnums.CallState.PausedByRemote
                        checked: !!(callsWindow.callCore && callsWindow.callCore.paused)
                        actionText: checked ? qsTranslate("CallsWindow", "Resume") : qsTranslate("CallsWindow", "Hold")
                        tileIcon: checked ? AppIcons.play : AppIcons.phonePause
                        onClicked: {
                            var target = callsWindow.activeCallForControl()
                            if (target && target.core)
                                callsWindow.requestOnCall(target, "lSetPaused", [!target.core.paused])
                        }
                    }
                    EnterpriseGridButton {
                        objectName: "muteTile"
                        // Lit as the microphone is, never by the click itself.
                        checkable: false
                        accessibleName: checked ? qsTranslate("CallsWindow", "call_activate_microphone") : qsTranslate("CallsWindow", "call_deactivate_microphone")
                        enabled: surface.callLive && !callsWindow.incomingPending
                        checked: !!(callsWindow.callCore && callsWindow.callCore.microphoneMuted)
                        actionText: checked ? qsTranslate("CallsWindow", "Unmute") : qsTranslate("CallsWindow", "Mute")
                        tileIcon: checked ? AppIcons.microphoneSlash : AppIcons.microphone
                        onClicked: if (callsWindow.call) callsWindow.requestOnCall(callsWindow.call, "lSetMicrophoneMuted",
                                                                                   [!callsWindow.callCore.microphoneMuted])
                    }
                    EnterpriseGridButton {
                        objectName: "keypadTile"
                        // Lit while its panel shows, never by the click itself: a panel closed or replaced puts it out.
                        checkable: false
                        checked: callsWindow.shownPanel === "dialerPanel"
                        accessibleName: qsTranslate("CallsWindow", "call_action_show_dialer")
                        enabled: surface.callLive && !callsWindow.incomingPending
                        actionText: qsTranslate("CallsWindow", "Keypad")
                        tileIcon: AppIcons.dialer
                        onClicked: callsWindow.toggleDialer()
                    }
                    EnterpriseGridButton {
                        objectName: "transferTile"
                        // Lit while its panel shows, never by the click itself: a panel closed or replaced puts it out.
                        checkable: false
                        checked: callsWindow.shownPanel === "callTransferPanel"
                        accessibleName: qsTranslate("CallsWindow", "call_action_transfer_call")
                        // As the control bar's and the transfer panel's: a connected call, or one held here.
                        enabled: surface.callConnected || (surface.callLive && callsWindow.callState === TalvioEnums.CallState.Paused)
                        actionText: qsTranslate("CallsWindow", "Transfer")
                        tileIcon: AppIcons.transferCall
                        onClicked: callsWindow.showPanel(callActionPanels.callTransferPanel)
                    }
                    EnterpriseGridButton {
                        objectName: "addCallTile"
                        // Lit while its panel shows, never by the click itself: a panel closed or replaced puts it out.
                        checkable: false
                        checked: callsWindow.shownPanel === "addCallPanel"
                        accessibleName: qsTranslate("CallsWindow", "Call another person while the original caller stays on hold")
                        actionText: qsTranslate("CallsWindow", "Add Call")
                        tileIcon: AppIcons.newCall
                        enabled: surface.callLive && callsWindow.addCallAvailable
                        onClicked: callsWindow.showPanel(callActionPanels.addCallPanel)
                    }
                    EnterpriseGridButton {
                        objectName: "callsTile"
                        // Lit while its panel shows, never by the click itself: a panel closed or replaced puts it out.
                        checkable: false
                        checked: callsWindow.shownPanel === "callListPanel"
                        accessibleName: qsTranslate("CallsWindow", "call_display_call_list_hint")
                        actionText: qsTranslate("CallsWindow", "Calls")
                        tileIcon: AppIcons.callList
                        onClicked: callsWindow.showPanel(callActionPanels.callListPanel)
                    }
                    EnterpriseGridButton {
                        objectName: "chatTile"
                        // Lit while its panel shows, never by the click itself: a panel closed or replaced puts it out.
                        checkable: false
                        checked: callsWindow.shownPanel === "chatPanel"
                        accessibleName: qsTranslate("CallsWindow", "call_open_chat_hint")
                        actionText: qsTranslate("CallsWindow", "Chat")
                        tileIcon: AppIcons.chatTeardropText
                        enabled: surface.callLive && !SettingsCpp.disableChatFeature
                        onClicked: callsWindow.showPanel(callDetailPanels.chatPanel)
                    }
                    EnterpriseGridButton {
                        objectName: "videoTile"
                        // Lit as the camera is, never by the click itself.
                        checkable: false
                        checked: callsWindow.cameraEnabled
                        accessibleName: callsWindow.cameraEnabled ? qsTranslate("CallsWindow", "call_deactivate_video_hint") : qsTranslate("CallsWindow", "call_activate_video_hint")
                        // As the control bar's camera: a call's video changes once it is connected.
                        enabled: surface.callConnected
                        actionText: callsWindow.cameraEnabled ? qsTranslate("CallsWindow", "Video on") : qsTranslate("CallsWindow", "Video")
                        tileIcon: callsWindow.cameraEnabled ? AppIcons.videoCamera : AppIcons.videoCameraSlash
                        onClicked: if (callsWindow.call) callsWindow.requestOnCall(callsWindow.call, "lSetCameraEnabled",
                                                                                   [!callsWindow.callCore.cameraEnabled])
                    }
                    EnterpriseGridButton {
                        id: moreTile
                        objectName: "moreTile"
                        checkable: false
                        accessibleName: moreOptionsButton.Accessible.name
                        // The menu of a connected call, as the control bar offers it.
                        enabled: surface.callLive && !callsWindow.startingCall
                        actionText: qsTranslate("CallsWindow", "More")
                        tileIcon: AppIcons.verticalDots
                        // The menu opens at this tile, as the control bar's opens at its button.
                        onClicked: moreOptionsButton.openAt(moreTile)
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
        // An incoming call is answered or declined right here.
        RowLayout {
            id: cardCallButtons
            KeepNoticesOff {
                item: cardCallButtons
            }
            // A question of the window (a transfer's confirmation asked of the call before) does not hold a call that
            // rings meanwhile: its dimming leaves the card undimmed, Answer and Decline working, and the question
            // lies beside it.
            Binding {
                target: surface.callsWindow
                property: "freeOfQuestions"
                value: surface.callsWindow.incomingPending && enterpriseAudioCard.visible ? enterpriseAudioCard : null
            }
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(30)
            spacing: Utils.getSizeWithScreenRatio(24)
            BigButton {
                objectName: "cardDeclineButton"
                visible: callsWindow.incomingPending
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(64)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(52)
                radius: width / 2
                icon.width: Utils.getSizeWithScreenRatio(28)
                icon.height: Utils.getSizeWithScreenRatio(28)
                style: ButtonStyle.phoneRedLightBorder
                ToolTip.text: qsTranslate("CallsWindow", "Decline")
                Accessible.name: qsTranslate("CallsWindow", "Decline")
                onClicked: {
                    callsWindow.callTerminatedByUser = true
                    callsWindow.endCall(callsWindow.call)
                }
            }
            BigButton {
                objectName: "cardAnswerButton"
                visible: callsWindow.incomingPending
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(64)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(52)
                radius: width / 2
                icon.width: Utils.getSizeWithScreenRatio(28)
                icon.height: Utils.getSizeWithScreenRatio(28)
                style: ButtonStyle.phoneGreenLightBorder
                ToolTip.text: qsTranslate("CallsWindow", "Answer")
                Accessible.name: qsTranslate("CallsWindow", "Answer")
                onClicked: callsWindow.requestOnCall(callsWindow.call, "lAccept", [false])
            }
            BigButton {
                objectName: "cardEndCallButton"
                visible: !callsWindow.incomingPending
                enabled: surface.callLive
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(64)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(52)
                radius: width / 2
                icon.width: Utils.getSizeWithScreenRatio(28)
                icon.height: Utils.getSizeWithScreenRatio(28)
                style: ButtonStyle.phoneRedLightBorder
                ToolTip.text: qsTranslate("CallsWindow", "End call")
                Accessible.name: qsTranslate("CallsWindow", "End call")
                onClicked: callsWindow.hangUp()
            }
        }
    }

    // The user's own screen goes out in place of the camera: the call's, or the conference's share.
    readonly property bool sharingScreen: callsWindow.conference && callsWindow.conference.core
                                          ? !!callsWindow.conference.core.isLocalScreenSharing
                                          : !!(callsWindow.callCore && callsWindow.callCore.isScreenSharing)
    readonly property bool recording: !!(callsWindow.callCore && callsWindow.callCore.recording)
    // Stops the share as the share panel's Stop does: the call sends the camera again, and the desktop's pick (a
    // Wayland desktop's stream) is let go.
    function stopSharing() {
        var core = callsWindow.callCore
        if (callsWindow.conference && callsWindow.conference.core) {
            callsWindow.conference.core.lToggleScreenSharing()
            return
        }
        if (!core)
            return
        var desc = core.videoSourceDescriptor
        core.videoSourceDescriptor = null
        if (desc && desc.core && desc.core.desktopStream)
            desc.core.releaseDesktopPick()
    }

    // A tile reached with Tab in a card too low for its tiles is scrolled into view (while the user works in the
    // window: not as a window that is going loses its items).
    Connections {
        target: callsWindow
        function onActiveFocusItemChanged() {
            var focused = callsWindow.active ? callsWindow.activeFocusItem : null
            if (focused && enterpriseAudioCard.visible && Utils.isDescendant(focused, cardContent))
                surface.showInCard(focused)
        }
    }
    // Scrolls the card's content so that the item shows whole.
    function showInCard(item) {
        var top = item.mapToItem(cardScroll.contentItem, 0, 0).y
        if (top < cardScroll.contentY)
            cardScroll.contentY = top
        else if (top + item.height > cardScroll.contentY + cardScroll.height)
            cardScroll.contentY = Math.min(top + item.height - cardScroll.height,
                                           cardScroll.contentHeight - cardScroll.height)
    }

    // The red sign of a recording under way.
    component RecordingSign: CallRecordingSign {}

    // Over the call layout: the recording sign and the screen being shared, with its Stop at hand.
    Column {
        id: callStateBanners
        objectName: "callStateBanners"
        z: 30
        visible: !callsWindow.audioOnlyCall && (surface.recording || surface.sharingScreen)
        KeepNoticesOff {
            item: callStateBanners
        }
        anchors.top: parent.top
        anchors.topMargin: Utils.getSizeWithScreenRatio(18)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Utils.getSizeWithScreenRatio(8)
        RecordingSign {
            objectName: "layoutRecordingSign"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: surface.recording
        }
        Rectangle {
            objectName: "screenSharingBanner"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: surface.sharingScreen
            width: sharingRow.implicitWidth + Utils.getSizeWithScreenRatio(28)
            height: sharingRow.implicitHeight + Utils.getSizeWithScreenRatio(16)
            radius: Utils.getSizeWithScreenRatio(12)
            color: "#1f4a66"
            border.width: 1
            border.color: "#4ca3d9"
            RowLayout {
                id: sharingRow
                anchors.centerIn: parent
                spacing: Utils.getSizeWithScreenRatio(14)
                EffectImage {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(22)
                    Layout.preferredHeight: Layout.preferredWidth
                    imageSource: AppIcons.screencast
                    colorizationColor: "#ffffff"
                }
                Text {
                    objectName: "screenSharingText"
                    text: qsTranslate("CallsWindow", "You are sharing your screen")
                    color: "#ffffff"
                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                    font.weight: Font.DemiBold
                }
                MediumButton {
                    objectName: "stopSharingButton"
                    text: qsTranslate("CallsWindow", "Stop")
                    style: ButtonStyle.phoneRed
                    icon.source: ""
                    onClicked: surface.stopSharing()
                }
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
        visible: !callsWindow.audioOnlyCall && !callsWindow.isConference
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
            color: callsWindow.callForeground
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
            color: callsWindow.callSecondaryForeground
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
                color: callsWindow.callSecondaryForeground
                font.pixelSize: Typography.p1b.pixelSize
                font.weight: Typography.p1b.weight
            }
            OpenRecordButton {}
        }
    }
    // Nothing has come from the other side for a few seconds: the call may be cut, whatever its timer says.
    Rectangle {
        id: noRemoteAudio
        objectName: "noRemoteAudioSign"
        z: 30
        visible: surface.callLive && !!callsWindow.callCore && !!callsWindow.callCore.remoteAudioMissing
        anchors.horizontalCenter: parent.horizontalCenter
        // Under the recording and sharing banners of a video call.
        anchors.top: callStateBanners.visible ? callStateBanners.bottom : parent.top
        anchors.topMargin: Utils.getSizeWithScreenRatio(callStateBanners.visible ? 8 : callsWindow.audioOnlyCall ? 4 : 16)
        width: noRemoteAudioRow.implicitWidth + Utils.getSizeWithScreenRatio(28)
        height: noRemoteAudioRow.implicitHeight + Utils.getSizeWithScreenRatio(12)
        radius: height / 2
        color: "#4a2a2a"
        border.width: 1
        border.color: DefaultStyle.danger_500_main
        Accessible.role: Accessible.AlertMessage
        Accessible.name: noRemoteAudioText.text
        RowLayout {
            id: noRemoteAudioRow
            anchors.centerIn: parent
            spacing: Utils.getSizeWithScreenRatio(8)
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(18)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(18)
                imageSource: AppIcons.speakerSlash
                colorizationColor: "#ffd7d7"
            }
            Text {
                id: noRemoteAudioText
                //: Shown while nothing arrives from the other side of a running call
                text: qsTranslate("CallsWindow", "No audio from the other side")
                color: "#ffd7d7"
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                font.weight: Font.DemiBold
            }
        }
    }
}
