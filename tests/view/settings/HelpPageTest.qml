import QtQuick
import QtTest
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
            findChild(page, "troubleshootingTile").clicked()
        compare(stack.depth, 1)
        findChild(page, "legalNoticeTile").clicked()
        compare(stack.depth, 0)
        var dialog = findChild(page, "legalNoticeDialog")
        tryVerify(() => dialog.opened)
        mouseClick(findChild(dialog.contentItem, "legalNoticeCloseButton"))
        tryVerify(() => !dialog.visible)
        compare(stack.depth, 0)
        mouseClick(findChild(page, "helpBackButton"))
        compare(backSpy.count, 1)
    }
}
