import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Window
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The call control bar's "More" button and its menu: the meeting's layout, full screen, recording, the speaker, the
// call's statistics, encryption and audio and video settings.
// Its texts are the calls window's, translated under that window's name.
PopupButton {
    id: moreOptionsButton
    objectName: "moreOptionsButton"

    required property var callsWindow
    // The panels the menu opens.
    required property CallDetailPanels detailPanels

    implicitWidth: Utils.getSizeWithScreenRatio(55)
    implicitHeight: Utils.getSizeWithScreenRatio(55)
    Layout.preferredWidth: Utils.getSizeWithScreenRatio(55)
    Layout.preferredHeight: Utils.getSizeWithScreenRatio(55)
    Layout.alignment: Qt.AlignTop
    style: ButtonStyle.checkable
    contentImageColor: callsWindow.callForeground
    icon.source: AppIcons.verticalDots
    popUpTitle: qsTranslate("CallsWindow", "call_more_options_hint")
    ToolTip.text: popUpTitle
    popup.topPadding: Utils.getSizeWithScreenRatio(20)
    popup.bottomPadding: Utils.getSizeWithScreenRatio(20)
    popup.leftPadding: Utils.getSizeWithScreenRatio(10)
    popup.rightPadding: Utils.getSizeWithScreenRatio(10)
    Text {
        anchors.top: parent.bottom
        anchors.topMargin: Utils.getSizeWithScreenRatio(5)
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTranslate("CallsWindow", "More")
        color: callsWindow.callForeground
        font.pixelSize: Utils.getSizeWithScreenRatio(12)
        font.weight: Typography.p2.weight
    }
    // Opened just above the button; its own placement then keeps it inside the window.
    Connections {
        target: moreOptionsButton.popup
        function onOpened() {
            // Opened at another item (the audio card's More tile): placed there.
            if (moreOptionsButton.popupAnchor)
                moreOptionsButton.popup.placeAtAnchor()
            else
                moreOptionsButton.popup.y = -(moreOptionsButton.popup.height + moreOptionsButton.popup.padding)
        }
    }
    component MenuEntry: IconLabelButton {
        Layout.fillWidth: true
        icon.width: Utils.getSizeWithScreenRatio(32)
        icon.height: Utils.getSizeWithScreenRatio(32)
        style: ButtonStyle.noBackground
    }
    popup.contentItem: ColumnLayout {
        id: moreOptionsMenu
        spacing: Utils.getSizeWithScreenRatio(5)
        // Up and Down walk the shown entries from the focused one, wrapping at either end.
        function focusedPosition() {
            for (var i = 0; i < children.length; ++i)
                if (children[i].activeFocus)
                    return i
            return -1
        }
        Keys.onUpPressed: event => {
            var position = focusedPosition()
            var previous = position >= 0 ? moreOptionsButton.getPreviousItem(position) : null
            if (previous)
                previous.forceActiveFocus(Qt.BacktabFocusReason)
        }
        Keys.onDownPressed: event => {
            var position = focusedPosition()
            var next = position >= 0 ? moreOptionsButton.getNextItem(position) : null
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason)
        }
        MenuEntry {
            objectName: "changeLayoutEntry"
            visible: callsWindow.isConference
            icon.source: AppIcons.layout
            text: qsTranslate("CallsWindow", "call_action_change_conference_layout")
            onClicked: {
                moreOptionsButton.close()
                callsWindow.showPanel(detailPanels.changeLayoutPanel)
            }
        }
        MenuEntry {
            objectName: "fullScreenEntry"
            checkable: true
            checked: callsWindow.visibility === Window.FullScreen
            icon.source: AppIcons.fullscreen
            text: qsTranslate("CallsWindow", "call_action_full_screen")
            onToggled: {
                if (checked)
                    callsWindow.showFullScreen()
                else
                    callsWindow.showNormal()
                moreOptionsButton.close()
            }
        }
        // Recording and the speaker turn red while on or muted. A choice of recording closes the menu, as the other
        // choices do (the call shows the recording's sign); the speaker keeps it open, its entry being its only sign.
        MenuEntry {
            objectName: "recordingEntry"
            visible: !!callsWindow.callCore && !callsWindow.isConference && !SettingsCpp.disableCallRecordings
            enabled: !!(callsWindow.callCore && callsWindow.callCore.recordable)
            checkable: true
            checked: !!(callsWindow.callCore && callsWindow.callCore.recording)
            icon.source: AppIcons.recordFill
            text: checked ? qsTranslate("CallsWindow", "call_action_stop_recording") : qsTranslate("CallsWindow", "call_action_record")
            contentImageColor: checked ? DefaultStyle.danger_500_main : DefaultStyle.main2_500_main
            hoveredImageColor: contentImageColor
            textColor: contentImageColor
            hoveredTextColor: contentImageColor
            onToggled: {
                // The entry shows what the call does: a click asks, and the call's answer
                // (a recording that does not start too) turns it.
                checked = Qt.binding(function () {
                    return !!(callsWindow.callCore && callsWindow.callCore.recording)
                })
                moreOptionsButton.close()
                if (!callsWindow.callCore)
                    return
                if (callsWindow.callCore.recording)
                    callsWindow.requestOnCall(callsWindow.call, "lStopRecording", [])
                else
                    callsWindow.requestOnCall(callsWindow.call, "lStartRecording", [])
            }
        }
        MenuEntry {
            objectName: "speakerEntry"
            readonly property bool speakerMuted: !!(callsWindow.callCore && callsWindow.callCore.speakerMuted)
            checkable: true
            icon.source: speakerMuted || !callsWindow.callCore ? AppIcons.speakerSlash : AppIcons.speaker
            text: speakerMuted ? qsTranslate("CallsWindow", "call_activate_speaker_hint") : qsTranslate("CallsWindow", "call_deactivate_speaker_hint")
            contentImageColor: speakerMuted ? DefaultStyle.danger_500_main : DefaultStyle.main2_500_main
            hoveredImageColor: contentImageColor
            textColor: contentImageColor
            hoveredTextColor: contentImageColor
            onCheckedChanged: {
                if (callsWindow.callCore)
                    callsWindow.requestOnCall(callsWindow.call, "lSetSpeakerMuted", [!callsWindow.callCore.speakerMuted])
            }
        }
        MenuEntry {
            objectName: "statisticsMenuEntry"
            icon.source: AppIcons.cellSignalFull
            text: qsTranslate("CallsWindow", "call_stats_title")
            onClicked: {
                moreOptionsButton.close()
                callsWindow.showPanel(detailPanels.statisticsPanel)
            }
        }
        MenuEntry {
            objectName: "encryptionMenuEntry"
            icon.source: AppIcons.lockSimple
            text: qsTranslate("CallsWindow", "call_encryption_title")
            onClicked: {
                moreOptionsButton.close()
                callsWindow.showPanel(detailPanels.encryptionPanel)
            }
        }
        MenuEntry {
            objectName: "mediaSettingsEntry"
            icon.source: AppIcons.settings
            text: qsTranslate("CallsWindow", "call_action_go_to_settings")
            onClicked: {
                moreOptionsButton.close()
                callsWindow.showPanel(detailPanels.settingsPanel)
            }
        }
    }
}
