import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The devices taking part in the conference of a call, the local user's included: one row each with its avatar
// (the verified ring when the address is verified) and its name. As high as its rows; hidden without any.
ListView {
    id: mainItem

    property var call: null
    property bool displayNameCapitalization: true

    Layout.preferredHeight: contentHeight
    height: contentHeight
    visible: contentHeight > 0
    rightMargin: Utils.getSizeWithScreenRatio(5)
    spacing: Utils.getSizeWithScreenRatio(5)
    clip: true
    currentIndex: -1

    model: ParticipantDeviceProxy {
        id: participantDevices
        currentCall: mainItem.call
    }

    delegate: Item {
        id: deviceRow
        required property var modelData
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(56)
        RowLayout {
            z: 1
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Utils.getSizeWithScreenRatio(10)
            Avatar {
                id: avatar
                objectName: "deviceAvatar"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                _address: deviceRow.modelData && deviceRow.modelData.core ? deviceRow.modelData.core.address : ""
                // The device's own name gives the initials: its address (with its device part) names no contact.
                displayNameVal: deviceRow.modelData && deviceRow.modelData.core ? deviceRow.modelData.core.displayName : ""
                secured: securityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
                shadowEnabled: false
            }
            Text {
                objectName: "deviceName"
                Layout.fillWidth: true
                text: deviceRow.modelData && deviceRow.modelData.core ? deviceRow.modelData.core.displayName : ""
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                font.capitalization: mainItem.displayNameCapitalization ? Font.Capitalize : Font.MixedCase
                maximumLineCount: 1
            }
        }
    }
}
