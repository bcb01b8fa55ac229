import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Window
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The side panels of the call's actions, which the window's side panel loads: the transfer, the second call, the
// dial pad of the call and the call list (with its merge button).
// Its texts are the calls window's, translated under that window's name.
QtObject {
    required property var callsWindow
    required property CallSettingsPanel rightPanel
    // Where a panel's numeric pad opens.
    required property Item numericPadContainer

    property Component callTransferPanel: Component {
        Control.Control {
            id: transferPanel
            objectName: "callTransferPanel"
            width: rightPanel.contentLoader.width
            Keys.onEscapePressed: rightPanel.visible = false
            Connections {
                target: callsWindow
                function onConferenceChanged() {
                    if (callsWindow.conference && transferPanel.visible)
                        rightPanel.visible = false
                }
            }
            // Blind transfer of the call shown, after confirmation.
            function transferTo(destination) {
                var target = callsWindow.activeCallForControl()
                var text = destination.trim()
                if (!target || !target.core || text.length === 0)
                    return
                callsWindow.showConfirmationLambdaPopup(qsTranslate("CallsWindow", "call_transfer_confirm_dialog_tittle"),
                                                        qsTranslate("CallsWindow", "call_transfer_confirm_dialog_message").arg(target.core.remoteName || "").arg(text),
                                                        "", function (confirmed) {
                                                            if (confirmed && target.core)
                                                                callsWindow.requestOnCall(target, "lTransferCall", [text])
                                                        })
            }
            // Blind transfer of the call shown to a contact: a contact with several addresses first gets the address
            // chooser, then the confirmation names the address chosen (it asked before the choice).
            function transferToContact(contact) {
                var target = callsWindow.activeCallForControl()
                if (!target || !target.core || !contact || !contact.core)
                    return
                var several = (contact.core.allAddresses || []).length > 1
                callsWindow.withContactAddress(contact, transferForm, function (address) {
                    if (!address || !target.core)
                        return
                    var name = contact.core.fullName || ""
                    var shown = SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(address) : address
                    callsWindow.showConfirmationLambdaPopup(qsTranslate("CallsWindow", "call_transfer_confirm_dialog_tittle"),
                                                            qsTranslate("CallsWindow", "call_transfer_confirm_dialog_message").arg(target.core.remoteName || "")
                                                            .arg(several && name.length > 0 ? name + " (" + shown + ")" : name || shown),
                                                            "", function (confirmed) {
                                                                if (confirmed && target.core)
                                                                    callsWindow.requestOnCall(target, "lTransferCall", [address])
                                                            })
                })
            }
            // Attended transfer to another current call, after confirmation.
            function transferToCall(dest) {
                var target = callsWindow.activeCallForControl()
                if (!target || !target.core || !dest)
                    return
                console.debug("transfer to", dest)
                callsWindow.showConfirmationLambdaPopup(qsTranslate("CallsWindow", "call_transfer_confirm_dialog_tittle"),
                                                        qsTranslate("CallsWindow", "call_transfer_confirm_dialog_message").arg(target.core.remoteName || "")
                                                        .arg(dest.remoteName || ""),
                                                        "", function (confirmed) {
                                                            if (!confirmed || !target.core)
                                                                return
                                                            callsWindow.attendedTransferCore = dest
                                                            callsWindow.requestOnCall(target, "lTransferCallToAnother", [dest.remoteAddress])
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
                    Layout.preferredHeight: Math.max(Utils.getSizeWithScreenRatio(250), callsWindow.height / 3)
                    startGroupButtonVisible: false
                    displayCurrentCalls: true
                    // The party being transferred is not a target of its own transfer.
                    excludedAddresses: {
                        var target = callsWindow.activeCallForControl()
                        return target && target.core && target.core.remoteAddress ? [target.core.remoteAddress] : []
                    }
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
                        var target = callsWindow.activeCallForControl()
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

    property Component addCallPanel: Component {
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
                    visible: !(callsWindow.callsModel.callSession && callsWindow.callsModel.callSession.active)
                    callAvailable: callsWindow.addCallAvailable
                    onAddCallRequested: destination => callsWindow.callsModel.lAddCall(destination)
                    onCloseRequested: rightPanel.visible = false
                }
                Text {
                    Layout.fillWidth: true
                    visible: !!callsWindow.callsModel.callSession && callsWindow.callsModel.callSession.mode === "separate"
                    text: callsWindow.callsModel.callSession && callsWindow.callsModel.callSession.message
                          ? callsWindow.callsModel.callSession.message : ""
                    wrapMode: Text.WordWrap
                    color: callsWindow.callForeground
                    font: Typography.p1
                }
                MediumButton {
                    Layout.fillWidth: true
                    visible: !!callsWindow.callsModel.callSession && !!callsWindow.callsModel.callSession.active
                             && callsWindow.callsModel.callSession.mode === "separate"
                    text: qsTranslate("CallsWindow", "End Second Call")
                    style: ButtonStyle.main
                    onClicked: callsWindow.callsModel.lCancelSecondCall()
                }
            }
        }
    }

    // The dial pad of the call: every key is a tone into the call. Enter here
    // sends nothing and never places another call.
    property Component dialerPanel: Component {
        Control.Control {
            id: dialer
            objectName: "dialerPanel"
            width: rightPanel.contentLoader.width
            height: rightPanel.contentItemHeight
            Keys.onEscapePressed: rightPanel.visible = false
            Connections {
                target: callsWindow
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
                        currentCall: callsWindow.activeCallForControl()
                        lastRowVisible: false
                    }
                }
            }
        }
    }

    property Component callListPanel: Component {
        ColumnLayout {
            id: callListItem
            objectName: "callListPanel"
            width: rightPanel.contentLoader.width
            spacing: 0
            // The merge action lives in the panel's header for as long as the panel.
            property Item mergeButton: null
            Component.onCompleted: {
                mergeButton = mergeButtonComponent.createObject(rightPanel)
                // Without a destruction handler's destroy(), which could crash Qt 6.4 tearing the window down.
                UtilsCpp.keepWith(mergeButton, callListItem)
                rightPanel.customHeaderButtons = [mergeButton]
            }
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
                    hostWindow: callsWindow
                    // Without the application's call list, the window's own call.
                    calls: callsWindow.callsModel.sourceModel ? null : (callsWindow.call ? [callsWindow.call] : [])
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
    property Component mergeButtonComponent: Component {
        PopupButton {
            id: mergeCallsButton
            objectName: "mergeCallsButton"
            //: "Merge calls": the menu that merges the calls of the list
            popUpTitle: qsTranslate("CallsWindow", "call_list_merge_menu_title")
            visible: callsWindow.callsModel.count >= 2 && !callsWindow.callsModel.haveNonAdminMeeting
            popup.contentItem: IconLabelButton {
                objectName: "mergeAllCallsEntry"
                icon.source: AppIcons.arrowsMerge
                icon.width: Utils.getSizeWithScreenRatio(32)
                icon.height: Utils.getSizeWithScreenRatio(32)
                text: qsTranslate("CallsWindow", "Merge all calls")
                textSize: Utils.getSizeWithScreenRatio(14)
                onClicked: {
                    callsWindow.callsModel.lMergeAll()
                    mergeCallsButton.close()
                }
            }
        }
    }
}
