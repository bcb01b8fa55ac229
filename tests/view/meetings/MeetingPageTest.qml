import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Style/contrast.js" as Contrast

// The meetings tab over the program's SIP core (Alice, registered) and the test's conference server: the empty tab,
// the mandatory fields, a meeting created for Bob and shown in the list and the details panel, joined through the
// calls window's waiting room, edited, cancelled and deleted; a creation cancelled while the server allocates; and a
// meeting joined through the program's own calls window, with Bob there, down to the administrator rights.
TestCase {
    id: testCase
    name: "MeetingPage"
    visible: true
    width: 1200
    height: 800
    when: windowShown

    MeetingsMainWindow {
        id: mainWindow
    }
    MeetingsCallsWindow {
        id: callsWindow
    }
    Component {
        id: pageComponent
        MeetingPage {
            width: 1200
            height: 800
        }
    }

    function initTestCase() {
        meetingsTest.setMainWindow(mainWindow)
        meetingsTest.setCallsWindow(callsWindow)
    }
    function init() {
        // Any warning fails, but those of the headless platform: its animation timer when a view goes, and the size
        // hints and raising of the calls window, which it cannot do.
        failOnWarning(/^(?!This plugin does not support (propagateSizeHints|raise)\(\)$|QUnifiedTimer::stopAnimationDriver: driver is not running$).*/)
        mainWindow.clear()
    }
    function cleanup() {
        meetingsTest.forgetBobAsContact()
        meetingsTest.setMainWindow(mainWindow)
        meetingsTest.setFocusAnswers(true)
        meetingsTest.setFocusRefusesChanges(false)
        if (otherAccount) {
            otherAccount = false
            meetingsTest.useAliceAccount()
            tryVerify(function () { return meetingsTest.defaultAccountRegistered() })
        }
    }
    // A test made another account the default one: Alice's comes back after it.
    property bool otherAccount: false

    function snap(page, name) {
        if (snapshotDir.length === 0)
            return
        wait(400)
        var image = grabImage(page)
        image.save(snapshotDir + "/" + name + ".png")
    }
    function leftPanel(page) {
        return findChild(page, "leftPanelStackView").currentItem
    }
    function rightPanel(page) {
        return findChild(page, "rightPanelStackView").currentItem
    }
    function listPanel(page) {
        var panel = leftPanel(page)
        return panel && panel.objectName === "listLayout" ? panel : null
    }
    // The row of the list whose meeting has the subject; -1 when none.
    function rowOf(page, subject) {
        var list = listPanel(page).conferenceList
        for (var i = 0; i < list.count; ++i) {
            var gui = list.model.getAt(i)
            if (gui && gui.core && gui.core.subject === subject)
                return i
        }
        return -1
    }
    // A new meeting with Bob, tomorrow 10:00 to 10:30, through the creation panel.
    function startMeeting(page, subject) {
        page.editConference()
        tryCompare(leftPanel(page), "objectName", "createConf")
        tryCompare(findChild(page, "leftPanelStackView"), "busy", false)
        var panel = leftPanel(page)
        var core = panel.conferenceInfoGui.core
        core.subject = subject
        core.resetParticipants([meetingsTest.bobAddress()])
        var start = new Date()
        start.setDate(start.getDate() + 1)
        start.setHours(10, 0, 0, 0)
        core.dateTime = start
        core.endDateTime = new Date(start.getTime() + 30 * 60000)
        compare(core.duration, 30)
        return panel
    }

    function test_a_emptyTabAndMandatoryFields() {
        var page = createTemporaryObject(pageComponent, testCase)
        // Registered without meetings: only the row of today, so the tab shows its "no item" view.
        tryVerify(function () { return listPanel(page).conferenceList.count === 1 })
        tryCompare(page, "listHasNoItem", true)
        tryCompare(page, "showDefaultItem", true)
        snap(page, "meetings-empty")

        page.editConference()
        tryCompare(leftPanel(page), "objectName", "createConf")
        tryCompare(findChild(page, "leftPanelStackView"), "busy", false)
        // The creation covers the list: no meeting is selected, and the right side stays empty.
        tryCompare(page, "selectedConference", null)
        var panel = leftPanel(page)
        var core = panel.conferenceInfoGui.core
        // The form starts now, for one hour, with the title's hint and the invitation switch on.
        var form = findChild(panel, "createForm")
        compare(findChild(form, "confTitle").text, "Add a title")
        // In creation the end follows the start one hour later, 23:59 at the latest.
        var startHour = findChild(form, "startHour"), endHour = findChild(form, "endHour")
        // Tomorrow's clock times, as the boxes hold them (the day and time in the UTC fields).
        var tomorrow = new Date()
        tomorrow.setDate(tomorrow.getDate() + 1)
        startHour.selectedDateTime = new Date(Date.UTC(tomorrow.getFullYear(), tomorrow.getMonth(), tomorrow.getDate(), 14, 0))
        compare(endHour.selectedTimeString, "15:00")
        compare(findChild(form, "durationLabel").text, "1h")
        compare(core.duration, 60)
        startHour.selectedDateTime = new Date(Date.UTC(tomorrow.getFullYear(), tomorrow.getMonth(), tomorrow.getDate(), 23, 0))
        compare(endHour.selectedTimeString, "23:59")
        compare(findChild(form, "durationLabel").text, "59mn")
        compare(findChild(form, "inviteSwitch").checked, true)
        tryVerify(function () { return findChild(form, "timeZoneCbox").visible })
        snap(page, "meetings-create")

        // No title nor participant: the mandatory toast, nothing saved.
        mouseClick(findChild(panel, "createButton"))
        compare(mainWindow.informationCount("Error", "Please fill the title and select at least one participant"), 1)
        compare(mainWindow.loadings.length, 0)
        core.subject = "Mandatory"
        core.resetParticipants([meetingsTest.bobAddress()])
        core.endDateTime = core.dateTime
        compare(core.duration, 0)
        mouseClick(findChild(panel, "createButton"))
        compare(mainWindow.informationCount("Error", "The end of the conference must be more recent than its beginning"), 1)
        compare(mainWindow.loadings.length, 0)
        mouseClick(findChild(panel, "createBackButton"))
        tryVerify(function () { return leftPanel(page) && leftPanel(page).objectName === "listLayout" })
        compare(meetingsTest.storedMeetings(), [])
    }

    function test_b_createShowJoinEditCancel() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        var panel = startMeeting(page, "Weekly sync")
        panel.conferenceInfoGui.core.description = "Agenda: budget, rooms; dates"
        // Entered in New York's zone (this computer's is Berlin's): the clock times entered stay.
        var zoneBox = findChild(findChild(panel, "createForm"), "timeZoneCbox")
        tryVerify(function () { return zoneBox.visible })
        var newYork = -1
        for (var i = 0; i < zoneBox.count && newYork < 0; ++i) {
            var zone = zoneBox.model.data(zoneBox.model.index(i, 0), Qt.DisplayRole + 1)
            if (zone.displayName === "Eastern Standard Time" && zone.countryName === "United States")
                newYork = i
        }
        verify(newYork >= 0)
        zoneBox.currentIndex = newYork
        var entered = panel.conferenceInfoGui.core
        compare(entered.timeZoneModel.displayName, "Eastern Standard Time")
        compare(entered.toZoneClock(entered.dateTime).getUTCHours(), 10)
        compare(entered.duration, 30)
        mouseClick(findChild(panel, "createButton"))
        compare(mainWindow.loadings[0].text, "Creation in progress…")
        // Booked: the panel leaves, the toast says so, the popup closes and Bob is invited.
        tryVerify(function () { return leftPanel(page) && leftPanel(page).objectName === "listLayout" })
        compare(mainWindow.loading, null)
        // Once Bob's invitation is sent.
        tryVerify(function () { return mainWindow.informationCount("New meeting", "Meeting successfully created") === 1 })
        tryVerify(function () { return meetingsTest.bobMeetings().indexOf("Weekly sync") >= 0 })

        // The list shows it, selected: its details show.
        tryVerify(function () { return rowOf(page, "Weekly sync") >= 0 })
        var list = listPanel(page).conferenceList
        tryVerify(function () {
            var panel = rightPanel(page)
            return panel && panel.objectName === "meetingDetail" && findChild(panel, "detailSubject")
                    && findChild(panel, "detailSubject").text === "Weekly sync"
        })
        compare(list.currentIndex, rowOf(page, "Weekly sync"))
        var details = rightPanel(page)
        compare(findChild(details, "detailSubject").text, "Weekly sync")
        compare(findChild(details, "detailDescription").text, "Agenda: budget, rooms; dates")
        verify(findChild(details, "linkButton").text.indexOf("sip:") === 0)
        // Its day and hours in its own zone, which the details name.
        verify(findChild(details, "detailDate").text.indexOf("10:00 - 10:30") > 0)
        compare(findChild(details, "detailTimeZone").text, "Timezone: Eastern Standard Time, United States")
        tryVerify(function () { return findChild(rightPanel(page), "editButton").visible })
        details = rightPanel(page)
        tryCompare(findChild(details, "participantList"), "count", 1)
        snap(page, "meetings-details")

        // Joining hands the meeting to the calls window's waiting room.
        // Showing a window is all that the headless platform cannot do.
        ignoreWarning("This plugin does not support raise()")
        ignoreWarning("This plugin does not support raise()")
        mouseClick(findChild(details, "joinButton"))
        compare(callsWindow.conferences.length, 1)
        compare(callsWindow.conferences[0].core.subject, "Weekly sync")
        callsWindow.close()

        // Edited: the update runs without a Cancel (it cannot be taken back), then the details show again.
        mouseClick(findChild(details, "editButton"))
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "editConf" })
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        snap(page, "meetings-edit")
        var edit = rightPanel(page)
        var subjectField = findChild(edit, "subjectField")
        compare(subjectField.text, "Weekly sync")
        page.selectedConference.core.subject = "Weekly sync, moved"
        var before = mainWindow.loadings.length
        mouseClick(findChild(edit, "saveButton"))
        tryVerify(function () { return mainWindow.loadings.length > before })
        compare(mainWindow.loadings[mainWindow.loadings.length - 1].text, "Meeting update in progress…")
        // Its way out leaves the edition, not the update, which cannot be taken back.
        compare(mainWindow.loadings[mainWindow.loadings.length - 1].cancelButtonVisible, true)
        compare(mainWindow.loadings[mainWindow.loadings.length - 1].cancelButtonText, "Close")
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "meetingDetail" })
        tryVerify(function () { return mainWindow.informationCount("Saved", "Meeting updated") === 1 })
        // The edition through the form moved nothing.
        tryVerify(function () {
            var shown = rightPanel(page)
            return shown && shown.objectName === "meetingDetail" && findChild(shown, "detailDate")
                    && findChild(shown, "detailDate").text.indexOf("10:00 - 10:30") > 0
        })
        tryVerify(function () { return meetingsTest.bobMeetings().indexOf("Weekly sync, moved") >= 0 })

        // An edition that the tab would drop: the page asks; refused, the edition stays; accepted, it is undone
        // and the details show again.
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        mouseClick(findChild(rightPanel(page), "editButton"))
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "editConf" })
        // Nothing changed yet: nothing to lose.
        verify(!page.hasUnsavedEdition)
        page.selectedConference.core.subject = "Never saved"
        verify(page.hasUnsavedEdition)
        var answers = []
        var agree = false
        page.askConfirmation = function (title, text, callback) {
            answers.push(text)
            callback(agree)
        }
        var proceeded = 0
        page.confirmDiscardEdition(function () { ++proceeded })
        compare(answers, ["The meeting being created or edited will be lost. Do you wish to continue?"])
        compare(proceeded, 0)
        compare(rightPanel(page).objectName, "editConf")
        agree = true
        page.confirmDiscardEdition(function () { ++proceeded })
        compare(proceeded, 1)
        verify(!page.hasUnsavedEdition)
        tryCompare(page.selectedConference.core, "subject", "Weekly sync, moved")
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "meetingDetail" })

        // Cancelled and deleted by its organizer: Bob keeps it as cancelled, the row goes.
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        details = rightPanel(page)
        var menu = findChild(details, "deletePopup")
        tryVerify(function () {
            if (!menu.popup.visible)
                mouseClick(menu)
            return menu.popup.visible
        })
        mouseClick(findChild(menu.popup.contentItem, "deleteMeetingButton") || menu.popup.contentItem)
        var dialog = findChild(page, "cancelAndDeleteConfDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.cancel, true)
        compare(dialog.text, "Would you like to cancel and delete this meeting?")
        snap(page, "meetings-delete-dialog")
        var cancelAndDelete = findChild(dialog, "cancelAndDeleteButton")
        var back = findChild(dialog, "backButton")
        // Clicked once the buttons are laid out side by side, as the user sees them.
        tryVerify(function () {
            return back.mapToItem(null, 0, 0).x >= cancelAndDelete.mapToItem(null, 0, 0).x + cancelAndDelete.width
        })
        mouseClick(cancelAndDelete)
        tryCompare(dialog, "visible", false)
        tryVerify(function () { return meetingsTest.bobMeetings().indexOf("Weekly sync, moved (cancelled)") >= 0 })
        tryVerify(function () { return rowOf(page, "Weekly sync, moved") < 0 })
        tryVerify(function () { return meetingsTest.storedMeetings().indexOf("Weekly sync, moved") < 0 })
    }

    // A meeting being created while the page is hidden (a page shown over the tab) stays; the question before
    // leaving the tab drops it only once the user agrees.
    function test_d_creationKeptUntilDiscarded() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        verify(!page.hasUnsavedEdition)
        var proceeded = 0
        page.confirmDiscardEdition(function () { ++proceeded })
        compare(proceeded, 1)
        startMeeting(page, "Kept meeting")
        verify(page.hasUnsavedEdition)
        page.visible = false
        compare(leftPanel(page).objectName, "createConf")
        var asked = 0
        var agree = false
        page.askConfirmation = function (title, text, callback) {
            ++asked
            callback(agree)
        }
        page.confirmDiscardEdition(function () { ++proceeded })
        compare(asked, 1)
        compare(proceeded, 1)
        compare(leftPanel(page).objectName, "createConf")
        agree = true
        page.confirmDiscardEdition(function () { ++proceeded })
        compare(asked, 2)
        compare(proceeded, 2)
        verify(!page.hasUnsavedEdition)
        compare(leftPanel(page).objectName, "listLayout")
        compare(meetingsTest.storedMeetings().indexOf("Kept meeting"), -1)
    }

    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }
    function bookMeeting(subject, days, participants) {
        var gui = createTemporaryObject(meetingComponent, testCase)
        tryVerify(function () { return gui.core.organizerAddress.length > 0 })
        var start = new Date()
        start.setHours(9, 0, 0, 0)
        start.setDate(start.getDate() + days)
        gui.core.subject = subject
        gui.core.resetParticipants(participants || [meetingsTest.bobAddress()])
        gui.core.inviteEnabled = false
        gui.core.dateTime = start
        gui.core.endDateTime = new Date(start.getTime() + 30 * 60000)
        gui.core.save()
        tryVerify(function () { return meetingsTest.storedMeetings().indexOf(subject) >= 0 })
    }

    // Picking another meeting in the list while one is edited asks first: refused, the edition and the list's
    // selection stay; accepted, the edition is undone and the other meeting shown.
    function test_e_otherMeetingAsksDuringAnEdition() {
        bookMeeting("First kept", 2)
        bookMeeting("Second kept", 3)
        var page = createTemporaryObject(pageComponent, testCase)
        var list = listPanel(page).conferenceList
        tryVerify(function () { return rowOf(page, "First kept") >= 0 && rowOf(page, "Second kept") >= 0 })
        var first = rowOf(page, "First kept")
        list.selectIndex(first)
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "meetingDetail" })
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        tryVerify(function () { return findChild(rightPanel(page), "editButton").visible })
        mouseClick(findChild(rightPanel(page), "editButton"))
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "editConf" })
        var edited = page.selectedConference.core
        edited.subject = "Never saved"
        var asked = 0
        var agree = false
        page.askConfirmation = function (title, text, callback) {
            ++asked
            callback(agree)
        }
        list.selectIndex(rowOf(page, "Second kept"))
        compare(asked, 1)
        compare(rightPanel(page).objectName, "editConf")
        compare(page.selectedConference.core, edited)
        compare(edited.subject, "Never saved")
        tryCompare(list, "currentIndex", first)
        agree = true
        list.selectIndex(rowOf(page, "Second kept"))
        compare(asked, 2)
        tryCompare(page.selectedConference.core, "subject", "Second kept")
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "meetingDetail" })
        verify(!page.hasUnsavedEdition)
        tryCompare(edited, "subject", "First kept")
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
    }

    // Cancel on the loading popup once the server is allocating the conference: the scheduling is really
    // stopped (nothing stored, Bob not invited) and the tab says so.
    function test_c_cancelWhileAllocating() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        var panel = startMeeting(page, "Stopped meeting")
        var core = panel.conferenceInfoGui.core
        meetingsTest.setFocusAnswers(false)
        mouseClick(findChild(panel, "createButton"))
        tryCompare(core, "schedulerState", TalvioEnums.ConferenceSchedulerState.AllocationPending)
        tryVerify(function () { return mainWindow.loading && mainWindow.loading.cancelButtonVisible })
        mainWindow.cancelLoading()
        wait(200)
        meetingsTest.setFocusAnswers(true)
        tryVerify(function () {
            return mainWindow.informationCount("New meeting", "Meeting creation cancelled") === 1
        })
        tryVerify(function () { return leftPanel(page) && leftPanel(page).objectName === "listLayout" })
        compare(mainWindow.informationCount("New meeting", "Meeting successfully created"), 0)
        wait(500)
        compare(meetingsTest.storedMeetings().indexOf("Stopped meeting"), -1)
        compare(meetingsTest.bobMeetings().indexOf("Stopped meeting"), -1)
        compare(rowOf(page, "Stopped meeting"), -1)
    }

    // Every item under the item with the object name, depth first.
    function childrenNamed(item, name) {
        var found = []
        var children = item ? item.children : []
        for (var i = 0; i < children.length; ++i) {
            if (children[i].objectName === name)
                found.push(children[i])
            found = found.concat(childrenNamed(children[i], name))
        }
        return found
    }
    function showsText(item, text) {
        if (!item)
            return false
        if (item.visible && item.text === text)
            return true
        for (var i = 0; i < item.children.length; ++i)
            if (showsText(item.children[i], text))
                return true
        return false
    }
    function windowItem(window, name) {
        var found = null
        tryVerify(function () {
            found = findChild(window.contentItem, name)
            return found !== null
        }, defaultWaitCeiling, name)
        return found
    }

    // The details' Join opens the program's calls window on the waiting room; its Join calls the meeting's address
    // at the conference server, where Bob already is. The window then shows the hosted meeting: its subject, both
    // participants, the user as administrator, and the toggle that makes Bob one at the server.
    function test_f_joinThroughTheRealCallsWindow() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        var panel = startMeeting(page, "Design review")
        mouseClick(findChild(panel, "createButton"))
        tryVerify(function () { return leftPanel(page) && leftPanel(page).objectName === "listLayout" })
        tryVerify(function () {
            var details = rightPanel(page)
            return details && details.objectName === "meetingDetail" && findChild(details, "detailSubject")
                    && findChild(details, "detailSubject").text === "Design review"
        })
        var details = rightPanel(page)
        var uri = page.selectedConference.core.uri
        verify(uri.indexOf("sip:") === 0, uri)
        tryVerify(function () { return findChild(details, "joinButton").visible })

        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = createTemporaryObject(component, null)
        verify(window)
        meetingsTest.setCallsWindow(window)
        mouseClick(findChild(details, "joinButton"))
        var room = windowItem(window, "waitingRoom")
        tryCompare(findChild(room, "waitingRoomSubject"), "text", "Design review")
        // The meeting's day and hours under its subject.
        compare(findChild(room, "waitingRoomDate").text, page.selectedConference.core.startEndDateString)
        verify(findChild(room, "waitingRoomDate").text.length > 0)

        // Bob is there first.
        verify(meetingsTest.bobJoins(uri))
        tryVerify(function () { return meetingsTest.atFocus(uri, "bob") })

        var join = findChild(room, "waitingRoomJoinButton")
        tryVerify(function () { return join.visible && join.enabled })
        clickWhenSettled(join)
        tryVerify(function () {
            return window.call && window.callCore && window.callCore.state === TalvioEnums.CallState.StreamsRunning
        })
        tryVerify(function () { return window.conference && window.conference.core })
        tryVerify(function () { return meetingsTest.atFocus(uri, "alice") })
        compare(window.isConference, true)
        tryCompare(window.conference.core, "subject", "Design review")
        // The call list panel names the call by the meeting's subject. A meeting has the call control bar's button
        // for it (the audio card's tiles do not show).
        clickNamedWhenSettled(window, "callListButton", function () {
            var panel = findChild(window.contentItem, "rightPanel")
            return panel !== null && panel.visible && panel.headerTitleText === "Call list"
        })
        tryVerify(function () { return showsText(windowItem(window, "rightPanel"), "Design review") })

        // The participants panel: Bob and the user, who booked it and so administers it.
        var participantsButton = windowItem(window, "participantListButton")
        participantsButton.toggle()
        participantsButton.toggled()
        var list = windowItem(window, "participantListView")
        tryCompare(list, "count", 2)
        tryCompare(list, "isMeAdmin", true)
        verify(meetingsTest.adminAtFocus(uri, "alice"))
        var toggle = null
        tryVerify(function () {
            // The user's own row keeps its switch's place, unseen and out of reach.
            var shown = childrenNamed(list, "participantAdminSwitch").filter(function (item) {
                return item.visible && item.opacity > 0 && item.enabled
            })
            toggle = shown.length === 1 ? shown[0] : null
            return toggle !== null
        })
        compare(toggle.checked, false)
        verify(!meetingsTest.adminAtFocus(uri, "bob"))
        toggle.toggle()
        toggle.toggled()
        tryVerify(function () { return meetingsTest.adminAtFocus(uri, "bob") })
        // The list is rebuilt from the server's answer: Bob's new row shows him as administrator.
        tryVerify(function () {
            var shown = childrenNamed(list, "participantAdminSwitch").filter(function (item) {
                return item.visible && item.opacity > 0 && item.enabled
            })
            return shown.length === 1 && shown[0].checked
        })
        snap(window.contentItem, "meetings-joined")

        // Leaving: Bob, then the user's call ends and the server no longer has them.
        meetingsTest.bobLeaves()
        tryVerify(function () { return !meetingsTest.atFocus(uri, "bob") })
        window.callCore.lTerminate()
        tryVerify(function () { return !meetingsTest.atFocus(uri, "alice") })
        meetingsTest.setCallsWindow(callsWindow)
        window.close()
        window.destroy()

        // The call history shows the meeting's call as the meeting: its subject, its address, the meeting's mark; its
        // call-back opens the waiting room on the meeting.
        var frame = createTemporaryObject(historyComponent, testCase)
        var history = frame.list
        var row = null
        tryVerify(function () {
            row = null
            for (var i = 0; i < history.count; ++i) {
                var gui = history.model.getAt(i)
                if (gui && gui.core && gui.core.isConference) {
                    row = gui.core
                    frame.detail.callHistoryGui = gui
                }
            }
            return row !== null
        })
        compare(row.displayName, "Design review")
        compare(row.remoteAddress, uri)
        compare(row.conferenceInfo.core.subject, "Design review")
        compare(row.conferenceInfo.core.uri, uri)
        tryVerify(function () { return findChild(history, "historyName") && findChild(history, "historyName").text === "Design review" })
        // Its details: the meeting's subject, no address line or call buttons, Join.
        verify(frame.detail.isConference)
        compare(frame.detail.conferenceInfo.core.uri, uri)
        verify(!findChild(frame.detail, "addressLine").visible)
        verify(findChild(frame.detail, "greyJoinButton").visible || findChild(frame.detail, "joinButton").visible)
        snap(frame, "meeting-history")
        var before = callsWindow.conferences.length
        mouseClick(findChild(history, "callButton"))
        compare(callsWindow.conferences.length, before + 1)
        compare(callsWindow.conferences[before].core.uri, uri)
        compare(callsWindow.conferences[before].core.subject, "Design review")
    }

    // Creates the meeting with Bob through the creation panel and waits until the list shows it.
    function createMeeting(page, subject) {
        var panel = startMeeting(page, subject)
        mouseClick(findChild(panel, "createButton"))
        tryVerify(function () { return leftPanel(page) && leftPanel(page).objectName === "listLayout" })
        tryVerify(function () { return rowOf(page, subject) >= 0 })
    }
    function selectMeeting(page, subject) {
        listPanel(page).conferenceList.selectIndex(rowOf(page, subject))
        tryVerify(function () {
            var details = rightPanel(page)
            return details && details.objectName === "meetingDetail" && findChild(details, "detailSubject")
                    && findChild(details, "detailSubject").text === subject
        })
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        return rightPanel(page)
    }

    // Invitations that cannot go (end-to-end encrypted meetings, which this SIP core cannot invite to) are told with
    // their addresses, not as a success.
    function test_g_failedInvitationsTold() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        meetingsTest.setEndToEndMeetings(true)
        createMeeting(page, "Sealed plans")
        var told = "The meeting was saved, but the invitations to " + meetingsTest.bobAddress() + " could not be sent"
        tryVerify(function () { return mainWindow.informationCount("Error", told) === 1 })
        compare(mainWindow.informationCount("New meeting", "Meeting successfully created"), 0)
        meetingsTest.setEndToEndMeetings(false)
    }

    // Two meetings booked one after the other while the first one's invitation is still on its way (Bob's SIP core
    // reads nothing meanwhile), and the page gone before either is delivered: each booking's outcome is told.
    function test_g_eachBookingToldAfterThePageWent() {
        var page = pageComponent.createObject(testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        meetingsTest.setBobAnswers(false)
        createMeeting(page, "First of two")
        createMeeting(page, "Second of two")
        compare(mainWindow.informationCount("New meeting", "Meeting successfully created"), 0)
        page.destroy()
        wait(0)
        meetingsTest.setBobAnswers(true)
        tryVerify(function () { return mainWindow.informationCount("New meeting", "Meeting successfully created") === 2 })
        compare(mainWindow.informations.length, 2)
    }

    // An edition left while its update runs: the progress popup (which has no Cancel) goes with it, and the outcome is
    // still told once the server answers.
    function test_h_editionLeftWhileUpdating() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        createMeeting(page, "Moving target")
        tryVerify(function () { return mainWindow.informationCount("New meeting", "Meeting successfully created") === 1 })
        var details = selectMeeting(page, "Moving target")
        // The meeting arrives once more from the server meanwhile: the details stay, and so does the edition.
        tryVerify(function () { return findChild(details, "editButton").visible })
        mouseClick(findChild(details, "editButton"))
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "editConf" })
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        page.selectedConference.core.subject = "Moved target"
        meetingsTest.setFocusAnswers(false)
        mouseClick(findChild(rightPanel(page), "saveButton"))
        tryVerify(function () { return mainWindow.loading && mainWindow.loading.text === "Meeting update in progress…" })
        page.askConfirmation = function (title, text, callback) { callback(true) }
        page.confirmDiscardEdition(function () {})
        compare(mainWindow.loading, null)
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "meetingDetail" })
        meetingsTest.setFocusAnswers(true)
        tryVerify(function () { return mainWindow.informationCount("Saved", "Meeting updated") === 1 })
        tryVerify(function () { return meetingsTest.bobMeetings().indexOf("Moved target") >= 0 })
    }

    // Cancel and delete: while the server takes the cancellation the user is told so; the meeting goes once it
    // answered. A meeting that can only be deleted offers Delete and Back, and Escape leaves it be.
    function test_i_cancelThenDeleteAndDeleteOnly() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        createMeeting(page, "Doomed review")
        var dialog = findChild(page, "cancelAndDeleteConfDialog")
        var open = function (subject, cancel) {
            selectMeeting(page, subject)
            dialog.confInfoToDelete = page.selectedConference
            dialog.cancel = cancel
            dialog.open()
            tryCompare(dialog, "opened", true)
        }
        var clickWhenLaidOut = function (name) {
            var button = findChild(dialog, name)
            var back = findChild(dialog, "backButton")
            tryVerify(function () { return button.width > 0 && back.mapToItem(null, 0, 0).x >= button.mapToItem(null, 0, 0).x + button.width })
            mouseClick(button)
        }
        open("Doomed review", true)
        meetingsTest.setFocusAnswers(false)
        clickWhenLaidOut("cancelAndDeleteButton")
        tryCompare(dialog, "visible", false)
        tryVerify(function () { return mainWindow.loading && mainWindow.loading.text === "Cancelling the meeting…" })
        compare(mainWindow.loading.cancelButtonVisible, true)
        compare(mainWindow.loading.cancelButtonText, "Close")
        verify(rowOf(page, "Doomed review") >= 0)
        meetingsTest.setFocusAnswers(true)
        tryVerify(function () { return rowOf(page, "Doomed review") < 0 })
        tryCompare(mainWindow, "loading", null)

        createMeeting(page, "Kept anyway")
        open("Kept anyway", false)
        compare(dialog.text, "Would you like to delete this meeting?")
        verify(!findChild(dialog, "cancelAndDeleteButton").visible)
        compare(findChild(dialog, "deleteOnlyButton").text, "Delete")
        verify(findChild(dialog, "backButton").visible)
        // The page's window has the keyboard again (the calls windows of earlier tests took it).
        testCase.Window.window.requestActivate()
        tryVerify(function () { return dialog.contentItem.activeFocus })
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        wait(300)
        verify(rowOf(page, "Kept anyway") >= 0)
        compare(meetingsTest.storedMeetings().indexOf("Kept anyway") >= 0, true)
        open("Kept anyway", false)
        clickWhenLaidOut("deleteOnlyButton")
        tryVerify(function () { return meetingsTest.storedMeetings().indexOf("Kept anyway") < 0 })
        compare(mainWindow.loadings.filter(function (l) { return l.text === "Cancelling the meeting…" }).length, 1)
    }

    // The participant picker of the creation: Back leaves the participants as they were; Apply takes the picked
    // ones and closes the picker.
    function test_j_participantPickerApplyAndBack() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        var panel = startMeeting(page, "Picked")
        var core = panel.conferenceInfoGui.core
        var stack = findChild(page, "leftPanelStackView")
        var depth = stack.depth
        findChild(panel, "createForm").addParticipantsRequested()
        tryCompare(stack, "depth", depth + 1)
        tryCompare(stack, "busy", false)
        var picker = findChild(stack.currentItem, "participantPicker")
        verify(picker)
        picker.selectedParticipants = ["sip:carol@example.org", "sip:dave@example.org"]
        // Back: nothing taken.
        var back = null
        tryVerify(function () {
            back = findChild(stack.currentItem, "pickerBackButton")
            return back !== null
        })
        mouseClick(back)
        tryCompare(stack, "depth", depth)
        compare(core.participantCount, 1)
        // Apply: the picked participants replace the meeting's.
        findChild(panel, "createForm").addParticipantsRequested()
        tryCompare(stack, "depth", depth + 1)
        tryCompare(stack, "busy", false)
        picker = findChild(stack.currentItem, "participantPicker")
        picker.selectedParticipants = ["sip:carol@example.org", "sip:dave@example.org"]
        var apply = findChild(stack.currentItem, "applyButton")
        tryCompare(apply, "enabled", true)
        mouseClick(apply)
        tryCompare(stack, "depth", depth)
        compare(core.participantCount, 2)
        compare(core.getParticipantAddressAt(0), "sip:carol@example.org")
        compare(core.getParticipantAddressAt(1), "sip:dave@example.org")
        mouseClick(findChild(panel, "createBackButton"))
    }

    // The picker's title reads in every theme, over the page where the creation shows it and over the details panel
    // where the edition does.
    function test_j_participantPickerTitleReadable() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return listPanel(page) && listPanel(page).conferenceList.count >= 1 })
        var panel = startMeeting(page, "Titled")
        var stack = findChild(page, "leftPanelStackView")
        var depth = stack.depth
        findChild(panel, "createForm").addParticipantsRequested()
        tryCompare(stack, "depth", depth + 1)
        tryCompare(stack, "busy", false)
        var title = findChild(stack.currentItem, "pickerTitle")
        verify(title)
        snap(page, "meetings-participant-picker")
        for (var theme of ["black", "orange", "yellow", "green", "blue", "red", "pink", "purple"]) {
            SettingsCpp.themeMainColor = theme
            for (var background of [DefaultStyle.grey_0, DefaultStyle.grey_100]) {
                var ratio = Contrast.ratio(String(title.color), String(background))
                verify(ratio >= Contrast.textRatio, theme + ": " + title.color + " on " + background + " is "
                       + ratio.toFixed(2) + " to 1")
            }
        }
        SettingsCpp.themeMainColor = "black"
        mouseClick(findChild(stack.currentItem, "pickerBackButton"))
        tryCompare(stack, "depth", depth)
        mouseClick(findChild(panel, "createBackButton"))
    }

    // A reload of the list (any meeting received, such as the update of this one) brings new objects of the same
    // meetings: the details shown stay on screen, so that a click on Edit begun before the reload still opens the
    // edition, and the organizer's buttons stay shown meanwhile; an edition stays too.
    function test_k_reloadUnderAClickOnEdit() {
        bookMeeting("Reloaded meanwhile", 4)
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return rowOf(page, "Reloaded meanwhile") >= 0 }, 10000)
        listPanel(page).conferenceList.selectIndex(rowOf(page, "Reloaded meanwhile"))
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "meetingDetail" }, 10000)
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        var details = rightPanel(page)
        var edit = findChild(details, "editButton")
        tryCompare(edit, "visible", true, 5000)
        var shown = page.selectedConference
        mousePress(edit)
        meetingsTest.reloadMeetings()
        tryVerify(function () { return page.selectedConference !== shown }, 10000)
        compare(page.selectedConference.core.subject, "Reloaded meanwhile")
        compare(rightPanel(page), details)
        verify(edit.visible)
        mouseRelease(edit)
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "editConf" }, 10000)
        var edition = rightPanel(page)
        compare(findChild(edition, "subjectField").text, "Reloaded meanwhile")
        // Another reload during the edition: it stays, and the meeting it edits stays the page's selection, where
        // its form writes.
        var list = listPanel(page).conferenceList
        var listed = list.selectedConference
        meetingsTest.reloadMeetings()
        tryVerify(function () { return list.selectedConference !== listed }, 10000)
        compare(rightPanel(page), edition)
        compare(page.selectedConference, edition.conferenceInfoGui)
        page.confirmDiscardEdition(function () {})
    }

    // Whether the picture of the participant at the address, in the participant list, carries the trust ring.
    function ringShown(list, address) {
        var rows = list.contentItem.children
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i].modelData !== undefined && rows[i].modelData.address === address) {
                var ring = findChild(rows[i], "securityRing")
                return ring !== null && ring.visible
            }
        }
        return false
    }
    // A participant whose code the user checked, kept as a contact, carries the trust ring on his picture in the
    // meeting's details (as organizer too) and in its edition form; one never checked carries none.
    function test_l_trustRingOfAVerifiedParticipant() {
        verify(meetingsTest.makeBobAVerifiedContact(), "Bob's code was not checked")
        var bob = meetingsTest.bobAddress()
        var carol = "sip:carol@127.0.0.1"
        bookMeeting("Trusted people", 5, [bob, carol])
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return rowOf(page, "Trusted people") >= 0 }, 10000)
        var details = selectMeeting(page, "Trusted people")
        var participants = findChild(details, "participantList")
        tryVerify(function () { return participants.count >= 2 })
        tryVerify(function () { return ringShown(participants, bob) })
        verify(!ringShown(participants, carol))
        // The organizer's picture, the user's own address (no contact) here: no ring; Bob's, in a record that says he
        // organizes it: the ring.
        var organizer = findChild(details, "detailOrganizerAvatar")
        var organizerRing = findChild(organizer, "securityRing")
        var organizerAddress = page.selectedConference.core.organizerAddress
        verify(organizerAddress.length > 0 && organizerAddress !== bob)
        verify(!organizerRing.visible)
        // The list may load its meetings again meanwhile, which gives the page a new record of this one: the organizer
        // is changed on the record the page shows, whichever it is.
        tryVerify(function () {
            var core = page.selectedConference ? page.selectedConference.core : null
            if (!core)
                return false
            if (core.organizerAddress !== bob)
                core.organizerAddress = bob
            return organizerRing.visible
        })
        snap(page, "meeting-details-trust")
        tryVerify(function () {
            var core = page.selectedConference ? page.selectedConference.core : null
            if (!core)
                return false
            if (core.organizerAddress === bob)
                core.organizerAddress = organizerAddress
            return !organizerRing.visible
        })

        var edit = findChild(details, "editButton")
        tryCompare(edit, "visible", true, 5000)
        mouseClick(edit)
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "editConf" }, 10000)
        var formParticipants = findChild(rightPanel(page), "participantList")
        tryVerify(function () { return formParticipants.count >= 2 })
        tryVerify(function () { return ringShown(formParticipants, bob) })
        verify(!ringShown(formParticipants, carol))
        page.confirmDiscardEdition(function () {})
    }

    // The page in the program's own window, which shows the loading popup and the toasts.
    Component {
        id: windowPageComponent
        AbstractWindow {
            property alias page: windowPage
            width: 1200
            height: 800
            visible: true
            MeetingPage {
                id: windowPage
                anchors.fill: parent
            }
        }
    }
    function openInWindow() {
        var window = createTemporaryObject(windowPageComponent, testCase)
        verify(window !== null)
        meetingsTest.setMainWindow(window)
        window.requestActivate()
        tryCompare(window, "active", true)
        tryVerify(function () { return listPanel(window.page) && listPanel(window.page).conferenceList.count >= 1 })
        return window
    }
    // The toasts of the window that say the text.
    function toasts(window, description) {
        return window.popupList.filter(function (popup) { return popup.description === description })
    }
    // The loading popup's button, once the popup shows with it.
    function loadingButton(window) {
        var button = findChild(window.loadingPopup.contentItem, "loadingCancelButton")
        verify(button !== null)
        tryVerify(function () { return window.loadingPopup.opened && button.visible && button.width > 0 })
        return button
    }
    // The edition of the booked meeting, opened by its Edit button; its subject typed anew.
    function editMeeting(page, subject, typed) {
        var details = selectMeeting(page, subject)
        tryVerify(function () { return findChild(details, "editButton").visible })
        mouseClick(findChild(details, "editButton"))
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "editConf" })
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        var edition = rightPanel(page)
        var field = findChild(edition, "subjectField")
        mouseClick(field)
        tryVerify(function () { return field.activeFocus })
        keyClick(Qt.Key_A, Qt.ControlModifier)
        for (var i = 0; i < typed.length; ++i)
            keyClick(typed[i])
        compare(page.selectedConference.core.subject, typed)
        return edition
    }

    // A save that the program refuses closes the progress popup at once and tells why in a toast; the panel stays
    // with what the user entered. A new meeting while the default account is offline; an edition saved after the
    // default account became another one, which does not organise the meeting.
    function test_m_refusedSaveTold_data() {
        return [{tag: "creation, account offline", creation: true, told: "Your account is disconnected"},
                {tag: "edition, another account", creation: false, told: "Failed to update meeting!"}]
    }
    function test_m_refusedSaveTold(data) {
        if (!data.creation)
            bookMeeting("Refused plans", 6)
        var window = openInWindow()
        var page = window.page
        var panel = null
        if (data.creation) {
            panel = startMeeting(page, "Offline plans")
            otherAccount = true
            meetingsTest.useOtherAccount(false)
            mouseClick(findChild(panel, "createButton"))
        } else {
            tryVerify(function () { return rowOf(page, "Refused plans") >= 0 })
            panel = editMeeting(page, "Refused plans", "Refused again")
            otherAccount = true
            meetingsTest.useOtherAccount(true)
            tryVerify(function () { return meetingsTest.defaultAccountRegistered() })
            mouseClick(findChild(panel, "saveButton"))
        }
        tryCompare(window.loadingPopup, "visible", false)
        snap(window.contentItem, "meeting-refused-" + (data.creation ? "creation" : "edition"))
        tryVerify(function () { return toasts(window, data.told).length === 1 })
        var toast = toasts(window, data.told)[0]
        compare(toast.title, "Error")
        compare(toast.isSuccess, false)
        if (data.creation) {
            compare(leftPanel(page), panel)
            compare(panel.conferenceInfoGui.core.subject, "Offline plans")
        } else {
            compare(rightPanel(page), panel)
            compare(findChild(panel, "subjectField").text, "Refused again")
            compare(page.selectedConference.core.subject, "Refused again")
            mouseClick(findChild(panel, "editBackButton"))
        }
        compare(meetingsTest.storedMeetings().indexOf("Offline plans"), -1)
        compare(meetingsTest.storedMeetings().indexOf("Refused again"), -1)
    }

    // While the server does not answer, each progress popup has a way out: it closes the popup and gives the page
    // back, and how the operation ended is still told once the server answers. An update (which cannot be taken
    // back: its edition closes), a cancellation before the deletion, a creation being stopped.
    function test_n_waysOutOfTheProgress_data() {
        return [{tag: "update", subject: "Slow update"},
                {tag: "cancellation", subject: "Slow cancellation"},
                {tag: "stopped creation", subject: "Slow creation"}]
    }
    function test_n_waysOutOfTheProgress(data) {
        if (data.tag !== "stopped creation")
            bookMeeting(data.subject, 7)
        var window = openInWindow()
        var page = window.page
        if (data.tag === "update") {
            tryVerify(function () { return rowOf(page, data.subject) >= 0 })
            var edition = editMeeting(page, data.subject, "Slow update, moved")
            meetingsTest.setFocusAnswers(false)
            mouseClick(findChild(edition, "saveButton"))
            tryCompare(window.loadingPopup, "text", "Meeting update in progress…")
        } else if (data.tag === "cancellation") {
            tryVerify(function () { return rowOf(page, data.subject) >= 0 })
            var details = selectMeeting(page, data.subject)
            // Its organizer may cancel it.
            tryVerify(function () { return findChild(details, "editButton").visible })
            var menu = findChild(details, "deletePopup")
            tryVerify(function () {
                if (!menu.popup.visible)
                    mouseClick(menu)
                return menu.popup.visible
            })
            var entry = null
            tryVerify(function () {
                entry = menu.popup.contentItem
                return entry.objectName === "deleteMeetingButton" && entry.visible && entry.width > 0
            })
            mouseClick(entry)
            var dialog = findChild(page, "cancelAndDeleteConfDialog")
            tryCompare(dialog, "opened", true)
            var cancelAndDelete = findChild(dialog, "cancelAndDeleteButton")
            var back = findChild(dialog, "backButton")
            tryVerify(function () {
                return back.mapToItem(null, 0, 0).x >= cancelAndDelete.mapToItem(null, 0, 0).x + cancelAndDelete.width
            })
            meetingsTest.setFocusAnswers(false)
            mouseClick(cancelAndDelete)
            tryCompare(window.loadingPopup, "text", "Cancelling the meeting…")
        } else {
            var panel = startMeeting(page, data.subject)
            var core = panel.conferenceInfoGui.core
            meetingsTest.setFocusAnswers(false)
            mouseClick(findChild(panel, "createButton"))
            tryCompare(core, "schedulerState", TalvioEnums.ConferenceSchedulerState.AllocationPending)
            var cancel = loadingButton(window)
            compare(cancel.text, "Cancel")
            mouseClick(cancel)
            tryCompare(window.loadingPopup, "text", "Cancelling the creation…")
        }
        snap(window.contentItem, "meeting-progress-" + data.tag.replace(" ", "-"))
        var button = loadingButton(window)
        compare(button.text, "Close")
        mouseClick(button)
        tryCompare(window.loadingPopup, "visible", false)
        // The page is the user's again: the list shows, the details of an update too.
        tryVerify(function () { return leftPanel(page) && leftPanel(page).objectName === "listLayout" })
        verify(leftPanel(page).enabled)
        if (data.tag === "update")
            tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "meetingDetail" })
        meetingsTest.setFocusAnswers(true)
        if (data.tag === "update") {
            tryVerify(function () { return toasts(window, "Meeting updated").length === 1 })
            tryVerify(function () { return meetingsTest.storedMeetings().indexOf("Slow update, moved") >= 0 })
        } else if (data.tag === "cancellation") {
            tryVerify(function () { return rowOf(page, data.subject) < 0 })
            tryVerify(function () { return meetingsTest.storedMeetings().indexOf(data.subject) < 0 })
        } else {
            tryVerify(function () { return toasts(window, "Meeting creation cancelled").length === 1 })
            compare(meetingsTest.storedMeetings().indexOf(data.subject), -1)
        }
        compare(window.loadingPopup.visible, false)
    }

    // The conference server refuses to change a meeting: an update is told as failed and its edition stays with the
    // edits; a cancellation is told as not made on the server, and the meeting, which its participants still have,
    // is kept here as it was (listed, stored, shown, not cancelled). The progress popup goes either way.
    function test_q_changesRefusedByTheServerTold_data() {
        return [{tag: "update", subject: "Frozen plans", told: "Failed to update meeting!"},
                {tag: "cancellation", subject: "Uncancellable", told: "The meeting could not be cancelled on the server"}]
    }
    function test_q_changesRefusedByTheServerTold(data) {
        bookMeeting(data.subject, 9)
        var window = openInWindow()
        var page = window.page
        tryVerify(function () { return rowOf(page, data.subject) >= 0 })
        meetingsTest.setFocusRefusesChanges(true)
        if (data.tag === "update") {
            var edition = editMeeting(page, data.subject, "Frozen plans, moved")
            mouseClick(findChild(edition, "saveButton"))
        } else {
            var details = selectMeeting(page, data.subject)
            tryVerify(function () { return findChild(details, "editButton").visible })
            var menu = findChild(details, "deletePopup")
            tryVerify(function () {
                if (!menu.popup.visible)
                    mouseClick(menu)
                return menu.popup.visible
            })
            var entry = menu.popup.contentItem
            tryVerify(function () { return entry.visible && entry.width > 0 })
            mouseClick(entry)
            var dialog = findChild(page, "cancelAndDeleteConfDialog")
            tryCompare(dialog, "opened", true)
            var cancelAndDelete = findChild(dialog, "cancelAndDeleteButton")
            var back = findChild(dialog, "backButton")
            tryVerify(function () {
                return back.mapToItem(null, 0, 0).x >= cancelAndDelete.mapToItem(null, 0, 0).x + cancelAndDelete.width
            })
            mouseClick(cancelAndDelete)
        }
        tryVerify(function () { return toasts(window, data.told).length === 1 })
        compare(toasts(window, data.told)[0].isSuccess, false)
        tryCompare(window.loadingPopup, "visible", false)
        if (data.tag === "update") {
            compare(rightPanel(page), edition)
            compare(findChild(edition, "subjectField").text, "Frozen plans, moved")
            verify(edition.enabled)
            mouseClick(findChild(edition, "editBackButton"))
            tryVerify(function () { return meetingsTest.storedMeetings().indexOf(data.subject) >= 0 })
        } else {
            compare(rightPanel(page), details)
            compare(findChild(details, "detailSubject").text, data.subject)
            compare(page.selectedConference.core.state, TalvioEnums.ConferenceInfoState.New)
            verify(meetingsTest.storedMeetings().indexOf(data.subject) >= 0)
            verify(rowOf(page, data.subject) >= 0)
            compare(listPanel(page).conferenceList.model.getAt(rowOf(page, data.subject)).core.state,
                    TalvioEnums.ConferenceInfoState.New)
        }
    }

    // A meeting asked for from a conversation while a stored meeting is edited (the main layout hands it to the page
    // when the tab is current): an untouched edition gives way without a question; one the user changed is asked
    // about: refused, it stays as it is and nothing is made; accepted, it is undone (the list and the details show
    // the stored meeting again) and the new meeting opens with the conversation's subject and participants.
    function test_o_scheduledFromAConversationDuringAnEdition() {
        bookMeeting("Stored title", 8)
        var page = createTemporaryObject(pageComponent, testCase)
        testCase.Window.window.requestActivate()
        tryVerify(function () { return testCase.Window.window.active })
        tryVerify(function () { return rowOf(page, "Stored title") >= 0 })
        var asked = []
        var agree = false
        page.askConfirmation = function (title, text, callback) {
            asked.push(text)
            callback(agree)
        }
        var details = selectMeeting(page, "Stored title")
        tryVerify(function () { return findChild(details, "editButton").visible })
        mouseClick(findChild(details, "editButton"))
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "editConf" })
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        verify(!page.hasUnsavedEdition)
        page.createPreFilledMeeting("From the chat", [meetingsTest.bobAddress()])
        compare(asked.length, 0)
        tryVerify(function () { return leftPanel(page) && leftPanel(page).objectName === "createConf" })
        compare(leftPanel(page).conferenceInfoGui.core.subject, "From the chat")
        verify(!page._stackHolds(findChild(page, "rightPanelStackView"), "editConf", findChild(page, "rightPanelStackView").depth))
        tryCompare(findChild(page, "leftPanelStackView"), "busy", false)
        mouseClick(findChild(leftPanel(page), "createBackButton"))
        tryVerify(function () { return listPanel(page) !== null })

        var stored = null
        tryVerify(function () {
            stored = listPanel(page).conferenceList.model.getAt(rowOf(page, "Stored title"))
            return stored !== null
        })
        var edition = editMeeting(page, "Stored title", "Typed title")
        verify(page.hasUnsavedEdition)
        page.createPreFilledMeeting("From the chat", [meetingsTest.bobAddress()])
        compare(asked, ["The meeting being created or edited will be lost. Do you wish to continue?"])
        compare(rightPanel(page), edition)
        compare(findChild(edition, "subjectField").text, "Typed title")
        compare(page.selectedConference.core.subject, "Typed title")
        compare(leftPanel(page).objectName, "listLayout")

        agree = true
        page.createPreFilledMeeting("From the chat", [meetingsTest.bobAddress()])
        compare(asked.length, 2)
        tryVerify(function () { return leftPanel(page) && leftPanel(page).objectName === "createConf" })
        var created = leftPanel(page).conferenceInfoGui.core
        compare(created.subject, "From the chat")
        compare(created.participantCount, 1)
        compare(created.getParticipantAddressAt(0), meetingsTest.bobAddress())
        tryCompare(stored.core, "subject", "Stored title")
        tryCompare(findChild(page, "leftPanelStackView"), "busy", false)
        mouseClick(findChild(leftPanel(page), "createBackButton"))
        tryVerify(function () {
            var shown = rightPanel(page)
            return shown && shown.objectName === "meetingDetail" && findChild(shown, "detailSubject").text === "Stored title"
        })
        compare(meetingsTest.storedMeetings().indexOf("Typed title"), -1)
    }

    // A meeting at an hour that this computer's zone skips (02:30 in New York on the day Berlin changes to summer
    // time): its details show its own clock times, and opening its edition moves nothing.
    function test_p_meetingAtAnHourThisComputerSkips() {
        var now = new Date()
        var day = null
        for (var year = now.getFullYear(); !day; ++year) {
            var sunday = new Date(year, 2, 31, 12)
            sunday.setDate(31 - sunday.getDay())
            if (sunday.getTime() > now.getTime())
                day = sunday
        }
        meetingsTest.setSystemZone("America/New_York")
        var gui = createTemporaryObject(meetingComponent, testCase)
        meetingsTest.setSystemZone("Europe/Berlin")
        tryVerify(function () { return gui.core.organizerAddress.length > 0 })
        var start = Date.UTC(day.getFullYear(), day.getMonth(), day.getDate(), 6, 30)
        gui.core.subject = "Night call"
        gui.core.resetParticipants([meetingsTest.bobAddress()])
        gui.core.inviteEnabled = false
        gui.core.dateTime = new Date(start)
        gui.core.endDateTime = new Date(start + 60 * 60000)
        gui.core.save()
        tryVerify(function () { return meetingsTest.storedMeetings().indexOf("Night call") >= 0 })

        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return rowOf(page, "Night call") >= 0 })
        var details = selectMeeting(page, "Night call")
        snap(page, "meeting-details-skipped-hour")
        tryVerify(function () { return findChild(details, "detailDate").text.indexOf(" | 02:30 - 03:30") > 0 })
        compare(findChild(details, "detailTimeZone").text, "Timezone: Eastern Standard Time, United States")
        tryVerify(function () { return findChild(details, "editButton").visible })
        mouseClick(findChild(details, "editButton"))
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "editConf" })
        tryCompare(findChild(page, "rightPanelStackView"), "busy", false)
        var edition = rightPanel(page)
        compare(findChild(edition, "startHour").selectedTimeString, "02:30")
        compare(findChild(edition, "endHour").selectedTimeString, "03:30")
        compare(page.selectedConference.core.dateTime.getTime(), start)
        compare(page.selectedConference.core.duration, 60)
        verify(!page.hasUnsavedEdition)
        mouseClick(findChild(edition, "editBackButton"))
        tryVerify(function () { return rightPanel(page) && rightPanel(page).objectName === "meetingDetail" })
        compare(page.selectedConference.core.dateTime.getTime(), start)
    }

    // The history list on a page of its own, over what the tests before left in the window.
    Component {
        id: historyComponent
        Rectangle {
            property alias list: historyList
            property alias detail: historyDetail
            z: 10
            width: 820
            height: 420
            color: DefaultStyle.grey_0
            CallHistoryListView {
                id: historyList
                width: 400
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.margins: 10
            }
            // The details of the entry chosen, as the calls page shows them beside the list.
            CallHistoryLayout {
                id: historyDetail
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: historyList.right
                anchors.right: parent.right
                anchors.margins: 10
                visible: !!callHistoryGui
                specificAddress: callHistoryGui && callHistoryGui.core ? callHistoryGui.core.remoteAddress : ""
            }
        }
    }
}
