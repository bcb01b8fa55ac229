import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Talvio
import QtQml
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A list of scheduled meetings (ConferenceInfoGui rows) in month sections: a day column on the first row of each day,
// a card with the subject and the time range (or the cancelled mark), or the text of a day without meeting. Up and
// Down move the selection and wrap around; the view scrolls to the selected row. The document that makes it gives
// the model (roles "$modelData" and "$sectionMonth", count, getAt), drives loading and names the object that pages
// the data confInfoProxy (selectData, getCurrentDateConfInfo, displayMore).
ListView {
    id: mainItem

    property string searchBarText
    property bool hoverEnabled: true
    property var delegateButtons
    // The row object (a ConferenceInfoGui) made current last.
    property var selectedConference: null
    property bool _moveToIndex: false
    property bool loading: false
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property var _currentItemY: currentItem?.y

    function selectIndex(index) {
        mainItem.currentIndex = index
    }
    function resetSelections() {
        mainItem.selectedConference = null
        mainItem.currentIndex = -1
    }
    function scrollToCurrentDate() {
        currentIndex = -1
        confInfoProxy.selectData(confInfoProxy.getCurrentDateConfInfo())
        moveToCurrentItem()
    }
    function moveToCurrentItem() {
        if (mainItem.currentIndex >= 0)
            mainItem.positionViewAtIndex(mainItem.currentIndex, ListView.Contain)
    }

    clip: true
    cacheBuffer: Math.trunc(height / 2)
    spacing: Utils.getSizeWithScreenRatio(8)
    highlightFollowsCurrentItem: false
    footer: Item {
        height: Utils.getSizeWithScreenRatio(38)
    }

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
        if (currentItem) {
            mainItem.selectedConference = currentItem.itemGui
            currentItem.forceActiveFocus()
        }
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
            if (currentIndex > 0)
                selectIndex(currentIndex - 1)
            else
                selectIndex(model.count - 1)
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            if (currentIndex < model.count - 1)
                selectIndex(currentIndex + 1)
            else
                selectIndex(0)
            event.accepted = true
        }
    }

    section.property: "$sectionMonth"
    section.criteria: ViewSection.FullString
    section.delegate: Text {
        // The plain context name: Qt 6.4 does not update a required section of a header it reuses.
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
        id: scrollbar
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
        property var previousConfInfoGui: mainItem.model.getAt(index - 1)
        property var dateTime: itemGui && itemGui.core ? itemGui.core.dateTime : UtilsCpp.getCurrentDateTimeLocal()
        property string day: UtilsCpp.toDateDayNameString(dateTime)
        property string dateString: UtilsCpp.toDateString(dateTime)
        property string previousDateString: previousConfInfoGui
                                            ? UtilsCpp.toDateString(previousConfInfoGui.core
                                                                    ? previousConfInfoGui.core.dateTime
                                                                    : UtilsCpp.getCurrentDateTimeLocal()) : ""
        property bool isFirst: ListView.previousSection !== ListView.section
        property real topOffset: dateDay.visible && !isFirst ? Utils.getSizeWithScreenRatio(8) : 0
        property var endDateTime: itemGui && itemGui.core ? itemGui.core.endDateTime : UtilsCpp.getCurrentDateTimeLocal()
        property bool haveModel: itemGui && itemGui.core ? itemGui.core.haveModel : false
        property bool isCanceled: itemGui && itemGui.core
                                  ? itemGui.core.state === TalvioEnums.ConferenceInfoState.Cancelled : false
        property bool isSelected: itemGui && itemGui.core == mainItem.selectedConference?.core

        visible: !mainItem.loading
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(63) + topOffset
        enabled: !isCanceled && haveModel

        RowLayout {
            id: delegateIn
            anchors.fill: parent
            anchors.topMargin: itemDelegate.topOffset
            spacing: 0
            Item {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                visible: !dateDay.visible
            }
            ColumnLayout {
                id: dateDay
                Layout.fillWidth: false
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                Layout.minimumWidth: Utils.getSizeWithScreenRatio(32)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(51)
                spacing: 0
                visible: itemDelegate.previousDateString.length === 0
                         || itemDelegate.previousDateString !== itemDelegate.dateString
                Text {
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
                    readonly property bool isCurrentDay: UtilsCpp.isCurrentDay(itemDelegate.dateTime)
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
                    Layout.alignment: Qt.AlignCenter
                    radius: height / 2
                    color: isCurrentDay ? DefaultStyle.main1_500_main : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: UtilsCpp.toDateDayString(itemDelegate.dateTime)
                        color: dayNum.isCurrentDay ? DefaultStyle.grey_0 : DefaultStyle.main2_500_main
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
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(265)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(63)
                Layout.leftMargin: Utils.getSizeWithScreenRatio(23)
                Rectangle {
                    id: conferenceInfoDelegate
                    anchors.fill: parent
                    anchors.rightMargin: 5
                    radius: Utils.getSizeWithScreenRatio(10)
                    visible: itemDelegate.haveModel || itemDelegate.activeFocus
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
                                imageSource: AppIcons.usersThree
                                colorizationColor: DefaultStyle.main2_600
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                            }
                            Text {
                                Layout.fillWidth: true
                                text: itemDelegate.itemGui && itemDelegate.itemGui.core ? itemDelegate.itemGui.core.subject
                                                                                          : ""
                                maximumLineCount: 1
                                font.pixelSize: Typography.p2.pixelSize
                                font.weight: Typography.p2.weight
                            }
                        }
                        Text {
                            text: itemDelegate.isCanceled ? qsTr("meeting_info_cancelled")
                                                          : UtilsCpp.toDateHourString(itemDelegate.dateTime) + " - "
                                                            + UtilsCpp.toDateHourString(itemDelegate.endDateTime)
                            color: itemDelegate.isCanceled ? DefaultStyle.danger_500_main : DefaultStyle.main2_500_main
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
                    anchors.fill: parent
                    anchors.rightMargin: Utils.getSizeWithScreenRatio(5)
                    anchors.leftMargin: Utils.getSizeWithScreenRatio(16)
                    verticalAlignment: Text.AlignVCenter
                    visible: !itemDelegate.haveModel
                    text: qsTr("meetings_list_no_meeting_for_today")
                    lineHeightMode: Text.FixedHeight
                    lineHeight: Utils.getSizeWithScreenRatio(18)
                    font.pixelSize: Typography.p2.pixelSize
                    font.weight: Typography.p2.weight
                }
                MouseArea {
                    anchors.fill: parent
                    visible: itemDelegate.haveModel
                    hoverEnabled: mainItem.hoverEnabled
                    cursorShape: Qt.PointingHandCursor
                    onClicked: mainItem.selectIndex(itemDelegate.index)
                }
            }
        }
    }
}
