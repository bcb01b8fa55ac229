import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The history of one conversation, newest at the bottom: message bubbles and event rows, read from the SIP core 20
// entries at a time as the user scrolls up, each page asked before the view reaches the top. It opens at the first
// unread message, marks what the user sees as read,
// offers a button down to the first unread (or newest) message with the unread count, finds words in the
// conversation, jumps to the message a reply quotes, deletes a message after asking, and plays voice messages one
// after the other. The other requests of a bubble go to the holder with the message.
ListView {
    id: mainItem

    property var chat: null
    property color backgroundColor
    property bool lastItemVisible: false
    property int lastIndexFoundWithFilter: -1
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property bool loading: false
    property bool isEncrypted: !!chat && !!chat.core && chat.core.isEncrypted
    property bool showEncryptedInfo: !!AppCpp.currentAccount && !!AppCpp.currentAccount.core
                                     && !!AppCpp.currentAccount.core.limeServerUrl
                                     && !!AppCpp.currentAccount.core.conferenceFactoryAddress
    property string filterText: ""
    property bool searchForward: true
    // Whether the holder forwards messages (it handles forwardMessageRequested with a list of conversations).
    property bool forwardAvailable: false
    readonly property alias eventLogProxy: eventLogProxy
    readonly property var holderWindow: mainItem.Window.window
    // The history of the conversation is loaded and the view placed on it (at the first unread message, or on a
    // message found): only then does the bottom mean read.
    property bool positioned: false
    // The bottom of the view is the conversation's newest message (not that of a page far back).
    readonly property bool atNewest: atYEnd && !eventLogProxy.lacksNewest
    // Whether the rows are taller than the view (the notice beyond them left out, since its own margins follow this).
    property bool rowsTallerThanView: false
    function updateRowsTallerThanView() {
        var rows = contentHeight - (footerItem ? footerItem.height : 0) - (headerItem ? headerItem.height : 0)
        rowsTallerThanView = rows > height
    }
    // Later, not while the notice's own height is being laid out.
    onContentHeightChanged: rowsHeightTimer.restart()
    onHeightChanged: rowsHeightTimer.restart()
    Timer {
        id: rowsHeightTimer
        interval: 0
        onTriggered: mainItem.updateRowsTallerThanView()
    }

    signal showReactionsForMessageRequested(var chatMessage)
    signal showImdnStatusForMessageRequested(var chatMessage)
    signal replyToMessageRequested(var chatMessage)
    signal forwardMessageRequested(var chatMessage)
    signal editMessageRequested(var chatMessage)
    signal searchMessageByIdRequested(string id)
    signal findIndexWithFilter(bool forward)
    signal requestHighlight(int indexToHighlight)
    signal requestAutoPlayVoiceRecording(int indexToPlay)

    function showPopup(title, text, success, window) {
        UtilsCpp.showInformationPopup(title, text, success, window)
    }
    // After the view is placed on a message found: positioned, unless a reload is on its way (which places the view
    // itself once its rows are there); a bottom in view is read.
    function placedOnFound() {
        if (loading)
            return
        positioned = true
        if (atNewest && chat && count > 0)
            markChatAsRead()
    }
    function markChatAsRead() {
        if (chat && chat.core)
            chat.core.lMarkAsRead()
    }
    // Brings the first unread message (else the newest) into view and marks it read.
    // (Looking the row up may widen the rows shown, which lays the view out again: the bottom it passes by on the way
    // is no reading.)
    function jumpToFirstUnread() {
        positioned = false
        var index = eventLogProxy.findFirstUnreadIndex()
        positionViewAtIndex(index, ListView.Contain)
        eventLogProxy.markIndexAsRead(index)
        positioned = true
    }

    verticalLayoutDirection: ListView.BottomToTop
    spacing: Utils.getSizeWithScreenRatio(4)
    currentIndex: -1
    highlightFollowsCurrentItem: true
    model: eventLogProxy

    onFilterTextChanged: {
        lastIndexFoundWithFilter = -1
        if (filterText.length === 0)
            return
        eventLogProxy.filterText = filterText
        var indexVisible = indexAt(contentX, contentY)
        eventLogProxy.findIndexCorrespondingToFilter(indexVisible, true, true)
    }
    onFindIndexWithFilter: forward => {
        if (filterText.length === 0)
            return
        searchForward = forward
        eventLogProxy.findIndexCorrespondingToFilter(currentIndex, searchForward, false)
    }
    onSearchMessageByIdRequested: id => eventLogProxy.findChatMessageById(id)
    onAtYBeginningChanged: if (atYBeginning && count > 0) eventLogProxy.displayMore()
    // While the user moves the view up within two of its heights of the top of its rows, the next older page is asked
    // (one at a time): it is there before the view reaches the top, where the view waited for it. (A view placed on a
    // message, or moved by the program, asks nothing.)
    property real lastContentY: 0
    onContentYChanged: {
        if ((moving || flicking) && contentY < lastContentY && count > 0 && !loading && contentY - originY < 2 * height)
            eventLogProxy.displayMore()
        lastContentY = contentY
    }
    onAtNewestChanged: if (atNewest && chat && count > 0 && positioned) markChatAsRead()
    // A view that reached the top of its rows while the page above was coming was refused (one page at a time), and
    // the page may leave it at the top (it was past it, the rows not made yet counted short): there neither its place
    // nor the wheel moves, and nothing would ask again. Once a page is in and laid out, a view still at the top of
    // rows taller than itself asks the next one. (Rows that all fit ask at each reach of the top, as before.)
    function askOlderIfAtTop() {
        if (loading || count === 0 || eventLogProxy.olderLoading)
            return
        forceLayout()
        updateRowsTallerThanView()
        if (atYBeginning && rowsTallerThanView)
            eventLogProxy.displayMore()
    }

    Connections {
        target: mainItem.chat && mainItem.chat.core ? mainItem.chat.core : null
        ignoreUnknownSignals: true
        function onUnreadMessagesCountChanged() {
            if (mainItem.positioned && mainItem.atNewest && mainItem.holderWindow && mainItem.holderWindow.active)
                mainItem.markChatAsRead()
        }
    }
    Connections {
        target: mainItem.holderWindow
        ignoreUnknownSignals: true
        function onActiveChanged() {
            if (mainItem.holderWindow.active && mainItem.positioned && mainItem.atNewest && mainItem.chat)
                mainItem.markChatAsRead()
        }
    }

    EventLogProxy {
        id: eventLogProxy
        chatGui: mainItem.chat
        initialDisplayItems: 20
        displayItemsStep: 20
        onModelAboutToBeReset: {
            mainItem.loading = true
            mainItem.positioned = false
        }
        onChatAboutToChange: {
            mainItem.loading = true
            mainItem.positioned = false
        }
        onModelReset: mainItem.loading = false
        onOlderLoadingChanged: if (!olderLoading) Qt.callLater(mainItem.askOlderIfAtTop)
        onModelUpdated: {
            mainItem.loading = false
            mainItem.positioned = false
            var index = eventLogProxy.findFirstUnreadIndex()
            mainItem.positionViewAtIndex(index, ListView.Beginning)
            var newest = mainItem.itemAtIndex(0)
            if (newest)
                mainItem.lastItemVisible = newest.isFullyVisible
            eventLogProxy.markIndexAsRead(index)
            mainItem.positioned = true
        }
        onEventInsertedByUser: index => mainItem.positionViewAtIndex(index, ListView.Beginning)
        // Placed on a message found (the rows may have become the page around it), the view is positioned: the
        // bottom reached from there means read, as after a load.
        onIndexWithFilterFound: index => {
            if (index !== -1) {
                mainItem.currentIndex = index
                mainItem.positionViewAtIndex(index, ListView.Center)
                mainItem.requestHighlight(index)
                mainItem.lastIndexFoundWithFilter = index
            } else if (mainItem.lastIndexFoundWithFilter !== -1) {
                mainItem.showPopup(qsTr("popup_info_find_message_title"),
                                   mainItem.searchForward ? qsTr("info_popup_last_result_message")
                                                          : qsTr("info_popup_first_result_message"),
                                   false, mainItem.holderWindow)
                mainItem.positionViewAtIndex(mainItem.lastIndexFoundWithFilter, ListView.Center)
                mainItem.requestHighlight(mainItem.lastIndexFoundWithFilter)
            } else {
                //: "Find message" / "No result found"
                mainItem.showPopup(qsTr("popup_info_find_message_title"), qsTr("info_popup_no_result_message"),
                                   false, mainItem.holderWindow)
            }
            mainItem.placedOnFound()
        }
        onFoundMessagById: index => {
            if (index !== -1) {
                mainItem.currentIndex = index
                mainItem.positionViewAtIndex(index, ListView.Center)
                mainItem.requestHighlight(index)
            }
            mainItem.placedOnFound()
        }
    }

    // Down to the first unread message, with the unread count.
    Button {
        id: jumpButton
        objectName: "jumpToUnreadButton"
        //: "Go to the first unread message"
        Accessible.name: qsTr("chat_message_list_jump_to_unread_accessible_name")
        parent: mainItem
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: Utils.getSizeWithScreenRatio(18)
        anchors.bottomMargin: Utils.getSizeWithScreenRatio(18)
        z: mainItem.z + 3
        visible: !mainItem.lastItemVisible && !mainItem.atYEnd
        style: ButtonStyle.main
        icon.source: AppIcons.downArrow
        leftPadding: Utils.getSizeWithScreenRatio(20)
        rightPadding: Utils.getSizeWithScreenRatio(20)
        topPadding: Utils.getSizeWithScreenRatio(20)
        bottomPadding: Utils.getSizeWithScreenRatio(20)
        onClicked: mainItem.jumpToFirstUnread()
        UnreadNotification {
            objectName: "jumpUnreadBadge"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: -Utils.getSizeWithScreenRatio(5)
            anchors.rightMargin: -Utils.getSizeWithScreenRatio(5)
            unread: mainItem.chat && mainItem.chat.core ? mainItem.chat.core.unreadMessagesCount : 0
        }
    }
    BusyIndicator {
        objectName: "historyBusyIndicator"
        parent: mainItem
        anchors.centerIn: parent
        z: mainItem.z + 3
        visible: mainItem.loading
        width: mainItem.busyIndicatorSize
        height: visible ? mainItem.busyIndicatorSize : 0
        indicatorWidth: mainItem.busyIndicatorSize
        indicatorHeight: mainItem.busyIndicatorSize
        indicatorColor: DefaultStyle.main1_500_main
    }

    // Beyond the oldest row: whether the conversation is end-to-end encrypted.
    footerPositioning: rowsTallerThanView ? ListView.InlineFooter : ListView.PullBackFooter
    footer: Item {
        width: mainItem.width
        visible: !!mainItem.chat && !mainItem.loading
        height: visible ? headerMessage.height + headerMessage.topMargin + headerMessage.bottomMargin
                        : Utils.getSizeWithScreenRatio(30)
        Control.Control {
            id: headerMessage
            objectName: "encryptionNotice"
            property real topMargin: mainItem.rowsTallerThanView ? Utils.getSizeWithScreenRatio(30)
                                                                  : Utils.getSizeWithScreenRatio(50)
            property real bottomMargin: Utils.getSizeWithScreenRatio(30)
            property real sideMargin: Utils.getSizeWithScreenRatio(5)
            visible: mainItem.showEncryptedInfo
            anchors.horizontalCenter: parent.horizontalCenter
            y: topMargin
            width: Math.min(implicitWidth, mainItem.width - 2 * sideMargin)
            padding: Utils.getSizeWithScreenRatio(10)
            background: Rectangle {
                color: "transparent"
                border.width: Utils.getSizeWithScreenRatio(2)
                border.color: DefaultStyle.main2_200
                radius: Utils.getSizeWithScreenRatio(10)
            }
            contentItem: RowLayout {
                id: noticeLayout
                readonly property color titleColor: mainItem.isEncrypted ? DefaultStyle.info_500_main
                                                                         : DefaultStyle.warning_700
                EffectImage {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(23)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(23)
                    imageSource: mainItem.isEncrypted ? AppIcons.lockSimple : AppIcons.lockSimpleOpen
                    colorizationColor: noticeLayout.titleColor
                }
                ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(2)
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        //: "End to end encrypted chat" / "This conversation is not encrypted!"
                        text: mainItem.isEncrypted ? qsTr("chat_message_list_encrypted_header_title")
                                                   : qsTr("unencrypted_conversation_warning")
                        color: noticeLayout.titleColor
                        font: Typography.p2
                    }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: mainItem.isEncrypted ? qsTr("chat_message_list_encrypted_header_message")
                                                   : qsTr("chat_message_list_not_encrypted_header_message")
                        color: DefaultStyle.grey_400
                        font: Typography.p3
                    }
                }
            }
        }
    }

    // Over the bottom edge: who is writing.
    headerPositioning: ListView.OverlayHeader
    header: Control.Control {
        id: composingLine
        objectName: "composingLine"
        readonly property string composingName: mainItem.chat && mainItem.chat.core && mainItem.chat.core.composingName
                                                ? mainItem.chat.core.composingName : ""
        width: mainItem.width
        z: mainItem.z + 2
        visible: composingName.length > 0
        height: visible ? composeLayout.height + topPadding + bottomPadding : 0
        topPadding: Utils.getSizeWithScreenRatio(5)
        bottomPadding: Utils.getSizeWithScreenRatio(5)
        background: Rectangle {
            color: mainItem.backgroundColor
        }
        contentItem: RowLayout {
            id: composeLayout
            height: childrenRect.height
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                _address: mainItem.chat && mainItem.chat.core ? mainItem.chat.core.composingAddress : ""
                displayPresence: false
                shadowEnabled: false
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                //: "%1 is writing…"
                text: qsTr("chat_message_is_writing_info").arg(composingLine.composingName)
                font: Typography.p3
                color: DefaultStyle.main2_500_main
            }
        }
    }

    delegate: DelegateChooser {
        role: "eventType"
        DelegateChoice {
            roleValue: "chatMessage"
            delegate: ChatMessage {
                id: chatMessageDelegate
                required property var modelData
                required property int index
                required property string eventType
                property int yoff: Math.round(y - mainItem.contentY)
                property bool isFullyVisible: yoff > mainItem.y && yoff + height < mainItem.y + mainItem.height
                property var nextChatMessage: null
                property var previousFromAddress: undefined
                // Whom the rows next to it come from; read again when the row number changes.
                function readNeighbours() {
                    var next = index > 0 ? eventLogProxy.getEventAtIndex(index - 1) : null
                    nextChatMessage = next && next.core ? next.core.chatMessageGui : null
                    var previous = index + 1 < mainItem.count ? eventLogProxy.getEventAtIndex(index + 1) : null
                    var previousMessage = previous && previous.core ? previous.core.chatMessageGui : null
                    previousFromAddress = previousMessage && previousMessage.core ? previousMessage.core.fromAddress
                                                                                  : undefined
                }
                visible: !mainItem.loading
                chatMessage: modelData && modelData.core ? modelData.core.chatMessageGui : null
                chat: mainItem.chat
                forwardAvailable: mainItem.forwardAvailable
                searchedTextPart: mainItem.filterText
                maxWidth: Math.round(mainItem.width * 3 / 4)
                width: mainItem.width
                backgroundColor: isRemoteMessage ? DefaultStyle.main2_100 : DefaultStyle.info_500_main
                isFirstMessage: !previousFromAddress || previousFromAddress !== fromAddress
                onIndexChanged: readNeighbours()
                onIsFullyVisibleChanged: if (index === 0) mainItem.lastItemVisible = isFullyVisible
                Component.onCompleted: {
                    readNeighbours()
                    if (index === 0)
                        mainItem.lastItemVisible = isFullyVisible
                }
                Connections {
                    target: mainItem
                    function onRequestHighlight(indexToHighlight) {
                        if (indexToHighlight === chatMessageDelegate.index)
                            chatMessageDelegate.requestHighlight()
                    }
                    function onRequestAutoPlayVoiceRecording(indexToPlay) {
                        if (indexToPlay === chatMessageDelegate.index)
                            chatMessageDelegate.requestAutoPlayVoiceRecording()
                    }
                    function onCountChanged() {
                        chatMessageDelegate.readNeighbours()
                    }
                }
                Connections {
                    target: chatMessageDelegate.messageCore
                    function onIsRetractedChanged() {
                        if (chatMessageDelegate.messageCore.isRetracted && chatMessageDelegate.messageCore.isOutgoing)
                            //: "Deleted" / "The message has been deleted"
                            UtilsCpp.showInformationPopup(qsTr("info_toast_deleted_title"),
                                                          qsTr("info_toast_deleted_message"), true)
                    }
                }
                onMessageDeletionRequested: {
                    messageDeletionDialog.chatMessage = chatMessage
                    messageDeletionDialog.open()
                }
                onMessageEditionRequested: mainItem.editMessageRequested(chatMessage)
                onReplyToMessageRequested: mainItem.replyToMessageRequested(chatMessage)
                onForwardMessageRequested: mainItem.forwardMessageRequested(chatMessage)
                onShowReactionsForMessageRequested: mainItem.showReactionsForMessageRequested(chatMessage)
                onShowImdnStatusForMessageRequested: mainItem.showImdnStatusForMessageRequested(chatMessage)
                onSearchMessageByIdRequested: id => mainItem.searchMessageByIdRequested(id)
                onEndOfVoiceRecordingReached: {
                    if (nextChatMessage && nextChatMessage.core && nextChatMessage.core.isVoiceRecording)
                        mainItem.requestAutoPlayVoiceRecording(index - 1)
                }
            }
        }
        DelegateChoice {
            roleValue: "event"
            delegate: Item {
                id: eventDelegate
                required property var modelData
                required property int index
                required property string eventType
                property int yoff: Math.round(y - mainItem.contentY)
                property bool isFullyVisible: yoff > mainItem.y && yoff + height < mainItem.y + mainItem.height
                readonly property real topSpace: index === 0 ? Utils.getSizeWithScreenRatio(30) : 0
                onIsFullyVisibleChanged: if (index === 0) mainItem.lastItemVisible = isFullyVisible
                visible: !mainItem.loading
                width: mainItem.width
                // An entry that shows nothing takes no room.
                height: eventItem.eventCore && eventItem.eventCore.handled ? eventItem.height + topSpace : 0
                Event {
                    id: eventItem
                    objectName: "eventRow"
                    anchors.top: parent.top
                    anchors.topMargin: eventDelegate.topSpace
                    width: parent.width
                    eventLogGui: eventDelegate.modelData
                }
            }
        }
        DelegateChoice {
            roleValue: "ephemeralEvent"
            delegate: Item {
                id: ephemeralEventDelegate
                required property var modelData
                required property int index
                required property string eventType
                property int yoff: Math.round(y - mainItem.contentY)
                property bool isFullyVisible: yoff > mainItem.y && yoff + height < mainItem.y + mainItem.height
                readonly property real topSpace: index === 0 ? Utils.getSizeWithScreenRatio(30) : 0
                onIsFullyVisibleChanged: if (index === 0) mainItem.lastItemVisible = isFullyVisible
                visible: !mainItem.loading
                width: mainItem.width
                height: ephemeralEventItem.eventCore && ephemeralEventItem.eventCore.handled ? ephemeralEventItem.height + topSpace : 0
                Item {
                    anchors.top: parent.top
                    anchors.topMargin: ephemeralEventDelegate.topSpace
                    width: parent.width
                    height: ephemeralEventItem.height
                    EphemeralEvent {
                        id: ephemeralEventItem
                        objectName: "ephemeralEventRow"
                        eventLogGui: ephemeralEventDelegate.modelData
                    }
                }
            }
        }
        // A call of the conversation's peer has no row in the history.
        DelegateChoice {
            roleValue: "callLog"
            delegate: Item {
                width: mainItem.width
                height: 0
            }
        }
    }

    Dialog {
        id: messageDeletionDialog
        objectName: "messageDeletionDialog"
        property var chatMessage: null
        readonly property var messageCore: chatMessage && chatMessage.core ? chatMessage.core : null
        parent: mainItem.Window.window ? mainItem.Window.window.contentItem : mainItem
        preferredWidth: Utils.getSizeWithScreenRatio(637)
        //: "Delete this message?"
        title: qsTr("conversation_dialog_delete_chat_message_title")
        buttons: RowLayout {
            id: buttonsLayout
            Layout.alignment: Qt.AlignBottom | Qt.AlignRight
            spacing: Utils.getSizeWithScreenRatio(20)
            MediumButton {
                id: firstButtonId
                objectName: "deleteForMeButton"
                //: "For me"
                text: qsTr("conversation_dialog_delete_locally_label")
                style: ButtonStyle.main
                KeyNavigation.right: secondButtonId.visible ? secondButtonId : thirdButtonId
                KeyNavigation.left: thirdButtonId
                onClicked: {
                    if (messageDeletionDialog.messageCore)
                        messageDeletionDialog.messageCore.lDelete()
                    messageDeletionDialog.close()
                }
            }
            MediumButton {
                id: secondButtonId
                objectName: "deleteForEveryoneButton"
                visible: !!messageDeletionDialog.messageCore && messageDeletionDialog.messageCore.isOutgoing
                         && messageDeletionDialog.messageCore.isRetractable
                         && !messageDeletionDialog.messageCore.isRetracted
                //: "For everyone"
                text: qsTr("conversation_dialog_delete_for_everyone_label")
                style: ButtonStyle.main
                KeyNavigation.right: thirdButtonId
                KeyNavigation.left: firstButtonId
                onClicked: {
                    if (messageDeletionDialog.messageCore)
                        messageDeletionDialog.messageCore.lRetract()
                    messageDeletionDialog.close()
                }
            }
            MediumButton {
                id: thirdButtonId
                objectName: "deleteCancelButton"
                //: "Cancel"
                text: qsTr("dialog_cancel")
                style: ButtonStyle.secondary
                KeyNavigation.right: firstButtonId
                KeyNavigation.left: secondButtonId.visible ? secondButtonId : firstButtonId
                onClicked: messageDeletionDialog.close()
            }
        }
    }
}
