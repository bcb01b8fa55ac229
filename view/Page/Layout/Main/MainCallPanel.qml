import QtQuick
import QtQuick as QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The current call: who it is with, its state and time, and its controls.
// It also follows each call into the CRM: look-up while it rings, and one
// activity logged at the call's real end.
Rectangle {
    id: embeddedCallPanel
    objectName: "embeddedCallPanel"

    // The calls of the program (a call proxy), the CRM front (null without one) and the account whose agent name
    // the CRM activities carry.
    property var callsModel: null
    property var crm: null
    property var defaultAccount: null

    // The user asks for the chat with the call's remote address.
    signal chatRequested(string address)

    // Beside the pages: 410 in a wide window, down to 320 in a narrow one (the main window's first size), where the
    // page beside it keeps room for its list and details. Its controls stay whole at that width.
    width: Math.round(Math.max(Utils.getSizeWithScreenRatio(320),
                               Math.min(Utils.getSizeWithScreenRatio(410), (parent ? parent.width : 0) * 0.36)))
    visible: !!callSession.conference || (!!currentCall && !isTerminalState)
    color: "#303641"
    border.width: 1
    border.color: "#48515f"

    property var currentCall: callsModel && callsModel.currentCall ? callsModel.currentCall : null
    property var callSession: callsModel && callsModel.callSession || ({})
    // What the panel shows of the call session: nothing of it while a call rings beside it (a waiting call, a call
    // to a conference mixed here), which the panel shows with its Answer and Decline in its place.
    readonly property var shownSession: ringing ? ({}) : callSession
    property int callsCount: callsModel ? callsModel.count : 0
    readonly property bool compactControls: toolsMode !== "" || !!shownSession.active
    readonly property int callState: callStates.stateOf(currentCall)
    readonly property bool isTerminalState: callStates.isTerminal(callState)
    readonly property bool ringing: callStates.isRinging(callState)
    readonly property bool isIncoming: callStates.isIncoming(currentCall)
    property string toolsMode: ""
    // The kept profile picture of one of the user's accounts whose extension (or number) is the caller's;
    // empty otherwise, and the contact avatar shows. Looked up again whenever the pictures change.
    readonly property string extensionAvatar: {
        var revision = ProfileAvatarsCpp.revision
        if (!currentCall || !currentCall.core)
            return ""
        var found = ProfileAvatarsCpp.lookup(UtilsCpp.getUsername(currentCall.core.remoteAddress || ""))
        return found.length > 0 ? found : ProfileAvatarsCpp.lookup(remoteNumber())
    }
    // The CRM match counts for this panel only when it answers the look-up of
    // the current call's own address.
    readonly property bool crmMatchIsCurrent: !!currentCall && !!currentCall.core && crmTracker.isCrmMatchFor(
                                                  currentCall.core.remoteAddress)

    function remoteNumber() {
        if (!currentCall || !currentCall.core)
            return ""
        var text = currentCall.core.remoteAddress || ""
        text = text.replace(/^sips?:/i, "")
        var at = text.indexOf("@")
        if (at >= 0)
            text = text.substring(0, at)
        if (text.startsWith("\""))
            text = text.substring(1)
        if (text.endsWith("\""))
            text = text.substring(0, text.length - 1)
        return text
    }
    function headingText() {
        if (shownSession.conference)
            return qsTr("CONFERENCE CALL")
        if (ringing || isIncoming)
            return qsTr("INCOMING CALL")
        return qsTr("OUTGOING CALL")
    }
    // Where the call stands, beside the heading, which keeps the call's direction for the whole call.
    function stateText() {
        return callStates.stateText(currentCall, !!shownSession.conference)
    }
    function nameText() {
        if (shownSession.conference)
            return qsTr("Conference call")
        if (crmMatchIsCurrent)
            return embeddedCallPanel.crm.matchedName
        return currentCall && currentCall.core ? currentCall.core.remoteName : ""
    }
    function numberText() {
        if (crmMatchIsCurrent && embeddedCallPanel.crm.matchedPhone)
            return embeddedCallPanel.crm.matchedPhone
        return remoteNumber()
    }

    // A tool opened shows whole: the panel scrolls down to it when it would end below the panel's fold (the controls
    // above it stay a scroll away).
    onToolsModeChanged: {
        callPanelScroll.contentY = 0
        if (toolsMode !== "")
            Qt.callLater(callPanelScroll.showTool)
    }
    onCurrentCallChanged: {
        toolsMode = ""
        callPanelScroll.contentY = 0
    }

    // The CRM tracking of the calls; what the tests and the rest of the layout reach of it.
    property alias crmRecords: crmTracker.crmRecords
    // Whether a call is still in the list and not ended.
    property alias callAlive: crmTracker.callAlive
    function callIdOf(call) {
        return crmTracker.callIdOf(call)
    }
    function crmCallEnded(callId) {
        crmTracker.crmCallEnded(callId)
    }
    CallStates {
        id: callStates
    }
    CallTransferOutcome {
        id: transferOutcome
        window: embeddedCallPanel.Window.window
    }
    KeepNoticesOff {
        item: embeddedCallPanel
    }
    // A question of the window (unsaved changes, a confirmation) does not hold the call: Answer, Decline and End call
    // take their clicks while it shows.
    KeepFreeOfQuestions {
        item: embeddedCallPanel
    }
    CallCrmTracker {
        id: crmTracker
        crm: embeddedCallPanel.crm
        callsModel: embeddedCallPanel.callsModel
        currentCall: embeddedCallPanel.currentCall
        defaultAccount: embeddedCallPanel.defaultAccount
        active: embeddedCallPanel.visible
    }

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: "#596270"
    }
    // The panel's head, above its scrolling content: where the call stands, between the recording's sign and the
    // button to the calls window (both below), which stay in the head's corners while the content scrolls under it.
    Item {
        id: callPanelHead
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Math.max(openCallsWindowButton.y + openCallsWindowButton.height,
                         callPanelHeadTexts.y + callPanelHeadTexts.height)
        ColumnLayout {
            id: callPanelHeadTexts
            // Centred between the corners, clear of the sign (while it shows) and of the button.
            readonly property real gap: Utils.getSizeWithScreenRatio(8)
            readonly property real rightSide: callPanelHead.width - openCallsWindowButton.x + gap
            readonly property real leftSide: recordingSign.visible ? recordingSign.x + recordingSign.width + gap
                                                                   : rightSide
            x: leftSide
            width: Math.max(0, callPanelHead.width - leftSide - rightSide)
            y: Math.max(Utils.getSizeWithScreenRatio(8),
                        openCallsWindowButton.y + (openCallsWindowButton.height - height) / 2)
            spacing: Utils.getSizeWithScreenRatio(3)
            Text {
                objectName: "callPanelHeading"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: embeddedCallPanel.headingText()
                color: embeddedCallPanel.isIncoming ? "#7ec7ff" : "#78dfaa"
                font.pixelSize: Utils.getSizeWithScreenRatio(11)
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "callPanelState"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: embeddedCallPanel.stateText()
                color: "#d1d7df"
                font.pixelSize: Utils.getSizeWithScreenRatio(13)
                font.weight: Font.Medium
                wrapMode: Text.WordWrap
            }
        }
    }
    // Qt Quick's own: the module's scrolling area takes its content's bounding box for the content size, which
    // left out the column's top offset and the inset under it and so kept the last row of controls (Add Call,
    // Conference) out of reach in a short window.
    QtQuick.Flickable {
        id: callPanelScroll
        objectName: "callPanelScroll"
        readonly property real bottomInset: Utils.getSizeWithScreenRatio(embeddedCallPanel.compactControls ? 16 : 26)
        // Under the content, above the call buttons.
        readonly property real contentInset: Utils.getSizeWithScreenRatio(8)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: callPanelHead.bottom
        // Apart from the head's texts: the controls scrolled up go under a line below them, not right under them.
        anchors.topMargin: Utils.getSizeWithScreenRatio(6)
        anchors.bottom: callButtonsRow.top
        anchors.bottomMargin: Utils.getSizeWithScreenRatio(4)
        clip: true
        contentWidth: width
        contentHeight: callPanelContent.height + callPanelContent.y + contentInset
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        Control.ScrollBar.vertical: Control.ScrollBar {}
        onContentHeightChanged: if (embeddedCallPanel.toolsMode !== "") showTool()
        onHeightChanged: if (embeddedCallPanel.toolsMode !== "") showTool()
        function showTool() {
            if (!embeddedKeypad.visible)
                return
            var bottom = embeddedKeypad.y + callPanelContent.y + embeddedKeypad.height + contentInset
            if (bottom > contentY + height)
                contentY = Math.max(0, Math.min(bottom - height, contentHeight - height))
        }

        ColumnLayout {
            id: callPanelContent
            x: Utils.getSizeWithScreenRatio(28)
            y: Utils.getSizeWithScreenRatio(8)
            width: callPanelScroll.width - 2 * x
            height: Math.max(implicitHeight, callPanelScroll.height - y - callPanelScroll.contentInset)
            spacing: Utils.getSizeWithScreenRatio(embeddedCallPanel.compactControls ? 8 : 12)

            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Utils.getSizeWithScreenRatio(12)
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(92)
                Layout.preferredHeight: Layout.preferredWidth
                visible: !embeddedCallPanel.compactControls
                Avatar {
                    objectName: "callPanelAvatar"
                    anchors.fill: parent
                    visible: embeddedCallPanel.extensionAvatar.length === 0
                    call: embeddedCallPanel.currentCall
                    displayNameVal: embeddedCallPanel.crmMatchIsCurrent
                                    ? embeddedCallPanel.crm.matchedName
                                    : embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core
                                      ? embeddedCallPanel.currentCall.core.remoteName : ""
                }
                RoundPicture {
                    objectName: "callPanelPortalPicture"
                    anchors.fill: parent
                    visible: embeddedCallPanel.extensionAvatar.length > 0
                    source: embeddedCallPanel.extensionAvatar
                }
            }
            // The party's name and number, cut to the panel's width: whole in a tip under the pointer and for a
            // screen reader.
            Text {
                id: callPanelName
                objectName: "callPanelName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: embeddedCallPanel.nameText()
                color: "#FFFFFF"
                font.pixelSize: Utils.getSizeWithScreenRatio(embeddedCallPanel.compactControls ? 20 : 25)
                font.weight: Font.DemiBold
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.name: text
                HoverHandler {
                    id: callPanelNameHover
                }
                ToolTip {
                    objectName: "callPanelNameTip"
                    text: callPanelName.text
                    visible: callPanelName.truncated && callPanelNameHover.hovered
                }
            }
            Text {
                id: callPanelNumber
                objectName: "callPanelNumber"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                visible: !embeddedCallPanel.shownSession.conference
                text: embeddedCallPanel.numberText()
                color: "#d1d7df"
                font.pixelSize: Utils.getSizeWithScreenRatio(17)
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.name: text
                HoverHandler {
                    id: callPanelNumberHover
                }
                ToolTip {
                    objectName: "callPanelNumberTip"
                    text: callPanelNumber.text
                    visible: callPanelNumber.truncated && callPanelNumberHover.hovered
                }
            }
            Text {
                objectName: "callPanelTime"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core
                      ? UtilsCpp.formatElapsedTime(embeddedCallPanel.currentCall.core.duration) : ""
                color: "#aab2bd"
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
            }
            Control.Button {
                id: openRecordButton
                objectName: "openCrmRecordButton"
                Layout.alignment: Qt.AlignHCenter
                visible: !embeddedCallPanel.shownSession.conference && embeddedCallPanel.crmMatchIsCurrent
                hoverEnabled: true
                text: qsTr("Open record")
                contentItem: Text {
                    text: openRecordButton.text
                    color: "#FFFFFF"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 6
                    color: openRecordButton.hovered ? "#398ac5" : "#2878b5"
                }
                onClicked: embeddedCallPanel.crm.openMatchedRecord()
            }
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: Utils.getSizeWithScreenRatio(8)
            }
            CallPanelControls {
                Layout.fillWidth: true
                spacing: callPanelContent.spacing
                call: embeddedCallPanel.currentCall
                callsModel: embeddedCallPanel.callsModel
                session: embeddedCallPanel.shownSession
                callsCount: embeddedCallPanel.callsCount
                callState: embeddedCallPanel.callState
                ringing: embeddedCallPanel.ringing
                answered: callStates.isAnswered(embeddedCallPanel.currentCall)
                toolsMode: embeddedCallPanel.toolsMode
                compact: embeddedCallPanel.compactControls
                onToolToggled: tool => embeddedCallPanel.toolsMode = embeddedCallPanel.toolsMode === tool ? "" : tool
                onChatRequested: address => embeddedCallPanel.chatRequested(address)
            }
            InCallKeypad {
                id: embeddedKeypad
                objectName: "embeddedKeypad"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                visible: embeddedCallPanel.toolsMode !== ""
                onHeightChanged: if (visible) callPanelScroll.showTool()
                onYChanged: if (visible) callPanelScroll.showTool()
                staffDirectory: typeof AppCpp !== "undefined" && AppCpp ? (AppCpp.blfPresence || null) : null
                mode: embeddedCallPanel.toolsMode !== "" ? embeddedCallPanel.toolsMode : "keypad"
                uiScale: Utils.getSizeWithScreenRatio(100) / 100
                callAvailable: !!embeddedCallPanel.currentCall && !embeddedCallPanel.isTerminalState
                               && !embeddedCallPanel.ringing
                onToneRequested: digit => embeddedCallPanel.currentCall.core.lSendDtmf(digit)
                Connections {
                    target: embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core
                            ? embeddedCallPanel.currentCall.core : null
                    ignoreUnknownSignals: true
                    function onDtmfSent(key) {
                        embeddedKeypad.toneSent(key)
                    }
                    function onDtmfRefused(key) {
                        embeddedKeypad.toneRefused(key)
                    }
                }
                onTransferRequested: destination => {
                    transferOutcome.follow(embeddedCallPanel.currentCall.core)
                    embeddedCallPanel.currentCall.core.lTransferCall(destination)
                    embeddedCallPanel.toolsMode = ""
                }
                onAddCallRequested: destination => {
                    embeddedCallPanel.callsModel.lAddCall(destination)
                    embeddedCallPanel.toolsMode = ""
                }
                onConsultRequested: destination => {
                    embeddedCallPanel.callsModel.lStartSecondCall(destination, false)
                    embeddedCallPanel.toolsMode = ""
                }
                onConferenceRequested: destination => {
                    embeddedCallPanel.callsModel.lStartSecondCall(destination, true)
                    embeddedCallPanel.toolsMode = ""
                }
                onCloseRequested: embeddedCallPanel.toolsMode = ""
            }

        }
    }

    // The head's edge, while the content is scrolled under it.
    Rectangle {
        objectName: "callPanelHeadEdge"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: callPanelScroll.top
        anchors.leftMargin: 1
        height: 1
        color: "#48515f"
        visible: callPanelScroll.contentY > 0
    }

    // Answer and End call, kept at the panel's foot under its scrolling content: whatever a tool opens above them,
    // End call stays in reach.
    RowLayout {
        id: callButtonsRow
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: callPanelScroll.bottomInset
        spacing: Utils.getSizeWithScreenRatio(24)
        Control.Button {
            objectName: "callAnswer"
            Layout.preferredWidth: 62
            Layout.preferredHeight: 62
            visible: embeddedCallPanel.ringing
            // Named as the calls window's own answer and end buttons are.
            Accessible.name: qsTranslate("CallsWindow", "call_action_accept_call")
            background: Rectangle {
                radius: width / 2
                color: "#45bb65"
            }
            contentItem: EffectImage {
                imageSource: AppIcons.phone
                colorizationColor: "#FFFFFF"
            }
            onClicked: embeddedCallPanel.currentCall.core.lAccept(false)
        }
        Control.Button {
            id: hangUpButton
            objectName: "callHangUp"
            Layout.preferredWidth: 62
            Layout.preferredHeight: 62
            hoverEnabled: true
            Accessible.name: qsTranslate("CallsWindow", "call_action_end_call")
            background: Rectangle {
                radius: width / 2
                color: hangUpButton.hovered ? "#ec6868" : "#df4f4f"
            }
            contentItem: EffectImage {
                imageSource: AppIcons.endCall
                colorizationColor: "#FFFFFF"
            }
            // A ringing call is declined, whatever goes on beside it. The session's three-way call ends through the
            // session; any other call ends with the whole conference mixed here that it may belong to (calls merged
            // from the call list).
            onClicked: {
                if (embeddedCallPanel.ringing)
                    embeddedCallPanel.currentCall.core.lDecline()
                else if (embeddedCallPanel.shownSession.conference)
                    embeddedCallPanel.callsModel.lEndConference()
                else if (embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core)
                    embeddedCallPanel.currentCall.core.lHangUp()
            }
        }
    }

    // A recording of the call under way (started in the calls window), in the corner across from that window's
    // button.
    CallRecordingSign {
        id: recordingSign
        objectName: "callPanelRecordingSign"
        anchors.verticalCenter: openCallsWindowButton.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: Utils.getSizeWithScreenRatio(14)
        visible: !!(embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core
                    && embeddedCallPanel.currentCall.core.recording && !embeddedCallPanel.isTerminalState)
    }
    // The calls window shows the same call with what this panel has no room for: video, recording, screen sharing,
    // statistics. A call answered here opens it only from this button.
    Control.Button {
        id: openCallsWindowButton
        objectName: "openCallsWindowButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Utils.getSizeWithScreenRatio(12)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(12)
        width: Utils.getSizeWithScreenRatio(34)
        height: width
        visible: !!embeddedCallPanel.currentCall && !embeddedCallPanel.isTerminalState
        hoverEnabled: true
        Accessible.name: qsTr("Open in the calls window")
        Accessible.role: Accessible.Button
        Control.ToolTip.visible: hovered
        Control.ToolTip.text: qsTr("Open in the calls window: video, recording, screen sharing and statistics")
        padding: Utils.getSizeWithScreenRatio(7)
        background: Rectangle {
            radius: Utils.getSizeWithScreenRatio(7)
            color: openCallsWindowButton.pressed ? "#46739a" : openCallsWindowButton.hovered ? "#46505e" : "#39414c"
            border.width: openCallsWindowButton.activeFocus ? 2 : 1
            border.color: openCallsWindowButton.activeFocus ? "#FFFFFF" : "#566170"
        }
        contentItem: EffectImage {
            imageSource: AppIcons.arrowSquareOut
            colorizationColor: "#F4F7FA"
            fillMode: Image.PreserveAspectFit
        }
        onClicked: UtilsCpp.openCallsWindow(embeddedCallPanel.currentCall)
    }
}
