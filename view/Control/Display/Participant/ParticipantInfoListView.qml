import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The participants of a conversation (the local user included) as clickable rows with a highlight under the
// pointer; a click reports the user part of the participant's address (the composer's mentions).
ListView {
    id: mainItem

    property ChatGui chatGui: null
    property bool displayNameCapitalization: true
    property int delegateHoverRectangleRadius: 0

    signal participantClicked(string username)

    height: contentHeight
    spacing: Utils.getSizeWithScreenRatio(5)
    clip: true
    currentIndex: -1

    model: ParticipantInfoProxy {
        id: participantModel
        chat: mainItem.chatGui
    }

    delegate: Item {
        id: participantRow
        objectName: "participantInfoRow"
        required property var modelData
        readonly property string sipAddress: modelData && modelData.core ? modelData.core.sipAddress : ""
        readonly property string username: UtilsCpp.getUsername(sipAddress)
        property var displayNameObj: sipAddress.length > 0 ? UtilsCpp.getDisplayName(sipAddress) : null
        readonly property string displayName: displayNameObj && displayNameObj.value ? displayNameObj.value : username
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(56)
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(18)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(18)
            spacing: Utils.getSizeWithScreenRatio(10)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                _address: participantRow.sipAddress
                shadowEnabled: false
            }
            Text {
                objectName: "participantInfoName"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: participantRow.displayName
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                font.capitalization: mainItem.displayNameCapitalization ? Font.Capitalize : Font.MixedCase
                maximumLineCount: 1
            }
            Item {
                Layout.fillWidth: true
            }
        }
        MouseArea {
            id: mousearea
            objectName: "participantInfoArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: mainItem.participantClicked(participantRow.username)
            Rectangle {
                anchors.fill: parent
                visible: mousearea.containsMouse
                color: DefaultStyle.main2_200
                opacity: 0.5
                radius: mainItem.delegateHoverRectangleRadius
            }
        }
    }
}
