import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The calls tab's rules that need no SIP core: the left stack's panels, the call-forwarding notice, the group-call
// checks and the arrows of the history rows.
TestCase {
    id: testCase
    name: "CallPage"
    visible: true
    width: 1200
    height: 800
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        SettingsCpp.callForwardToAddress = ""
        SettingsCpp.disableCallForward = true
    }

    Component {
        id: pageComponent
        CallPage {
            width: 1200
            height: 800
        }
    }
    Component {
        id: newCallFormComponent
        NewCallForm {
            width: 400
            height: 600
        }
    }
    Component {
        id: historyListComponent
        CallHistoryListView {
            width: 300
            height: 400
        }
    }

    function test_leftStack() {
        var page = createTemporaryObject(pageComponent, testCase)
        var stack = findChild(page, "listStackView")
        compare(stack.currentItem.objectName, "historyListItem")
        // Focusing the page puts the focus on the new-call button.
        page.forceActiveFocus(Qt.TabFocusReason)
        verify(stack.currentItem.newCallButton.activeFocus)
        page.goToNewCall()
        compare(stack.currentItem.objectName, "newCallItem")
        compare(stack.depth, 2)
        page.goToNewCall()
        compare(stack.depth, 2, "the new-call panel is not pushed twice")
        verify(page.selectedRowHistoryGui === undefined)
        // The history replaces only the top item.
        page.goToCallHistory()
        compare(stack.depth, 2)
        compare(stack.currentItem.objectName, "historyListItem")
        // The new-call panel's back button returns to what lies below; the history's new-call button pushes it
        // again and asks for the dialler.
        var dialerRequests = 0
        page.enterpriseDialerRequested.connect(function () { dialerRequests++ })
        tryCompare(stack, "busy", false)
        mouseClick(stack.currentItem.newCallButton)
        compare(stack.currentItem.objectName, "newCallItem")
        compare(dialerRequests, 1)
        tryCompare(stack, "busy", false)
        mouseClick(findChild(stack.currentItem, "backButton"))
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "historyListItem")
        // Group call from the new-call form, popped by its own back button.
        page.goToNewCall()
        tryCompare(stack, "busy", false)
        stack.currentItem.form.groupCreationRequested()
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "groupCallItem")
        stack.currentItem.returnRequested()
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "newCallItem")
    }

    function test_callForwardNotice_data() {
        return [{ tag: "voicemail", address: "voicemail", disabled: false, text: "Forward calls to: Voicemail" },
                { tag: "address", address: "sip:desk@pbx.example", disabled: false,
                  text: "Forward calls to: sip:desk@pbx.example" },
                { tag: "no address", address: "", disabled: false, text: "" },
                { tag: "forwarding off", address: "voicemail", disabled: true, text: "" }]
    }
    function test_callForwardNotice(data) {
        SettingsCpp.callForwardToAddress = data.address
        SettingsCpp.disableCallForward = data.disabled
        var page = createTemporaryObject(pageComponent, testCase)
        var notice = findChild(page, "callForwardNotice")
        compare(notice.visible, data.text.length > 0)
        compare(notice.text, data.text)
        var requests = 0
        page.goToCallForwardSettings.connect(function () { requests++ })
        if (notice.visible) {
            mouseClick(notice)
            compare(requests, 1)
        }
    }

    // A blank name, no participant or no registered account: nothing starts and the reason is given.
    function test_groupCallChecks_data() {
        return [{ tag: "empty name", name: "", participants: ["sip:bob@127.0.0.1"], error: "A name must be provided for the call" },
                { tag: "blank name", name: "   ", participants: ["sip:bob@127.0.0.1"], error: "A name must be provided for the call" },
                { tag: "empty name, no participant", name: "", participants: [], error: "A name must be provided for the call" },
                { tag: "no participant", name: "Team", participants: [], error: "Choose at least one participant" },
                { tag: "not registered", name: "Team", participants: ["sip:bob@127.0.0.1"], error: "You are not connected" }]
    }
    function test_groupCallChecks(data) {
        var page = createTemporaryObject(pageComponent, testCase)
        compare(page.isRegistered, false)
        compare(page.groupCallError(data.name, data.participants), data.error)
    }

    // Refused calls show the elbow (turned for outgoing ones), missed calls their direction in red, others their
    // direction in the colour of the outcome.
    function test_historyArrows_data() {
        var s = TalvioEnums.CallStatus
        return [{ tag: "declined out", status: s.Declined, out: true, icon: AppIcons.arrowElbow, color: DefaultStyle.danger_500_main, rotation: 180 },
                { tag: "declined in", status: s.Declined, out: false, icon: AppIcons.arrowElbow, color: DefaultStyle.danger_500_main, rotation: 0 },
                { tag: "aborted out", status: s.Aborted, out: true, icon: AppIcons.arrowElbow, color: DefaultStyle.danger_500_main, rotation: 180 },
                { tag: "early aborted in", status: s.EarlyAborted, out: false, icon: AppIcons.arrowElbow, color: DefaultStyle.danger_500_main, rotation: 0 },
                { tag: "declined elsewhere", status: s.DeclinedElsewhere, out: false, icon: AppIcons.arrowElbow, color: DefaultStyle.danger_500_main, rotation: 0 },
                { tag: "missed in", status: s.Missed, out: false, icon: AppIcons.arrowDownLeft, color: DefaultStyle.danger_500_main, rotation: 0 },
                { tag: "missed out", status: s.Missed, out: true, icon: AppIcons.arrowUpRight, color: DefaultStyle.danger_500_main, rotation: 0 },
                { tag: "success out", status: s.Success, out: true, icon: AppIcons.arrowUpRight, color: DefaultStyle.info_500_main, rotation: 0 },
                { tag: "accepted elsewhere in", status: s.AcceptedElsewhere, out: false, icon: AppIcons.arrowDownLeft, color: DefaultStyle.success_500_main, rotation: 0 }]
    }
    function test_historyArrows(data) {
        var list = createTemporaryObject(historyListComponent, testCase)
        var visual = list.statusVisual(data.status, data.out)
        compare(visual.icon, data.icon)
        compare(String(visual.color), String(data.color))
        compare(visual.rotation, data.rotation)
    }

    // A PBX team member chosen becomes a new contact of its own, which carries the member's name and address when
    // it is handed on.
    function test_teamMemberContact() {
        var form = createTemporaryObject(newCallFormComponent, testCase)
        var chosen = []
        form.contactClicked.connect(function (contact) {
            chosen.push({ "contact": contact, "name": contact.core.givenName, "address": contact.core.defaultAddress })
        })
        form.teamAddressClicked("sip:dan@127.0.0.1", "Dan")
        form.teamAddressClicked("sip:erin@127.0.0.1", "Erin")
        tryCompare(chosen, "length", 2)
        chosen.sort(function (a, b) { return a.name < b.name ? -1 : 1 })
        compare(chosen[0].name, "Dan")
        compare(chosen[0].address, "sip:dan@127.0.0.1")
        compare(chosen[1].name, "Erin")
        compare(chosen[1].address, "sip:erin@127.0.0.1")
        verify(chosen[0].contact !== chosen[1].contact)
    }
}
