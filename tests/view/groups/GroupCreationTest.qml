import QtQuick
import QtTest
import BrevaneTest
import Talvio

// A group made from the conversations tab and given up (Cancel on its wait) before the SIP core has answered: when
// the group comes, it is deleted and never opened.
TestCase {
    id: testCase
    name: "GroupCreation"
    when: windowShown

    function init() {
        // Also none for the new group that the conversation list does not hold yet (the test has no list).
        failOnWarning(/.*/)
    }
    function cleanup() {
        groups.holdCoreThread(false)
        groups.actAsApplication(null)
    }

    Component {
        id: windowComponent
        AbstractWindow {
            width: 1100
            height: 700
            property alias page: page
            ChatPage {
                id: page
                anchors.fill: parent
            }
        }
    }

    function test_cancelledBeforeTheGroupCame() {
        var window = createTemporaryObject(windowComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        groups.actAsApplication(window)
        var page = window.page
        tryVerify(function () { return page.isRegistered })
        var stack = findChild(page, "listStackView")
        page.goToNewChat()
        tryCompare(stack, "busy", false)
        stack.currentItem.newChatForm.groupCreationRequested()
        tryCompare(stack, "busy", false)
        var form = stack.currentItem
        compare(form.objectName, "groupChatItem")
        form.groupName.text = "Given up"
        form.addParticipantsLayout.selectedParticipants = [groups.aor("bob")]
        // The SIP core is busy: the group is asked for, and the user gives up before it comes.
        groups.holdCoreThread(true)
        form.groupCreationRequested()
        var asked = form.groupChatObj
        verify(asked)
        tryVerify(function () { return window.loadingPopup.opened })
        var cancel = findChild(window.loadingPopup.contentItem, "loadingCancelButton")
        tryVerify(function () { return cancel.visible && cancel.width > 0 })
        mouseClick(cancel)
        tryVerify(function () { return !window.loadingPopup.visible })
        groups.holdCoreThread(false)
        // Come: deleted, not opened.
        tryVerify(function () { return asked.value !== undefined && asked.value !== null })
        tryVerify(function () { return groups.liveRooms("Given up") === 0 })
        compare(page.selectedChatGui, null)
        compare(form.groupChatObj, null)
    }
}
