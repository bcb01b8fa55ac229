import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The meeting waiting room: the meeting's subject, the microphone choice, and
// join / cancel, first before joining and then while the call is being set up.
Item {
    id: mainItem

    property var conferenceInfo
    property bool localVideoEnabled: true
    property bool microEnabled: true
    property bool settingsButtonChecked: false
    property bool joining: false
    readonly property string subject: conferenceInfo && conferenceInfo.core && conferenceInfo.core.subject
                                      ? conferenceInfo.core.subject : ""
    readonly property string uri: conferenceInfo && conferenceInfo.core && conferenceInfo.core.uri
                                  ? conferenceInfo.core.uri : ""

    signal joinConfRequested(string uri)
    signal cancelJoiningRequested
    signal cancelAfterJoinRequested

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Utils.getSizeWithScreenRatio(20)
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: mainItem.subject
            color: "#f7f7f7"
            font.pixelSize: Typography.h2.pixelSize
            font.weight: Typography.h2.weight
        }
        CheckableButton {
            objectName: "waitingRoomMicroButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(55)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(55)
            visible: !mainItem.joining
            iconUrl: AppIcons.microphone
            checkedIconUrl: AppIcons.microphoneSlash
            onCheckedChanged: mainItem.microEnabled = !mainItem.microEnabled
        }
        BigButton {
            objectName: "waitingRoomJoinButton"
            Layout.alignment: Qt.AlignHCenter
            visible: !mainItem.joining
            style: ButtonStyle.main
            text: qsTr("meeting_waiting_room_join")
            onClicked: {
                mainItem.settingsButtonChecked = false
                mainItem.joining = true
                mainItem.joinConfRequested(mainItem.uri)
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            visible: mainItem.joining
            text: qsTr("meeting_waiting_room_joining_title")
            color: "#c9ced4"
            font.pixelSize: Typography.h3.pixelSize
        }
        BigButton {
            objectName: "waitingRoomCancelButton"
            Layout.alignment: Qt.AlignHCenter
            style: ButtonStyle.secondary
            text: qsTr("cancel")
            onClicked: mainItem.joining ? mainItem.cancelAfterJoinRequested() : mainItem.cancelJoiningRequested()
        }
    }
}
