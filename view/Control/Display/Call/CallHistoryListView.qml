import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import CustomControls
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The local call history, newest first: one row per call with the correspondent,
// an arrow telling direction and outcome, the date and a call-back button. Filters
// itself by the search text, grows page by page while scrolled down and keeps one
// current row as the selection.
ListView {
    id: mainItem

    property SearchBar searchBar: null
    property string searchText: searchBar ? searchBar.text : ""
    // When set, only the calls with exactly this address are listed.
    property string remoteAddress: ""
    // While the history loads (until its first page is in) or the rows are being replaced.
    readonly property bool loading: callHistoryProxy.loading || resetting
    property bool resetting: false
    // The busy sign follows the loading once the change that told it is over: its height in the header, changed
    // within a change of the list (a reset, the view asking for its next rows), changed the list's layout and so the
    // loading again (a binding loop).
    property bool busyShown: loading
    onLoadingChanged: busyFollower.restart()
    Timer {
        id: busyFollower
        interval: 0
        onTriggered: mainItem.busyShown = mainItem.loading
    }
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property bool lastFocusByNavigationKeyboard: false
    property int lastMouseContainsIndex: -1
    property var _currentItemY: currentItem ? currentItem.y : undefined
    // The row height the paging counts with.
    readonly property real rowHeight: Utils.getSizeWithScreenRatio(56)
    // Whether the user chose the current row (a click, the arrow keys). A row chosen stays current as newer calls
    // come in above it; the row taken by default is the newest, whatever comes in.
    property bool currentChosen: false
    // Whether the list takes its newest row by default. A narrow page, which shows a row's details in place of the
    // list, leaves it off: the list stays until the user chooses a row.
    property bool chooseByDefault: true

    signal resultsReceived

    // The day the dates are told against: a new day tells the date texts again, the rows stay as they are.
    readonly property date today: callHistoryProxy.today

    // How a call's date reads; `today` is the binding's tie to the day it is read against.
    function dateText(date, today) {
        // In the form of the conversations' dates.
        return Utils.formatListDate(UtilsCpp, date)
    }

    // Scrolls just enough to show the current row whole.
    function moveToCurrentItem() {
        if (currentIndex >= 0)
            Utils.updatePosition(mainItem, mainItem)
    }

    // Icon, colour and rotation of an entry's arrow: refused calls show the elbow, others their direction.
    function statusVisual(status, isOutgoing) {
        var refused = status === TalvioEnums.CallStatus.Declined || status === TalvioEnums.CallStatus.DeclinedElsewhere
                || status === TalvioEnums.CallStatus.Aborted || status === TalvioEnums.CallStatus.EarlyAborted
        if (refused)
            return { "icon": AppIcons.arrowElbow, "color": DefaultStyle.danger_500_main, "rotation": isOutgoing ? 180 : 0 }
        if (status === TalvioEnums.CallStatus.Missed)
            return { "icon": isOutgoing ? AppIcons.arrowUpRight : AppIcons.arrowDownLeft, "color": DefaultStyle.danger_500_main,
                     "rotation": 0 }
        return isOutgoing ? { "icon": AppIcons.arrowUpRight, "color": DefaultStyle.info_500_main, "rotation": 0 }
                          : { "icon": AppIcons.arrowDownLeft, "color": DefaultStyle.success_500_main, "rotation": 0 }
    }

    // How an entry's call is named: missed, else by its direction (refused calls too); a call that the program's end
    // cut off (killed, a crash) says so.
    function statusLabel(status, isOutgoing, cutOff) {
        //: "Missed call" / "Outgoing call" / "Incoming call"
        var label = status === TalvioEnums.CallStatus.Missed ? qsTr("notification_missed_call_title")
                  : isOutgoing ? qsTr("call_outgoing") : qsTr("call_audio_incoming")
        //: "%1, cut off": a call that was going on when the program ended without ending it (%1: "Outgoing call" ...,
        //: or the call's date in its row of the list)
        return cutOff ? qsTr("call_history_cut_off").arg(label) : label
    }

    // Calls the entry back; a meeting opens its waiting room in the in-call window instead.
    function callBack(entry) {
        if (!entry)
            return
        if (entry.isConference) {
            var callsWindow = UtilsCpp.getOrCreateCallsWindow()
            if (!callsWindow)
                return
            // The waiting room takes the meeting itself: subject, address and times.
            callsWindow.setupConference(entry.conferenceInfo)
            UtilsCpp.smartShowWindow(callsWindow)
        } else {
            UtilsCpp.createCall(entry.remoteAddress)
        }
    }

    clip: true
    keyNavigationEnabled: false
    activeFocusOnTab: true
    flickDeceleration: 10000
    spacing: Utils.getSizeWithScreenRatio(10)

    Component.onCompleted: cacheBuffer = Math.max(0, Math.trunc(height))

    Behavior on contentY {
        NumberAnimation {
            id: moveAnimation
            duration: 500
            easing.type: Easing.OutExpo
            alwaysRunToEnd: true
        }
    }

    onResultsReceived: resetting = false
    onCountChanged: {
        if (count > 0 && chooseByDefault && (currentIndex < 0 || !currentChosen))
            currentIndex = 0
        if (atYBeginning)
            positionViewAtBeginning()
    }
    onActiveFocusChanged: {
        if (activeFocus && chooseByDefault && currentIndex < 0 && count > 0)
            currentIndex = 0
    }
    // Narrow (a call docked beside the page), a row taken by default is let go, so that the list shows; wide again,
    // the newest row is taken as a wide page has it. A row the user chose stays.
    onChooseByDefaultChanged: {
        if (currentChosen)
            return
        if (!chooseByDefault)
            currentIndex = -1
        else if (count > 0)
            currentIndex = 0
    }
    onCurrentIndexChanged: {
        if (currentIndex < 0)
            currentChosen = false
        moveToCurrentItem()
    }
    on_CurrentItemYChanged: {
        if (moveAnimation.running && _currentItemY !== undefined && _currentItemY !== 0)
            moveToCurrentItem()
    }
    onAtYEndChanged: {
        if (atYEnd && count > 0)
            callHistoryProxy.displayMore()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape) {
            if (!mainItem.searchBar)
                return
            console.log("Back")
            mainItem.searchBar.forceActiveFocus(Qt.BacktabFocusReason)
            event.accepted = true
        } else if (event.key === Qt.Key_Up) {
            if (mainItem.count === 0)
                return
            if (mainItem.currentIndex <= 0) {
                if (!mainItem.searchBar)
                    return
                mainItem.searchBar.forceActiveFocus(Qt.BacktabFocusReason)
                mainItem.lastFocusByNavigationKeyboard = false
            } else {
                mainItem.currentChosen = true
                mainItem.currentIndex = mainItem.currentIndex - 1
                mainItem.lastFocusByNavigationKeyboard = true
                if (mainItem.currentItem)
                    mainItem.currentItem.forceActiveFocus(Qt.BacktabFocusReason)
            }
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            if (mainItem.count === 0)
                return
            mainItem.currentChosen = true
            mainItem.currentIndex = Math.min(mainItem.currentIndex + 1, mainItem.count - 1)
            mainItem.lastFocusByNavigationKeyboard = true
            if (mainItem.currentItem)
                mainItem.currentItem.forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        }
    }

    model: CallHistoryProxy {
        id: callHistoryProxy
        filterText: mainItem.searchText
        remoteAddressFilter: mainItem.remoteAddress
        initialDisplayItems: Math.max(20, Math.round(2 * mainItem.height / mainItem.rowHeight))
        displayItemsStep: Math.trunc(3 * initialDisplayItems / 2)
        onListAboutToBeReset: mainItem.resetting = true
        onModelAboutToBeReset: mainItem.resetting = true
        onModelReset: mainItem.resultsReceived()
        onFilterTextChanged: maxDisplayItems = initialDisplayItems
    }

    // The page's dialog for deleting the whole history, found by its name where the list is created.
    Connections {
        target: typeof deleteHistoryPopup !== "undefined" ? deleteHistoryPopup : null
        ignoreUnknownSignals: true
        function onAccepted() {
            callHistoryProxy.removeAllEntries()
        }
    }

    header: Item {
        width: mainItem.width
        height: mainItem.busyShown ? mainItem.busyIndicatorSize : 0
        BusyIndicator {
            id: busyIndicator
            objectName: "historyBusyIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: mainItem.busyShown
            width: mainItem.busyIndicatorSize
            height: visible ? mainItem.busyIndicatorSize : 0
            indicatorWidth: mainItem.busyIndicatorSize
            indicatorHeight: mainItem.busyIndicatorSize
            indicatorColor: DefaultStyle.main1_500_main
        }
    }

    delegate: FocusScope {
        id: historyRow
        required property var modelData
        required property int index
        readonly property var entry: modelData && modelData.core ? modelData.core : null
        readonly property var visual: entry ? mainItem.statusVisual(entry.status, entry.isOutgoing) : mainItem.statusVisual(-1, false)
        readonly property string dateText: entry ? mainItem.dateText(entry.date, mainItem.today) : ""
        property var contactObj: entry ? UtilsCpp.findFriendByAddress(entry.remoteAddress) : null

        width: mainItem.width
        height: mainItem.rowHeight
        Accessible.role: Accessible.ListItem
        // What the screen reader says of the row (the row is the list's item in the tree; its mouse area is not).
        //: "%1 - %2 - %3 - right arrow for call-back button"
        Accessible.name: qsTr("call_history_entry_accessible_name")
            .arg(entry ? mainItem.statusLabel(entry.status, entry.isOutgoing, entry.cutOff) : "")
            .arg(historyAvatar.displayNameVal).arg(dateText)

        RowLayout {
            z: 1
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
            spacing: Utils.getSizeWithScreenRatio(10)

            Avatar {
                id: historyAvatar
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                contact: historyRow.contactObj && historyRow.contactObj.value ? historyRow.contactObj.value : null
                _address: historyRow.entry ? historyRow.entry.remoteAddress : ""
                displayNameVal: historyRow.entry ? historyRow.entry.displayName : ""
                secured: securityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
                isConference: historyRow.entry ? historyRow.entry.isConference : false
                shadowEnabled: false
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Utils.getSizeWithScreenRatio(5)
                Item {
                    Layout.fillHeight: true
                }
                Text {
                    objectName: "historyName"
                    Layout.fillWidth: true
                    text: historyRow.entry ? historyRow.entry.displayName : ""
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(6)
                    EffectImage {
                        id: statusIcon
                        objectName: "statusIcon"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(12)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(12)
                        imageSource: historyRow.visual.icon
                        colorizationColor: historyRow.visual.color
                        transformOrigin: Item.Center
                        rotation: historyRow.visual.rotation
                    }
                    Text {
                        objectName: "historyDate"
                        // A call cut off says so beside its date, as its label does.
                        text: historyRow.entry && historyRow.entry.cutOff ? qsTr("call_history_cut_off").arg(historyRow.dateText)
                                                                         : historyRow.dateText
                        font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        font.weight: 300
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }
            BigButton {
                id: callButton
                objectName: "callButton"
                style: ButtonStyle.noBackground
                icon.source: AppIcons.phone
                visible: !(historyRow.entry && historyRow.entry.isConference && SettingsCpp.disableMeetingsFeature)
                focus: false
                activeFocusOnTab: false
                asynchronous: false
                //: "Call %1"
                Accessible.name: qsTr("call_name_accessible_button").arg(historyAvatar.displayNameVal)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Left) {
                        backgroundMouseArea.forceActiveFocus(Qt.BacktabFocusReason)
                        mainItem.lastFocusByNavigationKeyboard = true
                    }
                }
                onActiveFocusChanged: {
                    if (!activeFocus) {
                        console.log("Unfocus button")
                        focus = false
                        backgroundMouseArea.focus = true
                    }
                }
                onClicked: mainItem.callBack(historyRow.entry)
            }
        }
        MouseArea {
            id: backgroundMouseArea
            property bool keyboardFocus: FocusHelper.keyboardFocus || (activeFocus && mainItem.lastFocusByNavigationKeyboard)
            anchors.fill: parent
            hoverEnabled: true
            focus: true
            acceptedButtons: Qt.LeftButton
            onContainsMouseChanged: {
                if (containsMouse)
                    mainItem.lastMouseContainsIndex = historyRow.index
                else if (mainItem.lastMouseContainsIndex === historyRow.index)
                    mainItem.lastMouseContainsIndex = -1
            }
            onPressed: {
                mainItem.currentChosen = true
                mainItem.currentIndex = historyRow.index
                mainItem.forceActiveFocus()
                mainItem.lastFocusByNavigationKeyboard = false
            }
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Right)
                    callButton.forceActiveFocus(Qt.TabFocusReason)
            }
            Rectangle {
                objectName: "highlight"
                anchors.fill: parent
                opacity: 0.7
                radius: Utils.getSizeWithScreenRatio(8)
                color: mainItem.currentIndex === historyRow.index ? DefaultStyle.main2_200 : DefaultStyle.main2_100
                border.color: backgroundMouseArea.keyboardFocus ? DefaultStyle.main2_900 : "transparent"
                border.width: backgroundMouseArea.keyboardFocus ? Utils.getSizeWithScreenRatio(3) : 0
                visible: mainItem.currentIndex === historyRow.index || mainItem.lastMouseContainsIndex === historyRow.index
            }
        }
    }
}
