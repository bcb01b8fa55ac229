import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio
import "StandIns"
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The desktop notification window base and the incoming call and message windows.
TestCase {
    id: testCase
    name: "Notification"
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.endCalls()
        realCores.actAsApplication(null)
    }

    Component { id: popupComponent; DesktopPopup { Rectangle { width: 120; height: 40 } } }
    Component { id: notificationComponent; Notification { radius: 10 } }

    function test_desktop_popup() {
        var popup = createTemporaryObject(popupComponent, null)
        compare(popup.objectName, "__internalWindow")
        compare(popup.width, 120)
        compare(popup.height, 40)
        verify(!popup.visible)
        var opened = 0
        popup.isOpened.connect(function () { ++opened })
        popup.open()
        verify(popup._isOpen)
        compare(opened, 1)
        verify(!popup.visible)
    }

    function test_notification() {
        var notification = createTemporaryObject(notificationComponent, null, { overriddenWidth: 300.7 })
        compare(notification.width, 300)
        compare(notification.height, Utils.getSizeWithScreenRatio(120))
        compare(notification.notificationData.timelineModel, null)
        var asked = []
        notification.deleteNotification.connect(function (window) { asked.push(window) })
        var calls = 0
        notification._close(function () { ++calls })
        compare(calls, 1)
        compare(asked.length, 1)
        verify(asked[0] === notification)
    }

    Component { id: callWindowComponent; NotificationReceivedCall {} }
    Component { id: signalSpyComponent; SignalSpy {} }
    Component { id: newContactComponent; FriendGui {} }
    Component { id: hostWindowComponent; Window { width: 100; height: 100 } }
    Component { id: messageWindowComponent; NotificationReceivedMessage {} }
    // An item of the card's content, which the window's popup shows in its overlay.
    function part(window, name) {
        var queue = [window.contentItem]
        while (queue.length > 0) {
            var item = queue.shift()
            if (item.objectName === name)
                return item
            for (var i = 0; i < item.children.length; ++i)
                queue.push(item.children[i])
        }
        return null
    }

    function test_incoming_call() {
        var call = realCores.incomingCall("carol")
        verify(call !== null, "no call rang")
        var name = "Carol Fitzgerald-Montgomery of the Extremely Long Surname Society"
        var window = createTemporaryObject(callWindowComponent, null,
                                           { notificationData: { call: call, displayName: name } })
        compare(window.width, Utils.getSizeWithScreenRatio(400) | 0)
        compare(window.radius, Utils.getSizeWithScreenRatio(10))
        compare(window.backgroundColor, Qt.color(DefaultStyle.grey_600))
        window.show()
        tryVerify(function () { return part(window, "callerName") !== null })
        var label = part(window, "callerName")
        compare(label.text, name)
        compare(label.maximumLineCount, 1)
        verify(label.width <= window.width - Utils.getSizeWithScreenRatio(64) + 1)
        var accepted = [], declined = 0
        call.core.lAccept.connect(function (video) { accepted.push(video) })
        call.core.lDecline.connect(function () { ++declined })
        var accept = part(window, "acceptButton")
        var decline = part(window, "declineButton")
        compare(accept.text, "Accept")
        compare(decline.text, "Decline")
        mouseClick(accept)
        compare(accepted, [false])
        mouseClick(decline)
        compare(declined, 1)
        // Only a change of status: still open. Once the call is answered, the window goes.
        realCores.setCall(call, { "status": TalvioEnums.CallStatus.Declined })
        verify(window.visible)
        tryVerify(function () { return call.core.state !== TalvioEnums.CallState.IncomingReceived })
        verify(!window.visible)
    }

    Component { id: crmComponent; Crm {} }

    // The window looks its caller up for itself, and names the caller after the record found for that address;
    // another number's answer leaves the caller's own name.
    function test_incoming_call_crm_name() {
        var call = realCores.incomingCall("frank")
        verify(call !== null, "no call rang")
        var crm = createTemporaryObject(crmComponent, testCase)
        var previous = AppCpp.crm
        AppCpp.crm = crm
        var window = createTemporaryObject(callWindowComponent, null,
                                           { notificationData: { call: call, displayName: "Frank" } })
        window.show()
        tryVerify(function () { return part(window, "callerName") !== null })
        compare(crm.testCallerLookups, [call.core.remoteAddress])
        compare(crm.testLookups, [])
        crm.testAnswer("sip:someone-else@127.0.0.1", "Other Customer", "+1 555")
        compare(part(window, "callerName").text, "Frank")
        crm.testAnswer(call.core.remoteAddress, "Frank Customer", "+1 556")
        compare(part(window, "callerName").text, "Frank Customer")
        window.close()
        AppCpp.crm = previous
        realCores.endCalls()
    }

    function test_incoming_call_without_call() {
        var window = createTemporaryObject(callWindowComponent, null, { notificationData: { displayName: "Dan" } })
        window.show()
        tryVerify(function () { return part(window, "callerName") !== null })
        compare(part(window, "callerName").text, "Dan")
        mouseClick(part(window, "acceptButton"))
        verify(window.visible)
    }

    // The sender's picture is its contact's when its address is a contact's (the look-up by senderAddress), else the
    // initials of the name given.
    function test_incoming_message_data() {
        return [
            { tag: "one-to-one", group: false, sender: false, senderAddress: "", contact: "" },
            { tag: "group", group: true, sender: true, senderAddress: "", contact: "" },
            { tag: "known sender", group: true, sender: true, senderAddress: "sip:erin@127.0.0.1",
              contact: "Erin Known" },
            { tag: "unknown sender", group: true, sender: true, senderAddress: "sip:nobody@127.0.0.1", contact: "" }
        ]
    }
    function test_incoming_message(data) {
        var chat = realCores.chat("sip:erin@127.0.0.1")
        verify(chat !== null)
        // The program's look-ups run while it is the application (its SIP core started).
        realCores.actAsApplication(createTemporaryObject(hostWindowComponent, null))
        var saved = null
        if (data.contact.length > 0) {
            // A contact of the address book, made as the contact editor makes one.
            saved = createTemporaryObject(newContactComponent, testCase)
            saved.core.givenName = data.contact.split(" ")[0]
            saved.core.familyName = data.contact.split(" ")[1]
            saved.core.appendAddress(data.senderAddress)
            tryVerify(function () { return saved.core.addresses.length === 1 })
            var stored = createTemporaryObject(signalSpyComponent, testCase,
                                               { target: saved.core, signalName: "saved" })
            saved.core.save()
            tryCompare(stored, "count", 1)
        }
        var window = createTemporaryObject(messageWindowComponent, null, { notificationData: {
            chat: chat, chatRoomName: "team room", avatarUri: "Team Room", remoteAddress: "Erin",
            senderAddress: data.senderAddress, isGroupChat: data.group, message: "line\nline\nline\nline" } })
        window.show()
        tryVerify(function () { return part(window, "messageText") !== null })
        var avatar = part(window, "senderAvatar")
        if (data.contact.length > 0) {
            tryVerify(function () { return avatar.contact !== null })
            compare(avatar.contact.core.fullName, data.contact)
        } else {
            // The look-up, when there is one, has answered and found nobody.
            realCores.settle()
            compare(avatar.contact, null)
            compare(avatar.displayNameVal, "Team Room")
        }
        compare(window.width, Utils.getSizeWithScreenRatio(400) | 0)
        compare(part(window, "chatRoomNameText").text, "team room")
        compare(part(window, "chatRoomNameText").font.capitalization, Font.Capitalize)
        compare(part(window, "senderText").visible, data.sender)
        var message = part(window, "messageText")
        compare(message.maximumLineCount, 2)
        verify(message.truncated)
        compare(message.textFormat, Text.PlainText)
        // Opening the conversation anywhere closes the window.
        chat.core.messageOpen()
        verify(!window.visible)
        if (saved) {
            var removed = createTemporaryObject(signalSpyComponent, testCase,
                                                { target: saved.core, signalName: "removed" })
            saved.core.remove()
            tryCompare(removed, "count", 1)
        }
    }

    function test_incoming_message_close_and_open() {
        var window = createTemporaryObject(messageWindowComponent, null, { notificationData: { message: "hi" } })
        compare(window.chat, undefined)
        compare(window.chatRoomName, "")
        verify(!window.isGroupChat)
        window.show()
        tryVerify(function () { return part(window, "closeButton") !== null })
        mousePress(part(window, "closeButton"))
        verify(!window.visible)
        window.show()
        part(window, "openArea").clicked(null)
        verify(!window.visible)
    }
}
