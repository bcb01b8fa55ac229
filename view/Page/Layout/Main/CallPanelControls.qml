import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The controls of the current call in the main layout's call panel: hold, mute, keypad, the two transfers and
// chat; Add Call and Conference; and, while a second call goes on, the box that completes or cancels it.
ColumnLayout {
    id: callControls

    // The call the controls act on, the calls of the program (a call proxy) and their session of two calls.
    property var call: null
    property var callsModel: null
    property var session: ({})
    property int callsCount: 0
    property int callState: TalvioEnums.CallState.Idle
    // An incoming call that still rings, and a call that has been answered and goes on: hold acts only on the
    // latter, the microphone and the keypad not on the former.
    property bool ringing: false
    property bool answered: false
    // The tool now open under the controls ("" when none), and whether the panel shows its compact form.
    property string toolsMode: ""
    property bool compact: false

    // A tool's button was pressed: the panel opens the tool, or closes it when it is the one open.
    signal toolToggled(string tool)
    signal chatRequested(string address)

    // The Add Call and Conference buttons: each opens its tool in the call panel.
    component SessionButton: Control.Button {
        id: sessionButton
        property string toolName
        property string toolsMode
        signal toggled
        Layout.fillWidth: true
        // Equal halves of the row, or the whole row alone.
        Layout.preferredWidth: 1
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(38)
        hoverEnabled: true
        Accessible.name: text
        contentItem: Text {
            text: sessionButton.text
            color: "#ffffff"
            // Disabled, the label fades with its background: a label left bright reads as a button that acts.
            opacity: sessionButton.enabled ? 1 : 0.45
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            font.weight: Font.DemiBold
            // A longer German or French label shrinks to the button's width.
            wrapMode: Text.NoWrap
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
        }
        background: Rectangle {
            radius: 7
            border.width: 1
            border.color: "#566170"
            color: sessionButton.toolsMode === sessionButton.toolName ? "#2878b5" : sessionButton.hovered ? "#46505e" : "#39414c"
            opacity: sessionButton.enabled ? 1 : 0.45
        }
        onClicked: toggled()
    }
    // The buttons of the second-call session box.
    component SessionBoxButton: Control.Button {
        id: boxButton
        property color backgroundColor
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(36)
        Accessible.name: text
        contentItem: Text {
            text: boxButton.text
            color: "#ffffff"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 6
            color: boxButton.backgroundColor
            opacity: boxButton.enabled ? 1 : 0.45
        }
    }


    CallStates {
        id: callStates
    }

    GridLayout {
        id: embeddedControls
        objectName: "embeddedControls"
        // A conference mixed here is held and muted through the user's call in it, as the calls window and the
        // shortcuts hold and mute it, and shows what that call says, whichever of them changed it.
        readonly property var mixedConference: callControls.session.conference
                                               ? callStates.localConference(callControls.call) : null
        readonly property bool held: mixedConference ? callStates.conferenceHeld(callControls.call)
                                                     : callControls.session.conference
                                                       ? !!callControls.session.held
                                                       : !!(callControls.call && callControls.call.core
                                                            && callControls.call.core.paused)
        readonly property bool muted: callControls.session.conference && !mixedConference
                                      ? !!callControls.session.muted
                                      : !!(callControls.call && callControls.call.core
                                           && callControls.call.core.microphoneMuted)
        readonly property bool singlePlainCall: callControls.callsCount === 1
                                                && !!callControls.call
                                                && !!callControls.call.core
                                                && !callControls.call.core.isConference
        readonly property bool transferAllowed: !callControls.session.active && singlePlainCall
                                                && callControls.callState
                                                === TalvioEnums.CallState.StreamsRunning
        Layout.fillWidth: true
        columns: 3
        columnSpacing: Utils.getSizeWithScreenRatio(10)
        rowSpacing: Utils.getSizeWithScreenRatio(10)

        function act(action) {
            var call = callControls.call
            var conference = !!callControls.session.conference
            if (!call && !conference)
                return
            if (action === "hold") {
                if (embeddedControls.mixedConference)
                    call.core.lSetPaused(embeddedControls.mixedConference.isIn)
                else if (conference)
                    callControls.callsModel.lConferenceHold(!callControls.session.held)
                else
                    call.core.lSetPaused(!call.core.paused)
            } else if (action === "mute") {
                if (conference && !embeddedControls.mixedConference)
                    callControls.callsModel.lConferenceMute(!callControls.session.muted)
                else
                    call.core.lSetMicrophoneMuted(!call.core.microphoneMuted)
            } else if (action === "keypad" || action === "transfer" || action === "consult") {
                callControls.toolToggled(action)
            } else if (action === "chat") {
                if (call && call.core)
                    callControls.chatRequested(call.core.remoteAddress)
            }
        }

        // The controls' labels: their font, and the tiles' height measured by it.
        FontMetrics {
            id: labelMetrics
            font.pixelSize: 12
            font.weight: Font.Medium
        }
        // One button per control, made once: a hold or mute changes only its label and icon, as the calls window's
        // buttons do (a held call offers to resume, a muted microphone shows struck through). (Buttons made
        // anew with each change crashed Qt 6.4's layout, which measured a destroyed one while it polished.)
        Repeater {
            id: embeddedControlsRepeater
            readonly property var controls: [{
                    "label": embeddedControls.held ? qsTr("Resume") : qsTr("Hold"),
                    "icon": embeddedControls.held ? AppIcons.play : AppIcons.phonePause,
                    "action": "hold",
                    "enabled": !!callControls.session.conference || callControls.answered
                }, {
                    "label": embeddedControls.muted ? qsTr("Unmute") : qsTr("Mute"),
                    "icon": embeddedControls.muted ? AppIcons.microphoneSlash : AppIcons.microphone,
                    "action": "mute",
                    "enabled": !!callControls.session.conference || !callControls.ringing
                }, {
                    "label": qsTr("Keypad"),
                    "icon": AppIcons.dialer,
                    "action": "keypad",
                    "enabled": !callControls.session.conference && !callControls.ringing
                }, {
                    "label": qsTr("Blind Transfer"),
                    "icon": AppIcons.transferCall,
                    "action": "transfer",
                    "enabled": embeddedControls.transferAllowed
                }, {
                    "label": qsTr("Attended Transfer"),
                    "icon": AppIcons.newCall,
                    "action": "consult",
                    "enabled": embeddedControls.transferAllowed
                }, {
                    "label": qsTr("Chat"),
                    "icon": AppIcons.chatTeardropText,
                    "action": "chat",
                    "enabled": true
                }]
            model: controls.length
            delegate: Control.Button {
                id: actionButton
                required property int index
                readonly property var modelData: embeddedControlsRepeater.controls[index]
                objectName: "callControl" + modelData.action
                Layout.fillWidth: true
                // Never lower than the icon and a label of two lines (the transfers' in a narrow panel) with a margin
                // above and below, and every tile as high: the height of a wide screen shrinks with the screen's
                // ratio, the font does not.
                Layout.preferredHeight: Math.max(Utils.getSizeWithScreenRatio(callControls.compact ? 68 : 72),
                                                 24 + 5 + 2 * labelMetrics.lineSpacing + 16)
                enabled: modelData.enabled
                opacity: enabled ? 1 : 0.45
                hoverEnabled: true
                Accessible.name: modelData.label
                background: Rectangle {
                    radius: 7
                    border.width: 1
                    border.color: "#566170"
                    color: actionButton.pressed ? "#46739a"
                                                : callControls.toolsMode === actionButton.modelData.action
                                                  ? "#2878b5" : actionButton.hovered ? "#46505e" : "#39414c"
                }
                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        width: parent.width
                        spacing: 5
                        EffectImage {
                            objectName: "callControlIcon" + actionButton.modelData.action
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 24
                            height: 24
                            imageSource: actionButton.modelData.icon
                            colorizationColor: "#F4F7FA"
                        }
                        Text {
                            objectName: "callControlLabel" + actionButton.modelData.action
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: actionButton.modelData.label
                            color: "#F4F7FA"
                            wrapMode: Text.WordWrap
                            font: labelMetrics.font
                        }
                    }
                }
                onClicked: embeddedControls.act(modelData.action)
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 5
        SessionButton {
            id: addCallButton
            objectName: "callControlAddCall"
            text: qsTr("Add Call")
            toolName: "addcall"
            toolsMode: callControls.toolsMode
            onToggled: callControls.toolToggled("addcall")
            enabled: !callControls.session.active && embeddedControls.singlePlainCall
                     && (callControls.callState === TalvioEnums.CallState.StreamsRunning
                         || callControls.callState === TalvioEnums.CallState.Paused)
        }
        SessionButton {
            id: conferenceButton
            objectName: "callControlconference"
            text: qsTr("Conference")
            toolName: "conference"
            toolsMode: callControls.toolsMode
            onToggled: callControls.toolToggled("conference")
            visible: !callControls.session.conference
            enabled: embeddedControls.transferAllowed
        }
    }
    Rectangle {
        objectName: "callSessionBox"
        Layout.fillWidth: true
        Layout.preferredHeight: sessionContent.implicitHeight + Utils.getSizeWithScreenRatio(20)
        visible: !!callControls.session.active
        color: "#282e36"
        border.width: 1
        border.color: "#566170"
        radius: 7
        ColumnLayout {
            id: sessionContent
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Utils.getSizeWithScreenRatio(10)
            spacing: Utils.getSizeWithScreenRatio(8)
            Text {
                Layout.fillWidth: true
                text: callControls.session.message || ""
                color: "#dce2e8"
                wrapMode: Text.WordWrap
                font.pixelSize: 12
            }
            Text {
                objectName: "callSessionNames"
                Layout.fillWidth: true
                text: (callControls.session.names || []).join(" + ")
                color: "#ffffff"
                wrapMode: Text.WordWrap
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            SessionBoxButton {
                objectName: "finishCallSession"
                visible: !callControls.session.conference
                         && callControls.session.mode !== "separate"
                enabled: !!callControls.session.ready
                text: callControls.session.mode === "conference" ? qsTr("Join Conference")
                                                                          : qsTr("Complete Transfer")
                backgroundColor: "#2878b5"
                onClicked: callControls.callsModel.lFinishSecondCall()
            }
            SessionBoxButton {
                objectName: "cancelCallSession"
                visible: !callControls.session.conference
                enabled: !callControls.session.transferring
                text: callControls.session.mode === "separate"
                      ? qsTr("End Second Call") : qsTr("Cancel / Return to Original Call")
                backgroundColor: "#39414c"
                onClicked: callControls.callsModel.lCancelSecondCall()
            }
        }
    }
}
