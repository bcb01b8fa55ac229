import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A meeting invitation of a message: a card with the date badge, the subject, the date and the time range with its
// offset from UTC (with a line when the meeting was updated or cancelled) and a button that hands the meeting to the
// desktop's calendar, and under it, when there is something to
// show, the description and the number of participants with the Join button. The meeting is read from the message's
// calendar content. The subject and the description come from the sender: plain text.
ColumnLayout {
    id: mainItem

    property var contentGui: null
    property var conferenceInfoGui: contentGui && contentGui.core ? contentGui.core.conferenceInfo : null
    property var conferenceInfo: conferenceInfoGui && conferenceInfoGui.core ? conferenceInfoGui.core : null
    property string timeRangeText: ""
    readonly property bool hasDetails: !!conferenceInfo && (String(conferenceInfo.description || "").length > 0
                                                            || conferenceInfo.participantCount > 0)

    signal mouseEvent(var event)

    // A failed export of the meeting is told to the user, in the window that shows the bubble.
    Connections {
        target: mainItem.conferenceInfo
        ignoreUnknownSignals: true
        function onExported(path) {
            //: "Error" / "The meeting could not be exported to a calendar file."
            if (path.length === 0)
                UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"), qsTr("meeting_export_error_message"),
                                              false, mainItem.Window.window)
        }
    }
    // The offset from UTC of this computer's zone on the meeting's date, in seconds (a summer meeting keeps its
    // summer offset when looked at in winter).
    function offsetAt(date) {
        return date && !isNaN(date.getTime()) ? -date.getTimezoneOffset() * 60 : 0
    }
    // The offset from UTC in hours, in its shortest form: +1, 0, -5, +5.5.
    function offsetText(seconds) {
        var hours = seconds / 3600
        return seconds > 0 ? "+" + hours : String(hours)
    }

    visible: !!conferenceInfo
    spacing: 0
    width: Utils.getSizeWithScreenRatio(490)

    Control.Control {
        id: infoControl
        objectName: "invitationInfo"
        Layout.fillWidth: true
        padding: Utils.getSizeWithScreenRatio(16)
        background: Rectangle {
            color: DefaultStyle.grey_100
            radius: Utils.getSizeWithScreenRatio(10)
        }
        contentItem: ColumnLayout {
            Text {
                objectName: "invitationState"
                readonly property int state: mainItem.conferenceInfo ? mainItem.conferenceInfo.state
                                                                     : TalvioEnums.ConferenceInfoState.New
                visible: state !== TalvioEnums.ConferenceInfoState.New
                text: state === TalvioEnums.ConferenceInfoState.Updated
                      //: "Meeting has been updated:"
                      ? qsTr("ics_bubble_meeting_modified")
                      : state === TalvioEnums.ConferenceInfoState.Cancelled
                        //: "Meeting has been cancelled:"
                        ? qsTr("ics_bubble_meeting_cancelled") : ""
                color: state === TalvioEnums.ConferenceInfoState.Updated ? DefaultStyle.warning_600
                     : state === TalvioEnums.ConferenceInfoState.Cancelled ? DefaultStyle.danger_500_main
                     : DefaultStyle.main2_600
                font: Typography.p2
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(10)
                Control.Control {
                    id: dayRect
                    Layout.alignment: Qt.AlignTop
                    topPadding: Utils.getSizeWithScreenRatio(4)
                    bottomPadding: Utils.getSizeWithScreenRatio(6)
                    leftPadding: Utils.getSizeWithScreenRatio(13)
                    rightPadding: Utils.getSizeWithScreenRatio(13)
                    background: Item {
                        Rectangle {
                            id: dayRectBg
                            anchors.fill: parent
                            color: DefaultStyle.grey_0
                            radius: Utils.getSizeWithScreenRatio(10)
                        }
                        MultiEffect {
                            anchors.fill: dayRectBg
                            source: dayRectBg
                            shadowEnabled: true
                            shadowColor: DefaultStyle.grey_1000
                            shadowBlur: 0.1
                            shadowOpacity: 0.1
                        }
                    }
                    contentItem: ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(2)
                        Text {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: mainItem.conferenceInfo ? mainItem.conferenceInfo.dateTime.toLocaleDateString(Qt.locale(), "ddd") : ""
                            color: DefaultStyle.main2_500_main
                            font.pixelSize: Typography.p4.pixelSize
                            font.weight: Typography.p4.weight
                            font.capitalization: Font.Capitalize
                        }
                        Rectangle {
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(23)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(23)
                            Layout.alignment: Qt.AlignHCenter
                            radius: width / 2
                            color: DefaultStyle.main1_500_main
                            Text {
                                objectName: "invitationDay"
                                anchors.centerIn: parent
                                text: mainItem.conferenceInfo ? mainItem.conferenceInfo.dateTime.getDate() : ""
                                // The text colour of the main buttons: readable on the accent of every theme.
                                color: ButtonStyle.main.text.normal
                                font: Typography.h4
                            }
                        }
                    }
                }
                ColumnLayout {
                    spacing: -Utils.getSizeWithScreenRatio(2)
                    RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(8)
                        EffectImage {
                            imageSource: AppIcons.videoconference
                            colorizationColor: DefaultStyle.main2_600
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        }
                        Text {
                            objectName: "invitationSubject"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: mainItem.conferenceInfo ? mainItem.conferenceInfo.subject : ""
                            font: Typography.p2
                            color: DefaultStyle.main2_600
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(8)
                        Text {
                            objectName: "invitationDate"
                            text: mainItem.conferenceInfo
                                  ? mainItem.conferenceInfo.dateTime.toLocaleDateString(Qt.locale(), "dddd d MMMM yyyy")
                                  : ""
                            font: Typography.p4
                            color: DefaultStyle.main2_500_main
                        }
                        // The meeting as an iCalendar file, opened by the desktop's calendar.
                        RoundButton {
                            id: calendarPlusButton
                            objectName: "invitationExportButton"
                            //: "Add to my calendar"
                            Accessible.name: qsTr("chat_message_invitation_export_accessible_name")
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.calendarPlus
                            onClicked: mainItem.conferenceInfo.exportConferenceToICS()
                        }
                    }
                    Text {
                        objectName: "invitationTime"
                        //: "from %1 to %2 (UTC%3)"
                        text: mainItem.conferenceInfo
                              ? qsTr("").arg(mainItem.conferenceInfo.dateTime.toLocaleTimeString(Qt.locale(), "hh:mm"))
                                        .arg(mainItem.conferenceInfo.endDateTime.toLocaleTimeString(Qt.locale(), "hh:mm"))
                                        .arg(mainItem.offsetText(mainItem.offsetAt(mainItem.conferenceInfo.dateTime)))
                              : ""
                        font: Typography.p4
                        color: DefaultStyle.main2_500_main
                    }
                    Text {
                        text: mainItem.timeRangeText
                        font: Typography.p4
                        color: DefaultStyle.main2_500_main
                    }
                }
            }
        }
    }
    Rectangle {
        visible: mainItem.hasDetails
        z: infoControl.z + 1
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
        Layout.topMargin: -Utils.getSizeWithScreenRatio(10)
        color: DefaultStyle.grey_100
    }
    Rectangle {
        visible: mainItem.hasDetails
        z: infoControl.z + 1
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
        Layout.bottomMargin: -Utils.getSizeWithScreenRatio(10)
        color: DefaultStyle.grey_0
    }
    Control.Control {
        objectName: "invitationDetails"
        visible: mainItem.hasDetails
        Layout.fillWidth: true
        padding: Utils.getSizeWithScreenRatio(16)
        background: Rectangle {
            color: DefaultStyle.grey_0
            radius: Utils.getSizeWithScreenRatio(10)
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onClicked: mouse => mainItem.mouseEvent(mouse)
            }
        }
        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            ColumnLayout {
                spacing: 0
                visible: !!mainItem.conferenceInfo && String(mainItem.conferenceInfo.description || "").length > 0
                Text {
                    //: "Description"
                    text: qsTr("ics_bubble_description_title")
                    font: Typography.p4
                    color: DefaultStyle.main2_800
                }
                Text {
                    objectName: "invitationDescription"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: mainItem.conferenceInfo ? String(mainItem.conferenceInfo.description || "") : ""
                    font: Typography.p4
                    color: DefaultStyle.main2_500_main
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }
            RowLayout {
                visible: !!mainItem.conferenceInfo && mainItem.conferenceInfo.participantCount > 0
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                spacing: Utils.getSizeWithScreenRatio(10)
                EffectImage {
                    imageSource: AppIcons.usersTwo
                    colorizationColor: DefaultStyle.main2_600
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(14)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                }
                Text {
                    objectName: "invitationParticipants"
                    readonly property int participantCount: mainItem.conferenceInfo ? mainItem.conferenceInfo.participantCount : 0
                    //: "%1 participant(s)"
                    text: qsTr("ics_bubble_participants", "", participantCount).arg(participantCount)
                    font: Typography.p4
                    color: DefaultStyle.main2_800
                }
                Item {
                    Layout.fillWidth: true
                }
                MediumButton {
                    objectName: "invitationJoinButton"
                    style: ButtonStyle.main
                    visible: !SettingsCpp.disableMeetingsFeature && !!mainItem.conferenceInfo
                             && mainItem.conferenceInfo.state !== TalvioEnums.ConferenceInfoState.Cancelled
                    //: "Join"
                    text: qsTr("ics_bubble_join")
                    onClicked: {
                        var callsWindow = UtilsCpp.getOrCreateCallsWindow()
                        if (!callsWindow)
                            return
                        callsWindow.setupConference(mainItem.conferenceInfoGui)
                        UtilsCpp.smartShowWindow(callsWindow)
                    }
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
