import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "Prototype"

// The developer snippets load without a warning and behave as they show.
TestCase {
    id: testCase
    name: "Prototypes"
    visible: true
    width: 400
    height: 400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: itemComponent
        ItemPrototype {
            width: 200
            height: 200
        }
    }
    Component {
        id: circleComponent
        CanvasCircle {
            borderColor: "blue"
            innerColor: "yellow"
        }
    }
    Component {
        id: phoneComponent
        PhoneNumberPrototype {
            width: 300
            height: 300
        }
    }
    Component {
        id: friendComponent
        FriendPrototype {}
    }
    Component {
        id: cameraComponent
        CameraPrototype {}
    }
    Component {
        id: pinkComponent
        Rectangle {
            color: "pink"
        }
    }

    // Orange at first, then the two components in turn; a new first component shows from its next step.
    function test_itemStack() {
        const proto = createTemporaryObject(itemComponent, testCase)
        const view = findChild(proto, "stack")
        compare(String(view.currentItem.color), "#ffa500")
        proto.step = true
        tryVerify(() => String(view.currentItem.color) === "#ff0000")
        proto.step = false
        tryVerify(() => String(view.currentItem.color) === "#008000")
        proto.component1 = pinkComponent
        proto.step = true
        tryVerify(() => String(view.currentItem.color) === "#ffc0cb")
        // The timer keeps swapping by itself.
        tryVerify(() => proto.step === false, 2500)
    }

    // The border shows only while animated, from the first tick; the offset wraps at 360.
    function test_canvasCircle() {
        const circle = createTemporaryObject(circleComponent, testCase)
        compare(circle.width, 150)
        compare(circle.height, 150)
        const canvas = findChild(circle, "c")
        verify(!canvas.animated)
        circle.requestPaint(true)
        verify(canvas.animated)
        compare(canvas.offset, 0)
        tryVerify(() => canvas.offset >= 1, 1000)
        circle.requestPaint(false)
        verify(!canvas.animated)
        const still = canvas.offset
        wait(300)
        compare(canvas.offset, still)
        canvas.offset = 359
        circle.requestPaint(true)
        tryCompare(canvas, "offset", 0, 1000)
    }

    function test_dialPlans() {
        const list = createTemporaryObject(phoneComponent, testCase)
        tryVerify(() => list.count > 200)
    }

    // The contact window opens; "Get" asks the search for everything.
    function test_friendWindow() {
        const window = createTemporaryObject(friendComponent, testCase)
        verify(window.visible)
        compare(window.width, 1000)
        const search = findChild(window.contentItem, "friends").model
        compare(search.filterText, "")
        const get = findChild(window.contentItem, "getButton")
        mouseClick(get)
        compare(search.filterText, "*")
    }

    // The camera window opens on the red square: without video the surface never becomes ready.
    function test_cameraWindow() {
        const window = createTemporaryObject(cameraComponent, testCase)
        verify(window.visible)
        compare(window.width, 800)
        const loader = findChild(window.contentItem, "cameraLoader")
        verify(loader.active)
        tryVerify(() => loader.item !== null)
        compare(String(loader.item.color), "#ff0000")
        const camera = findChild(loader.item, "cameraItem")
        verify(!camera.isReady)
        verify(!camera.visible)
        // Asking for a new renderer makes a new surface.
        const first = loader.item
        camera.requestNewRenderer()
        tryVerify(() => loader.item !== null && loader.item !== first)
        verify(!findChild(loader.item, "cameraItem").isReady)
    }
}
