import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Window
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The side panels of what the call shows and uses, which the window's side panel loads: the chat of the call, the
// meeting's layout, statistics, encryption, audio and video settings, screen sharing and the participants (with
// their share button).
// Its texts are the calls window's, translated under that window's name.
QtObject {
    required property var callsWindow
    required property CallSettingsPanel rightPanel
    // The code check of the call, which the encryption panel opens.
    required property ZrtpAuthenticationDialog zrtpValidation

    property Component chatPanel: Component {
        Item {
            objectName: "chatPanel"
            width: rightPanel.contentLoader.width
            height: rightPanel.contentItemHeight
            // The conversation is looked up again as the panel opens (the other side may have written meanwhile).
            Component.onCompleted: callsWindow.fetchCallChat()
            ColumnLayout {
                anchors.fill: parent
                spacing: Utils.getSizeWithScreenRatio(10)
                Text {
                    objectName: "noCallChatText"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: !callsWindow.chat
                    //: A call that has no conversation yet: its first message starts one.
                    text: callsWindow.callChatCanStart
                          ? qsTranslate("CallsWindow", "No messages yet. What you write here starts the conversation.")
                          : qsTranslate("CallsWindow", "The conversation of this call is not available yet.")
                    color: callsWindow.callSecondaryForeground
                    font: Typography.p1
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                // Until the call has a conversation: the first message makes it.
                ChatDroppableTextArea {
                    id: firstMessageComposer
                    objectName: "firstMessageComposer"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(79)
                    visible: !callsWindow.chat && callsWindow.callChatCanStart
                    enabled: !callsWindow.callChatStarting
                    callOngoing: true
                    onSendMessage: {
                        if (!callsWindow.startCallChat(text))
                            refuseSend()
                    }
                    // Files go with the conversation's messages: there is none yet.
                    onDropped: files => callsWindow.showInformationPopup(
                                   qsTranslate("CallsWindow", "Chat"),
                                   qsTranslate("CallsWindow", "Files can be sent once the conversation has started: write a first message."),
                                   false)
                    Component.onCompleted: if (visible) focusTextArea()
                }
                SelectedChatView {
                    id: callChatView
                    objectName: "callChatView"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: !!callsWindow.chat
                    call: callsWindow.call
                    chat: callsWindow.chat
                    // A forward opens its target conversation here; the next conversation of the call replaces it.
                    Connections {
                        target: callsWindow
                        function onChatChanged() {
                            callChatView.chat = callsWindow.chat
                        }
                    }
                    // The conversation on screen: its messages raise no notification while this window is active.
                    readonly property var shownChat: visible && callsWindow.visible ? chat : null
                    onShownChatChanged: AppCpp.reportShownChat(callChatView, shownChat, callsWindow)
                    Component.onDestruction: AppCpp.reportShownChat(callChatView, null, null)
                    // The view's header (the party, the history search) goes into the side panel's header while
                    // the view shows a conversation.
                    function placeHeader() {
                        rightPanel.customHeaderButtons = visible ? [callHeaderContent] : []
                    }
                    onVisibleChanged: {
                        placeHeader()
                        if (visible)
                            forceActiveFocus()
                    }
                    Component.onCompleted: {
                        placeHeader()
                        if (visible)
                            forceActiveFocus()
                        AppCpp.reportShownChat(callChatView, shownChat, callsWindow)
                    }
                    Keys.onEscapePressed: event => {
                        rightPanel.visible = false
                        event.accepted = true
                    }
                }
            }
        }
    }

    property Component changeLayoutPanel: Component {
        ChangeLayoutForm {
            id: layoutPanel
            objectName: "changeLayoutPanel"
            width: rightPanel.contentLoader.width
            call: callsWindow.call
            Keys.onEscapePressed: event => {
                rightPanel.visible = false
                event.accepted = true
            }
            onChangeLayoutRequested: index => callsWindow.changeLayout(index)
            Connections {
                target: callsWindow
                function onConferenceChanged() {
                    if (callsWindow.conference && layoutPanel.visible)
                        rightPanel.visible = false
                }
            }
        }
    }

    property Component statisticsPanel: Component {
        CallStatistics {
            width: rightPanel.contentLoader.width
            call: callsWindow.call
        }
    }

    property Component encryptionPanel: Component {
        EncryptionSettings {
            objectName: "encryptionPanel"
            width: rightPanel.contentLoader.width
            call: callsWindow.call
            onEncryptionValidationRequested: zrtpValidation.open()
        }
    }

    property Component settingsPanel: Component {
        MultimediaSettings {
            objectName: "settingsPanel"
            width: rightPanel.contentLoader.width
            call: callsWindow.call
            Keys.onEscapePressed: event => {
                rightPanel.visible = false
                event.accepted = true
            }
        }
    }

    property Component screencastPanel: Component {
        Control.Control {
            id: screencastPanelItem
            objectName: "screencastPanel"
            width: rightPanel.contentLoader.width
            Keys.onEscapePressed: event => {
                rightPanel.visible = false
                event.accepted = true
            }
            Connections {
                target: callsWindow
                function onConferenceChanged() {
                    if (callsWindow.conference && screencastPanelItem.visible)
                        rightPanel.visible = false
                }
            }
            // A share that starts once the panel is shown closes it; opened during a share, it stays to switch the
            // shared screen or window.
            property bool loaded: false
            Component.onCompleted: loaded = true
            contentItem: ScreencastSettings {
                objectName: "screencastSettings"
                call: callsWindow.call
                onIsLocalScreenSharingChanged: if (isLocalScreenSharing && screencastPanelItem.loaded) Qt.callLater(callsWindow.hideSidePanel)
            }
        }
    }

    property Component participantListPanel: Component {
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
                target: callsWindow
                function onConferenceChanged() {
                    if (!callsWindow.conference && participantPanel.visible)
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
                    callsWindow.showInformationPopup(qsTranslate("CallsWindow", "information_popup_error_title"), reason, false)
                }
            }
            property Item shareButton: null
            function showListHeader() {
                rightPanel.headerTitleText = qsTranslate("CallsWindow", "conference_participants_list_title").arg(participantList.count)
                if (shareButton)
                    shareButton.destroy()
                shareButton = shareButtonComponent.createObject(rightPanel)
                // Shown in the panel's header, it goes with this panel (without a destruction handler's destroy(),
                // which could crash Qt 6.4 tearing the window down).
                UtilsCpp.keepWith(shareButton, participantPanel)
                rightPanel.customHeaderButtons = [shareButton]
            }
            contentItem: Control.StackView {
                id: participantsStack
                objectName: "participantsStack"
                property var selectedParticipants: []
                initialItem: participantListPage
                onCurrentItemChanged: {
                    rightPanel.headerStack.currentIndex = currentItem === addParticipantLayout ? 1 : 0
                    if (currentItem === addParticipantLayout) {
                        rightPanel.headerTitleText = qsTranslate("CallsWindow", "meeting_schedule_add_participants_title")
                        rightPanel.headerSubtitleText = qsTranslate("CallsWindow", "group_call_participant_selected", "",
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
                            call: callsWindow.call
                            rightMargin: 0
                            onVisibleChanged: if (visible) participantPanel.showListHeader()
                            onCountChanged: rightPanel.headerTitleText = participantsStack.currentItem === participantListPage
                                            ? qsTranslate("CallsWindow", "conference_participants_list_title").arg(count) : rightPanel.headerTitleText
                            onAddParticipantRequested: participantsStack.push(addParticipantLayout)
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: participantDevices.visible
                            text: qsTranslate("CallsWindow", "conference_participant_devices_title")
                            color: DefaultStyle.main2_600
                            font.pixelSize: Typography.p2l.pixelSize
                            font.weight: Typography.p2l.weight
                        }
                        ParticipantDeviceListView {
                            id: participantDevices
                            objectName: "participantDeviceListView"
                            Layout.fillWidth: true
                            call: callsWindow.call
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
                        rightPanel.headerSubtitleText = qsTranslate("CallsWindow", "group_call_participant_selected", "", selectedParticipantsCount)
                        .arg(selectedParticipantsCount)
                        participantsStack.selectedParticipants = selectedParticipants.slice()
                    }
                }
            }
        }
    }

    // The participant panel's share button: copies the meeting's address, or the call's, and says so.
    property Component shareButtonComponent: Component {
        PopupButton {
            objectName: "participantsShareButton"
            popUpTitle: qsTranslate("CallsWindow", "conference_share_link_title")
            popup.contentItem: IconLabelButton {
                objectName: "shareLinkEntry"
                icon.source: AppIcons.shareNetwork
                icon.width: Utils.getSizeWithScreenRatio(32)
                icon.height: Utils.getSizeWithScreenRatio(32)
                text: qsTranslate("CallsWindow", "conference_share_link_title")
                style: ButtonStyle.noBackground
                // The conference's address while the window has a conference (one without an address has nothing to
                // copy), else the call's; a copy that failed says so.
                onClicked: {
                    var conferenceCore = callsWindow.conference && callsWindow.conference.core ? callsWindow.conference.core : null
                    var link = conferenceCore ? conferenceCore.uri : callsWindow.callCore ? callsWindow.callCore.remoteAddress : ""
                    if (UtilsCpp.copyToClipboard(link))
                        callsWindow.showInformationPopup(qsTranslate("CallsWindow", "copied"), qsTranslate("CallsWindow", "information_popup_meeting_address_copied_to_clipboard"), true)
                    else
                        callsWindow.showInformationPopup(qsTranslate("CallsWindow", "information_popup_error_title"),
                                                         qsTranslate("CallsWindow", "information_popup_meeting_address_copy_failed"), false)
                }
            }
        }
    }
}
