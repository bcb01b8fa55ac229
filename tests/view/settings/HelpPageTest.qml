import QtQuick
import QtTest
import BrevaneTest
import Talvio

// Help (over the program's settings object, which its troubleshooting page edits): the troubleshooting page is
// the only page of the right panel; the legal notice empties it first and closes on its own button.
TestCase {
    id: testCase
    name: "HelpPage"
    when: windowShown
    visible: true
    width: 1200
    height: 800

    Component {
        id: pageComponent
        HelpPage {
            width: testCase.width
            height: testCase.height
        }
    }
    SignalSpy {
        id: backSpy
        signalName: "goBack"
    }

    function init() {
        failOnWarning(/.*/)
    }

    function test_panels() {
        var page = createTemporaryObject(pageComponent, testCase)
        backSpy.target = page
        var stack = page.rightPanelStackView
        compare(stack.depth, 0)
        verify(!findChild(page, "translationsTile").visible)
        verify(!findChild(page, "aboutImage").visible)
        for (var i = 0; i < 2; ++i)
            clickWhenSettled(findChild(page, "troubleshootingTile"))
        compare(stack.depth, 1)
        // The Qt logo keeps its colours (tinted, it was a white square); the symbols of the other rows are tinted.
        var qtRow = null
        tryVerify(function () { return (qtRow = findChild(stack.currentItem, "qtVersionRow")) !== null })
        compare(qtRow.contentItem.children[0].useColor, false)
        compare(findChild(stack.currentItem, "appVersionRow").contentItem.children[0].useColor, true)
        clickWhenSettled(findChild(page, "legalNoticeTile"))
        compare(stack.depth, 0)
        var dialog = findChild(page, "legalNoticeDialog")
        tryVerify(() => dialog.opened)
        // The emoji drawings' attribution is shown, and the licences of the emoji set with it.
        var attribution = findChild(dialog.contentItem, "emojiAttributionText")
        verify(attribution.visible)
        verify(attribution.text.indexOf("Twitter, Inc and other contributors, licensed under CC-BY 4.0") >= 0,
               attribution.text)
        // The licences follow, each under what it covers, without the attribution again nor words meant for the
        // files they are installed as.
        var licences = findChild(dialog.contentItem, "emojiLicenceText")
        verify(findChild(dialog.contentItem, "emojiLicenceView").visible)
        verify(licences.text.startsWith("Licence of the emoji drawings:"), licences.text)
        verify(licences.text.indexOf("Licence of the emoji data (names, keywords, groups):") > 0, licences.text)
        verify(licences.text.indexOf("MIT License") >= 0)
        compare(licences.text.indexOf("Twitter, Inc and other contributors, licensed under CC-BY 4.0"), -1)
        compare(licences.text.indexOf("beside this file"), -1)
        mouseClick(findChild(dialog.contentItem, "legalNoticeCloseButton"))
        tryVerify(() => !dialog.visible)
        compare(stack.depth, 0)
        mouseClick(findChild(page, "helpBackButton"))
        compare(backSpy.count, 1)
    }
}
