import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The avatar of a party: initials or picture, presence dot and security ring.
TestCase {
    id: testCase
    name: "Contact"
    when: windowShown
    visible: true
    width: 400
    height: 400

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: avatarComponent
        Avatar {
            asynchronous: false
            width: 120
            height: 120
        }
    }
    // An account of the SIP core whose registration is under way.
    function makeAccount() {
        var account = realCores.account("\"Alice Martin\" <sip:alice@127.0.0.1>",
                                        { "registrationState": TalvioEnums.RegistrationState.Progress })
        verify(account !== null)
        return account
    }
    // A contact with two devices, both verified, who is busy.
    function makeContact() {
        var contact = realCores.contact({ "name": "Bob", "address": "sip:bob@127.0.0.1", "devices": ["a", "b"],
                                          "verifiedDeviceCount": 2, "presence": TalvioEnums.Presence.Busy })
        verify(contact !== null)
        return contact
    }
    function cleanup() {
        realCores.endCalls()
        realCores.removeAccounts()
    }

    function disc(avatar) {
        return findChild(avatar.item, "initialsDisc")
    }

    function test_initials_data() {
        return [
            { tag: "two words", name: "A C", initials: "AC", icon: false },
            { tag: "full stop", name: "jean.dupont", initials: "JD", icon: false },
            { tag: "one word", name: "alice", initials: "A", icon: false },
            { tag: "number", name: "+33612345678", initials: "", icon: true },
            { tag: "empty", name: "", initials: "", icon: true }
        ]
    }
    function test_initials(data) {
        var avatar = createTemporaryObject(avatarComponent, testCase, { displayNameVal: data.name })
        tryVerify(function () { return disc(avatar) !== null })
        compare(disc(avatar).initials, data.initials)
        compare(findChild(avatar.item, "initialsText").textFormat, Text.PlainText)
        // The icon is made only where it shows.
        const icon = findChild(avatar.item, "placeholderIcon")
        compare(!!icon && icon.visible, data.icon)
        compare(findChild(avatar.item, "initialsText").font.pixelSize, 36)
        compare(disc(avatar).color, Qt.color(DefaultStyle.main2_200))
        // No account or contact: no dot image, no ring.
        compare(String(findChild(avatar.item, "presenceDot").source), "")
        verify(!findChild(avatar.item, "securityRing").visible)
    }

    function test_conference() {
        var avatar = createTemporaryObject(avatarComponent, testCase, { displayNameVal: "A C", isConference: true })
        compare(disc(avatar).initials, "")
        var icon = findChild(avatar.item, "placeholderIcon")
        verify(icon.visible)
        compare(String(icon.imageSource), AppIcons.videoconference)
    }

    function test_account_dot() {
        var account = makeAccount()
        var avatar = createTemporaryObject(avatarComponent, testCase, { account: account })
        var dot = findChild(avatar.item, "presenceDot")
        compare(avatar._address, "sip:alice@127.0.0.1")
        compare(avatar.displayNameVal, "Alice Martin")
        compare(disc(avatar).initials, "AM")
        compare(String(dot.source), AppIcons.registrationProgress)
        verify(avatar._registering)
        compare(dot.width, 120 / 4.5)
        realCores.setAccount(account, { "registrationState": TalvioEnums.RegistrationState.Ok,
                                        "presence": TalvioEnums.Presence.Online })
        compare(String(dot.source), AppIcons.presenceOnline)
        verify(!avatar._registering)
        realCores.setAccount(account, { "registrationState": TalvioEnums.RegistrationState.Failed })
        compare(String(dot.source), AppIcons.registrationError)
        avatar.displayPresence = false
        verify(!dot.visible)
    }

    function test_contact_ring() {
        var contact = makeContact()
        var avatar = createTemporaryObject(avatarComponent, testCase, { contact: contact })
        var ring = findChild(avatar.item, "securityRing")
        verify(avatar.secured)
        verify(ring.visible)
        compare(ring.border.color, Qt.color(DefaultStyle.info_500_main))
        compare(String(findChild(avatar.item, "presenceDot").source), AppIcons.presenceBusy)
        contact.core.verifiedDeviceCount = 1
        verify(!avatar.secured)
        verify(!ring.visible)
        avatar.securityLevel = TalvioEnums.SecurityLevel.Unsafe
        verify(avatar.securityBreach)
        verify(ring.visible)
        compare(ring.border.color, Qt.color(DefaultStyle.danger_500_main))
        // Verified wins over a breach.
        avatar.secured = true
        compare(ring.border.color, Qt.color(DefaultStyle.info_500_main))
    }

    function test_call_remote_name_and_token() {
        var call = realCores.call("carol", { "remoteName": "Carol", "encryption": TalvioEnums.MediaEncryption.Zrtp })
        verify(call !== null)
        var avatar = createTemporaryObject(avatarComponent, testCase, { call: call, displayNameVal: "Someone Else" })
        compare(avatar._address, call.core.remoteAddress)
        verify(avatar._address.startsWith("sip:carol@127.0.0.1:"))
        compare(disc(avatar).initials, "SE")
        verify(!avatar.secured)
        call.core.tokenVerified = true
        verify(avatar.secured)
        call.core.remoteName = "Dan Smith"
        compare(disc(avatar).initials, "DS")
        avatar.displayNameVal = "Other Name"
        compare(disc(avatar).initials, "DS")
    }

    function test_picture_switch() {
        var contact = makeContact()
        var avatar = createTemporaryObject(avatarComponent, testCase, { contact: contact })
        var stack = findChild(avatar.item, "avatarStack")
        verify(!avatar.haveAvatar)
        verify(disc(avatar) !== null)
        contact.core.pictureUri = AppIcons.profile
        verify(avatar.haveAvatar)
        tryVerify(function () { return findChild(stack.item, "avatarPicture") !== null })
        compare(String(findChild(stack.item, "avatarPicture").source), AppIcons.profile)
        contact.core.pictureUri = ""
        tryVerify(function () { return findChild(stack.item, "initialsDisc") !== null })
    }

    // A card's picture that holds no picture (a data URI with no data, as a server keeps a picture written with an
    // unescaped comma, or with data no image format reads) shows the initials at once, with no warning, in a contact's
    // avatar and in a bare round picture; a readable picture of the card shows after it.
    function test_picture_of_no_image_data() {
        return [{
                    "tag": "no data",
                    "picture": "data:image/png;base64,"
                }, {
                    "tag": "a comma cut the data off",
                    "picture": "data:image/png;base64"
                }, {
                    "tag": "data of no image format",
                    "picture": "data:image/png;base64," + Qt.btoa("not a picture at all")
                }, {
                    "tag": "unescaped text",
                    "picture": "data:,not%20a%20picture"
                }]
    }
    function test_picture_of_no_image(data) {
        var contact = makeContact()
        contact.core.pictureUri = data.picture
        var avatar = createTemporaryObject(avatarComponent, testCase, { contact: contact })
        verify(!avatar.haveAvatar)
        verify(disc(avatar) !== null)
        compare(disc(avatar).initials, "B")
        var picture = createTemporaryObject(roundPictureComponent, testCase, { source: data.picture })
        compare(picture.status, Image.Error)
        // Whatever loads meanwhile, nothing is said.
        waitForRendering(testCase)
        verify(disc(avatar) !== null)
        contact.core.pictureUri = "data:image/png;base64," + realCores.pngBase64("#2a9d8f")
        verify(avatar.haveAvatar)
        tryVerify(function () {
            var shown = findChild(avatar.item, "avatarPicture")
            return shown !== null && shown.status === Image.Ready
        })
    }
    Component {
        id: roundPictureComponent
        RoundPicture {
            width: 60
            height: 60
        }
    }

    // A picture that cannot be loaded gives way to the initials; another picture is tried again.
    function test_picture_unreadable() {
        var contact = makeContact()
        var avatar = createTemporaryObject(avatarComponent, testCase, { contact: contact })
        var stack = findChild(avatar.item, "avatarStack")
        ignoreWarning(new RegExp("Cannot open: file:///nonexistent/picture.png"))
        contact.core.pictureUri = "file:///nonexistent/picture.png"
        tryVerify(function () { return !avatar.haveAvatar })
        tryVerify(function () { return findChild(stack.item, "initialsDisc") !== null })
        contact.core.pictureUri = AppIcons.profile
        verify(avatar.haveAvatar)
        tryVerify(function () { return findChild(stack.item, "avatarPicture") !== null })
    }
}
