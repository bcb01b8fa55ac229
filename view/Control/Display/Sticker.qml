import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The participant tile of the call views: one party of a call (the local
// preview, the remote party, a conference device or a local account) with its
// avatar, name and address on a grey ground, a busy mark while the call is set
// up, a pause sign while the party is on hold, its name along the bottom edge
// and a badge while its microphone is muted. The party's video replaces the
// avatar ground while its surface is ready.
Item {
    id: mainItem

    property bool previewEnabled: false
    property bool securityBreach: false
    property var call: null
    property var conference: call && call.core && call.core.conference ? call.core.conference : null
    property var callState: call && call.core && call.core.state ? call.core.state : undefined
    property var account: null
    // The user's own tile shows the user as the main window's header does: the account the call or conference is
    // the user's in (else the default account), with its name and picture, however the other side wrote the address.
    property var ownAccountObj: previewEnabled && !account
                                ? UtilsCpp.findOwnAccount(participantDevice && participantDevice.core
                                                          ? participantDevice.core.address
                                                          : call && call.core ? call.core.localAddress : "")
                                : null
    readonly property var shownAccount: account ? account : ownAccountObj && ownAccountObj.value ? ownAccountObj.value
                                                                                                : null
    property var participantDevice: null
    property bool displayBorder: participantDevice && participantDevice.core ? participantDevice.core.isSpeaking : false
    property alias displayPresence: avatar.displayPresence
    property alias secured: avatar.secured
    property color color: DefaultStyle.grey_600
    property color foregroundColor: "#f7f7f7"
    property real radius: Utils.getSizeWithScreenRatio(15)
    property var securityLevel: avatar.securityLevel
    property bool remoteIsPaused: participantDevice && participantDevice.core ? !!participantDevice.core.isPaused
                                  : previewEnabled ? callState === TalvioEnums.CallState.Paused
                                  : callState === TalvioEnums.CallState.PausedByRemote
    property string remoteAddress: shownAccount && shownAccount.core ? shownAccount.core.identityAddress
                                   : participantDevice && participantDevice.core ? participantDevice.core.address
                                   : call && call.core ? call.core.remoteAddress : ""
    property var localNameObj: previewEnabled && call && call.core ? UtilsCpp.getDisplayName(call.core.localAddress) : null
    property string localName: localNameObj ? localNameObj.value : ""
    property string displayName: shownAccount && shownAccount.core
                                 ? shownAccount.core.displayName || (identityAddress ? identityAddress.value : "")
                                 : participantDevice && participantDevice.core ? participantDevice.core.displayName
                                 : call && call.core ? (previewEnabled ? localName : call.core.remoteName) : ""
    property var contactObj: call && call.core ? UtilsCpp.findFriendByAddress(call.core.remoteAddress) : null
    property var contact: contactObj && contactObj.value ? contactObj.value : null
    property var identityAddress: shownAccount && shownAccount.core
                                  ? UtilsCpp.getDisplayName(shownAccount.core.identityAddress) : null
    property bool videoEnabled: !!((previewEnabled && call && call.core && call.core.cameraEnabled)
                                   || (!previewEnabled && call && call.core && call.core.remoteVideoEnabled)
                                   || (participantDevice && participantDevice.core && participantDevice.core.videoEnabled))
    property string qmlName
    property bool displayAll: !!call
    property bool mutedStatus: participantDevice && participantDevice.core ? !!participantDevice.core.isMuted
                               : shownAccount && call && call.core ? !!(call.core.conference && call.core.microphoneMuted)
                               : false
    // The party's name and address are shown under its avatar (no picture of it yet).
    readonly property bool namesShownOnGround: noCameraLayout.visible && nameBlock.visible

    width: 200
    height: 300
    clip: false

    // Another stream starts its surfaces afresh.
    onCallChanged: cameraLoader.attempt = 0
    onParticipantDeviceChanged: cameraLoader.attempt = 0
    onPreviewEnabledChanged: cameraLoader.attempt = 0

    // The tile's glow, beneath the tile: the blurred outline of its ground, drawn from a shape of the tile's size
    // and corners alone, not from what the tile shows (its picture, its name, its border), so that a new picture of
    // the video leaves the glow as it was computed. The shape itself is masked out: the glow alone lies under the
    // tile's edge, as the tile's own glow did. It shows only in a ring along the edge and under the rounded corners
    // (empty beneath the rest of the tile): it is drawn through four strips along the edges, each a texture kept
    // until the glow changes, so that each frame of the window blends that ring alone, where one texture larger
    // than the tile was blended (under software GL, a sixth of a video call's frame).
    Rectangle {
        id: groundShape
        anchors.fill: background
        radius: mainItem.radius
        color: mainItem.color
        visible: false
    }
    MultiEffect {
        id: shadow
        anchors.fill: background
        source: groundShape
        maskEnabled: true
        maskSource: groundShape
        maskInverted: true
        shadowEnabled: true
        shadowColor: DefaultStyle.grey_1000
        shadowBlur: 1
        shadowScale: 1.05
        shadowOpacity: 0.5
        // The software renderer, which runs no shaders, draws the effect's source as it is, in place.
        visible: softwareRenderer
    }
    // How far the glow reaches past the tile (its blur and scale, the same on every side), how far into the tile it
    // shows (under the corners and the edge's soft pixels), and the height of the strips along the sides.
    readonly property real _glowReach: Math.max(shadow.itemRect.x, shadow.itemRect.y)
    readonly property real _glowInset: Math.ceil(radius) + 2
    readonly property real _glowSide: Math.max(0, height - 2 * _glowInset)
    component GlowStrip: ShaderEffectSource {
        property rect area
        x: area.x
        y: area.y
        width: area.width
        height: area.height
        sourceRect: area
        visible: !sourceItem.softwareRenderer && area.width > 0 && area.height > 0
    }
    GlowStrip {
        sourceItem: shadow
        area: Qt.rect(-mainItem._glowReach, -mainItem._glowReach, mainItem.width + 2 * mainItem._glowReach,
                      mainItem._glowReach + mainItem._glowInset)
    }
    GlowStrip {
        sourceItem: shadow
        area: Qt.rect(-mainItem._glowReach, mainItem.height - mainItem._glowInset,
                      mainItem.width + 2 * mainItem._glowReach, mainItem._glowReach + mainItem._glowInset)
    }
    GlowStrip {
        sourceItem: shadow
        area: Qt.rect(-mainItem._glowReach, mainItem._glowInset, mainItem._glowReach + mainItem._glowInset,
                      mainItem._glowSide)
    }
    GlowStrip {
        sourceItem: shadow
        area: Qt.rect(mainItem.width - mainItem._glowInset, mainItem._glowInset,
                      mainItem._glowReach + mainItem._glowInset, mainItem._glowSide)
    }
    Rectangle {
        id: background
        objectName: "stickerGround"
        property real minSize: Math.min(height, width)
        anchors.fill: parent
        color: noCameraLayout.visible ? mainItem.color : "transparent"
        radius: mainItem.radius
        border.color: DefaultStyle.main2_200
        border.width: mainItem.displayBorder ? Utils.getSizeWithScreenRatio(3) : 0

        Item {
            id: noCameraLayout
            objectName: "noCameraLayout"
            anchors.fill: parent
            // Read the loaded surface only once the loader is ready.
            visible: !(cameraLoader.active && cameraLoader.status === Loader.Ready && cameraLoader.item
                       && cameraLoader.item.isReady)

            ColumnLayout {
                objectName: "callingIndicator"
                spacing: 0
                visible: !mainItem.shownAccount && [TalvioEnums.CallState.OutgoingInit,
                                               TalvioEnums.CallState.OutgoingProgress,
                                               TalvioEnums.CallState.OutgoingRinging,
                                               TalvioEnums.CallState.OutgoingEarlyMedia,
                                               TalvioEnums.CallState.IncomingReceived].indexOf(mainItem.callState) >= 0
                anchors.top: parent.top
                anchors.topMargin: Utils.getSizeWithScreenRatio(81)
                anchors.horizontalCenter: parent.horizontalCenter
                BusyIndicator {
                    indicatorColor: DefaultStyle.main2_100
                    indicatorHeight: Utils.getSizeWithScreenRatio(42)
                    indicatorWidth: Utils.getSizeWithScreenRatio(42)
                    Layout.alignment: Qt.AlignHCenter
                }
            }
            Item {
                id: centerItem
                objectName: "stickerCenter"
                visible: !mainItem.remoteIsPaused
                anchors.centerIn: parent
                height: mainItem.conference ? background.minSize * 142 / 372 : Utils.getSizeWithScreenRatio(120)
                width: height
                Avatar {
                    id: avatar
                    objectName: "stickerAvatar"
                    anchors.fill: parent
                    visible: !joiningView.visible
                    account: mainItem.shownAccount
                    // A conference's tile is its participant's: that party's picture, not the one of the call the
                    // window follows.
                    partyAddress: mainItem.participantDevice && mainItem.participantDevice.core
                                  ? mainItem.participantDevice.core.address || "" : ""
                    call: !mainItem.previewEnabled && !mainItem.participantDevice ? mainItem.call : null
                    displayNameVal: mainItem.displayName
                    securityBreach: mainItem.securityBreach ? mainItem.securityBreach
                                                            : securityLevel === TalvioEnums.SecurityLevel.Unsafe
                }
                ColumnLayout {
                    id: joiningView
                    anchors.centerIn: parent
                    spacing: 0
                    visible: !!(mainItem.participantDevice && mainItem.participantDevice.core
                                && (mainItem.participantDevice.core.state === TalvioEnums.ParticipantDeviceState.Joining
                                    || mainItem.participantDevice.core.state === TalvioEnums.ParticipantDeviceState.Alerting))
                    BusyIndicator {
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(42)
                        indicatorColor: DefaultStyle.main2_100
                        Layout.alignment: Qt.AlignHCenter
                        indicatorHeight: Utils.getSizeWithScreenRatio(42)
                        indicatorWidth: Utils.getSizeWithScreenRatio(42)
                    }
                    Text {
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(27)
                        Layout.topMargin: Utils.getSizeWithScreenRatio(15)
                        //: "joining…"
                        text: qsTr("conference_participant_joining_text")
                        color: mainItem.foregroundColor
                        Layout.alignment: Qt.AlignHCenter
                        horizontalAlignment: Text.AlignHCenter
                        font {
                            pixelSize: Utils.getSizeWithScreenRatio(20)
                            weight: 500
                        }
                    }
                }
            }
            ColumnLayout {
                objectName: "pausedView"
                anchors.centerIn: parent
                spacing: Utils.getSizeWithScreenRatio(12)
                visible: mainItem.remoteIsPaused
                EffectImage {
                    imageSource: AppIcons.pause
                    colorizationColor: mainItem.foregroundColor
                    Layout.preferredHeight: background.width / 8
                    Layout.preferredWidth: height
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    color: mainItem.foregroundColor
                    Layout.alignment: Qt.AlignHCenter
                    //: "Paused"
                    text: qsTr("conference_participant_paused_text")
                    font {
                        pixelSize: Utils.getSizeWithScreenRatio(20)
                        weight: 500
                    }
                }
            }
            ColumnLayout {
                id: nameBlock
                objectName: "nameBlock"
                spacing: 0
                visible: mainItem.displayAll && !mainItem.remoteIsPaused && !mainItem.conference
                anchors.top: centerItem.bottom
                anchors.topMargin: Utils.getSizeWithScreenRatio(21)
                anchors.left: parent.left
                anchors.right: parent.right
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    color: mainItem.foregroundColor
                    text: mainItem.displayName
                    font {
                        pixelSize: Utils.getSizeWithScreenRatio(22)
                        weight: 300
                        capitalization: Font.Capitalize
                    }
                }
                Text {
                    objectName: "stickerAddress"
                    property string _text: mainItem.call && mainItem.call.core ? mainItem.call.core.remoteAddress : ""
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    color: mainItem.foregroundColor
                    text: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(_text) : _text
                    font {
                        pixelSize: Utils.getSizeWithScreenRatio(14)
                        weight: 300
                    }
                }
            }
        }
        Loader {
            id: cameraLoader
            objectName: "cameraLoader"
            property bool reset: false
            // Surfaces made for the stream so far: the surface waits longer before each new one, and stops asking.
            property int attempt: 0
            anchors.fill: parent
            active: mainItem.visible && !mainItem.remoteIsPaused && mainItem.videoEnabled
                    && mainItem.callState !== TalvioEnums.CallState.End
                    && mainItem.callState !== TalvioEnums.CallState.Released && !reset
            sourceComponent: cameraComponent
            onActiveChanged: console.debug("(" + mainItem.qmlName + ") Camera active " + active + ", visible="
                                           + mainItem.visible + ", videoEnabled=" + mainItem.videoEnabled
                                           + ", reset=" + reset)
            // Drops the surface and makes a new one: off at once, on again a
            // millisecond later.
            Timer {
                id: resetTimer
                interval: 1
                triggeredOnStart: true
                onTriggered: cameraLoader.reset = !cameraLoader.reset
            }
        }
        Component {
            id: cameraComponent
            Item {
                height: cameraLoader.height
                width: cameraLoader.width
                property alias isReady: cameraItem.isReady
                // Drawn through the rounded corners below, which read its frame buffer as it is (no copy of it at
                // the tile's size): the buffer's rows run from the bottom up there.
                CameraGui {
                    id: cameraItem
                    objectName: "cameraItem"
                    anchors.fill: parent
                    visible: false
                    qmlName: mainItem.qmlName
                    isPreview: mainItem.previewEnabled
                    // Only a call of the SIP core has a stream to show.
                    call: mainItem.call instanceof CallGui ? mainItem.call : null
                    participantDevice: mainItem.participantDevice
                    attempt: cameraLoader.attempt
                    onRequestNewRenderer: {
                        console.debug("Request new renderer for " + mainItem.qmlName)
                        cameraLoader.attempt += 1
                        resetTimer.restart()
                    }
                }
                ShaderEffect {
                    id: roundEffect
                    property variant src: cameraItem
                    property real edgeSoftness: 0.9
                    property real radius: mainItem.radius
                    property real shadowSoftness: 0.5
                    property real shadowOffset: 0.01
                    property real flipY: 1
                    anchors.fill: parent
                    visible: cameraItem.isReady
                    fragmentShader: "qrc:/data/shaders/roundEffect.frag.qsb"
                }
            }
        }
        Text {
            objectName: "stickerCaption"
            property string _text: mainItem.displayName !== "" ? mainItem.displayName
                                   : mainItem.shownAccount && mainItem.identityAddress ? mainItem.identityAddress.value
                                   : ""
            // A name is shown as it is (it may hold an at sign); only an address is cut to its user name when
            // addresses are hidden.
            readonly property bool _isAddress: /^sips?:/i.test(_text)
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(10)
            width: implicitWidth
            maximumLineCount: 1
            color: mainItem.foregroundColor
            text: SettingsCpp.hideSipAddresses && _isAddress ? UtilsCpp.getUsername(_text) : _text
            font {
                pixelSize: Utils.getSizeWithScreenRatio(14)
                weight: 500
            }
        }
    }
    RowLayout {
        spacing: 0
        height: Utils.getSizeWithScreenRatio(18)
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
        anchors.topMargin: Utils.getSizeWithScreenRatio(8)
        Rectangle {
            id: muteIcon
            objectName: "muteBadge"
            property real side: Math.min(Math.round(mainItem.width / 16), Utils.getSizeWithScreenRatio(20))
            visible: mainItem.mutedStatus
            Layout.preferredWidth: side
            Layout.preferredHeight: side
            color: mainItem.foregroundColor
            radius: width / 2
            EffectImage {
                anchors.centerIn: parent
                imageWidth: muteIcon.side
                imageHeight: muteIcon.side
                width: muteIcon.side
                height: muteIcon.side
                imageSource: AppIcons.microphoneSlash
                colorizationColor: DefaultStyle.main2_500_main
            }
        }
    }
}
