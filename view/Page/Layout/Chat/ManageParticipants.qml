import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The participants of a group conversation, edited in the participant picker: it opens with the present participants
// chosen, and Apply sends the whole chosen list to the conversation, which adds and removes what differs. The panel
// waits for the conversation's new participant list, then hands back to its embedder (done).
Rectangle {
    id: mainItem

    property ChatGui chatGui: null
    property bool isDone: false
    // The waiting popup this panel opened in its window, -1 while none.
    property int loadingOperation: -1
    // Whether the panel waits for the conversation's answer to Apply; at most updateTimeout ms.
    property bool waiting: false
    property int updateTimeout: 30000

    signal done

    function _window() {
        var window = mainItem.Window.window
        return window && typeof window.showLoadingPopup === "function" ? window : UtilsCpp.getMainWindow()
    }
    // Whether two address lists hold the same addresses, in any order.
    function sameAddresses(first, second) {
        var a = Array.from(first || []).sort()
        var b = Array.from(second || []).sort()
        if (a.length !== b.length)
            return false
        for (var i = 0; i < a.length; ++i)
            if (a[i] !== b[i])
                return false
        return true
    }
    function closeLoading() {
        var window = _window()
        if (window && loadingOperation >= 0)
            window.closeLoadingPopup(loadingOperation)
        loadingOperation = -1
    }

    color: DefaultStyle.grey_0
    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.topMargin: Utils.getSizeWithScreenRatio(9)
    Layout.leftMargin: Utils.getSizeWithScreenRatio(17)
    Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
    implicitHeight: participantAddColumn.implicitHeight

    Component.onDestruction: closeLoading()

    Connections {
        enabled: !!mainItem.chatGui
        target: mainItem.chatGui ? mainItem.chatGui.core : null
        function onParticipantAddressesChanged(success) {
            if (!success) {
                mainItem.waiting = false
                mainItem.closeLoading()
                //: "Error" / "Error while setting participants!"
                UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"),
                                              qsTr("info_popup_manage_participant_error_message"), false)
            } else if (!mainItem.isDone && mainItem.waiting) {
                var window = mainItem._window()
                // The user may stop waiting: the panel stays, with the participants chosen.
                if (window && mainItem.loadingOperation < 0)
                    //: "Updating participants ..."
                    mainItem.loadingOperation = window.showLoadingPopup(qsTr("manage_participant_waiting_popup"), true,
                                                                        function () {
                                                                            mainItem.loadingOperation = -1
                                                                            mainItem.waiting = false
                                                                        })
            }
        }
        // The new list ends the panel when it answers Apply; a change made meanwhile by someone else keeps the
        // participants the user is choosing.
        function onParticipantsChanged() {
            if (!mainItem.waiting)
                return
            mainItem.waiting = false
            mainItem.closeLoading()
            mainItem.isDone = true
            mainItem.done()
        }
    }
    // No answer in time: the user is told, and the panel stays with the participants chosen.
    Timer {
        id: updateTimer
        interval: mainItem.updateTimeout
        running: mainItem.waiting
        onTriggered: {
            mainItem.waiting = false
            mainItem.closeLoading()
            //: "Error" / "The participants could not be updated: the server did not answer."
            UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"),
                                          qsTr("info_popup_manage_participant_timeout_message"), false)
        }
    }

    ColumnLayout {
        id: participantAddColumn
        anchors.fill: parent
        anchors.leftMargin: Utils.getSizeWithScreenRatio(17)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
        anchors.topMargin: Utils.getSizeWithScreenRatio(17)
        spacing: Utils.getSizeWithScreenRatio(5)
        RowLayout {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(5)
            BigButton {
                id: manageParticipantsBackButton
                objectName: "manageParticipantsBackButton"
                //: "Back to the details"
                Accessible.name: qsTr("chat_details_back_accessible_name")
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                onClicked: mainItem.done()
            }
            Text {
                Layout.fillWidth: true
                //: "Participants"
                text: qsTr("group_infos_manage_participants")
                color: DefaultStyle.main2_600
                maximumLineCount: 1
                font.pixelSize: Typography.h4.pixelSize
                font.weight: Typography.h4.weight
            }
            MediumButton {
                id: manageParticipantsApplyButton
                objectName: "manageParticipantsApplyButton"
                //: "Apply"
                text: qsTr("apply_button_text")
                onClicked: {
                    var core = mainItem.chatGui ? mainItem.chatGui.core : null
                    if (!core)
                        return
                    var chosen = manageParticipantsLayout.selectedParticipants
                    if (mainItem.sameAddresses(chosen, core.participantsAddresses)) {
                        // Nothing to change: the conversation would not answer, so the panel hands back at once.
                        mainItem.isDone = true
                        mainItem.done()
                        return
                    }
                    mainItem.waiting = true
                    core.lSetParticipantsAddresses(chosen)
                }
            }
        }
        AddParticipantsForm {
            id: manageParticipantsLayout
            objectName: "manageParticipantsLayout"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(9)
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(17)
            Layout.alignment: Qt.AlignVCenter
            focus: true
            selectedParticipants: mainItem.chatGui && mainItem.chatGui.core
                                  ? mainItem.chatGui.core.participantsAddresses : []
            onVisibleChanged: {
                if (visible && mainItem.chatGui && mainItem.chatGui.core)
                    selectedParticipants = mainItem.chatGui.core.participantsAddresses
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
