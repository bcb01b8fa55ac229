import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A call shown as one large tile of the participant who speaks, with a strip of
// the conference's device tiles on its right. A two-party call shows the other
// party alone.
Item {
    id: mainItem

    property var call: null
    property var conference: call && call.core && call.core.conference ? call.core.conference : null
    property var callState: call && call.core ? call.core.state : undefined
    property string activeSpeakerAddress
    property alias participantDevices: allDevices
    // The large tile names its party under the avatar.
    readonly property bool speakerNamedOnGround: activeSpeakerSticker.namesShownOnGround

    ParticipantDeviceProxy {
        id: allDevices
        currentCall: mainItem.call
        qmlName: "AS"
        onCountChanged: console.debug("Device count changed : " + count)
        Component.onCompleted: console.debug("Loaded : " + allDevices)
    }
    Binding {
        target: mainItem
        property: "activeSpeakerAddress"
        value: activeSpeakerSticker.address
        when: true
    }

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: 10
        spacing: 16
        Sticker {
            id: activeSpeakerSticker
            objectName: "activeSpeakerSticker"
            // While nobody is named as speaking the tile shows the call's own party, which the strip then leaves out.
            property var address: participantDevice && participantDevice.core ? participantDevice.core.address
                                  : mainItem.call && mainItem.call.core ? mainItem.call.core.remoteAddress : null
            Layout.fillWidth: true
            Layout.fillHeight: true
            previewEnabled: false
            call: mainItem.call
            qmlName: "AS"
            displayPresence: false
            participantDevice: mainItem.conference && mainItem.conference.core
                               ? mainItem.conference.core.activeSpeakerDevice : null
            displayAll: !mainItem.conference
            videoEnabled: participantDevice && participantDevice.core ? participantDevice.core.videoEnabled
                          : !!(mainItem.call && mainItem.call.core && mainItem.call.core.remoteVideoEnabled)
            securityBreach: !mainItem.conference && !!(mainItem.call && mainItem.call.core && mainItem.call.core.isMismatch)
        }
        ListView {
            id: sideStickers
            objectName: "sideStickers"
            Layout.preferredWidth: 300
            Layout.fillHeight: true
            Layout.rightMargin: 10
            Layout.bottomMargin: 10
            visible: allDevices.count > 2
                     || !!(mainItem.conference && mainItem.conference.core && mainItem.conference.core.isScreenSharingEnabled)
            clip: true
            snapMode: ListView.SnapOneItem
            model: allDevices
            spacing: 0
            delegate: Item {
                id: holder
                required property var modelData
                required property int index
                // The user's own device (listed last) shows the local preview.
                property bool isMe: !!modelData && !!modelData.core && modelData.core.isMe
                property bool sharing: !!(mainItem.conference && mainItem.conference.core
                                          && mainItem.conference.core.isScreenSharingEnabled)
                width: 300
                height: visible ? Utils.getSizeWithScreenRatio(180 + 15) : 0
                visible: !!modelData && !!modelData.core && mainItem.callState !== TalvioEnums.CallState.End
                         && mainItem.callState !== TalvioEnums.CallState.Released
                         && (modelData.core.address != mainItem.activeSpeakerAddress || sharing)
                Sticker {
                    id: stripSticker
                    anchors.fill: parent
                    anchors.bottomMargin: Utils.getSizeWithScreenRatio(15)
                    visible: holder.visible
                    previewEnabled: holder.isMe
                    qmlName: "S_" + holder.index
                    participantDevice: holder.modelData
                    displayAll: false
                    displayPresence: false
                    videoEnabled: (holder.isMe && !!(mainItem.call && mainItem.call.core && mainItem.call.core.cameraEnabled))
                                  || (!previewEnabled && !!(participantDevice && participantDevice.core
                                                            && participantDevice.core.videoEnabled))
                    Component.onCompleted: console.debug(qmlName + " is "
                                                         + (holder.modelData && holder.modelData.core
                                                            ? holder.modelData.core.address : "-"))
                }
            }
        }
    }
}
