import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp
import SettingsCpp

// The two pages of the account menu over accounts registered at kamailio: the parameters checked as they are typed,
// saved into the SIP account and sent in its next REGISTER; the unsaved-changes question on leaving the menu; the
// picture, display name, registration switch and removal of the general page.
TestCase {
    id: testCase
    name: "AccountSettings"
    visible: true
    width: 1300
    height: 900
    when: windowShown

    property var mainWindow: null

    function initTestCase() {
        mainWindow = mainWindowComponent.createObject(null)
        settingsTest.setMainWindow(mainWindow)
    }
    function cleanupTestCase() {
        settingsTest.setMainWindow(null)
        mainWindow.destroy()
    }
    function init() {
        failOnWarning(/.*/)
        mainWindow.clear()
    }

    Component {
        id: mainWindowComponent
        TestMainWindow {}
    }
    Component {
        id: stackComponent
        Control.StackView {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: menuComponent
        AccountSettingsPage {
            width: testCase.width
            height: testCase.height
        }
    }

    function snap(item, name) {
        if (snapshotDir.length === 0)
            return
        wait(300)
        grabImage(item).save(snapshotDir + "/" + name + ".png")
    }

    function registered(user) {
        var account = settingsTest.registeredAccount(user)
        verify(account)
        tryCompare(account.core, "registrationState", TalvioEnums.RegistrationState.Ok)
        return account
    }

    function page(stack, layout, account, title) {
        var item = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/" + layout + ".qml",
                              {"titleText": title, "model": account, "container": stack}, Control.StackView.Immediate)
        verify(item)
        waitForRendering(item)
        return item
    }

    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }
    function typeInto(field, text) {
        var input = findChild(field, "decoratedTextField")
        input.forceActiveFocus()
        input.selectAll()
        if (text.length === 0)
            keyClick(Qt.Key_Delete)
        else
            typeText(text)
        return input
    }

    function test_parametersReachTheNextRegister() {
        var account = registered("alice")
        var stack = createTemporaryObject(stackComponent, testCase)
        var item = page(stack, "AccountSettingsParametersLayout", account, "Account settings")
        snap(item, "account-parameters")

        // An MWI address ending with a full stop is refused before it reaches the core (said once the field is
        // left); an empty one is taken.
        var mwi = findChild(item, "mwiServerAddressField")
        typeInto(mwi, "sip:mwi@example.org.")
        keyClick(Qt.Key_Tab)
        tryCompare(mwi, "errorMessage", "Unknown format")
        compare(account.core.mwiServerAddress, "")
        typeInto(mwi, "")
        keyClick(Qt.Key_Tab)
        tryCompare(mwi, "errorMessage", "")

        // The expiry must not be empty and must read as a number.
        var expire = findChild(item, "expireField")
        typeInto(expire, "")
        keyClick(Qt.Key_Tab)
        tryCompare(expire, "errorMessage", "cannot be empty")
        typeInto(expire, "abc")
        tryCompare(expire, "errorMessage", "Unknown format")
        verify(account.core.expire !== 1800)
        compare(account.core.isSaved, true)
        typeInto(expire, "1800")
        tryCompare(account.core, "expire", 1800)
        compare(account.core.isSaved, false)

        // Save: the SIP account takes the period, registers again with it, and the page says so once.
        var before = settingsTest.registerCount("alice")
        mouseClick(findChild(item, "settingsSaveButton"))
        tryCompare(account.core, "isSaved", true)
        tryVerify(function () { return mainWindow.informationCount("Success", "Changes saved") === 1 })
        tryVerify(function () { return settingsTest.registerCount("alice") > before })
        tryVerify(function () { return settingsTest.lastRegisterExpires("alice") === 1800 }, defaultWaitCeiling,
                  "the next REGISTER has the new period")
        compare(realCores.accountExpires(account), 1800)
        compare(findChild(expire, "decoratedTextField").text, "1800")
        // What the page confirmed is in the configuration file already, not only at the program's quit.
        compare(settingsTest.accountValueOnDisk("alice", "reg_expires"), "1800")

        // A save without edits writes the values again and says nothing.
        mouseClick(findChild(item, "settingsSaveButton"))
        wait(500)
        compare(mainWindow.informationCount("Success", "Changes saved"), 1)

        // A switch is written at once and saved with the rest.
        var ice = findChild(item, "iceEnabledSwitch")
        var wasIce = account.core.iceEnabled
        mouseClick(ice.children[1])
        tryCompare(account.core, "iceEnabled", !wasIce)
        compare(account.core.isSaved, false)
        account.core.undo()
        tryCompare(account.core, "iceEnabled", wasIce)
        tryCompare(ice, "checked", wasIce)
    }

    function test_leavingTheMenuWithUnsavedChanges() {
        var account = registered("carol")
        var menu = createTemporaryObject(menuComponent, testCase, {"account": account})
        waitForRendering(menu)
        var family = findChild(menu, "family1")
        tryVerify(function () { return family !== null && family.visible })
        mouseClick(family)
        var parameters = null
        tryVerify(function () {
            parameters = findChild(menu, "stunServerField")
            return parameters !== null
        })
        var gone = createTemporaryObject(signalSpy, testCase, {"target": menu, "signalName": "goBack"})
        typeInto(parameters, "stun.example.org")
        tryCompare(account.core, "stunServer", "stun.example.org")
        compare(account.core.isSaved, false)

        // Leaving asks; "Do not save" reverts the edit and leaves.
        mouseClick(findChild(menu, "backButton"))
        var dialog = findChild(menu, "unsavedChangesDialog")
        tryCompare(dialog, "opened", true)
        compare(gone.count, 0)
        snap(menu, "account-unsaved-question")
        var told = mainWindow.informationCount("Success", "Changes saved")
        // Clicked as soon as the question shows: the click lands on the button drawn there.
        mouseClick(dialog.firstButton)
        tryCompare(gone, "count", 1)
        tryCompare(dialog, "opened", false)
        tryCompare(account.core, "isSaved", true)
        tryCompare(account.core, "stunServer", "")
        // Nothing was saved, and nothing says so: the SIP account keeps its values.
        compare(realCores.accountStunServer(account), "")
        compare(mainWindow.informationCount("Success", "Changes saved"), told)

        // Saved edits leave at once.
        mouseClick(findChild(menu, "backButton"))
        tryCompare(gone, "count", 2)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function test_generalPage() {
        var account = registered("dave")
        var stack = createTemporaryObject(stackComponent, testCase)
        var item = page(stack, "AccountSettingsGeneralLayout", account, "General")
        compare(findChild(item, "settingsSaveButton").visible, false)
        // English puts no blank before the colon.
        compare(findChild(item, "sipAddressLabel").text, "SIP address:")

        // The picture: a copy in the avatars folder; a text file changes nothing.
        compare(findChild(item, "addPictureButton").visible, true)
        compare(findChild(item, "editPictureButton").visible, false)
        item.setPicture(realCores.pictureFile("dave.png"))
        tryVerify(function () { return account.core.pictureUri.indexOf("image://avatar/") === 0 })
        var first = account.core.pictureUri
        compare(findChild(item, "addPictureButton").visible, false)
        compare(findChild(item, "editPictureButton").visible, true)
        ignoreWarning(/Avatar extension not supported/)
        item.setPicture(realCores.textFile("notes.txt"))
        wait(200)
        compare(account.core.pictureUri, first)
        snap(item, "account-general")
        // The picture is kept for the account, and a call with its extension finds it.
        var kept = ProfileAvatarsCpp.avatarOf(account.core.identityAddress)
        verify(kept.indexOf("file://") === 0, kept)
        compare(ProfileAvatarsCpp.lookup("dave"), kept)
        // An account that lost its picture gets the kept one back when its page opens.
        account.core.pictureUri = ""
        tryCompare(account.core, "pictureUri", "")
        var again = page(stack, "AccountSettingsGeneralLayout", account, "General")
        tryCompare(account.core, "pictureUri", kept)
        mouseClick(findChild(again, "removePictureButton"))
        tryCompare(account.core, "pictureUri", "")
        compare(ProfileAvatarsCpp.avatarOf(account.core.identityAddress), "")
        compare(ProfileAvatarsCpp.lookup("dave"), "")
        item = again

        // The display name is written when editing ends, never empty.
        var name = findChild(item, "displayNameField")
        name.forceActiveFocus()
        name.selectAll()
        typeText("Dave Day")
        keyClick(Qt.Key_Return)
        tryCompare(account.core, "displayName", "Dave Day")
        name.selectAll()
        keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Return)
        wait(200)
        compare(account.core.displayName, "Dave Day")

        // The switch shows registration off while it fails, and a failure never turns registration off, also
        // after the user has toggled the switch.
        var registration = findChild(item, "registrationSwitch")
        compare(registration.checked, true)
        mouseClick(registration)
        tryCompare(account.core, "registerEnabled", false)
        compare(registration.checked, false)
        mouseClick(registration)
        tryCompare(account.core, "registerEnabled", true)
        compare(registration.checked, true)
        tryCompare(account.core, "registrationState", TalvioEnums.RegistrationState.Ok)
        realCores.setAccount(account, {"registrationState": TalvioEnums.RegistrationState.Failed})
        tryCompare(registration, "checked", false)
        wait(300)
        compare(account.core.registerEnabled, true)
        verify(settingsTest.accountRegisters(account))

        // Removal asks first; a refusal keeps the account.
        var removed = createTemporaryObject(signalSpy, testCase, {"target": account.core, "signalName": "removed"})
        mouseClick(findChild(item, "removeAccountButton"))
        compare(mainWindow.confirmations.length, 1)
        compare(mainWindow.confirmations[0].title, "")
        compare(mainWindow.confirmations[0].text, "Log out of the account?")
        compare(mainWindow.confirmations[0].details.indexOf(applicationName) > 0, true)
        mainWindow.answerLast(false)
        wait(300)
        compare(removed.count, 0)
        mouseClick(findChild(item, "removeAccountButton"))
        mainWindow.answerLast(true)
        tryCompare(removed, "count", 1)
    }

    // The account's devices, as the account manager lists them (a stand-in of the test: none runs here): a card each
    // with a phone's icon for a mobile, its name and last connection; a removal asked first, carried out once
    // confirmed, and its failure told.
    function test_devicesSection() {
        var account = registered("frank")
        var identity = "sip:frank@127.0.0.1"
        verify(settingsTest.serveDevices(identity, [
            {"uuid": "uuid-a", "name": "Desk A", "userAgent": "Brevane/1.0 (Linux)", "updateTime": 1760000000},
            {"uuid": "uuid-b", "name": "Phone B", "userAgent": "Brevane/1.0 (Android 14)", "updateTime": 1760086400},
            {"uuid": "uuid-c", "name": "Tablet C", "userAgent": "Brevane/1.0 (iOS 17)", "updateTime": 1750000000}]))
        var wasShown = SettingsCpp.showAccountDevices
        SettingsCpp.showAccountDevices = true
        var stack = createTemporaryObject(stackComponent, testCase)
        var item = page(stack, "AccountSettingsGeneralLayout", account, "General")
        // The cards now made (a Repeater's, in the items below the page).
        var cards = function () {
            var found = []
            var queue = [item]
            while (queue.length > 0) {
                var next = queue.shift()
                if (next.objectName === "deviceCard")
                    found.push(next)
                for (var i = 0; i < next.children.length; ++i)
                    queue.push(next.children[i])
            }
            return found
        }
        var card = function (name) {
            var all = cards()
            for (var i = 0; i < all.length; ++i)
                if (findChild(all[i], "deviceName").text === name)
                    return all[i]
            return null
        }
        // A click goes where the card is laid out: cards shown (or made) a moment ago are placed by the layouts
        // above them at their next polish, which a click's own event processing may run between aiming and landing.
        var clickRemove = function (name) {
            var target = card(name)
            verify(target, name)
            for (var each = target; each && each !== item; each = each.parent)
                waitForItemPolished(each)
            mouseClick(findChild(target, "deviceRemoveButton"))
        }
        tryVerify(function () { return card("Desk A") && card("Phone B") && card("Tablet C") })
        tryVerify(function () { return card("Desk A").visible })
        verify(!findChild(item, "devicesBusyIndicator").visible)
        verify(!findChild(item, "noDeviceText").visible)
        compare(findChild(card("Phone B"), "deviceIcon").imageSource, AppIcons.mobile)
        compare(findChild(card("Tablet C"), "deviceIcon").imageSource, AppIcons.mobile)
        compare(findChild(card("Desk A"), "deviceIcon").imageSource, AppIcons.desktop)
        var phoneTime = new Date(1760086400 * 1000)
        compare(findChild(card("Phone B"), "deviceLastDate").text, UtilsCpp.formatDate(phoneTime, false))
        compare(findChild(card("Phone B"), "deviceLastTime").text, UtilsCpp.formatTime(phoneTime))
        verify(findChild(card("Phone B"), "deviceLastTime").visible)
        // The pane holds its cards: it grows with the list that loads after it is shown.
        var pane = findChild(item, "devicesPane")
        tryVerify(function () {
            return cards().every(each => each.mapToItem(pane, 0, each.height).y <= pane.height)
        })
        snap(item, "account-devices")

        // Removal: asked first; a refusal keeps the device, a confirmation removes it at the account manager.
        clickRemove("Phone B")
        compare(mainWindow.confirmations.length, 1)
        compare(mainWindow.confirmations[0].text, "Delete Phone B?")
        mainWindow.answerLast(false)
        clickRemove("Phone B")
        compare(mainWindow.confirmations[1].text, "Delete Phone B?")
        mainWindow.answerLast(true)
        // The list empties and is fetched again.
        tryVerify(function () { return card("Phone B") === null && card("Desk A") && card("Tablet C") })
        compare(settingsTest.servedDevices(identity), ["Desk A", "Tablet C"])

        // A removal the account manager refuses is told, and the device stays.
        verify(settingsTest.serveDevices(identity, [
            {"uuid": "uuid-a", "name": "Desk A", "userAgent": "Brevane/1.0 (Linux)", "updateTime": 1760000000},
            {"uuid": "uuid-c", "name": "Tablet C", "userAgent": "Brevane/1.0 (iOS 17)", "updateTime": 1750000000}],
            {"status": 404, "body": "{\"message\":\"Device not found\"}"}))
        clickRemove("Desk A")
        mainWindow.answerLast(true)
        tryVerify(function () { return mainWindow.informationCount("Error", "Device not found") === 1 })
        verify(!mainWindow.informations[mainWindow.informations.length - 1].isSuccess)
        verify(card("Desk A") !== null)
        SettingsCpp.showAccountDevices = wasShown
    }
}
