import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The voicemail tab over the program's voicemail model: the box of the PBX of the test (Alice unread, Bob read, an
// unknown caller unread), a message played and then marked read, an HTML page in place of the audio refused (the
// message stays unread and nothing plays).
TestCase {
    id: testCase
    name: "VoicemailPage"
    visible: true
    width: 1512
    height: 900
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: pageComponent
        VoicemailPage {
            width: testCase.width
            height: testCase.height
        }
    }

    function snap(page, name) {
        if (snapshotDir.length === 0)
            return
        wait(400)
        grabImage(page).save(snapshotDir + "/" + name + ".png")
    }

    // Without a voicemail address or the PBX's access code (none here) the call button is disabled and looks so: its
    // text greyed and its ground that of the pane, not the enabled button's, and the pointer over it changes nothing;
    // right under it, a line says why.
    function test_callButtonWithoutAddress() {
        var page = createTemporaryObject(pageComponent, testCase)
        var button = findChild(page, "callButton")
        compare(page.dialAddress, "")
        compare(button.enabled, false)
        compare(String(button.contentItem.color), "#8b9198")
        compare(String(button.background.color), "#353638")
        compare(String(button.background.border.color), "#55585c")
        var idle = button.background.color
        mouseMove(button, button.width / 2, button.height / 2)
        compare(button.background.color, idle)
        compare(String(button.contentItem.color), "#8b9198")
        var why = findChild(page, "callUnavailableText")
        verify(why !== null)
        compare(why.visible, true)
        compare(why.text, "No voicemail number is set up for your account.")
        var below = why.mapToItem(button, 0, 0)
        verify(below.y >= button.height && below.y - button.height < 40, "" + below.y)
        // The visual voicemail is set up here: its list and reload stay as they are.
        compare(page.configured, true)
        compare(findChild(page, "detailTitle").visible, true)
        tryCompare(findChild(page, "refreshButton"), "enabled", true)
        compare(findChild(page, "refreshButton").opacity, 1)
    }

    function test_playedAndMarkedRead() {
        var page = createTemporaryObject(pageComponent, testCase)
        var list = findChild(page, "messageList")
        tryCompare(list, "count", 3)
        tryVerify(function () { return list.itemAtIndex(2) !== null })
        var unread = findChild(page, "unreadLabel")
        compare(unread.visible, true)
        compare(unread.text, "2 new")
        compare(findChild(page, "detailTitle").text, "Select a voicemail")
        compare(list.itemAtIndex(0).Accessible.name, "Play voicemail from Alice Martin")
        compare(list.itemAtIndex(2).Accessible.name, "Play voicemail from ")
        snap(page, "voicemail")

        mouseClick(list.itemAtIndex(0))
        compare(findChild(page, "detailTitle").text, "Alice Martin")
        compare(findChild(page, "detailLine").text,
                "+442071234567 · " + list.itemAtIndex(0).receivedText + " · 1:05")
        tryCompare(page, "isPlaying", true)
        compare(findChild(page, "playbackStatus").text, "Playing voicemail")
        tryCompare(unread, "text", "1 new")
        compare(list.itemAtIndex(0).isRead, true)
        compare(pbxServer.requestCount("voicemail:markread:5"), 1)
        snap(page, "voicemail-playing")
        mouseClick(findChild(page, "playButton"))
        tryCompare(page, "isPlaying", false)

        // An HTML page in place of the audio: said so, nothing plays, the message is not marked read.
        ignoreWarning(/no window to show the popup "Unable to play voicemail"/)
        mouseClick(list.itemAtIndex(2))
        compare(findChild(page, "detailTitle").text, "")
        tryVerify(function () { return !AppCpp.pbxVoicemails.playbackLoading })
        wait(300)
        compare(AppCpp.pbxVoicemails.playbackSource, "")
        compare(findChild(page, "playButton").enabled, false)
        compare(pbxServer.requestCount("voicemail:markread:7"), 0)
        compare(list.itemAtIndex(2).isRead, false)
        compare(unread.text, "1 new")

        // A message whose audio cannot be read: the player fails each time it opens it, the user is told once.
        ignoreWarning(/no window to show the popup "Unable to play voicemail"/)
        ignoreWarning(/\[SoundPlayerModel\].*Unable to open: .*brevane-voicemail-/)
        for (var i = 0; i < 3; ++i)
            ignoreWarning(/\[SoundPlayerCore\]: Unable to open: .*brevane-voicemail-/)
        mouseClick(list.itemAtIndex(1))
        tryVerify(function () { return AppCpp.pbxVoicemails.playbackSource.length > 0 })
        wait(2000)
        compare(page.isPlaying, false)
    }
}
