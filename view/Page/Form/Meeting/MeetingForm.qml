import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The body of the meeting creation and edition panels: title, day, start and end, time zone, description,
// participants and the invitation switch. Every change goes into the meeting's core at once; the panel checks,
// saves or undoes it. The day and the times are shown and entered as clock times of the meeting's zone (the zone box's
// choice), converted there and never through this computer's zone; picking another zone keeps the clock times.
FocusScope {
    id: mainItem

    property bool isCreation: false
    property ConferenceInfoGui conferenceInfoGui
    // Whether the user changed the meeting since the form showed it (a description being typed included).
    readonly property bool changed: _shownState.length > 0 && !!conferenceInfoGui
                                    && (_state() !== _shownState || descriptionEdit.text !== conferenceInfoGui.core.description)
    property string _shownState: ""

    signal addParticipantsRequested

    height: childrenRect.height

    // What the user may change of the meeting.
    function _state() {
        var core = conferenceInfoGui ? conferenceInfoGui.core : null
        if (!core)
            return ""
        var zone = core.timeZoneModel
        var time = function (date) { return date ? date.getTime() : NaN }
        return JSON.stringify([core.subject, core.description, time(core.dateTime), time(core.endDateTime),
                               zone ? [zone.displayName, zone.countryName, zone.offsetFromUtc, zone.standardTimeOffset] : [],
                               core.participants.map(function (entry) { return entry.address }), core.inviteEnabled])
    }
    // The day of a clock time, as the calendar holds days: noon of that day here (offsets change at night).
    function _dayOf(clock) {
        return new Date(clock.getUTCFullYear(), clock.getUTCMonth(), clock.getUTCDate(), 12)
    }
    // The clock time of the calendar's day at the hour and minute.
    function _clockAt(day, hour, minute) {
        return new Date(Date.UTC(day.getFullYear(), day.getMonth(), day.getDate(), hour, minute))
    }

    ColumnLayout {
        id: formLayout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Utils.getSizeWithScreenRatio(16)

        Component.onCompleted: {
            if (!mainItem.conferenceInfoGui)
                return
            var core = mainItem.conferenceInfoGui.core
            endHour.selectedDateTime = core.toZoneClock(core.endDateTime)
            startHour.selectedDateTime = core.toZoneClock(core.dateTime)
            startDate.calendar.selectedDate = mainItem._dayOf(core.toZoneClock(core.dateTime))
            // What the user sees now is what the panel starts from.
            mainItem._shownState = mainItem._state()
        }

        RowLayout {
            objectName: "kindRow"
            visible: mainItem.isCreation && !SettingsCpp.disableBroadcastFeature
            Layout.topMargin: Utils.getSizeWithScreenRatio(20)
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(20)
            spacing: Utils.getSizeWithScreenRatio(18)
            CheckableButton {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(151)
                enabled: false
                checked: true
                autoExclusive: true
                style: ButtonStyle.secondary
                icon.source: AppIcons.videoconference
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                //: "Meeting"
                text: qsTr("meeting_schedule_meeting_label")
            }
            CheckableButton {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(151)
                enabled: false
                autoExclusive: true
                style: ButtonStyle.secondary
                icon.source: AppIcons.slide
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                //: "Webinar"
                text: qsTr("meeting_schedule_broadcast_label")
            }
        }

        Section {
            visible: mainItem.isCreation
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(16)
            content: RowLayout {
                spacing: Utils.getSizeWithScreenRatio(8)
                EffectImage {
                    imageSource: AppIcons.videoconference
                    colorizationColor: DefaultStyle.main2_600
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                }
                TextInput {
                    id: confTitle
                    objectName: "confTitle"
                    //: "Add a title"
                    property string defaultText: qsTr("meeting_schedule_subject_hint")
                    property bool _settingText: false
                    function show(value) {
                        _settingText = true
                        text = value
                        _settingText = false
                    }
                    Layout.fillWidth: true
                    focus: true
                    activeFocusOnTab: true
                    color: DefaultStyle.main2_600
                    clip: true
                    font.pixelSize: Utils.getSizeWithScreenRatio(20)
                    font.weight: Typography.h3.weight
                    maximumLength: Math.max(Math.trunc(width), text.length)
                    KeyNavigation.down: startDate
                    Component.onCompleted: show(mainItem.conferenceInfoGui && mainItem.conferenceInfoGui.core.subject
                                                ? mainItem.conferenceInfoGui.core.subject : defaultText)
                    onActiveFocusChanged: {
                        if (activeFocus) {
                            if (text === defaultText)
                                show("")
                            else
                                selectAll()
                        } else if (text.length === 0) {
                            show(defaultText)
                        }
                    }
                    onTextEdited: {
                        if (!_settingText && mainItem.conferenceInfoGui)
                            mainItem.conferenceInfoGui.core.subject = text
                    }
                }
            }
        }

        Section {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(16)
            content: [
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(8)
                    EffectImage {
                        imageSource: AppIcons.clock
                        colorizationColor: DefaultStyle.main2_600
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                    }
                    CalendarComboBox {
                        id: startDate
                        objectName: "startDate"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        background.visible: mainItem.isCreation
                        indicator.visible: mainItem.isCreation
                        contentText.font.weight: mainItem.isCreation ? Font.Bold : Font.Normal
                        //: "Day"
                        Accessible.name: qsTr("day_accessible_name") + " " + contentText.text
                        KeyNavigation.up: confTitle
                        KeyNavigation.down: startHour
                        onSelectedDateChanged: {
                            var core = mainItem.conferenceInfoGui ? mainItem.conferenceInfoGui.core : null
                            if (!core || !selectedDate
                                    || UtilsCpp.datesAreEqual(selectedDate, mainItem._dayOf(core.toZoneClock(core.dateTime))))
                                return
                            var start = mainItem._clockAt(selectedDate, startHour.selectedHour, startHour.selectedMin)
                            var end = mainItem._clockAt(selectedDate, endHour.selectedHour, endHour.selectedMin)
                            core.dateTime = core.fromZoneClock(start)
                            core.endDateTime = core.fromZoneClock(end)
                            startHour.selectedDateTime = start
                            endHour.selectedDateTime = mainItem._clockAt(selectedDate, endHour.selectedHour,
                                                                         endHour.selectedMin)
                        }
                    }
                },
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(8)
                    Item {
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                    }
                    TimeComboBox {
                        id: startHour
                        objectName: "startHour"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(94)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        background.visible: mainItem.isCreation
                        contentText.font.weight: mainItem.isCreation ? Font.Bold : Font.Normal
                        //: "Start time"
                        Accessible.name: qsTr("start_time_accessible_name") + " " + selectedTimeString
                        KeyNavigation.up: startDate
                        KeyNavigation.down: timeZoneCbox
                        KeyNavigation.left: endHour
                        KeyNavigation.right: endHour
                        onSelectedDateTimeChanged: {
                            var core = mainItem.conferenceInfoGui ? mainItem.conferenceInfoGui.core : null
                            if (!core || !selectedDateTime)
                                return
                            core.dateTime = core.fromZoneClock(selectedDateTime)
                            endHour.minTime = selectedDateTime
                            endHour.maxTime = startHour.clockAt(selectedDateTime, 23, 59)
                            if (mainItem.isCreation)
                                endHour.selectedDateTime = new Date(selectedDateTime.getTime() + 3600 * 1000)
                        }
                    }
                    TimeComboBox {
                        id: endHour
                        objectName: "endHour"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(94)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        background.visible: mainItem.isCreation
                        contentText.font.weight: mainItem.isCreation ? Font.Bold : Font.Normal
                        //: "End time"
                        Accessible.name: qsTr("end_time_accessible_name") + " " + selectedTimeString
                        KeyNavigation.up: startDate
                        KeyNavigation.down: timeZoneCbox
                        KeyNavigation.left: startHour
                        KeyNavigation.right: startHour
                        onSelectedDateTimeChanged: {
                            var core = mainItem.conferenceInfoGui ? mainItem.conferenceInfoGui.core : null
                            if (core && selectedDateTime)
                                core.endDateTime = core.fromZoneClock(selectedDateTime)
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        id: durationLabel
                        objectName: "durationLabel"
                        property int durationSec: UtilsCpp.secsTo(startHour.selectedTimeString, endHour.selectedTimeString)
                        property int hour: Math.trunc(durationSec / 3600)
                        property int min: Math.trunc((durationSec - hour * 3600) / 60)
                        text: durationSec > 0 ? (hour > 0 ? hour + "h" : "") + (min > 0 ? min + "mn" : "") : ""
                        font.pixelSize: Typography.p2l.pixelSize
                        font.weight: Typography.p2l.weight
                    }
                },
                ComboBox {
                    id: timeZoneCbox
                    objectName: "timeZoneCbox"
                    property bool _userPicked: false
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                    visible: timeZoneProxy.count > 0
                    hoverEnabled: true
                    oneLine: true
                    leftMargin: 0
                    constantImageSource: AppIcons.globe
                    weight: Typography.p2l.weight
                    listView.height: Math.min(Utils.getSizeWithScreenRatio(250), mainItem.Window.height || Utils.getSizeWithScreenRatio(250))
                    model: TimeZoneProxy {
                        id: timeZoneProxy
                    }
                    //: "Timezone"
                    Accessible.name: qsTr("timezone_accessible_name") + " " + displayText
                    background: Rectangle {
                        visible: timeZoneCbox.hovered || timeZoneCbox.down
                        color: DefaultStyle.grey_100
                    }
                    currentIndex: mainItem.conferenceInfoGui && timeZoneProxy.count > 0
                                  ? timeZoneProxy.getIndex(mainItem.conferenceInfoGui.core.timeZoneModel) : -1
                    onActivated: _userPicked = true
                    onCurrentIndexChanged: {
                        if (currentIndex < 0 || !mainItem.conferenceInfoGui)
                            return
                        // The row that the meeting's own zone shows as (the zone itself, or the nearest when it has no
                        // row) leaves the meeting's zone as it is.
                        if (currentIndex === timeZoneProxy.getIndex(mainItem.conferenceInfoGui.core.timeZoneModel))
                            return
                        var zone = timeZoneProxy.data(timeZoneProxy.index(currentIndex, 0), Qt.DisplayRole + 1)
                        if (zone)
                            mainItem.conferenceInfoGui.core.timeZoneModel = zone
                    }
                }
            ]
        }

        Section {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(16)
            content: RowLayout {
                spacing: Utils.getSizeWithScreenRatio(8)
                EffectImage {
                    imageSource: AppIcons.note
                    colorizationColor: DefaultStyle.main2_600
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                }
                TextArea {
                    id: descriptionEdit
                    objectName: "descriptionEdit"
                    Layout.fillWidth: true
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(275)
                    leftPadding: Utils.getSizeWithScreenRatio(8)
                    rightPadding: Utils.getSizeWithScreenRatio(8)
                    color: DefaultStyle.main2_600
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                    wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                    //: "Add a description"
                    placeholderText: qsTr("meeting_schedule_description_hint")
                    placeholderTextColor: DefaultStyle.main2_600
                    placeholderWeight: Typography.p2l.weight
                    Component.onCompleted: text = mainItem.conferenceInfoGui ? mainItem.conferenceInfoGui.core.description : ""
                    onEditingFinished: {
                        if (mainItem.conferenceInfoGui)
                            mainItem.conferenceInfoGui.core.description = text
                    }
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Escape) {
                            text = mainItem.conferenceInfoGui ? mainItem.conferenceInfoGui.core.description : ""
                            nextItemInFocusChain().forceActiveFocus()
                            event.accepted = true
                        } else if (event.key === Qt.Key_Tab) {
                            addParticipantsButton.forceActiveFocus()
                            event.accepted = true
                        }
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        radius: Utils.getSizeWithScreenRatio(4)
                        color: descriptionEdit.hovered || descriptionEdit.activeFocus ? DefaultStyle.grey_100 : "transparent"
                    }
                }
            }
        }

        Section {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(16)
            content: [
                Button {
                    id: addParticipantsButton
                    objectName: "addParticipantsButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                    leftPadding: 0
                    //: "Add participants"
                    text: qsTr("meeting_schedule_add_participants_title")
                    background: Rectangle {
                        anchors.fill: parent
                        radius: Utils.getSizeWithScreenRatio(4)
                        color: addParticipantsButton.hovered || addParticipantsButton.activeFocus ? DefaultStyle.grey_100
                                                                                                  : "transparent"
                    }
                    contentItem: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(8)
                        EffectImage {
                            imageSource: AppIcons.videoconference
                            colorizationColor: DefaultStyle.main2_600
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        }
                        Text {
                            Layout.fillWidth: true
                            text: addParticipantsButton.text
                            font.pixelSize: Typography.p2l.pixelSize
                            font.weight: Typography.p2l.weight
                        }
                    }
                    onClicked: mainItem.addParticipantsRequested()
                },
                ListView {
                    id: participantList
                    objectName: "participantList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(contentHeight, Utils.getSizeWithScreenRatio(250))
                    clip: true
                    model: mainItem.conferenceInfoGui ? mainItem.conferenceInfoGui.core.participants : []
                    Control.ScrollBar.vertical: ScrollBar {
                        id: participantScrollBar
                        anchors.right: participantList.right
                        anchors.top: participantList.top
                        anchors.bottom: participantList.bottom
                        visible: participantList.contentHeight > participantList.height
                    }
                    delegate: Item {
                        id: participantRow
                        required property var modelData
                        required property int index
                        property var displayNameObj: UtilsCpp.getDisplayName(modelData.address)
                        height: Utils.getSizeWithScreenRatio(56)
                        width: participantList.width - participantScrollBar.width
                        RowLayout {
                            anchors.fill: parent
                            spacing: Utils.getSizeWithScreenRatio(16)
                            Avatar {
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                                _address: participantRow.modelData.address
                                shadowEnabled: false
                                secured: friendSecurityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
                            }
                            Text {
                                Layout.fillWidth: true
                                text: participantRow.displayNameObj && participantRow.displayNameObj.value
                                      ? participantRow.displayNameObj.value : ""
                                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                                maximumLineCount: 1
                            }
                            Button {
                                objectName: "removeParticipantButton"
                                //: "Remove %1", the participant's name
                                Accessible.name: qsTr("meeting_form_remove_participant_accessible_name")
                                                 .arg(participantRow.displayNameObj && participantRow.displayNameObj.value
                                                      ? participantRow.displayNameObj.value : "")
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                                Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
                                style: ButtonStyle.noBackgroundOrange
                                icon.source: AppIcons.closeX
                                icon.width: Utils.getSizeWithScreenRatio(24)
                                icon.height: Utils.getSizeWithScreenRatio(24)
                                onClicked: mainItem.conferenceInfoGui.core.removeParticipant(participantRow.index)
                            }
                        }
                    }
                }
            ]
        }

        Switch {
            id: inviteSwitch
            objectName: "inviteSwitch"
            leftPadding: 0
            //: "Send an invitation to participants"
            text: qsTr("meeting_schedule_send_invitations_title")
            checked: mainItem.conferenceInfoGui ? mainItem.conferenceInfoGui.core.inviteEnabled : true
            onToggled: {
                if (mainItem.conferenceInfoGui)
                    mainItem.conferenceInfoGui.core.inviteEnabled = checked
            }
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 1
        }
    }
}
