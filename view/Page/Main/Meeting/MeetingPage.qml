import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The meetings tab: the meetings by day in the left stack, with the creation panel pushed over them; the selected
// meeting's details in the right stack, with its edition panel pushed over them.
AbstractMainPage {
    id: mainItem

    property ConferenceInfoGui selectedConference: null
    property bool listHasNoItem: false
    // The page's loading popup at the main window (-1: none). It shows only while an operation runs, and each has a
    // way out; an operation whose popup was closed still tells how it ended.
    property int _loadingPopup: -1
    // An update sent from an edition that was left: its outcome is still told.
    property ConferenceInfoGui _updatingMeeting: null
    // A meeting being cancelled before its deletion: the deletion waits for the server's answer.
    property ConferenceInfoGui _deletingMeeting: null
    property int _deletingPopup: -1
    // A creation being stopped: the server is asked to drop what it allocated.
    property ConferenceInfoGui _cancellingCreation: null
    property int _cancellingPopup: -1

    signal addParticipantsValidated(var selectedParticipants)

    // A meeting being created (left stack) or edited (right stack) that the user changed, or whose save runs: what
    // leaving the tab would lose.
    readonly property bool hasUnsavedEdition: _holdsChanged(leftPanelStackView, "createConf")
                                              || _holdsChanged(rightPanelStackView, "editConf")
    // Where the page's question goes: the main window's confirmation popup (callback(true) when the user confirms).
    property var askConfirmation: function (title, text, callback) {
        var window = UtilsCpp.getMainWindow()
        if (window && window.showConfirmationLambdaPopup)
            window.showConfirmationLambdaPopup(title, text, "", callback)
        else
            callback(false)
    }

    //: "Create meeting"
    noItemButtonText: qsTr("meetings_add")
    //: "No meeting"
    emptyListText: qsTr("meetings_list_empty")
    newItemIconSource: AppIcons.plusCircle
    rightPanelColor: selectedConference ? DefaultStyle.grey_0 : DefaultStyle.grey_100
    // Never over an edition (the list may empty under it, as when the default account changes).
    showDefaultItem: leftPanelStackView.currentItem && leftPanelStackView.currentItem.objectName === "listLayout"
                     && listHasNoItem && leftPanelStackView.currentItem.searchText.length === 0
                     && !leftPanelStackView.currentItem.loading
                     && !_stackHolds(rightPanelStackView, "editConf", rightPanelStackView.depth)
    rightPanelStackView.width: Math.min(Utils.getSizeWithScreenRatio(393), rightPanel.width)
    // The creation and the edition span both panels.
    takesTurnsWhenNarrow: false
    rightPanelStackTopMargin: Utils.getSizeWithScreenRatio(45)
    rightPanelStackBottomMargin: Utils.getSizeWithScreenRatio(30)

    onNoItemButtonPressed: editConference()

    function _newMeeting() {
        return Qt.createQmlObject("import Talvio\nConferenceInfoGui {}", mainItem)
    }
    function editConference(confInfoGui = null) {
        if (!confInfoGui) {
            // A creation replaces what is open (asked first when it holds changes).
            confirmDiscardEdition(function () {
                mainItem.selectedConference = _newMeeting()
                leftPanelStackView.push(createConf, {"conferenceInfoGui": mainItem.selectedConference})
                leftPanelStackView.currentItem.forceActiveFocus()
            })
        } else {
            mainItem.selectedConference = confInfoGui
            rightPanelStackView.push(editConf, {"conferenceInfoGui": mainItem.selectedConference})
            rightPanelStackView.currentItem.forceActiveFocus()
        }
    }
    // A meeting asked for elsewhere (a conversation's): it replaces what is open, an edition undone, once the user
    // agrees to lose its changes; refused, the open panel stays and nothing is made.
    function createPreFilledMeeting(subject, addresses) {
        confirmDiscardEdition(function () {
            mainItem.selectedConference = _newMeeting()
            mainItem.selectedConference.core.resetParticipants(addresses)
            mainItem.selectedConference.core.subject = subject
            leftPanelStackView.push(createConf, {"conferenceInfoGui": mainItem.selectedConference})
            leftPanelStackView.currentItem.forceActiveFocus()
        })
    }
    function _stackHolds(stack, name, depth) {
        for (var i = 0; i < depth; ++i) {
            var item = stack.get(i, Control.StackView.DontLoad)
            if (item && item.objectName === name)
                return true
        }
        return false
    }
    function _holdsChanged(stack, name) {
        for (var i = 0; i < stack.depth; ++i) {
            var item = stack.get(i, Control.StackView.DontLoad)
            if (item && item.objectName === name && item.changed)
                return true
        }
        return false
    }
    // Closes a meeting being created or edited, first asking when it holds changes; proceed() runs once it is closed
    // (the edition undone, the creation dropped, a booking under way stopped), refused() when the user keeps it.
    function confirmDiscardEdition(proceed, refused) {
        if (!hasUnsavedEdition) {
            _discardEdition()
            proceed()
            return
        }
        //: "The meeting being created or edited will be lost. Do you wish to continue?"
        askConfirmation("", qsTr("meeting_schedule_discard_edition_message"), function (confirmed) {
            if (!confirmed) {
                if (refused)
                    refused()
                return
            }
            mainItem._discardEdition()
            proceed()
        })
    }
    function _discardEdition() {
        for (var i = rightPanelStackView.depth - 1; i >= 0; --i) {
            var edit = rightPanelStackView.get(i, Control.StackView.DontLoad)
            if (edit && edit.objectName === "editConf") {
                if (edit._saving) {
                    mainItem._closeLoading()
                    mainItem._leaveUpdatingEdition(edit)
                } else {
                    if (edit.conferenceInfoGui && edit.conferenceInfoGui.core)
                        edit.conferenceInfoGui.core.undo()
                    mainItem._popEdition(edit)
                }
                break
            }
        }
        if (leftPanelStackView.depth > 1) {
            var create = leftPanelStackView.get(1, Control.StackView.DontLoad)
            var core = create && create.conferenceInfoGui ? create.conferenceInfoGui.core : null
            if (core && create._creating) {
                create._creating = false
                mainItem._closeLoading()
                core.lCancelCreation()
            }
            leftPanelStackView.pop(leftPanelStackView.get(0, Control.StackView.DontLoad), Control.StackView.Immediate)
        }
    }
    // The edition leaves the right stack, with what lies over it; the details under it show again.
    function _popEdition(edit) {
        for (var i = rightPanelStackView.depth - 1; i >= 0; --i) {
            if (rightPanelStackView.get(i, Control.StackView.DontLoad) !== edit)
                continue
            if (i > 0)
                rightPanelStackView.pop(rightPanelStackView.get(i - 1, Control.StackView.DontLoad),
                                        Control.StackView.Immediate)
            else
                rightPanelStackView.clear()
            return
        }
    }
    // An edition whose update was sent is left: the update cannot be taken back, so the meeting shows what was sent,
    // and the page tells how it ended once the server answers.
    function _leaveUpdatingEdition(edit) {
        edit._saving = false
        mainItem._updatingMeeting = edit.conferenceInfoGui
        mainItem._popEdition(edit)
    }
    // Tells the user how a booking or an update ended: at once without invitations to send, else once they are sent
    // (naming the addresses that could not be invited). The meeting's record tells it, so that each booking's outcome
    // is told, also after the page has gone.
    function _reportBooked(meeting, title, text) {
        if (meeting && meeting.core)
            //: "The meeting was saved, but the invitations to %1 could not be sent"
            meeting.core.reportOutcome(title, text, qsTr("information_popup_error_title"),
                                       qsTr("meeting_info_invitations_failed_toast"))
    }
    Connections {
        target: mainItem._updatingMeeting ? mainItem._updatingMeeting.core : null
        function onConferenceSchedulerStateChanged() {
            var meeting = mainItem._updatingMeeting
            var state = meeting.core.schedulerState
            if (state === TalvioEnums.ConferenceSchedulerState.Ready) {
                mainItem._updatingMeeting = null
                mainItem._reportBooked(meeting, qsTr("saved"), qsTr("meeting_info_updated_toast"))
            } else if (state === TalvioEnums.ConferenceSchedulerState.Error) {
                mainItem._updatingMeeting = null
                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                              qsTr("meeting_failed_to_edit_toast"), false)
            }
        }
    }
    Connections {
        target: mainItem._deletingMeeting ? mainItem._deletingMeeting.core : null
        // The meeting goes once the server cancelled it; a refused cancellation keeps it (its participants still
        // have it) and is told.
        function onCancellationRefused() {
            mainItem._deletingMeeting = null
            mainItem._closeLoading(mainItem._deletingPopup)
            mainItem._deletingPopup = -1
            //: "The meeting could not be cancelled on the server"
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("meeting_creation_cancel_failed_toast"), false)
        }
        function onRemoved() {
            mainItem._deletingMeeting = null
            mainItem._closeLoading(mainItem._deletingPopup)
            mainItem._deletingPopup = -1
        }
    }
    Connections {
        target: mainItem._cancellingCreation ? mainItem._cancellingCreation.core : null
        // The stopped creation is over: its panel closes (when still shown) and the page says how it ended.
        function onCreationCancelled(serverCancelled) {
            var meeting = mainItem._cancellingCreation
            mainItem._cancellingCreation = null
            mainItem._closeLoading(mainItem._cancellingPopup)
            mainItem._cancellingPopup = -1
            var shown = leftPanelStackView.currentItem
            if (shown && shown.objectName === "createConf" && shown.conferenceInfoGui === meeting)
                leftPanelStackView.pop()
            if (serverCancelled)
                //: "Meeting creation cancelled"
                UtilsCpp.showInformationPopup(qsTr("meeting_schedule_title"),
                                              qsTr("meeting_creation_cancelled_toast"), true)
            else
                //: "The meeting could not be cancelled on the server"
                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                              qsTr("meeting_creation_cancel_failed_toast"), false)
        }
        // Refused before anything was booked (the core told why): there is nothing left to stop.
        function onSaveFailed() {
            mainItem._cancellingCreation = null
            mainItem._closeLoading(mainItem._cancellingPopup)
            mainItem._cancellingPopup = -1
        }
    }
    Component.onDestruction: _closeLoading()

    function forceActiveFocus(reason) {
        var item = leftPanelStackView.currentItem
        if (item && item.newConfButton)
            item.newConfButton.forceActiveFocus(reason)
    }
    // Shows the page's popup in place of the one it showed; the number names it (-1: no window to show it). Its
    // button runs callback, and the popup then closes; buttonText names the button when it does not cancel.
    function _showLoading(text, cancelVisible, callback, buttonText) {
        var window = UtilsCpp.getMainWindow()
        if (!window)
            return -1
        if (mainItem._loadingPopup >= 0)
            window.closeLoadingPopup(mainItem._loadingPopup)
        var shown = -1
        shown = window.showLoadingPopup(text, cancelVisible, function () {
            if (mainItem._loadingPopup === shown)
                mainItem._loadingPopup = -1
            if (callback)
                callback()
        }, buttonText)
        mainItem._loadingPopup = shown
        return shown
    }
    // Closes the page's popup; given a number, only while that one shows (an operation whose popup was closed leaves
    // the one shown since).
    function _closeLoading(shown) {
        if (shown !== undefined && (shown < 0 || shown !== mainItem._loadingPopup))
            return
        var window = UtilsCpp.getMainWindow()
        if (window && mainItem._loadingPopup >= 0)
            window.closeLoadingPopup(mainItem._loadingPopup)
        mainItem._loadingPopup = -1
    }
    // The mandatory fields of a meeting; true when it may be saved.
    function _checkMandatory(core) {
        if (core.subject.length === 0 || core.participantCount === 0) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          //: "Please fill the title and select at least one participant"
                                          qsTr("meeting_schedule_mandatory_field_not_filled_toast"), false)
            return false
        }
        if (core.duration <= 0) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          //: "The end of the conference must be more recent than its beginning"
                                          qsTr("meeting_schedule_duration_error_toast"), false)
            return false
        }
        return true
    }

    // Another tab or page: the left stack starts again from the list. A meeting being created or edited stays (the
    // main layout asks before it leaves the tab, and pages shown over this one must not lose it).
    onVisibleChanged: {
        if (!visible && !_stackHolds(leftPanelStackView, "createConf", leftPanelStackView.depth)
                && !_stackHolds(rightPanelStackView, "editConf", rightPanelStackView.depth)) {
            leftPanelStackView.clear()
            leftPanelStackView.push(leftPanelStackView.initialItem)
        }
    }
    // The meeting whose details the right side shows ("" when it shows none).
    property string _detailUri: ""
    onSelectedConferenceChanged: {
        // A reload of the list makes new objects of the same meetings: the details shown (and an edition opened
        // over them) follow the new object of their meeting and stay on screen, so that nothing the user is about to
        // click goes from under the pointer.
        var uri = selectedConference && selectedConference.core && selectedConference.core.haveModel
                ? selectedConference.core.uri : ""
        var bottom = rightPanelStackView.depth > 0 ? rightPanelStackView.get(0, Control.StackView.DontLoad) : null
        if (uri.length > 0 && uri === _detailUri && bottom && bottom.objectName === "meetingDetail") {
            // An edition keeps the object it edits as the selection: its form writes there.
            for (var i = rightPanelStackView.depth - 1; i > 0; --i) {
                var edit = rightPanelStackView.get(i, Control.StackView.DontLoad)
                if (edit && edit.objectName === "editConf" && edit.conferenceInfoGui
                        && edit.conferenceInfoGui !== selectedConference) {
                    selectedConference = edit.conferenceInfoGui
                    break
                }
            }
            return
        }
        rightPanelStackView.clear()
        _detailUri = ""
        if (leftPanelStackView.currentItem && leftPanelStackView.currentItem.objectName === "createConf")
            return
        if (selectedConference && selectedConference.core && selectedConference.core.haveModel) {
            rightPanelStackView.push(meetingDetail, {}, Control.StackView.Immediate)
            _detailUri = uri
        }
    }

    Dialog {
        id: cancelAndDeleteConfDialog
        objectName: "cancelAndDeleteConfDialog"
        property ConferenceInfoGui confInfoToDelete: null
        property bool cancel: false
        signal cancelRequested
        parent: mainItem
        modal: true
        closePolicy: Control.Popup.CloseOnEscape
        text: cancel ? qsTr("meeting_schedule_cancel_dialog_message") : qsTr("meeting_schedule_delete_dialog_message")
        onCancelRequested: {
            // The server is asked first; the meeting goes once it answered. Closing the popup stops only the wait.
            mainItem._deletingMeeting = confInfoToDelete
            //: "Cancelling the meeting…" / "Close"
            mainItem._deletingPopup = mainItem._showLoading(qsTr("meeting_cancel_in_progress"), true, null,
                                                            qsTr("meeting_progress_close_action"))
            confInfoToDelete.core.lCancelConferenceInfo()
        }
        onAccepted: confInfoToDelete.core.lDeleteConferenceInfo()
        buttons: [
            BigButton {
                objectName: "cancelAndDeleteButton"
                visible: cancelAndDeleteConfDialog.cancel
                style: ButtonStyle.main
                //: "Cancel and delete"
                text: qsTr("meeting_schedule_cancel_and_delete_action")
                onClicked: {
                    cancelAndDeleteConfDialog.cancelRequested()
                    cancelAndDeleteConfDialog.accepted()
                    cancelAndDeleteConfDialog.close()
                }
            },
            BigButton {
                objectName: "deleteOnlyButton"
                style: ButtonStyle.main
                //: "Delete only" / "Delete"
                text: cancelAndDeleteConfDialog.cancel ? qsTr("meeting_schedule_delete_only_action")
                                                       : qsTr("meeting_schedule_delete_action")
                onClicked: {
                    cancelAndDeleteConfDialog.accepted()
                    cancelAndDeleteConfDialog.close()
                }
            },
            BigButton {
                objectName: "backButton"
                style: ButtonStyle.secondary
                //: "Back"
                text: qsTr("back_action")
                onClicked: {
                    cancelAndDeleteConfDialog.rejected()
                    cancelAndDeleteConfDialog.close()
                }
            }
        ]
    }

    leftPanelContent: Control.StackView {
        id: leftPanelStackView
        objectName: "leftPanelStackView"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
        clip: true
        initialItem: listLayout
    }

    // --- List panel ------------------------------------------------------------------------------------------
    Component {
        id: listLayout
        FocusScope {
            id: listPanel
            objectName: "listLayout"
            property alias newConfButton: newConfButton
            property alias conferenceList: conferenceList
            readonly property string searchText: searchBar.text
            readonly property bool loading: conferenceList.loading

            function updateNoItem() {
                mainItem.listHasNoItem = conferenceList.count === 0
                        || (conferenceList.count === 1 && !conferenceList.haveCurrentDate)
            }

            enabled: !(rightPanelStackView.currentItem && rightPanelStackView.currentItem.objectName === "editConf")
            Control.StackView.onActivated: mainItem.selectedConference = conferenceList.selectedConference
            Control.StackView.onDeactivated: mainItem.selectedConference = null

            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                RowLayout {
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    Layout.fillHeight: false
                    spacing: Utils.getSizeWithScreenRatio(16)
                    Text {
                        Layout.fillWidth: true
                        //: "Meetings"
                        text: qsTr("meetings_list_title")
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h2.pixelSize
                        font.weight: Typography.h2.weight
                        maximumLineCount: 1
                    }
                    Button {
                        id: newConfButton
                        objectName: "newConfButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.plusCircle
                        icon.width: Utils.getSizeWithScreenRatio(28)
                        icon.height: Utils.getSizeWithScreenRatio(28)
                        focus: true
                        //: "New meeting"
                        Accessible.name: qsTr("new_meeting_acccessibility_label")
                        KeyNavigation.down: scrollToCurrentDateButton
                        onClicked: mainItem.editConference()
                    }
                }
                RowLayout {
                    id: searchRow
                    property bool shown: conferenceList.count > 0 || searchBar.text.length > 0
                    visible: shown
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(38)
                    Layout.fillHeight: false
                    spacing: Utils.getSizeWithScreenRatio(11)
                    Button {
                        id: scrollToCurrentDateButton
                        objectName: "scrollToCurrentDateButton"
                        //: "Go to today"
                        Accessible.name: qsTr("meeting_list_today_accessible_name")
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                        Layout.preferredHeight: searchRow.shown ? Utils.getSizeWithScreenRatio(32) : 0
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.calendar
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        KeyNavigation.up: newConfButton
                        KeyNavigation.down: searchBar
                        onClicked: conferenceList.scrollToCurrentDate()
                    }
                    SearchBar {
                        id: searchBar
                        objectName: "searchBar"
                        Layout.fillWidth: true
                        //: "Find meeting"
                        placeholderText: qsTr("meetings_search_hint")
                        KeyNavigation.up: scrollToCurrentDateButton
                        KeyNavigation.down: conferenceList
                    }
                }
                Text {
                    objectName: "emptyListText"
                    Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: conferenceList.count === 0 && !conferenceList.loading
                    horizontalAlignment: Text.AlignHCenter
                    //: "No result…" / "No meeting"
                    text: searchBar.text.length > 0 ? qsTr("list_filter_no_result_found") : qsTr("meetings_empty_list")
                    font.pixelSize: Typography.h4.pixelSize
                    font.weight: Typography.h4.weight
                }
                MeetingListView {
                    id: conferenceList
                    objectName: "conferenceList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(14)
                    visible: count > 0 || loading
                    searchBarText: searchBar.text
                    focus: true
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Escape) {
                            searchBar.forceActiveFocus()
                            event.accepted = true
                        } else if (event.key === Qt.Key_Right && rightPanelStackView.currentItem) {
                            rightPanelStackView.currentItem.forceActiveFocus()
                            event.accepted = true
                        }
                    }
                    onSelectedConferenceChanged: {
                        // A reload of the list makes new rows of the same meetings: a meeting under edition stays
                        // the one edited (its save is following its update).
                        var shown = mainItem.selectedConference
                        // Under the participant picker too.
                        var editing = mainItem._stackHolds(rightPanelStackView, "editConf", rightPanelStackView.depth)
                        if (editing && shown && shown.core && selectedConference && selectedConference.core
                                && shown.core.uri.length > 0 && shown.core.uri === selectedConference.core.uri)
                            return
                        if (editing && shown && shown.core) {
                            // Another meeting picked during an edition: asked first; refused, the list shows the
                            // edited meeting again. No meeting picked (a search hiding it): the edition stays.
                            var picked = selectedConference && selectedConference.core ? selectedConference : null
                            if (!picked)
                                return
                            var list = this
                            mainItem.confirmDiscardEdition(function () { mainItem.selectedConference = picked },
                                                           function () { list.model.selectData(shown) })
                            return
                        }
                        mainItem.selectedConference = selectedConference
                    }
                    onMeetingDeletionRequested: (confInfo, canCancel) => {
                        cancelAndDeleteConfDialog.confInfoToDelete = confInfo
                        cancelAndDeleteConfDialog.cancel = canCancel
                        cancelAndDeleteConfDialog.open()
                    }
                    onCountChanged: listPanel.updateNoItem()
                    onHaveCurrentDateChanged: listPanel.updateNoItem()
                }
            }
        }
    }

    // --- Creation panel --------------------------------------------------------------------------------------
    Component {
        id: createConf
        FocusScope {
            id: createPanel
            objectName: "createConf"
            property ConferenceInfoGui conferenceInfoGui
            // The creation runs: the popup's Cancel stops it.
            property bool _creating: false
            readonly property bool changed: _creating || createForm.changed

            // Closing the popup meanwhile closes the panel; how the cancellation ended is told all the same.
            function cancelCreation() {
                createPanel._creating = false
                mainItem._cancellingCreation = createPanel.conferenceInfoGui
                //: "Cancelling the creation…"
                mainItem._cancellingPopup = mainItem._showLoading(qsTr("meeting_schedule_cancel_in_progress"), true,
                                                                  function () {
                                                                      if (leftPanelStackView.currentItem === createPanel)
                                                                          leftPanelStackView.pop()
                                                                  }, qsTr("meeting_progress_close_action"))
                createPanel.conferenceInfoGui.core.lCancelCreation()
            }

            Connections {
                target: createPanel.conferenceInfoGui ? createPanel.conferenceInfoGui.core : null
                function onConferenceSchedulerStateChanged() {
                    var state = createPanel.conferenceInfoGui.core.schedulerState
                    if (!createPanel._creating)
                        return
                    if (state === TalvioEnums.ConferenceSchedulerState.Ready) {
                        createPanel._creating = false
                        mainItem._closeLoading()
                        var booked = createPanel.conferenceInfoGui
                        leftPanelStackView.pop()
                        mainItem._reportBooked(booked, qsTr("meeting_schedule_title"),
                                               //: "Meeting successfully created"
                                               qsTr("meeting_info_created_toast"))
                    } else if (state === TalvioEnums.ConferenceSchedulerState.AllocationPending
                               || state === TalvioEnums.ConferenceSchedulerState.Updating) {
                        mainItem._showLoading(qsTr("meeting_schedule_creation_in_progress"), true,
                                              createPanel.cancelCreation)
                    } else {
                        createPanel._creating = false
                        if (state === TalvioEnums.ConferenceSchedulerState.Error)
                            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                          //: "Failed to create meeting!"
                                                          qsTr("meeting_failed_to_schedule_toast"), false)
                        mainItem._closeLoading()
                    }
                    createPanel.enabled = state !== TalvioEnums.ConferenceSchedulerState.AllocationPending
                }
                function onSaveFailed() {
                    if (!createPanel._creating)
                        return
                    createPanel._creating = false
                    mainItem._closeLoading()
                }
            }
            Connections {
                target: mainItem
                function onAddParticipantsValidated(selectedParticipants) {
                    if (leftPanelStackView.currentItem === createPanel)
                        return
                    createPanel.conferenceInfoGui.core.resetParticipants(selectedParticipants)
                    leftPanelStackView.pop()
                }
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: Utils.getSizeWithScreenRatio(33)
                RowLayout {
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(35)
                    spacing: Utils.getSizeWithScreenRatio(5)
                    Button {
                        id: createBackButton
                        objectName: "createBackButton"
                        //: "Back without saving"
                        Accessible.name: qsTr("meeting_form_back_accessible_name")
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.leftArrow
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        focus: true
                        KeyNavigation.right: createButton
                        KeyNavigation.down: createForm
                        onClicked: {
                            createPanel.conferenceInfoGui.core.undo()
                            leftPanelStackView.pop()
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        //: "New meeting"
                        text: qsTr("meeting_schedule_title")
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h3.pixelSize
                        font.weight: Typography.h3.weight
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    SmallButton {
                        id: createButton
                        objectName: "createButton"
                        style: ButtonStyle.main
                        //: "Create"
                        text: qsTr("create")
                        KeyNavigation.left: createBackButton
                        KeyNavigation.down: createForm
                        onClicked: {
                            var core = createPanel.conferenceInfoGui.core
                            if (!mainItem._checkMandatory(core))
                                return
                            // Shown first: a save refused at once closes it at once.
                            createPanel._creating = true
                            //: "Creation in progress…"
                            mainItem._showLoading(qsTr("meeting_schedule_creation_in_progress"), true,
                                                  createPanel.cancelCreation)
                            core.save()
                        }
                    }
                }
                Control.ScrollView {
                    id: createScroll
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentHeight: createForm.height
                    Control.ScrollBar.vertical: ScrollBar {
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
                        visible: createScroll.contentHeight > createScroll.height
                    }
                    MeetingForm {
                        id: createForm
                        objectName: "createForm"
                        width: createScroll.width - Utils.getSizeWithScreenRatio(35)
                        isCreation: true
                        conferenceInfoGui: createPanel.conferenceInfoGui
                        onAddParticipantsRequested: leftPanelStackView.push(addParticipants, {
                            "conferenceInfoGui": createPanel.conferenceInfoGui,
                            "container": leftPanelStackView,
                            "overridenWidth": leftPanelStackView.width
                        })
                    }
                }
            }
        }
    }

    // --- Edition panel ---------------------------------------------------------------------------------------
    Component {
        id: editConf
        FocusScope {
            id: editPanel
            objectName: "editConf"
            property ConferenceInfoGui conferenceInfoGui
            property bool _saving: false
            readonly property bool changed: _saving || editForm.changed
            width: Utils.getSizeWithScreenRatio(393)
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined

            Connections {
                target: editPanel.conferenceInfoGui ? editPanel.conferenceInfoGui.core : null
                function onConferenceSchedulerStateChanged() {
                    var state = editPanel.conferenceInfoGui.core.schedulerState
                    editPanel.enabled = state !== TalvioEnums.ConferenceSchedulerState.AllocationPending
                    if (!editPanel._saving)
                        return
                    if (state === TalvioEnums.ConferenceSchedulerState.Ready) {
                        editPanel._saving = false
                        mainItem._closeLoading()
                        var updated = editPanel.conferenceInfoGui
                        rightPanelStackView.pop()
                        //: "Saved" / "Meeting updated"
                        mainItem._reportBooked(updated, qsTr("saved"), qsTr("meeting_info_updated_toast"))
                    } else if (state === TalvioEnums.ConferenceSchedulerState.AllocationPending
                               || state === TalvioEnums.ConferenceSchedulerState.Updating) {
                        // The update is on its way to the server: it cannot be taken back (the shown meeting would
                        // then differ from the one the participants receive), so the popup's way out leaves the
                        // edition and the outcome is told later.
                        //: "Meeting update in progress…" / "Close"
                        mainItem._showLoading(qsTr("meeting_schedule_edit_in_progress"), true,
                                              function () { mainItem._leaveUpdatingEdition(editPanel) },
                                              qsTr("meeting_progress_close_action"))
                    } else if (state === TalvioEnums.ConferenceSchedulerState.Error) {
                        editPanel._saving = false
                        //: "Failed to update meeting!"
                        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                      qsTr("meeting_failed_to_edit_toast"), false)
                        mainItem._closeLoading()
                    }
                }
                function onSaveFailed() {
                    if (!editPanel._saving)
                        return
                    editPanel._saving = false
                    mainItem._closeLoading()
                }
            }
            Connections {
                target: mainItem
                function onAddParticipantsValidated(selectedParticipants) {
                    if (rightPanelStackView.currentItem === editPanel)
                        return
                    editPanel.conferenceInfoGui.core.resetParticipants(selectedParticipants)
                    rightPanelStackView.pop()
                }
            }

            ColumnLayout {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 0
                Section {
                    Layout.fillWidth: true
                    content: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(16)
                        Button {
                            id: editBackButton
                            objectName: "editBackButton"
                            //: "Back without saving"
                            Accessible.name: qsTr("meeting_form_back_accessible_name")
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.leftArrow
                            icon.width: Utils.getSizeWithScreenRatio(24)
                            icon.height: Utils.getSizeWithScreenRatio(24)
                            KeyNavigation.left: saveButton
                            KeyNavigation.right: subjectField
                            KeyNavigation.down: editForm
                            onClicked: {
                                editPanel.conferenceInfoGui.core.undo()
                                rightPanelStackView.pop()
                            }
                        }
                        RowLayout {
                            spacing: Utils.getSizeWithScreenRatio(8)
                            EffectImage {
                                imageSource: AppIcons.videoconference
                                colorizationColor: DefaultStyle.main2_600
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                            }
                            TextInput {
                                id: subjectField
                                objectName: "subjectField"
                                Layout.fillWidth: true
                                color: DefaultStyle.main2_600
                                clip: true
                                font.pixelSize: Utils.getSizeWithScreenRatio(20)
                                font.weight: Typography.h4.weight
                                KeyNavigation.left: editBackButton
                                KeyNavigation.right: saveButton
                                KeyNavigation.down: editForm
                                Component.onCompleted: text = mainItem.selectedConference ? mainItem.selectedConference.core.subject : ""
                                onActiveFocusChanged: if (activeFocus) selectAll()
                                onTextEdited: mainItem.selectedConference.core.subject = text
                            }
                        }
                        SmallButton {
                            id: saveButton
                            objectName: "saveButton"
                            style: ButtonStyle.main
                            focus: true
                            //: "Save"
                            text: qsTr("save")
                            KeyNavigation.left: subjectField
                            KeyNavigation.right: editBackButton
                            KeyNavigation.down: editForm
                            onClicked: {
                                var core = mainItem.selectedConference.core
                                if (!mainItem._checkMandatory(core))
                                    return
                                editPanel._saving = true
                                core.save()
                            }
                        }
                    }
                }
                MeetingForm {
                    id: editForm
                    objectName: "editForm"
                    Layout.fillWidth: true
                    isCreation: false
                    conferenceInfoGui: editPanel.conferenceInfoGui
                    onAddParticipantsRequested: rightPanelStackView.push(addParticipants, {
                        "conferenceInfoGui": editPanel.conferenceInfoGui,
                        "container": rightPanelStackView,
                        "overridenWidth": Utils.getSizeWithScreenRatio(393)
                    })
                }
            }
        }
    }

    // --- Participant picker ----------------------------------------------------------------------------------
    Component {
        id: addParticipants
        FocusScope {
            id: participantsPanel
            property ConferenceInfoGui conferenceInfoGui
            property var container
            property int overridenWidth: 0
            ColumnLayout {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: participantsPanel.overridenWidth > 0 ? participantsPanel.overridenWidth : participantsPanel.width
                spacing: Utils.getSizeWithScreenRatio(18)
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(4)
                    RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(10)
                        Button {
                            id: pickerBackButton
                            objectName: "pickerBackButton"
                            //: "Back to the meeting"
                            Accessible.name: qsTr("meeting_participant_picker_back_accessible_name")
                            style: ButtonStyle.noBackgroundOrange
                            icon.source: AppIcons.leftArrow
                            icon.width: Utils.getSizeWithScreenRatio(24)
                            icon.height: Utils.getSizeWithScreenRatio(24)
                            KeyNavigation.right: applyButton
                            KeyNavigation.down: picker
                            onClicked: participantsPanel.container.pop()
                        }
                        Text {
                            objectName: "pickerTitle"
                            Layout.fillWidth: true
                            text: qsTr("meeting_schedule_add_participants_title")
                            color: DefaultStyle.main1_title
                            maximumLineCount: 1
                            font.pixelSize: Utils.getSizeWithScreenRatio(18)
                            font.weight: Typography.h4.weight
                        }
                        SmallButton {
                            id: applyButton
                            objectName: "applyButton"
                            style: ButtonStyle.main
                            enabled: picker.selectedParticipantsCount !== 0
                            focus: enabled
                            //: "Apply"
                            text: qsTr("meeting_schedule_add_participants_apply")
                            KeyNavigation.left: pickerBackButton
                            KeyNavigation.down: picker
                            onClicked: mainItem.addParticipantsValidated(picker.selectedParticipants)
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.leftMargin: pickerBackButton.width + Utils.getSizeWithScreenRatio(10)
                        //: "%n selected participant(s)"
                        text: qsTr("group_call_participant_selected", "", picker.selectedParticipantsCount)
                              .arg(picker.selectedParticipantsCount)
                        color: DefaultStyle.main2_500_main
                        maximumLineCount: 1
                        font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        font.weight: 300
                    }
                }
                AddParticipantsForm {
                    id: picker
                    objectName: "participantPicker"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    conferenceInfoGui: participantsPanel.conferenceInfoGui
                    participantscSrollBarRightMargin: 0
                }
            }
        }
    }

    // --- Details panel ---------------------------------------------------------------------------------------
    Component {
        id: meetingDetail
        FocusScope {
            id: detailPanel
            objectName: "meetingDetail"
            width: Utils.getSizeWithScreenRatio(393)
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            readonly property var core: mainItem.selectedConference ? mainItem.selectedConference.core : null
            // Asked again only for another organizer: a new object of the same meeting keeps the answer (and the
            // organizer's buttons) it has.
            readonly property string organizerAddress: core ? core.organizerAddress : ""
            property var isMeObj: organizerAddress.length > 0 ? UtilsCpp.isMe(organizerAddress) : null
            readonly property bool isOrganizer: !!(isMeObj && isMeObj.value)
            readonly property bool canCancel: isOrganizer && !!core
                                              && core.state !== TalvioEnums.ConferenceInfoState.Cancelled

            Connections {
                target: detailPanel.core
                function onExported(path) {
                    if (path.length === 0)
                        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                      //: "The meeting could not be exported"
                                                      qsTr("meeting_export_failed_toast"), false)
                }
            }

            ColumnLayout {
                id: meetingDetailsLayout
                objectName: "meetingDetailsLayout"
                visible: !!mainItem.selectedConference
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Utils.getSizeWithScreenRatio(30)
                anchors.horizontalCenter: parent.horizontalCenter
                width: Utils.getSizeWithScreenRatio(393)
                spacing: Utils.getSizeWithScreenRatio(16)

                Section {
                    Layout.fillWidth: true
                    content: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(8)
                        EffectImage {
                            imageSource: AppIcons.videoconference
                            colorizationColor: DefaultStyle.main2_600
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        }
                        Text {
                            objectName: "detailSubject"
                            Layout.fillWidth: true
                            text: detailPanel.core ? detailPanel.core.subject : ""
                            maximumLineCount: 1
                            font.pixelSize: Utils.getSizeWithScreenRatio(20)
                            font.weight: Typography.h4.weight
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        RoundButton {
                            id: calendarPlusButton
                            objectName: "calendarPlusButton"
                            Accessible.name: ToolTip.text
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.calendarPlus
                            //: "Export to ICS"
                            ToolTip.text: qsTr("export_conference_info_ics_tooltip")
                            KeyNavigation.left: calendarPlusButton
                            KeyNavigation.right: calendarPlusButton
                            KeyNavigation.up: shareNetworkButton
                            KeyNavigation.down: joinButton
                            onClicked: detailPanel.core.exportConferenceToICS()
                        }
                        RoundButton {
                            id: editButton
                            objectName: "editButton"
                            //: "Edit the meeting"
                            Accessible.name: qsTr("meeting_info_edit_accessible_name")
                            visible: !!mainItem.selectedConference && detailPanel.isOrganizer
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                            style: ButtonStyle.noBackgroundOrange
                            icon.source: AppIcons.pencil
                            KeyNavigation.left: leftPanelStackView.currentItem
                            KeyNavigation.right: deletePopup
                            KeyNavigation.up: joinButton
                            KeyNavigation.down: shareNetworkButton
                            onClicked: mainItem.editConference(mainItem.selectedConference)
                        }
                        PopupButton {
                            id: deletePopup
                            objectName: "deletePopup"
                            //: "Meeting options", as a screen reader names its button
                            popUpTitle: qsTr("meeting_info_menu_title")
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                            contentImageColor: DefaultStyle.main1_500_main
                            KeyNavigation.left: editButton.visible ? editButton : leftPanelStackView.currentItem
                            KeyNavigation.right: leftPanelStackView.currentItem
                            KeyNavigation.up: joinButton
                            KeyNavigation.down: shareNetworkButton
                            popup.contentItem: IconLabelButton {
                                objectName: "deleteMeetingButton"
                                style: ButtonStyle.hoveredBackgroundRed
                                icon.source: AppIcons.trashCan
                                //: "Delete meeting"
                                text: qsTr("meeting_info_delete")
                                onClicked: {
                                    if (!mainItem.selectedConference)
                                        return
                                    cancelAndDeleteConfDialog.confInfoToDelete = mainItem.selectedConference
                                    cancelAndDeleteConfDialog.cancel = detailPanel.canCancel
                                    cancelAndDeleteConfDialog.open()
                                    deletePopup.close()
                                }
                            }
                        }
                    }
                }

                Section {
                    Layout.fillWidth: true
                    content: ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(15)
                        RowLayout {
                            spacing: Utils.getSizeWithScreenRatio(8)
                            EffectImage {
                                imageSource: AppIcons.videoCamera
                                colorizationColor: DefaultStyle.main2_600
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                            }
                            SmallButton {
                                id: linkButton
                                objectName: "linkButton"
                                Layout.fillWidth: true
                                style: ButtonStyle.noBackground
                                text: detailPanel.core ? detailPanel.core.uri : ""
                                underline: true
                                textSize: Typography.p1.pixelSize
                                textWeight: Typography.p1.weight
                                KeyNavigation.left: shareNetworkButton
                                KeyNavigation.right: shareNetworkButton
                                KeyNavigation.up: deletePopup
                                KeyNavigation.down: joinButton
                                Keys.onPressed: event => {
                                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter
                                            || event.key === Qt.Key_Return) {
                                        UtilsCpp.createCall(detailPanel.core.uri)
                                        event.accepted = true
                                    }
                                }
                                onClicked: UtilsCpp.createCall(detailPanel.core.uri)
                            }
                            RoundButton {
                                id: shareNetworkButton
                                objectName: "shareNetworkButton"
                                //: "Copy the meeting's link"
                                Accessible.name: qsTr("meeting_info_copy_link_accessible_name")
                                style: ButtonStyle.noBackground
                                icon.source: AppIcons.shareNetwork
                                KeyNavigation.left: linkButton
                                KeyNavigation.right: linkButton
                                KeyNavigation.up: deletePopup
                                KeyNavigation.down: joinButton
                                onClicked: {
                                    if (UtilsCpp.copyToClipboard(detailPanel.core.uri))
                                        //: "Meeting URI copied"
                                        UtilsCpp.showInformationPopup(qsTr("saved"),
                                                                      qsTr("meeting_address_copied_to_clipboard_toast"),
                                                                      true)
                                }
                            }
                        }
                        RowLayout {
                            spacing: Utils.getSizeWithScreenRatio(8)
                            EffectImage {
                                imageSource: AppIcons.clock
                                colorizationColor: DefaultStyle.main2_600
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                            }
                            // The day and hours in the meeting's zone, which the next line names; its clock times
                            // carry them in their UTC fields.
                            Text {
                                objectName: "detailDate"
                                readonly property var core: detailPanel.core
                                readonly property var start: core && core.timeZoneModel ? core.toZoneClock(core.dateTime)
                                                                                        : null
                                readonly property var end: core && core.timeZoneModel
                                                           ? core.toZoneClock(core.endDateTime) : null
                                function hours(clock) {
                                    var two = function (value) { return (value < 10 ? "0" : "") + value }
                                    return two(clock.getUTCHours()) + ":" + two(clock.getUTCMinutes())
                                }
                                // Nothing while the meeting has no valid times (a record being replaced).
                                text: start && end && !isNaN(start.getTime()) && !isNaN(end.getTime())
                                      ? UtilsCpp.toDateString(new Date(start.getUTCFullYear(), start.getUTCMonth(),
                                                                       start.getUTCDate(), 12))
                                        + " | " + hours(start) + " - " + hours(end) : ""
                                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                                font.capitalization: Font.Capitalize
                            }
                        }
                        RowLayout {
                            spacing: Utils.getSizeWithScreenRatio(8)
                            EffectImage {
                                imageSource: AppIcons.globe
                                colorizationColor: DefaultStyle.main2_600
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                            }
                            // The zone the meeting was entered in (this computer's for a meeting stored without one).
                            Text {
                                objectName: "detailTimeZone"
                                Layout.fillWidth: true
                                text: qsTr("meeting_schedule_timezone_title") + ": "
                                      + (detailPanel.core && detailPanel.core.timeZoneModel
                                         ? detailPanel.core.timeZoneModel.displayName + ", "
                                           + detailPanel.core.timeZoneModel.countryName : "")
                                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                                font.capitalization: Font.Capitalize
                            }
                        }
                    }
                }

                Section {
                    Layout.fillWidth: true
                    visible: !!mainItem.selectedConference && !!detailPanel.core && detailPanel.core.description.length > 0
                    content: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(8)
                        EffectImage {
                            imageSource: AppIcons.note
                            colorizationColor: DefaultStyle.main2_600
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        }
                        Text {
                            objectName: "detailDescription"
                            Layout.fillWidth: true
                            text: detailPanel.core ? detailPanel.core.description : ""
                            wrapMode: Text.WordWrap
                            font.pixelSize: Utils.getSizeWithScreenRatio(14)
                        }
                    }
                }

                Section {
                    Layout.fillWidth: true
                    content: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(8)
                        EffectImage {
                            imageSource: AppIcons.userRectangle
                            colorizationColor: DefaultStyle.main2_600
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        }
                        Avatar {
                            objectName: "detailOrganizerAvatar"
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            _address: detailPanel.core ? detailPanel.core.organizerAddress : ""
                            secured: friendSecurityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
                        }
                        Text {
                            objectName: "detailOrganizer"
                            Layout.fillWidth: true
                            text: detailPanel.core ? detailPanel.core.organizerName : ""
                            font.pixelSize: Utils.getSizeWithScreenRatio(14)
                            font.capitalization: Font.Capitalize
                        }
                    }
                }

                Section {
                    id: participantsSection
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.maximumHeight: participantList.contentHeight + Utils.getSizeWithScreenRatio(1 + 15)
                    visible: participantList.count > 0
                    content: RowLayout {
                        Layout.fillHeight: true
                        spacing: Utils.getSizeWithScreenRatio(8)
                        EffectImage {
                            Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                            Layout.topMargin: Utils.getSizeWithScreenRatio(20)
                            imageSource: AppIcons.usersTwo
                            colorizationColor: DefaultStyle.main2_600
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        }
                        ListView {
                            id: participantList
                            objectName: "participantList"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredHeight: contentHeight
                            clip: true
                            model: detailPanel.core ? detailPanel.core.participants : []
                            Control.ScrollBar.vertical: ScrollBar {
                                id: participantScrollBar
                                anchors.right: participantList.right
                                visible: participantList.height < participantList.contentHeight
                            }
                            delegate: RowLayout {
                                id: participantRow
                                required property var modelData
                                property var displayNameObj: UtilsCpp.getDisplayName(modelData.address)
                                height: Utils.getSizeWithScreenRatio(56)
                                width: participantList.width - participantScrollBar.width - Utils.getSizeWithScreenRatio(5)
                                spacing: Utils.getSizeWithScreenRatio(8)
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
                                    maximumLineCount: 1
                                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                                    font.capitalization: Font.Capitalize
                                }
                                Text {
                                    visible: !!detailPanel.core && participantRow.modelData.address === detailPanel.core.organizerAddress
                                    //: "Organizer"
                                    text: qsTr("meeting_info_organizer_label")
                                    color: DefaultStyle.main2_400
                                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                                    font.weight: 300
                                }
                            }
                        }
                    }
                }

                BigButton {
                    id: joinButton
                    objectName: "joinButton"
                    Layout.fillWidth: true
                    style: ButtonStyle.main
                    visible: !!mainItem.selectedConference && !!detailPanel.core
                             && detailPanel.core.state !== TalvioEnums.ConferenceInfoState.Cancelled
                    focus: true
                    //: "Join meeting"
                    text: qsTr("meeting_info_join_title")
                    KeyNavigation.left: leftPanelStackView.currentItem
                    KeyNavigation.right: leftPanelStackView.currentItem
                    KeyNavigation.up: shareNetworkButton
                    KeyNavigation.down: deletePopup
                    onClicked: {
                        console.debug("[MeetingPage] join " + detailPanel.core.uri)
                        var callsWindow = UtilsCpp.getOrCreateCallsWindow()
                        if (!callsWindow)
                            return
                        callsWindow.setupConference(mainItem.selectedConference)
                        UtilsCpp.smartShowWindow(callsWindow)
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }
}
