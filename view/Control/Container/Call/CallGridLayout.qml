import QtQuick
import QtQml.Models
import Talvio
import UtilsCpp

// One tile per device of a conference, arranged by the mosaic, the user's own
// device last; a two-party call gets two cells, the local side first.
Mosaic {
    id: grid

    property var call: null
    // Given by the call area that places the grid.
    property var callState
    property string localAddress

    margins: 0
    delegateModel: DelegateModel {
        id: gridModel
        property ParticipantDeviceProxy participantDevices: ParticipantDeviceProxy {
            id: allDevices
            currentCall: grid.call
            qmlName: "G"
            Component.onCompleted: console.debug("Loaded : " + allDevices + " = " + allDevices.count)
        }
        model: grid.call && grid.call.core && grid.call.core.isConference ? participantDevices : [0, 1]
        delegate: Item {
            id: avatarCell
            required property var modelData
            required property int index
            property var currentDevice: index >= 0 && grid.call && grid.call.core && grid.call.core.isConference
                                        ? modelData : null
            // The user's own tile shows the local preview.
            property bool isMe: currentDevice ? !!currentDevice.core && currentDevice.core.isMe : index == 0
            onCurrentDeviceChanged: {
                if (index < 0)
                    cameraView.enabled = false
            }
            height: grid.cellHeight - 10
            width: grid.cellWidth - 10
            Sticker {
                id: cameraView
                property var accountObj: UtilsCpp.findOwnAccount(grid.localAddress)
                anchors.fill: parent
                previewEnabled: avatarCell.isMe
                visible: grid.callState != TalvioEnums.CallState.End && grid.callState != TalvioEnums.CallState.Released
                qmlName: "G_" + avatarCell.index
                call: grid.call && grid.call.core && !grid.call.core.isConference ? grid.call : null
                participantDevice: avatarCell.currentDevice
                account: avatarCell.isMe && accountObj ? accountObj.value : null
                secured: securityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
                displayAll: false
                displayPresence: false
                Component.onCompleted: console.debug(qmlName + " is "
                                                     + (call ? call.core.remoteAddress
                                                        : participantDevice ? participantDevice.core.address
                                                        : "addr_NotDefined"))
            }
        }
    }
}
