import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The calls tab of an account with more calls with one correspondent than a first page of details holds
// (sip:many@127.0.0.1, thirty calls with Dave), on a tall window: the details take the panel's height, without a
// warning.
TestCase {
    id: testCase
    name: "DetailsOfManyCalls"
    visible: true
    width: 1200
    height: 1400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        sipCore.setDefaultAccount("sip:me@127.0.0.1")
    }

    Component {
        id: pageComponent
        CallPage {
            width: 1200
            height: 1400
        }
    }

    function test_detailsOfManyCalls() {
        sipCore.setDefaultAccount("sip:many@127.0.0.1")
        var page = createTemporaryObject(pageComponent, testCase)
        var list = findChild(page, "listStackView").currentItem.listView
        tryVerify(function () { return list.count >= 20 })
        var details = null
        tryVerify(function () {
            var panel = findChild(page, "rightPanelStackView").currentItem
            details = panel && panel.objectName === "contactDetail" ? panel.detailListView : null
            return !!details && details.count >= 20
        })
        // The pane is as tall as its rows, up to the panel's height.
        var pane = details.parent.parent
        tryVerify(function () { return pane.height >= Math.min(pane.parent.height, details.contentHeight) })
        verify(pane.height <= pane.parent.height + pane.topPadding + pane.bottomPadding)
    }
}
