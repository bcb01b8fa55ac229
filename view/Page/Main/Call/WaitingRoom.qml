import QtQuick
import QtQuick.Layouts
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Between the decision to join a meeting and the meeting call: the camera preview
// with camera and microphone toggles, the meeting's subject and hours, Join and Cancel; then
// a connecting page. The room keeps the choices and reports Join and Cancel.
RowLayout {
    id: mainItem

    property alias localVideoEnabled: preview.videoEnabled
    property bool microEnabled: true
    property alias settingsButtonChecked: settingsButton.checked
    property var conferenceInfo: null
    readonly property string subject: conferenceInfo && conferenceInfo.core && conferenceInfo.core.subject
                                      ? conferenceInfo.core.subject : ""
    readonly property string uri: conferenceInfo && conferenceInfo.core && conferenceInfo.core.uri ? conferenceInfo.core.uri : ""
    // The meeting's day and hours, as its record words them.
    readonly property string startEnd: conferenceInfo && conferenceInfo.core && conferenceInfo.core.startEndDateString
                                       ? conferenceInfo.core.startEndDateString : ""
    readonly property alias currentPage: stackLayout.currentIndex

    signal joinConfRequested(string uri)
    signal cancelJoiningRequested
    signal cancelAfterJoinRequested

    // The camera starts as the settings allow it: with video turned off it stays off.
    Component.onCompleted: localVideoEnabled = SettingsCpp.videoEnabled !== false

    function join() {
        settingsButton.checked = false
        // Without a meeting address there is nothing to join: the host says so and the room stays where it is.
        if (mainItem.uri.length > 0)
            stackLayout.currentIndex = 1
        mainItem.joinConfRequested(mainItem.uri)
    }

    RowLayout {
        Layout.alignment: Qt.AlignCenter
        Layout.fillWidth: false
        Layout.fillHeight: false
        spacing: Utils.getSizeWithScreenRatio(100)

        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(31)
            Sticker {
                id: preview
                objectName: "waitingRoomPreview"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(558)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(330)
                previewEnabled: true
                qmlName: "WP"
                displayAll: false
                displayPresence: false
                mutedStatus: microButton.checked
                account: typeof AppCpp !== "undefined" && AppCpp && AppCpp.currentAccount ? AppCpp.currentAccount : null
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(16)
                CheckableButton {
                    id: videoButton
                    objectName: "waitingRoomVideoButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(55)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(55)
                    visible: SettingsCpp.videoEnabled !== false
                    iconUrl: AppIcons.videoCamera
                    checkedIconUrl: AppIcons.videoCameraSlash
                    icon.width: Utils.getSizeWithScreenRatio(32)
                    icon.height: Utils.getSizeWithScreenRatio(32)
                    checked: !mainItem.localVideoEnabled
                    onClicked: mainItem.localVideoEnabled = !mainItem.localVideoEnabled
                }
                CheckableButton {
                    id: microButton
                    objectName: "waitingRoomMicroButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(55)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(55)
                    iconUrl: AppIcons.microphone
                    checkedIconUrl: AppIcons.microphoneSlash
                    icon.width: Utils.getSizeWithScreenRatio(32)
                    icon.height: Utils.getSizeWithScreenRatio(32)
                    onCheckedChanged: mainItem.microEnabled = !mainItem.microEnabled
                }
                CheckableButton {
                    id: settingsButton
                    objectName: "waitingRoomSettingsButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(55)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(55)
                    visible: stackLayout.currentIndex === 0
                    iconUrl: AppIcons.verticalDots
                    checkedIconUrl: AppIcons.verticalDots
                    icon.width: Utils.getSizeWithScreenRatio(24)
                    icon.height: Utils.getSizeWithScreenRatio(24)
                }
                CheckableButton {
                    id: speakerButton
                    objectName: "waitingRoomSpeakerButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(55)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(55)
                    visible: stackLayout.currentIndex === 1
                    iconUrl: AppIcons.speaker
                    checkedIconUrl: AppIcons.speakerSlash
                    icon.width: Utils.getSizeWithScreenRatio(32)
                    icon.height: Utils.getSizeWithScreenRatio(32)
                }
            }
        }
        StackLayout {
            id: stackLayout
            objectName: "waitingRoomStack"
            currentIndex: 0
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(93)
                ColumnLayout {
                    Layout.topMargin: Utils.getSizeWithScreenRatio(54)
                    spacing: 0
                    Text {
                        Layout.fillWidth: true
                        //: "Join:"
                        text: qsTr("meeting_waiting_room_title")
                        color: DefaultStyle.grey_0
                        font.pixelSize: Utils.getSizeWithScreenRatio(30)
                        font.weight: 300
                    }
                    Text {
                        objectName: "waitingRoomSubject"
                        Layout.fillWidth: true
                        text: mainItem.subject
                        color: DefaultStyle.grey_0
                        font.pixelSize: Utils.getSizeWithScreenRatio(30)
                        font.weight: 300
                    }
                    Text {
                        objectName: "waitingRoomDate"
                        Layout.fillWidth: true
                        Layout.topMargin: Utils.getSizeWithScreenRatio(8)
                        visible: text.length > 0
                        text: mainItem.startEnd
                        color: DefaultStyle.grey_0
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                    }
                }
                ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(5)
                    BigButton {
                        objectName: "waitingRoomJoinButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(292)
                        style: ButtonStyle.main
                        //: "Join"
                        text: qsTr("meeting_waiting_room_join")
                        onClicked: mainItem.join()
                    }
                    BigButton {
                        objectName: "waitingRoomCancelButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(292)
                        style: ButtonStyle.secondary
                        //: "Cancel"
                        text: qsTr("cancel")
                        onClicked: mainItem.cancelJoiningRequested()
                    }
                }
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(37)
                ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(13)
                    Text {
                        Layout.fillWidth: true
                        //: "Connection to meeting"
                        text: qsTr("meeting_waiting_room_joining_title")
                        color: DefaultStyle.grey_0
                        font.pixelSize: Utils.getSizeWithScreenRatio(30)
                        font.weight: 300
                    }
                    Text {
                        Layout.fillWidth: true
                        //: "You will be joining the meeting in a few moments..."
                        text: qsTr("meeting_waiting_room_joining_subtitle")
                        color: DefaultStyle.grey_0
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                    }
                }
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(48)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(48)
                    indicatorColor: DefaultStyle.main1_500_main
                }
                BigButton {
                    objectName: "waitingRoomCancelJoiningButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(292)
                    Layout.alignment: Qt.AlignHCenter
                    style: ButtonStyle.main
                    //: "Cancel"
                    text: qsTr("cancel")
                    onClicked: {
                        settingsButton.checked = false
                        mainItem.cancelAfterJoinRequested()
                    }
                }
            }
        }
    }
}
