import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The round picture of a party: its picture cut to a circle or a disc with its
// initials (or a person or conference icon), a presence or registration dot at
// the lower right and, for a verified or unsafe party, a ring with a shield.
// Everything comes from the account, contact or call given, or from lookups by
// address.
Loader {
    id: mainItem

    property var account: null
    property var contact: null
    property var call: null
    // The address of a party that is neither an account, a call nor a contact of its own (a conference's
    // participant, whose picture is its own contact's, not that of the call it came through).
    property string partyAddress: ""
    property bool isConference: false
    property bool shadowEnabled: true
    property var _address: account && account.core ? (account.core.identityAddress || "")
                                                    : partyAddress.length > 0 ? partyAddress
                                                    : call && call.core ? call.core.remoteAddress
                                                    : contact && contact.core ? contact.core.defaultAddress : ""
    readonly property var address: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(_address) : _address
    // The name, and below the picture, that the account or contact gives: looked up by the address only without
    // them (a list's row would otherwise ask the SIP core for what its contact already holds).
    readonly property string _ownName: account && account.core && account.core.displayName ? account.core.displayName
                                       : contact && contact.core && contact.core.fullName ? contact.core.fullName : ""
    readonly property bool _ownPicture: !!(account && account.core) || !!(contact && contact.core)
    property var displayNameObj: _ownName.length > 0 ? null : UtilsCpp.getDisplayName(_address)
    property var displayNameVal: _ownName.length > 0 ? _ownName : displayNameObj ? displayNameObj.value : ""
    // A picture that cannot be loaded gives way to the initials (until the address of the picture changes), and one
    // that holds none (a data URI without image data) at once.
    property bool haveAvatar: _pictureSource.length > 0 && _pictureSource !== _failedPictureSource
                              && UtilsCpp.isShowablePicture(_pictureSource)
    readonly property string _pictureSource: account && account.core ? account.core.pictureUri || ""
                                             : contact && contact.core ? contact.core.pictureUri || ""
                                             : computedAvatarUri
    property string _failedPictureSource: ""
    property var avatarObj: _ownPicture ? null : UtilsCpp.findAvatarByAddress(_address)
    property string computedAvatarUri: avatarObj && avatarObj.value ? avatarObj.value : ""
    property var friendSecurityLevelObj: UtilsCpp.getFriendSecurityLevel(_address)
    property var friendSecurityLevel: friendSecurityLevelObj ? friendSecurityLevelObj.value
                                                             : TalvioEnums.SecurityLevel.None
    property var securityLevelObj: UtilsCpp.getFriendAddressSecurityLevel(_address)
    property var securityLevel: securityLevelObj ? securityLevelObj.value : TalvioEnums.SecurityLevel.None
    property bool secured: call && call.core && call.core.encryption === TalvioEnums.MediaEncryption.Zrtp
                           ? call.core.tokenVerified
                           : contact && contact.core ? contact.core.devices && contact.core.devices.length > 0
                                                       && contact.core.verifiedDeviceCount === contact.core.devices.length
                           : false
    property bool securityBreach: securityLevel === TalvioEnums.SecurityLevel.Unsafe
    property bool displayPresence: true

    // The dot: the account's registration until it is registered, then its
    // presence; a contact's presence; nothing otherwise.
    readonly property string _dotSource: account && account.core
                                         ? (account.core.registrationState === TalvioEnums.RegistrationState.Ok
                                            ? account.core.presenceIcon : account.core.registrationIcon) || ""
                                         : contact && contact.core ? contact.core.presenceIcon || "" : ""
    readonly property bool _registering: !!(account && account.core
                                            && account.core.registrationState === TalvioEnums.RegistrationState.Progress)

    asynchronous: true
    // A picture still being made when its row goes (a search narrowed while typing) is dropped first: its making
    // would otherwise end in an error once the row's context is gone.
    Component.onDestruction: active = false
    sourceComponent: Item {
        anchors.fill: parent

        // Made only where a shadow is drawn (a list's rows have none): an effect costs its items and a layer.
        Loader {
            anchors.fill: stackView
            active: mainItem.shadowEnabled
            sourceComponent: MultiEffect {
                source: stackView
                shadowEnabled: true
                shadowBlur: 0.1
                shadowColor: DefaultStyle.grey_1000
                shadowOpacity: 0.1
            }
        }
        // The picture, or the initials: the other one is made in its place when the choice changes.
        Loader {
            id: stackView
            objectName: "avatarStack"
            anchors.fill: parent
            sourceComponent: mainItem.haveAvatar ? avatar : initials

            Rectangle {
                objectName: "securityRing"
                z: 1
                visible: mainItem.secured || mainItem.securityBreach
                anchors.fill: stackView.item
                radius: stackView.width / 2
                color: "transparent"
                border.width: Utils.getSizeWithScreenRatio(2)
                border.color: mainItem.secured ? DefaultStyle.info_500_main : DefaultStyle.danger_500_main
                // The shield, made only with the ring (an icon with its effects costs more than the rest of a row).
                Loader {
                    x: parent.width / 7
                    anchors.bottom: parent.bottom
                    width: parent.width / 4.5
                    height: width
                    active: mainItem.secured || mainItem.securityBreach
                    sourceComponent: EffectImage {
                        fillMode: Image.PreserveAspectFit
                        imageSource: mainItem.secured ? AppIcons.trusted : AppIcons.notTrusted
                    }
                }
            }
            Image {
                objectName: "presenceDot"
                z: 1
                visible: mainItem.displayPresence
                width: stackView.width / 4.5
                height: width
                sourceSize.width: width | 0
                sourceSize.height: height | 0
                smooth: false
                anchors.bottom: stackView.bottom
                anchors.right: stackView.right
                anchors.rightMargin: stackView.width / 15
                source: mainItem._dotSource
                RotationAnimator on rotation {
                    running: mainItem._registering
                    from: 0
                    to: 360
                    loops: Animation.Infinite
                    duration: 10000
                }
            }
        }
        Component {
            id: initials
            Item {
                height: stackView.height
                width: height
                Rectangle {
                    id: initialItem
                    objectName: "initialsDisc"
                    property string initials: mainItem.isConference ? ""
                                              : mainItem.displayNameVal && String(mainItem.displayNameVal)[0] === "+"
                                                ? "" : UtilsCpp.getInitials(mainItem.displayNameVal || "")
                    anchors.fill: parent
                    radius: width / 2
                    color: DefaultStyle.main2_200
                    // A new remote name of the call gives the initials from then on.
                    Connections {
                        target: mainItem.call && mainItem.call.core ? mainItem.call.core : null
                        ignoreUnknownSignals: true
                        function onRemoteNameChanged() {
                            initialItem.initials = UtilsCpp.getInitials(mainItem.call.core.remoteName)
                        }
                    }
                    Text {
                        objectName: "initialsText"
                        anchors.fill: parent
                        anchors.centerIn: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        // A name is other people's text: shown as it is written.
                        textFormat: Text.PlainText
                        wrapMode: Text.NoWrap
                        color: DefaultStyle.main2_600
                        text: initialItem.initials
                        font {
                            pixelSize: initialItem.height * 36 / 120 | 0
                            weight: Typography.h4.weight
                            capitalization: Font.AllUppercase
                        }
                    }
                    // The icon in place of initials, made only then.
                    Loader {
                        anchors.centerIn: parent
                        width: stackView.width / 2
                        height: width
                        active: initialItem.initials === "" || initialItem.initials[0] === "+"
                        sourceComponent: EffectImage {
                            objectName: "placeholderIcon"
                            colorizationColor: DefaultStyle.main2_600
                            imageSource: mainItem.isConference ? AppIcons.videoconference : AppIcons.profile
                        }
                    }
                }
            }
        }
        Component {
            id: avatar
            Item {
                id: avatarItem
                height: stackView.height
                width: height
                RoundPicture {
                    objectName: "avatarPicture"
                    // Sized by bindings, not anchors: the picture is asked for at its size from the start, once.
                    width: avatarItem.width
                    height: avatarItem.height
                    source: mainItem._pictureSource
                    // Marked after the change that made this picture, for the choice not to change while it is
                    // being made; a picture replaced meanwhile is not marked.
                    onStatusChanged: {
                        if (status !== Image.Error)
                            return
                        var failed = mainItem._pictureSource
                        Qt.callLater(function () {
                            if (mainItem._pictureSource === failed)
                                mainItem._failedPictureSource = failed
                        })
                    }
                }
            }
        }
    }
}
