import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The device list of a call's conference: without a call it shows nothing and takes no room.
TestCase {
    id: testCase
    name: "ParticipantDevices"
    when: windowShown
    visible: true
    width: 400
    height: 300

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: listComponent
        ParticipantDeviceListView {
            width: 300
        }
    }

    function test_withoutCall() {
        const list = createTemporaryObject(listComponent, testCase)
        compare(list.count, 0)
        compare(list.height, 0)
        verify(!list.visible)
    }
}
