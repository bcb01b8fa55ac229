import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The welcome carousel: Next walks the slides, the last one offers Start, Skip
// leaves at once; the picture follows the slide.
TestCase {
    id: testCase
    name: "WelcomePage"
    when: windowShown
    visible: true
    width: 1512
    height: 1007

    Component {
        id: pageComponent
        WelcomePage {
            width: testCase.width
            height: testCase.height
        }
    }
    SignalSpy {
        id: startSpy
        signalName: "startButtonPressed"
    }

    function init() {
        failOnWarning(/.*/)
    }
    // Saves a picture of the page when the run asks for them.
    function snap(page, name) {
        if (snapshotDir.length === 0)
            return
        wait(300)
        grabImage(page).save(snapshotDir + "/" + name + ".png")
    }

    function test_slides() {
        var page = createTemporaryObject(pageComponent, testCase)
        startSpy.target = page
        startSpy.clear()
        var carousel = findChild(page, "welcomeCarousel")
        var start = findChild(page, "startButton")
        var skip = findChild(page, "skipButton")
        var image = findChild(page, "carouselImage")
        snap(page, "welcome-page")
        var expected = [[AppIcons.welcomeTalvioLogo, "Next", true], [AppIcons.welcomeLock, "Next", true],
                        [AppIcons.welcomeOpenSource, "Start", false]]
        for (var i = 0; i < expected.length; ++i) {
            compare(carousel.currentIndex, i)
            compare(String(image.source), expected[i][0])
            compare(start.text, expected[i][1])
            compare(skip.visible, expected[i][2])
            mouseClick(start)
        }
        compare(carousel.currentIndex, 2)
        compare(startSpy.count, 1)
        // The dots move anywhere; Skip leaves from a slide before the last.
        carousel.goToSlide(0)
        compare(start.text, "Next")
        verify(skip.visible)
        mouseClick(skip)
        compare(startSpy.count, 2)
        compare(carousel.currentIndex, 0)
    }
}
