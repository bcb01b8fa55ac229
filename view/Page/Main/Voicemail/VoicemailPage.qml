import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The visual voicemail tab: the messages of the user's PBX voicemail box (AppCpp.pbxVoicemails) with the unread
// count, the chosen message played by a player of the page's own, and a button that calls the voicemail service.
// The chosen message is held by its id, so that the highlight stays on it when a refresh reorders the list.
FocusScope {
    id: mainItem

    readonly property QtObject voicemails: AppCpp.pbxVoicemails ? AppCpp.pbxVoicemails : null
    // Visual voicemail set up by the provider: without it the list says so, reload is disabled and the detail invites
    // no choice (the voicemail service may still be called).
    readonly property bool configured: !!voicemails && voicemails.available
    property int selectedRow: -1
    property string selectedMessageId: ""
    property string selectedCaller: ""
    property string selectedNumber: ""
    property string selectedDetails: ""
    readonly property bool isPlaying: player.core && player.core.playbackState === TalvioEnums.PlaybackState.PlayingState
    readonly property var account: accountProxy.defaultAccount
    readonly property string accountVoicemailAddress: account && account.core && account.core.voicemailAddress
                                                      ? String(account.core.voicemailAddress).trim() : ""
    readonly property string accessCode: AppCpp.blfPresence && AppCpp.blfPresence.voicemailAccessCode
                                         ? String(AppCpp.blfPresence.voicemailAccessCode).trim() : ""
    readonly property string dialAddress: accountVoicemailAddress.length > 0 ? accountVoicemailAddress : accessCode

    function selectMessage(row, messageId, caller, number, details) {
        player.core.lStop()
        selectedRow = row
        selectedMessageId = messageId
        selectedCaller = caller
        selectedNumber = number
        selectedDetails = details
        if (voicemails)
            voicemails.requestPlayback(row)
    }
    function refreshOnEntry() {
        if (voicemails)
            voicemails.refresh()
    }
    function showFailure(message) {
        UtilsCpp.showInformationPopup(qsTr("Unable to play voicemail"), message, false)
    }

    Component.onCompleted: refreshOnEntry()
    onVisibleChanged: {
        if (visible)
            refreshOnEntry()
    }

    AccountProxy {
        id: accountProxy
    }
    Connections {
        target: mainItem.voicemails
        function onPlaybackError(message) {
            mainItem.showFailure(message)
        }
    }
    SoundPlayerGui {
        id: player
        source: mainItem.voicemails ? mainItem.voicemails.playbackSource : ""
        onSourceChanged: {
            if (source.length > 0) {
                core.lOpen()
                core.lPlay()
            }
        }
        onEofReached: core.lStop()
        // An unreadable file fails each time it is opened (as the player takes it, then
        // to play it): the failure is told once for the file, again only when the user
        // asks to play it again.
        property string failedSource: ""
        onErrorChanged: error => {
            if (source === failedSource)
                return
            failedSource = source
            mainItem.showFailure(error)
        }
    }
    Timer {
        interval: 250
        repeat: true
        running: mainItem.isPlaying
        onTriggered: player.core.lRefreshPosition()
    }

    Rectangle {
        anchors.fill: parent
        color: "#3C3D3F"
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Utils.getSizeWithScreenRatio(34)
        spacing: Utils.getSizeWithScreenRatio(18)

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: qsTr("Voicemail")
                color: "#FFFFFF"
                font.pixelSize: Typography.h1.pixelSize
                font.weight: Typography.h1.weight
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "unreadLabel"
                visible: mainItem.voicemails !== null && mainItem.voicemails.unreadCount > 0
                text: qsTr("%1 new").arg(mainItem.voicemails ? mainItem.voicemails.unreadCount : 0)
                color: "#55C98D"
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Font.DemiBold
            }
            Control.Button {
                id: refreshButton
                objectName: "refreshButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(48)
                Layout.preferredHeight: Layout.preferredWidth
                enabled: mainItem.configured && !mainItem.voicemails.loading
                opacity: mainItem.configured ? 1 : 0.45
                Accessible.name: qsTr("Refresh voicemail")
                contentItem: EffectImage {
                    imageSource: AppIcons.reloadArrow
                    colorizationColor: "#FFFFFF"
                    imageWidth: Utils.getSizeWithScreenRatio(22)
                    imageHeight: imageWidth
                }
                background: Rectangle {
                    color: refreshButton.hovered ? "#505358" : "#424447"
                    border.width: 1
                    border.color: "#55585C"
                    radius: Utils.getSizeWithScreenRatio(10)
                }
                onClicked: mainItem.voicemails.refresh()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#55585C"
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Utils.getSizeWithScreenRatio(18)

            Rectangle {
                id: listPane
                // At most half of a narrow page (a call docked beside it), the details keeping the rest.
                Layout.preferredWidth: Math.min(Utils.getSizeWithScreenRatio(300), mainItem.width * 0.4)
                Layout.maximumWidth: Layout.preferredWidth
                Layout.fillHeight: true
                color: "#353638"
                border.width: 1
                border.color: "#55585C"
                radius: Utils.getSizeWithScreenRatio(10)

                ListView {
                    id: messageList
                    objectName: "messageList"
                    anchors.fill: parent
                    anchors.margins: Utils.getSizeWithScreenRatio(10)
                    clip: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    model: mainItem.voicemails
                    delegate: Control.Button {
                        id: messageButton
                        required property int index
                        required property string messageId
                        required property string callerName
                        required property string callerNumber
                        required property string receivedText
                        required property string durationText
                        required property bool isRead
                        readonly property bool selected: messageId === mainItem.selectedMessageId
                        objectName: "messageButton"
                        width: messageList.width
                        height: Utils.getSizeWithScreenRatio(82)
                        Accessible.name: qsTr("Play voicemail from %1").arg(callerName.length > 0 ? callerName
                                                                                                   : callerNumber)
                        contentItem: RowLayout {
                            spacing: Utils.getSizeWithScreenRatio(12)
                            Rectangle {
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(10)
                                Layout.preferredHeight: Layout.preferredWidth
                                radius: width / 2
                                color: messageButton.isRead ? "#6A6D71" : "#4896D2"
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Utils.getSizeWithScreenRatio(3)
                                Text {
                                    Layout.fillWidth: true
                                    text: messageButton.callerName.length > 0 ? messageButton.callerName
                                          : messageButton.callerNumber.length > 0 ? messageButton.callerNumber
                                          : qsTr("Unknown caller")
                                    color: "#FFFFFF"
                                    wrapMode: Text.NoWrap
                                    font.pixelSize: Typography.p1.pixelSize
                                    font.weight: messageButton.isRead ? Font.Normal : Font.DemiBold
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: messageButton.receivedText
                                    color: "#C7CDD3"
                                    wrapMode: Text.NoWrap
                                    font.pixelSize: Typography.p2.pixelSize
                                }
                            }
                            Text {
                                text: messageButton.durationText
                                color: "#C7CDD3"
                                font.pixelSize: Typography.p2.pixelSize
                            }
                        }
                        background: Rectangle {
                            radius: Utils.getSizeWithScreenRatio(8)
                            color: messageButton.selected ? "#4A4C4F" : messageButton.hovered ? "#424447"
                                                                                                : "transparent"
                        }
                        onClicked: mainItem.selectMessage(index, messageId, callerName, callerNumber,
                                                          receivedText + " · " + durationText)
                    }
                }
                ColumnLayout {
                    anchors.centerIn: parent
                    width: listPane.width - Utils.getSizeWithScreenRatio(40)
                    spacing: Utils.getSizeWithScreenRatio(12)
                    visible: messageList.count === 0
                    Text {
                        objectName: "statusText"
                        Layout.fillWidth: true
                        text: mainItem.voicemails && mainItem.voicemails.loading ? qsTr("Checking PBX voicemail…")
                              : mainItem.voicemails && mainItem.voicemails.available ? qsTr("No voicemail messages")
                              : qsTr("Visual voicemail is not configured")
                        color: "#FFFFFF"
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Typography.h4.pixelSize
                        font.weight: Typography.h4.weight
                    }
                    Text {
                        objectName: "errorText"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: mainItem.voicemails ? mainItem.voicemails.errorMessage : ""
                        color: "#F07A7A"
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Typography.p1.pixelSize
                    }
                }
            }

            Rectangle {
                id: detailPane
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "#353638"
                border.width: 1
                border.color: "#55585C"
                radius: Utils.getSizeWithScreenRatio(10)

                ColumnLayout {
                    anchors.centerIn: parent
                    width: Math.min(detailPane.width - Utils.getSizeWithScreenRatio(detailPane.width < Utils.getSizeWithScreenRatio(360) ? 24 : 70),
                                    Utils.getSizeWithScreenRatio(560))
                    spacing: Utils.getSizeWithScreenRatio(16)
                    EffectImage {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(64)
                        Layout.preferredHeight: Layout.preferredWidth
                        imageSource: AppIcons.voicemail
                        colorizationColor: mainItem.selectedRow >= 0 ? "#4896D2" : "#FFFFFF"
                    }
                    Text {
                        objectName: "detailTitle"
                        visible: mainItem.configured || mainItem.selectedRow >= 0
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: mainItem.selectedRow >= 0 ? (mainItem.selectedCaller.length > 0 ? mainItem.selectedCaller
                                                                                                : mainItem.selectedNumber)
                                                        : qsTr("Select a voicemail")
                        color: "#FFFFFF"
                        font.pixelSize: Typography.h2.pixelSize
                        font.weight: Typography.h2.weight
                    }
                    Text {
                        objectName: "detailLine"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        visible: mainItem.selectedRow >= 0
                        text: (mainItem.selectedNumber.length > 0 ? mainItem.selectedNumber + " · " : "")
                              + mainItem.selectedDetails
                        color: "#C7CDD3"
                        font.pixelSize: Typography.p1.pixelSize
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Utils.getSizeWithScreenRatio(14)
                        visible: mainItem.selectedRow >= 0
                        Control.Button {
                            id: playButton
                            objectName: "playButton"
                            Accessible.name: mainItem.isPlaying ? qsTr("Pause the voicemail") : qsTr("Play the voicemail")
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(56)
                            Layout.preferredHeight: Layout.preferredWidth
                            enabled: !!mainItem.voicemails && mainItem.voicemails.playbackSource.length > 0
                                     && !mainItem.voicemails.playbackLoading
                            contentItem: EffectImage {
                                imageSource: mainItem.isPlaying ? AppIcons.pause : AppIcons.play
                                colorizationColor: "#FFFFFF"
                                imageWidth: Utils.getSizeWithScreenRatio(24)
                                imageHeight: imageWidth
                            }
                            background: Rectangle {
                                radius: width / 2
                                color: playButton.enabled ? "#4896D2" : "#55585C"
                            }
                            onClicked: {
                                if (mainItem.isPlaying)
                                    player.core.lPause()
                                else {
                                    player.failedSource = ""
                                    player.core.lPlay()
                                }
                            }
                        }
                        Text {
                            objectName: "playbackStatus"
                            text: mainItem.voicemails && mainItem.voicemails.playbackLoading ? qsTr("Loading audio…")
                                  : mainItem.isPlaying ? qsTr("Playing voicemail") : qsTr("Play voicemail")
                            color: "#FFFFFF"
                            font.pixelSize: Typography.p1.pixelSize
                        }
                    }
                    Control.Button {
                        id: callButton
                        objectName: "callButton"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Math.min(Utils.getSizeWithScreenRatio(210), parent.width)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(44)
                        enabled: mainItem.dialAddress.length > 0
                        // Disabled, it looks so (as the reports' Export CSV), and the pointer over it changes nothing.
                        text: qsTr("Call voicemail service")
                        Accessible.name: text
                        contentItem: Text {
                            text: callButton.text
                            color: callButton.enabled ? "#FFFFFF" : "#8B9198"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: Typography.p1.pixelSize
                            font.weight: Font.DemiBold
                            // A narrow button shrinks its label to one line rather than cut it.
                            wrapMode: Text.NoWrap
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Utils.getSizeWithScreenRatio(10)
                            leftPadding: Utils.getSizeWithScreenRatio(6)
                            rightPadding: Utils.getSizeWithScreenRatio(6)
                        }
                        background: Rectangle {
                            color: !callButton.enabled ? "#353638" : callButton.hovered ? "#505358" : "#424447"
                            border.width: 1
                            border.color: callButton.enabled ? "#66696E" : "#55585C"
                            radius: Utils.getSizeWithScreenRatio(8)
                        }
                        onClicked: UtilsCpp.createCall(mainItem.dialAddress)
                    }
                    // Why the service cannot be called, under the button that would call it.
                    Text {
                        objectName: "callUnavailableText"
                        Layout.fillWidth: true
                        Layout.topMargin: -Utils.getSizeWithScreenRatio(8)
                        visible: !callButton.enabled
                        text: qsTr("No voicemail number is set up for your account.")
                        color: "#C7CDD3"
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.pixelSize: Typography.p2.pixelSize
                    }
                }
            }
        }
    }
}
