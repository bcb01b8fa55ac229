import QtQuick
import QtTest
import QtQuick.Controls.Basic as Control
import BrevaneTest
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The account card over an account of the SIP core (meAccount: publishing, not registering), its presence menu and
// custom status editor, and the team search over the PBX team directory (teamDirectory).
TestCase {
    id: testCase
    name: "PresenceAccountCard"
    visible: true
    width: 700
    height: 560
    when: windowShown

    // The presence colours come from a copy of the palette that the utilities make on first use; without the
    // program's engine (in this runner) that copy reads no theme table and says so: made before the warnings are
    // watched.
    function initTestCase() {
        verify(UtilsCpp.getPresenceColor(TalvioEnums.Presence.Online) !== undefined)
    }
    function init() {
        failOnWarning(/.*/)
    }
    // Saves a picture of the item, moved into a window of its size, when the run asks for them
    // (BREVANE_QML_SNAPSHOT_DIR).
    Component {
        id: snapshotWindowComponent
        Window {
            width: 640
            height: 90
            visible: true
            color: "#2b2e33"
        }
    }
    // How many texts that read so are shown under the item.
    function shownTexts(item, text) {
        if (!item || !item.visible || item.opacity === 0)
            return 0
        var count = item.text === text ? 1 : 0
        for (var i = 0; i < item.children.length; ++i)
            count += shownTexts(item.children[i], text)
        return count
    }
    function snapshot(item, name) {
        if (snapshotDir.length === 0)
            return
        const window = createTemporaryObject(snapshotWindowComponent, testCase)
        item.parent = window.contentItem
        item.y = 10
        wait(500)
        grabImage(window.contentItem).save(snapshotDir + "/" + name + ".png")
    }
    function cleanup() {
        AppCpp.blfPresence = null
    }

    Component {
        id: cardComponent
        Contact {
            width: 600
            account: meAccount
        }
    }
    Component {
        id: presenceComponent
        Presence {
            width: 240
            accountGui: meAccount
        }
    }
    Component {
        id: editorComponent
        PresenceSetCustomStatus {
            width: 240
            accountGui: meAccount
        }
    }
    Component {
        id: teamComponent
        TeamSearchResults {
            width: 300
            height: 200
        }
    }
    Component {
        id: descriptionComponent
        ContactDescription {
            width: 200
            height: 40
        }
    }

    // The caption, the pill of an account that does not register (disabled, its area asking to register again), no
    // voicemail button without an address or waiting messages, the settings button.
    function test_card() {
        const card = createTemporaryObject(cardComponent, testCase)
        verify(card)
        compare(findChild(card, "accountName").text, meAccount.core.displayName)
        compare(findChild(card, "accountIdentity").text, "sip:me@127.0.0.1:9")
        const pill = findChild(card, "contactStatusPopup")
        verify(pill.visible) // the account publishes
        verify(!pill.enabled)
        compare(findChild(pill, "statusText").text, meAccount.core.humaneReadableRegistrationState)
        verify(findChild(card, "registerAgainArea").enabled)
        verify(!findChild(card, "accountVoicemail").visible)
        verify(!findChild(card, "unreadSlot").visible)
        verify(findChild(card, "accountSettingsButton").visible)
        const avatarClicks = signalSpy.createObject(card, { target: card, signalName: "avatarClicked" })
        mouseClick(findChild(card, "accountAvatarButton"))
        compare(avatarClicks.count, 1)
    }

    // Choosing a status publishes it as the user's choice: the reset row shows; resetting goes back to the automatic
    // presence and hides it.
    function test_presenceChoice() {
        const list = createTemporaryObject(presenceComponent, testCase)
        const chosen = signalSpy.createObject(list, { target: list, signalName: "isSet" })
        compare(findChild(list, "presenceEntry0").text, "Available")
        mouseClick(findChild(list, "presenceEntry2")) // Busy
        compare(chosen.count, 1)
        tryCompare(meAccount.core, "presence", TalvioEnums.Presence.Busy)
        tryVerify(() => findChild(list, "resetStatusRow").visible)
        mouseClick(findChild(list, "resetStatusButton"))
        tryCompare(meAccount.core, "explicitPresence", TalvioEnums.Presence.Undefined)
        tryVerify(() => !findChild(list, "resetStatusRow").visible)
        compare(chosen.count, 1) // the reset leaves the menu open
    }

    // The editor keeps the note within its limit; Save writes it; the list then offers Edit and Delete, and Delete
    // clears it.
    function test_customStatus() {
        // A note is published with the account's presence: one is chosen first.
        meAccount.core.presence = TalvioEnums.Presence.Online
        tryCompare(meAccount.core, "presence", TalvioEnums.Presence.Online)
        const editor = createTemporaryObject(editorComponent, testCase)
        const field = findChild(editor, "customStatusField")
        const save = findChild(editor, "saveCustomStatusButton")
        verify(!save.enabled)
        compare(findChild(editor, "customStatusCounter").text, "0 / " + meAccount.core.maxPresenceNoteSize)
        field.text = "x".repeat(meAccount.core.maxPresenceNoteSize)
        field.text = field.text + "y"
        compare(field.text.length, meAccount.core.maxPresenceNoteSize) // one more is refused
        field.text = "Back at three"
        verify(save.enabled)
        const done = signalSpy.createObject(editor, { target: editor, signalName: "isSet" })
        mouseClick(save)
        compare(done.count, 1)
        tryCompare(meAccount.core, "presenceNote", "Back at three")

        const list = createTemporaryObject(presenceComponent, testCase)
        compare(findChild(list, "customStatusText").text, "Back at three")
        verify(!findChild(list, "setCustomStatusButton").visible)
        verify(findChild(list, "editCustomStatusButton").visible)
        mouseClick(findChild(list, "deleteCustomStatusButton"))
        tryCompare(meAccount.core, "presenceNote", "")
        tryVerify(() => findChild(list, "setCustomStatusButton").visible)
    }

    // What the user types in the editor stays while the account reports presence changes (an automatic Busy, say);
    // the account's note is taken in again only while nothing was typed.
    function test_customStatusKeptWhileTyping() {
        meAccount.core.presence = TalvioEnums.Presence.Online
        tryCompare(meAccount.core, "presence", TalvioEnums.Presence.Online)
        const editor = createTemporaryObject(editorComponent, testCase)
        const field = findChild(editor, "customStatusField")
        compare(field.text, meAccount.core.presenceNote)
        field.text = "In a meeting until"
        meAccount.core.presence = TalvioEnums.Presence.Busy
        tryCompare(meAccount.core, "presence", TalvioEnums.Presence.Busy)
        wait(200)
        compare(field.text, "In a meeting until")
        meAccount.core.presence = TalvioEnums.Presence.Online
        tryCompare(meAccount.core, "presence", TalvioEnums.Presence.Online)
        compare(field.text, "In a meeting until")
    }

    // The editor opened from the card's menu shows the account's note each time it opens: once a typed note is
    // saved and then deleted from the menu, Set opens it empty; Edit shows the note the account holds then.
    function test_customStatusEditorFollowsTheAccount() {
        // A registered account: its pill opens the menu (kamailio takes no presence, which the pill says; the note is
        // the account's all the same).
        const account = realCores.registeredAccount("noter", true)
        verify(account)
        try {
            const card = createTemporaryObject(cardComponent, testCase, { account: account })
            const pill = findChild(card, "contactStatusPopup")
            tryCompare(pill, "enabled", true)
            // The menu, opened with a click on the pill unless it is open (it stays open after Delete).
            function openMenu() {
                if (!pill.popup.opened) {
                    mouseClick(pill)
                    tryVerify(() => pill.popup.opened)
                }
                return findChild(pill.popup.contentItem, "presenceList")
            }
            function openEditor(buttonName) {
                const button = findChild(openMenu(), buttonName)
                tryVerify(() => button.visible)
                mouseClick(button)
                const editor = findChild(pill.popup.contentItem, "customStatusEditor")
                tryVerify(() => editor.visible)
                return editor
            }
            let editor = openEditor("setCustomStatusButton")
            const field = findChild(editor, "customStatusField")
            compare(field.text, "")
            mouseClick(field)
            tryVerify(() => field.activeFocus)
            for (const key of "Lunch")
                keyClick(key)
            compare(field.text, "Lunch")
            mouseClick(findChild(editor, "saveCustomStatusButton"))
            tryVerify(() => !pill.popup.visible)
            tryCompare(account.core, "presenceNote", "Lunch")

            const list = openMenu()
            tryCompare(findChild(list, "customStatusText"), "text", "Lunch")
            mouseClick(findChild(list, "deleteCustomStatusButton"))
            tryCompare(account.core, "presenceNote", "")
            editor = openEditor("setCustomStatusButton")
            if (snapshotDir.length > 0) {
                const window = pill.Window.window
                window.width = 640
                window.height = 420
                wait(400)
                grabImage(window.contentItem).save(snapshotDir + "/custom-status-after-delete.png")
            }
            compare(field.text, "")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !pill.popup.visible)

            account.core.presenceNote = "Back at three"
            tryCompare(account.core, "presenceNote", "Back at three")
            editor = openEditor("editCustomStatusButton")
            compare(field.text, "Back at three")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !pill.popup.visible)
        } finally {
            realCores.dropAccountRegistrar()
        }
    }

    Component {
        id: popupWindowComponent
        Window {
            property var informations: []
            width: 300
            height: 200
            function showInformationPopup(title, description, isSuccess) {
                informations = informations.concat([{"title": title, "description": description, "isSuccess": isSuccess}])
            }
        }
    }
    Component {
        id: quietPresenceComponent
        Presence {
            width: 240
            accountGui: quietAccount
        }
    }
    Component {
        id: quietEditorComponent
        PresenceSetCustomStatus {
            width: 240
            accountGui: quietAccount
        }
    }
    // An account that publishes no presence takes neither a status nor a custom status: the user is told, and the
    // menu and the editor stay open instead of closing as if it had.
    function test_presenceNotPublished() {
        const window = createTemporaryObject(popupWindowComponent, testCase)
        realCores.actAsApplication(window)
        const list = createTemporaryObject(quietPresenceComponent, testCase)
        const chosen = signalSpy.createObject(list, { target: list, signalName: "isSet" })
        mouseClick(findChild(list, "presenceEntry2"))
        compare(chosen.count, 0)
        tryCompare(window.informations, "length", 1)
        compare(window.informations[0].isSuccess, false)
        compare(window.informations[0].description, "This account does not publish its presence: its status cannot be changed.")
        const editor = createTemporaryObject(quietEditorComponent, testCase)
        const done = signalSpy.createObject(editor, { target: editor, signalName: "isSet" })
        findChild(editor, "customStatusField").text = "Out"
        mouseClick(findChild(editor, "saveCustomStatusButton"))
        compare(done.count, 0)
        tryCompare(window.informations, "length", 2)
        compare(window.informations[1].description, "This account does not publish its presence: the custom status cannot be set.")
        compare(quietAccount.core.presenceNote, "")
        realCores.actAsApplication(null)
    }

    // An account that publishes no presence shows its registration state in place of the pill. An account whose
    // registrar takes no presence (kamailio relays the publication to this core, which refuses it): the pill shows the
    // presence in force here and says it is not published, with the server's answer.
    function test_registrationStateAndRefusedPresence() {
        const quiet = createTemporaryObject(cardComponent, testCase, { account: quietAccount })
        verify(!findChild(quiet, "contactStatusPopup").visible)
        verify(findChild(quiet, "registrationState").visible)
        compare(findChild(quiet, "registrationStateText").text, "Disabled")

        const account = realCores.registeredAccount("publisher", true)
        verify(account)
        const card = createTemporaryObject(cardComponent, testCase, { account: account })
        const pill = findChild(card, "contactStatusPopup")
        verify(pill.visible)
        tryCompare(pill, "enabled", true)
        account.core.presence = TalvioEnums.Presence.Busy
        tryCompare(findChild(pill, "statusText"), "text", "Busy, not published")
        compare(String(findChild(pill, "statusImage").source), String(account.core.presenceIcon))
        compare(account.core.presenceRefusal, "405 Method Not Allowed")
        compare(pill.Control.ToolTip.text, "The server refused the presence: 405 Method Not Allowed")
        // Under the pointer the answer shows in one tip, not in two drawn over each other.
        mouseMove(pill, pill.width / 2, pill.height / 2)
        tryVerify(function () { return shownTexts(testCase.Window.window.contentItem, pill.Control.ToolTip.text) >= 1 })
        wait(1000) // past the delay of any tip
        compare(shownTexts(testCase.Window.window.contentItem, pill.Control.ToolTip.text), 1)
        snapshot(card, "account-card-presence-refused")
        mouseMove(testCase, 1, 1)
        const registered = realCores.registeredAccount("registered", false)
        const registeredCard = createTemporaryObject(cardComponent, testCase, { account: registered })
        compare(findChild(registeredCard, "registrationStateText").text, "Connected")
        snapshot(registeredCard, "account-card-registered")
        realCores.dropAccountRegistrar()
    }

    // A registration that fails says why on the card: a refusal with the server's status, a server that does not
    // answer as such (a port where nobody listens, at once; a server that takes the REGISTER and never answers, once
    // the stack gives up on it, about 32 s later), not only "Error".
    function test_registrationFailureSaysWhy() {
        const refused = realCores.failingAccount("mallory", "refused")
        const refusedCard = createTemporaryObject(cardComponent, testCase, { account: refused })
        tryCompare(findChild(refusedCard, "registrationStateText"), "text", "Refused (403)")
        compare(refused.core.humaneReadableRegistrationStateExplained,
                "The server refused the registration: 403 Wrong password.")
        snapshot(refusedCard, "account-card-registration-refused")
        const closed = realCores.failingAccount("nobody", "closed")
        const closedCard = createTemporaryObject(cardComponent, testCase, { account: closed })
        tryCompare(findChild(closedCard, "registrationStateText"), "text", "No answer from server")
        compare(closed.core.humaneReadableRegistrationStateExplained,
                "The server does not answer: check its address and your network.")
        snapshot(closedCard, "account-card-registration-no-answer")
        const silent = realCores.failingAccount("waiting", "silent")
        const silentCard = createTemporaryObject(cardComponent, testCase, { account: silent })
        tryCompare(findChild(silentCard, "registrationStateText"), "text", "Connecting…")
        // The stack's time for a request that gets no answer (64 times its 500 ms), with room for a busy machine.
        tryCompare(findChild(silentCard, "registrationStateText"), "text", "No answer from server", 60000)
        realCores.dropAccountRegistrar()
    }

    // The card's pill opens the menu, whose Set turns it into the editor; every opening starts at the list.
    function test_pillMenu() {
        const card = createTemporaryObject(cardComponent, testCase)
        const pill = findChild(card, "contactStatusPopup")
        pill.enabled = true // as for a registered account
        pill.open()
        tryVerify(() => pill.popup.opened)
        verify(findChild(pill.popup.contentItem, "presenceList").visible)
        pill.editCustomStatus = true
        verify(findChild(pill.popup.contentItem, "customStatusEditor").visible)
        pill.close()
        tryVerify(() => !pill.popup.visible)
        compare(pill.editCustomStatus, false)
    }

    // The caption hides an empty line, and the user part alone when SIP addresses are hidden.
    function test_description() {
        const caption = createTemporaryObject(descriptionComponent, testCase, { account: null })
        verify(!findChild(caption, "accountName").visible)
        verify(!findChild(caption, "accountIdentity").visible)
        caption.account = meAccount
        verify(findChild(caption, "accountIdentity").visible)
    }

    // The team search shows the directory's people 150 ms after the text changes, at most four rows tall, and
    // reports the chosen member's address.
    function test_teamSearch() {
        AppCpp.blfPresence = teamDirectory
        const results = createTemporaryObject(teamComponent, testCase)
        results.searchText = "z"
        compare(results.count, 0)
        tryCompare(results, "count", 2, 1000)
        verify(results.visible)
        const chosen = signalSpy.createObject(results, { target: results, signalName: "chosen" })
        results.excludedAddresses = ["sip:202@pbx.test"]
        tryCompare(results, "count", 1, 1000)
        mouseClick(results.itemAtIndex(0))
        compare(chosen.count, 1)
        compare(chosen.signalArguments[0][0], "sip:201@pbx.test")
        compare(chosen.signalArguments[0][1], "Zoe Park")
        results.searchText = "  "
        tryCompare(results, "count", 0, 1000)
        verify(!results.visible)
    }

    Component {
        id: pictureComponent
        Rectangle {
            width: 640
            height: 480
            color: DefaultStyle.grey_100
            property alias card: card
            Column {
                x: 10
                y: 10
                spacing: 10
                Contact {
                    id: card
                    width: 600
                    account: meAccount
                    style: ButtonStyle.whiteSelected
                    isSelected: true
                }
                Row {
                    spacing: 10
                    Rectangle {
                        width: 280
                        height: presenceList.implicitHeight + 40
                        radius: 16
                        Presence {
                            id: presenceList
                            anchors.fill: parent
                            anchors.margins: 20
                            accountGui: meAccount
                        }
                    }
                    Rectangle {
                        width: 280
                        height: 260
                        radius: 16
                        PresenceSetCustomStatus {
                            anchors.fill: parent
                            anchors.margins: 20
                            accountGui: meAccount
                        }
                    }
                }
                TeamSearchResults {
                    width: 300
                    height: 200
                    searchText: "a"
                }
            }
        }
    }
    // Pictures of the card, the presence menu, the editor and the team search, when asked.
    function test_pictures() {
        if (!snapshotDir)
            skip("no pictures asked")
        AppCpp.blfPresence = teamDirectory
        const picture = createTemporaryObject(pictureComponent, testCase)
        picture.Window.window.width = picture.width
        picture.Window.window.height = picture.height
        wait(600)
        waitForRendering(picture, 1000)
        grabImage(picture).save(snapshotDir + "/account-card.png")
        // The card's menu as the pill opens it for a registered account.
        const pill = findChild(picture.card, "contactStatusPopup")
        pill.enabled = true
        pill.open()
        wait(600)
        grabImage(picture.Window.window.contentItem).save(snapshotDir + "/account-card-menu.png")
        pill.editCustomStatus = true
        wait(400)
        grabImage(picture.Window.window.contentItem).save(snapshotDir + "/account-card-editor.png")
        pill.close()
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
