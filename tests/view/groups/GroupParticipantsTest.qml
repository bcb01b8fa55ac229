import QtQuick
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp

// A group of the program's user with the peers bob and carol, through the test's conference server, shown in the
// conversation view of a program window: its information panel lists the participants, gives bob the administrator
// right and removes carol (after the question), the participant management panel adds dave, the composer's mention
// picker completes a user name, and leaving the group makes it read-only, without the administrator's entries.
TestCase {
    id: testCase
    name: "GroupParticipants"
    when: windowShown

    property var group: null

    function initTestCase() {
        group = groups.createGroup("Trip", ["bob", "carol"])
        verify(group !== null, "the conference server did not create the group")
    }
    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        groups.actAsApplication(null)
    }

    Component {
        id: windowComponent
        AbstractWindow {
            width: 1100
            height: 800
            property alias view: view
            SelectedChatView {
                id: view
                anchors.fill: parent
            }
        }
    }

    function findChildren(item, name) {
        var found = []
        if (item.objectName === name)
            found.push(item)
        for (var i = 0; i < item.children.length; ++i)
            found = found.concat(findChildren(item.children[i], name))
        return found
    }
    function createView() {
        var window = createTemporaryObject(windowComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        groups.actAsApplication(window)
        window.view.chat = group
        return window
    }
    function openInfos(window) {
        var button = findChild(window.view, "detailsPanelButton")
        if (!findChild(window.view, "detailsPanel").visible)
            mouseClick(button)
        var infos = null
        tryVerify(function () { infos = findChild(window.view, "conversationInfos"); return infos !== null })
        return infos
    }
    function participantsOf(infos) {
        var panel = null
        tryVerify(function () { panel = findChild(infos, "groupChatInfoParticipants"); return panel !== null })
        return panel
    }
    function rowOf(panel, address) {
        var repeater = findChild(panel, "participantRepeater")
        for (var i = 0; i < repeater.count; ++i) {
            var row = repeater.itemAt(i)
            if (row && row.sipAddress === address)
                return row
        }
        return null
    }
    // Opens the row's menu and clicks its entry.
    function clickMenuEntry(row, entryName) {
        var menuButton = findChild(row, "participantMenuButton")
        mouseClick(menuButton)
        tryVerify(function () { return menuButton.popup.opened })
        var entry = findChild(menuButton.popup.contentItem, entryName)
        verify(entry !== null && entry.visible, entryName)
        tryVerify(function () { return entry.width > 0 && entry.height > 0 })
        mouseClick(entry)
        tryVerify(function () { return !menuButton.popup.opened })
    }
    function confirm(window, title) {
        var dialog = null
        tryVerify(function () { dialog = findChild(window, "confirmationPopup"); return dialog !== null && dialog.opened })
        compare(dialog.title, title)
        dialog.accepted()
        dialog.close()
    }
    // The information popups of the window shown since `before` (a copy of its popupList taken then). Each closes by
    // itself after a while, so the number of them says nothing of what came since.
    function popupsSince(window, before) {
        return window.popupList.filter(popup => before.indexOf(popup) < 0)
    }
    function popupShownSince(window, before, description) {
        return popupsSince(window, before).some(popup => popup.description === description)
    }
    // The event rows the history shows now (those that take room), each as "text | date".
    function eventRows(window) {
        var rows = []
        function walk(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.objectName === "eventRow") {
                    if (child.visible && child.parent.height > 0)
                        rows.push(findChild(child, "eventMessage").text + " | " + findChild(child, "eventDate").text)
                } else {
                    walk(child)
                }
            }
        }
        walk(findChild(window.view, "historyView").contentItem)
        return rows
    }
    // Waits for an event row whose text matches; gives the row's "text | date".
    function waitEventRow(window, pattern) {
        var found = ""
        tryVerify(function () {
            found = eventRows(window).filter(row => pattern.test(row.split(" | ")[0]))[0] || ""
            return found.length > 0
        }, defaultWaitCeiling, "no event row " + pattern + " in " + JSON.stringify(eventRows(window)))
        verify(found.split(" | ")[1].length > 0, "the event row has no date: " + found)
        return found
    }

    function snapshot(item, name) {
        if (groups.snapshotFolder().length === 0)
            return
        wait(300)
        item.grabToImage(result => result.saveToFile(groups.snapshotFolder() + "/" + name + ".png"))
        wait(100)
    }

    function test_groupInformation() {
        var window = createView()
        var at = group.core.chatRoomAddress
        verify(at.length > 0)
        // The header shows the group's subject; its call button asks before calling the group (refused here).
        tryCompare(findChild(window.view, "chatTitle"), "text", "Trip")
        // A group has no peer to call with video.
        verify(!findChild(window.view, "videoCallButton").visible)
        mouseClick(findChild(window.view, "callButton"))
        var question = null
        tryVerify(function () {
            question = findChild(window, "confirmationPopup")
            return question !== null && question.opened
        })
        compare(question.text, "Start a group call?")
        question.answer(false)
        question.close()
        tryVerify(function () { return findChild(window, "confirmationPopup") === null || !question.opened })
        var infos = openInfos(window)
        // The subject, edited by the administrator in the panel: an empty one is refused and the editing goes on;
        // a new one reaches the peers.
        var editArea = findChild(infos, "editSubjectArea")
        mouseClick(editArea)
        verify(infos.isEditingSubject)
        var editor = findChild(infos, "subjectEditor")
        compare(editor.text, "Trip")
        editor.text = "   "
        var popupsBefore = window.popupList.slice()
        mouseClick(editArea)
        verify(infos.isEditingSubject)
        tryVerify(function () { return popupShownSince(window, popupsBefore, "A group needs a subject.") })
        compare(group.core.title, "Trip")
        editor.text = "Trip to the sea"
        mouseClick(editArea)
        verify(!infos.isEditingSubject)
        tryCompare(group.core, "title", "Trip to the sea")
        tryCompare(findChild(window.view, "chatTitle"), "text", "Trip to the sea")
        // The conversation's address, shown by a right press held on the avatar's corner; its copy button puts it on
        // the clipboard.
        var debugButton = findChild(infos, "debugButton")
        mouseClick(debugButton)
        verify(!debugButton.popup.opened)
        mousePress(debugButton, debugButton.width / 2, debugButton.height / 2, Qt.RightButton)
        tryVerify(function () { return debugButton.popup.opened }, 3000)
        mouseRelease(debugButton, debugButton.width / 2, debugButton.height / 2, Qt.RightButton)
        compare(findChild(debugButton.popup.contentItem, "chatroomaddress").text, at)
        var copy = findChild(debugButton.popup.contentItem, "copyChatRoomAddressButton")
        tryVerify(function () { return copy.width > 0 })
        verify(UtilsCpp.copyToClipboard("something else"))
        popupsBefore = window.popupList.slice()
        mouseClick(copy)
        tryVerify(function () { return !debugButton.popup.opened })
        compare(UtilsCpp.getClipboardText(), at)
        tryVerify(function () {
            return popupShownSince(window, popupsBefore, "The conversation's address has been copied to the clipboard")
        })
        var panel = participantsOf(infos)
        compare(panel.title, "Participants (3)")
        verify(panel.isGroupEditable)
        verify(findChild(panel, "manageParticipantsButton").visible)
        // The local user administers the group; the peers do not.
        var me = rowOf(panel, groups.aor("alice"))
        verify(me !== null)
        verify(findChild(me, "participantAdminLabel").visible)
        var bob = rowOf(panel, groups.aor("bob"))
        verify(!findChild(bob, "participantAdminLabel").visible)
        // A screen reader names a row's menu button and the list's expand button.
        compare(findChild(bob, "participantMenuButton").Accessible.name, "Open Participant options popup")
        compare(findChild(panel, "participantsExpandButton").Accessible.name, "Hide the participants")
        snapshot(window.view, "group-information")
        // A participant's address is copied from its menu, and the copy is told.
        popupsBefore = window.popupList.slice()
        clickMenuEntry(bob, "participantCopyButton")
        compare(UtilsCpp.getClipboardText(), groups.aor("bob"))
        tryVerify(function () {
            return popupShownSince(window, popupsBefore, "The SIP address has been copied to the clipboard")
        })

        // Bob is given the administrator right: his room says so, and the panel, made anew, shows him as one.
        clickMenuEntry(bob, "participantAdminButton")
        tryVerify(function () { return groups.peerIsAdmin("bob", at) })
        tryVerify(function () {
            panel = findChild(infos, "groupChatInfoParticipants")
            bob = panel ? rowOf(panel, groups.aor("bob")) : null
            return bob !== null && findChild(bob, "participantAdminLabel").visible
        })

        // The history tells that the group was made and who was made an administrator, with the date of each.
        waitEventRow(window, /^You have joined the group$/)
        waitEventRow(window, /^bob.* is now an admin$/)
        // A new subject: the header and the history show it.
        group.core.lSetSubject("Trip <b>2</b>")
        waitEventRow(window, /^New subject: Trip <b>2<\/b>$/)
        tryCompare(findChild(window.view, "chatTitle"), "text", "Trip <b>2</b>")

        // Carol is removed once the question is answered.
        var carol = rowOf(panel, groups.aor("carol"))
        clickMenuEntry(carol, "participantRemoveButton")
        confirm(window, "Remove participant?")
        tryVerify(function () { return groups.peerParticipants("bob", at).indexOf(groups.aor("carol")) < 0 })
        tryVerify(function () {
            panel = findChild(infos, "groupChatInfoParticipants")
            return panel !== null && panel.title === "Participants (2)"
        })

        // Dave is added in the participant management panel, which hands back to the information panel once done.
        mouseClick(findChild(panel, "manageParticipantsButton"))
        var manage = null
        tryVerify(function () { manage = findChild(window.view, "manageParticipants"); return manage !== null })
        var picker = findChild(manage, "manageParticipantsLayout")
        compare(picker.selectedParticipants.length, 2)
        picker.selectedParticipants = picker.selectedParticipants.concat([groups.aor("dave")])
        snapshot(window.view, "manage-participants")
        mouseClick(findChild(manage, "manageParticipantsApplyButton"))
        tryVerify(function () { return groups.peerHasRoom("dave", at) })
        waitEventRow(window, /^carol.* is no longer in the conversation$/)
        waitEventRow(window, /^dave.* has joined$/)
        tryVerify(function () { infos = findChild(window.view, "conversationInfos"); return infos !== null })
        tryVerify(function () {
            panel = findChild(infos, "groupChatInfoParticipants")
            return panel !== null && panel.title === "Participants (3)"
        })

        // Apply with the list unchanged hands back at once, with no waiting popup.
        mouseClick(findChild(panel, "manageParticipantsButton"))
        tryVerify(function () { manage = findChild(window.view, "manageParticipants"); return manage !== null })
        mouseClick(findChild(manage, "manageParticipantsApplyButton"))
        tryVerify(function () { return findChild(window.view, "manageParticipants") === null }, 3000)
        tryVerify(function () { infos = findChild(window.view, "conversationInfos"); return infos !== null })
        verify(findChild(window, "loadingPopup") === null || !findChild(window, "loadingPopup").visible)
        panel = participantsOf(infos)
        compare(panel.title, "Participants (3)")

        // The mention picker lists the participants, the local user first; a click completes the user name.
        var composer = findChild(window.view, "messageSender")
        composer.text = "hello @"
        var popup = findChild(window.view, "participantListPopup")
        tryVerify(function () { return popup.visible && popup.height > 0 })
        var mentions = findChild(window.view, "participantInfoList")
        tryCompare(mentions, "count", 3)
        compare(mentions.itemAtIndex(0).sipAddress, groups.aor("alice"))
        snapshot(window.view, "mentions")
        var daveRow = null
        for (var i = 0; i < mentions.count; ++i)
            if (mentions.itemAtIndex(i).sipAddress === groups.aor("dave"))
                daveRow = mentions.itemAtIndex(i)
        verify(daveRow !== null)
        mouseClick(daveRow)
        compare(composer.text, "hello @dave ")
        verify(!popup.visible)
        // Typing goes on after the name.
        compare(composer.textArea.cursorPosition, composer.text.length)
        composer.text = ""

        // A change of the participants made elsewhere while the panel is open keeps the panel and what is chosen.
        mouseClick(findChild(panel, "manageParticipantsButton"))
        tryVerify(function () { manage = findChild(window.view, "manageParticipants"); return manage !== null })
        picker = findChild(manage, "manageParticipantsLayout")
        var withoutDave = picker.selectedParticipants.filter(address => address !== groups.aor("dave"))
        picker.selectedParticipants = withoutDave
        group.core.participantsChanged()
        wait(200)
        verify(findChild(window.view, "manageParticipants") === manage)
        compare(picker.selectedParticipants, withoutDave)
        // No answer in time (the server here always answers, so the panel is left waiting as for an Apply that got
        // none): the user is told, the panel stays with the choice.
        manage.updateTimeout = 50
        popupsBefore = window.popupList.slice()
        manage.waiting = true
        tryVerify(function () {
            return popupShownSince(window, popupsBefore,
                                   "The participants could not be updated: the server did not answer.")
        })
        verify(!manage.waiting)
        verify(findChild(window.view, "manageParticipants") === manage)
        compare(picker.selectedParticipants, withoutDave)
        // The wait for the answer is given up with its cancel button (the conversation says the new list is on its
        // way, as it does when the server took it, and the panel is left waiting): the wait closes, the panel stays
        // with the choice and no longer waits (no time-out is told), and the answer coming late leaves it as it is.
        manage.updateTimeout = 30000
        popupsBefore = window.popupList.slice()
        manage.waiting = true
        group.core.participantAddressesChanged(true)
        var loading = window.loadingPopup
        tryVerify(function () { return loading.opened })
        compare(loading.text, "Updating participants ...")
        var cancel = findChild(loading.contentItem, "loadingCancelButton")
        verify(cancel.visible)
        tryVerify(function () { return cancel.width > 0 && cancel.height > 0 })
        mouseClick(cancel)
        tryVerify(function () { return !loading.visible })
        verify(!manage.waiting)
        compare(manage.loadingOperation, -1)
        compare(window._loadingOperations.length, 0)
        group.core.participantsChanged()
        verify(findChild(window.view, "manageParticipants") === manage)
        compare(picker.selectedParticipants, withoutDave)
        compare(popupsSince(window, popupsBefore).length, 0)
        verify(!loading.visible)
        mouseClick(findChild(manage, "manageParticipantsBackButton"))
        tryVerify(function () { infos = findChild(window.view, "conversationInfos"); return infos !== null })
        panel = participantsOf(infos)

        // Leaving: after the question the conversation is read-only and the administrator's entries go.
        var actions = findChild(infos, "otherActions")
        var leave = actions.entries.filter(entry => entry.text === "Leave Chat Room")[0]
        var actionRows = findChildren(actions, "actionRow")
        leave.action()
        confirm(window, "Leave Chat Room?")
        tryVerify(function () { return group.core.isReadOnly })
        // Read-only: no composer, no handle to size it, no call button.
        tryVerify(function () { return !findChild(window.view, "messageSender").visible })
        verify(!findChild(window.view, "callButton").visible)
        var handle = findChild(window.view, "splitViewHandle")
        verify(handle === null || !handle.visible)
        // The same rows hide the entries (rows made anew crashed the layout as it placed them).
        var rowsAfter = findChildren(actions, "actionRow")
        compare(rowsAfter.length, actionRows.length)
        for (var r = 0; r < actionRows.length; ++r)
            verify(rowsAfter[r] === actionRows[r])
        verify(!actionRows[0].visible)
        tryVerify(function () { return groups.peerParticipants("bob", at).indexOf(groups.aor("alice")) < 0 })
        panel = participantsOf(infos)
        verify(!panel.isGroupEditable)
        verify(!findChild(panel, "manageParticipantsButton").visible)
        snapshot(window.view, "group-information-left")
    }
}
