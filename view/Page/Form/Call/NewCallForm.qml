import QtQuick
import QtQuick.Layouts
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The person to call: the contact search with the PBX team, the group-call entry
// and, for a transfer, the user's other ongoing calls, each with a transfer button.
CreationFormLayout {
    id: mainItem

    property bool displayCurrentCalls: false
    // One new, unsaved contact per PBX team member chosen.
    property Component teamContactFactory: Component {
        FriendGui {}
    }

    signal transferCallToAnotherRequested(CallGui dest)

    showTeamResults: true
    //: "Group call"
    startGroupButtonText: qsTr("call_start_group_call_title")
    startGroupButtonVisible: !SettingsCpp.disableMeetingsFeature
    topLayoutVisible: displayCurrentCalls && callList.count > 0

    // A team member becomes a temporary contact, handed on once it carries the member's address (which the SIP-core
    // thread checks first), so that whoever calls it finds the address.
    onTeamAddressClicked: (address, name) => {
        var contact = teamContactFactory.createObject(mainItem)
        contact.core.givenName = name
        var handOn = function () {
            contact.core.addressChanged.disconnect(handOn)
            mainItem.contactClicked(contact)
        }
        contact.core.addressChanged.connect(handOn)
        contact.core.appendAddress(address)
    }

    topContent: [
        Text {
            objectName: "ongoingCallsLabel"
            visible: callList.count > 0
            //: "Ongoing call"
            text: qsTr("call_transfer_active_calls_label")
            font.pixelSize: Typography.h4.pixelSize
            font.weight: Typography.h4.weight
        },
        Flickable {
            id: ongoingCallsArea
            objectName: "ongoingCallsArea"
            Layout.fillWidth: true
            Layout.preferredHeight: callListBackground.height
            Layout.maximumHeight: mainItem.height / 2
            // The calls scroll within the area's width (its content is as wide as nothing unless told).
            contentWidth: width
            contentHeight: callListBackground.height
            clip: true
            RoundedPane {
                id: callListBackground
                width: ongoingCallsArea.width
                padding: Utils.getSizeWithScreenRatio(10)
                backgroundColor: DefaultStyle.grey_0
                contentItem: CallListView {
                    id: callList
                    objectName: "ongoingCallList"
                    isTransferList: true
                    onTransferCallToAnotherRequested: dest => mainItem.transferCallToAnotherRequested(dest)
                }
            }
        }
    ]
}
