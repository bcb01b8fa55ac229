import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The scheduled meetings of the default account, by start: a header per month, a week header above the first row of
// each week, the day column on the first row of each day, and a card per meeting (subject and times, or the
// cancelled mark). Where no meeting starts today, a row says so at today's place. The current row is the selection
// (selectedConference); a right click on a meeting offers its deletion, which the list only asks for
// (meetingDeletionRequested).
ListView {
    id: mainItem

    property string searchBarText
    property bool hoverEnabled: true
    // ConferenceInfoGui wrappers, held as values: each read of a row makes a new one, which nothing else keeps.
    property var selectedConference: null
    property var confToBeSelected: null
    property bool loading: false
    property bool haveCurrentDate: confInfoProxy.haveCurrentDate
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property var _currentItemY: currentItem?.y
    // A meeting that the proxy announced as added; selected once the list has settled.
    property var _insertedConference: null
    // From a reset of the rows to the choice of the row to select again: the rows the view passes through meanwhile
    // (the first row, none) are not published as the selection.
    property bool _reselecting: false

    signal meetingDeletionRequested(ConferenceInfoGui confInfo, bool canCancel)

    function selectIndex(index) {
        // The user's pick wins over the row a reset would select again.
        if (mainItem._reselecting) {
            reselectTimer.stop()
            mainItem._reselecting = false
            mainItem.confToBeSelected = null
        }
        mainItem.currentIndex = index
        _publishCurrent()
    }
    function resetSelections() {
        mainItem.selectedConference = null
        mainItem.currentIndex = -1
    }
    function scrollToCurrentDate() {
        mainItem.currentIndex = -1
        confInfoProxy.selectData(confInfoProxy.getCurrentDateConfInfo())
        moveToCurrentItem()
    }
    function moveToCurrentItem() {
        if (mainItem.currentIndex >= 0)
            mainItem.positionViewAtIndex(mainItem.currentIndex, ListView.Contain)
    }

    model: ConferenceInfoProxy {
        id: confInfoProxy
        filterText: mainItem.searchBarText
        filterType: ConferenceInfoProxy.None
        initialDisplayItems: Math.max(20, Math.round(2 * mainItem.height / Utils.getSizeWithScreenRatio(63)))
        displayItemsStep: Math.floor(initialDisplayItems / 2)

        function selectData(confInfoGui) {
            var row = confInfoProxy.loadUntil(confInfoGui)
            // A reload of the list makes new objects of the same meetings: the meeting is found again by its
            // conference address.
            var uri = confInfoGui && confInfoGui.core ? confInfoGui.core.uri : ""
            for (var i = 0; row < 0 && uri.length > 0 && i < confInfoProxy.count; ++i) {
                var gui = confInfoProxy.getAt(i)
                if (gui && gui.core && gui.core.uri === uri)
                    row = confInfoProxy.loadUntil(gui)
            }
            mainItem.currentIndex = row
        }

        onModelAboutToBeReset: {
            mainItem.confToBeSelected = mainItem.selectedConference
            mainItem.loading = true
            mainItem._reselecting = true
        }
        onModelReset: {
            mainItem.loading = false
            // The view takes the new rows first.
            reselectTimer.restart()
        }
        onConferenceInfoCreated: confInfo => {
            mainItem._insertedConference = confInfo
            reselectTimer.restart()
        }
        onConferenceInfoUpdated: confInfo => confInfoProxy.selectData(confInfo)
    }
    Timer {
        id: reselectTimer
        interval: 0
        onTriggered: {
            if (mainItem._insertedConference) {
                confInfoProxy.selectData(mainItem._insertedConference)
                mainItem._insertedConference = null
            } else if (mainItem.confToBeSelected) {
                confInfoProxy.selectData(mainItem.confToBeSelected)
            } else {
                confInfoProxy.selectData(confInfoProxy.getCurrentDateConfInfo())
            }
            mainItem._reselecting = false
            mainItem._publishCurrent()
        }
    }
    function _publishCurrent() {
        if (mainItem.currentItem) {
            if (mainItem.selectedConference !== mainItem.currentItem.itemGui)
                mainItem.selectedConference = mainItem.currentItem.itemGui
        } else if (mainItem.currentIndex === -1 && mainItem.selectedConference !== null) {
            resetSelections()
        }
    }

    clip: true
    cacheBuffer: Math.trunc(height / 2)
    spacing: Utils.getSizeWithScreenRatio(8)
    highlightFollowsCurrentItem: false
    footer: Item {
        height: Utils.getSizeWithScreenRatio(38)
    }

    Component.onCompleted: confInfoProxy.invalidate()

    Behavior on contentY {
        NumberAnimation {
            id: moveAnimation
            duration: 500
            easing.type: Easing.OutExpo
            alwaysRunToEnd: true
        }
    }

    onCurrentItemChanged: {
        moveToCurrentItem()
        if (currentItem && !_reselecting)
            mainItem.selectedConference = currentItem.itemGui
    }
    onCurrentIndexChanged: {
        if (currentIndex === -1 && !_reselecting)
            resetSelections()
    }
    on_CurrentItemYChanged: {
        if (_currentItemY && moveAnimation.running)
            moveToCurrentItem()
    }
    onAtYEndChanged: {
        if (atYEnd)
            confInfoProxy.displayMore()
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up) {
            selectIndex(currentIndex > 0 ? currentIndex - 1 : count - 1)
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            selectIndex(currentIndex < count - 1 ? currentIndex + 1 : 0)
            event.accepted = true
        }
    }

    section.property: "$sectionMonth"
    section.criteria: ViewSection.FullString
    section.delegate: Text {
        objectName: "monthHeader"
        // The plain context name, not a required property: Qt 6.4 does not update a required section of a header it
        // reuses, which would then show another month.
        text: section
        topPadding: Utils.getSizeWithScreenRatio(24)
        bottomPadding: Utils.getSizeWithScreenRatio(16)
        height: Utils.getSizeWithScreenRatio(29) + topPadding + bottomPadding
        wrapMode: Text.NoWrap
        font.pixelSize: Utils.getSizeWithScreenRatio(20)
        font.weight: 800
        font.capitalization: Font.Capitalize
    }

    BusyIndicator {
        anchors.horizontalCenter: mainItem.horizontalCenter
        visible: mainItem.loading
        height: visible ? mainItem.busyIndicatorSize : 0
        width: mainItem.busyIndicatorSize
        indicatorHeight: mainItem.busyIndicatorSize
        indicatorWidth: mainItem.busyIndicatorSize
        indicatorColor: DefaultStyle.main1_500_main
    }

    Control.ScrollBar.vertical: ScrollBar {
        rightPadding: Utils.getSizeWithScreenRatio(8)
        active: true
        interactive: true
        policy: mainItem.contentHeight > mainItem.height ? Control.ScrollBar.AlwaysOn : Control.ScrollBar.AlwaysOff
    }

    delegate: FocusScope {
        id: itemDelegate
        required property int index
        required property var model
        property var itemGui: model["$modelData"]
        property string week: model["$sectionWeek"]
        property var previousConfInfoGui: index > 0 ? mainItem.model.getAt(index - 1) : null
        property var dateTime: itemGui && itemGui.core ? itemGui.core.dateTime : UtilsCpp.getCurrentDateTimeLocal()
        property var endDateTime: itemGui && itemGui.core ? itemGui.core.endDateTime
                                                          : UtilsCpp.getCurrentDateTimeLocal()
        property string day: UtilsCpp.toDateDayNameString(dateTime)
        property string dateString: UtilsCpp.toDateString(dateTime)
        property string previousDateString: previousConfInfoGui
                                            ? UtilsCpp.toDateString(previousConfInfoGui.core
                                                                    ? previousConfInfoGui.core.dateTime
                                                                    : UtilsCpp.getCurrentDateTimeLocal()) : ""
        property bool weekShown: index === 0
                                 || mainItem.model.data(mainItem.model.index(index - 1, 0), Qt.DisplayRole + 2) !== week
        property real topOffset: weekShown ? Utils.getSizeWithScreenRatio(16) : 0
        property bool haveModel: itemGui && itemGui.core ? itemGui.core.haveModel : false
        property bool isCanceled: itemGui && itemGui.core
                                  ? itemGui.core.state === TalvioEnums.ConferenceInfoState.Cancelled : false
        // Loose equality: the same meeting object; the today row matches no selection too.
        property bool isSelected: itemGui && itemGui.core == mainItem.selectedConference?.core
        // Whether the user organises the meeting; filled in from the SIP core's thread.
        property var isMeObj: itemGui && itemGui.core ? UtilsCpp.isMe(itemGui.core.organizerAddress) : null

        visible: !mainItem.loading
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(63) + (weekHeader.active ? weekHeader.height : 0) + topOffset
        enabled: haveModel

        ColumnLayout {
            anchors.fill: parent
            spacing: itemDelegate.topOffset
            Loader {
                id: weekHeader
                objectName: "weekHeader"
                Layout.preferredHeight: active ? Utils.getSizeWithScreenRatio(19) : 0
                active: itemDelegate.weekShown
                visible: active
                sourceComponent: Control.Control {
                    height: Utils.getSizeWithScreenRatio(19)
                    leftPadding: Utils.getSizeWithScreenRatio(55)
                    background: Item {}
                    contentItem: Text {
                        text: itemDelegate.week
                        color: DefaultStyle.main2_500_main
                        font: Typography.p1
                    }
                }
            }
            RowLayout {
                id: delegateIn
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0
                Item {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                    visible: !dateDay.visible
                }
                ColumnLayout {
                    id: dateDay
                    objectName: "dateDay"
                    Layout.fillWidth: false
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                    Layout.minimumWidth: Utils.getSizeWithScreenRatio(32)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(51)
                    Layout.alignment: Qt.AlignTop
                    spacing: 0
                    visible: itemDelegate.previousDateString.length === 0
                             || itemDelegate.previousDateString !== itemDelegate.dateString
                    Text {
                        objectName: "dayName"
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(19)
                        Layout.alignment: Qt.AlignCenter
                        text: itemDelegate.day.substring(0, 3) + "."
                        color: DefaultStyle.main2_500_main
                        wrapMode: Text.NoWrap
                        elide: Text.ElideNone
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                        font.capitalization: Font.Capitalize
                    }
                    Rectangle {
                        id: dayNum
                        objectName: "dayNum"
                        readonly property bool isCurrentDay: UtilsCpp.isCurrentDay(itemDelegate.dateTime)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
                        Layout.alignment: Qt.AlignCenter
                        radius: height / 2
                        color: isCurrentDay ? DefaultStyle.main1_500_main : "transparent"
                        Text {
                            objectName: "dayNumText"
                            anchors.centerIn: parent
                            text: UtilsCpp.toDateDayString(itemDelegate.dateTime)
                            // On the accent, the text colour of the main buttons: readable in every theme (the
                            // palette's grey_0 is the dark card colour).
                            color: dayNum.isCurrentDay ? ButtonStyle.main.text.normal : DefaultStyle.main2_500_main
                            wrapMode: Text.NoWrap
                            font.pixelSize: Utils.getSizeWithScreenRatio(20)
                            font.weight: 800
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                    }
                }
                Item {
                    id: cardArea
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(265)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(63)
                    Layout.leftMargin: Utils.getSizeWithScreenRatio(23)
                    Rectangle {
                        id: conferenceInfoDelegate
                        objectName: "conferenceInfoDelegate"
                        anchors.fill: parent
                        // In pixels: room for the shadow, which the view would clip.
                        anchors.rightMargin: 5
                        radius: Utils.getSizeWithScreenRatio(10)
                        visible: itemDelegate.haveModel || itemDelegate.ListView.isCurrentItem
                        color: itemDelegate.isSelected ? DefaultStyle.main2_200 : DefaultStyle.grey_0
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.leftMargin: Utils.getSizeWithScreenRatio(16)
                            anchors.rightMargin: Utils.getSizeWithScreenRatio(16)
                            anchors.topMargin: Utils.getSizeWithScreenRatio(10)
                            anchors.bottomMargin: Utils.getSizeWithScreenRatio(10)
                            spacing: Utils.getSizeWithScreenRatio(2)
                            visible: itemDelegate.haveModel
                            RowLayout {
                                spacing: Utils.getSizeWithScreenRatio(8)
                                EffectImage {
                                    imageSource: AppIcons.videoconference
                                    colorizationColor: DefaultStyle.main2_600
                                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                                }
                                Text {
                                    objectName: "subjectText"
                                    Layout.fillWidth: true
                                    text: itemDelegate.itemGui && itemDelegate.itemGui.core
                                          ? itemDelegate.itemGui.core.subject : ""
                                    maximumLineCount: 1
                                    font.pixelSize: Typography.p2.pixelSize
                                    font.weight: Typography.p2.weight
                                }
                            }
                            Text {
                                objectName: "timeText"
                                //: "Meeting canceled"
                                text: itemDelegate.isCanceled ? qsTr("meeting_info_cancelled")
                                                              : UtilsCpp.toDateHourString(itemDelegate.dateTime) + " - "
                                                                + UtilsCpp.toDateHourString(itemDelegate.endDateTime)
                                color: itemDelegate.isCanceled ? DefaultStyle.danger_500_main
                                                               : DefaultStyle.main2_500_main
                                font.pixelSize: Typography.p1.pixelSize
                                font.weight: Typography.p1.weight
                            }
                        }
                    }
                    MultiEffect {
                        source: conferenceInfoDelegate
                        anchors.fill: conferenceInfoDelegate
                        visible: itemDelegate.haveModel
                        shadowEnabled: true
                        shadowBlur: 0.7
                        shadowOpacity: 0.2
                    }
                    Text {
                        objectName: "noMeetingText"
                        anchors.fill: parent
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(5)
                        anchors.leftMargin: Utils.getSizeWithScreenRatio(16)
                        verticalAlignment: Text.AlignVCenter
                        visible: !itemDelegate.haveModel
                        //: "No meeting for today"
                        text: qsTr("meetings_list_no_meeting_for_today")
                        lineHeightMode: Text.FixedHeight
                        lineHeight: Utils.getSizeWithScreenRatio(18)
                        font.pixelSize: Typography.p2.pixelSize
                        font.weight: Typography.p2.weight
                    }
                    MouseArea {
                        id: mouseArea
                        objectName: "mouseArea"
                        anchors.fill: parent
                        visible: itemDelegate.haveModel
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        hoverEnabled: mainItem.hoverEnabled
                        cursorShape: itemDelegate.isCanceled ? Qt.ArrowCursor : Qt.PointingHandCursor
                        onClicked: mouse => {
                            if (mouse.button === Qt.RightButton) {
                                deletePopup.x = mouse.x
                                deletePopup.y = mouse.y
                                deletePopup.open()
                            } else if (!itemDelegate.isCanceled) {
                                // The list takes the focus when clicked, for its keys.
                                mainItem.forceActiveFocus()
                                mainItem.selectIndex(itemDelegate.index)
                            }
                        }
                        Popup {
                            id: deletePopup
                            objectName: "deletePopup"
                            focus: true
                            padding: Utils.getSizeWithScreenRatio(10)
                            closePolicy: Control.Popup.CloseOnPressOutside | Control.Popup.CloseOnPressOutsideParent
                                         | Control.Popup.CloseOnEscape
                            contentItem: IconLabelButton {
                                objectName: "deleteMeetingButton"
                                style: ButtonStyle.hoveredBackgroundRed
                                icon.source: AppIcons.trashCan
                                //: "Delete meeting"
                                text: qsTr("meeting_info_delete")
                                onClicked: {
                                    if (itemDelegate.itemGui) {
                                        var core = itemDelegate.itemGui.core
                                        // Only the organizer's meeting that has not ended yet may still be cancelled.
                                        var canCancel = !!(itemDelegate.isMeObj && itemDelegate.isMeObj.value)
                                                && core.state !== TalvioEnums.ConferenceInfoState.Cancelled
                                                && new Date(core.endDateTime).getTime() > Date.now()
                                        mainItem.meetingDeletionRequested(itemDelegate.itemGui, canCancel)
                                    }
                                    deletePopup.close()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
