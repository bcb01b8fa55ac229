import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The frame of the settings pages: the back arrow of a pushed page, the switch between two columns and one, the
// side margins, separators and hidden sections, the save button, the scroll bar and the keyboard focus kept in view.
TestCase {
    id: testCase
    name: "SettingsFrame"
    visible: true
    width: 1200
    height: 700
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: stackComponent
        Control.StackView {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: sectionContent
        ColumnLayoutContent {}
    }
    component ColumnLayoutContent: Column {
        property int rows: 1
        spacing: 10
        Repeater {
            model: parent ? parent.rows : 0
            delegate: TextField {
                required property int index
                objectName: "field" + index
                width: 300
            }
        }
    }
    Component {
        id: pageComponent
        AbstractSettingsLayout {
            id: page
            property int saves: 0
            property bool createdHidden: false
            onSave: saves++
            contentModel: [{
                    "title": "First",
                    "subTitle": "The first section",
                    "contentComponent": firstContent,
                    "hideTopSeparator": true
                }, {
                    "title": "",
                    "subTitle": "",
                    "contentComponent": hiddenContent,
                    "visible": false
                }, {
                    "title": "Third",
                    "subTitle": "",
                    "contentComponent": tallContent
                }]
            Component {
                id: firstContent
                Text { text: "content" }
            }
            Component {
                id: hiddenContent
                Item {
                    objectName: "hiddenContent"
                    implicitHeight: 200
                    Component.onCompleted: page.createdHidden = true
                }
            }
            Component {
                id: tallContent
                ColumnLayoutContent { rows: 25 }
            }
        }
    }

    function push(stack, properties) {
        var page = stack.push(pageComponent, Object.assign({"container": stack}, properties || {}), Control.StackView.Immediate)
        waitForRendering(page)
        return page
    }

    function test_headerAndSections() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = push(stack, {"titleText": "Calls"})
        var back = findChild(page, "settingsBackButton")
        compare(back.visible, false)
        var save = findChild(page, "settingsSaveButton")
        compare(save.visible, true)
        compare(save.text, "Save")
        compare(save.Accessible.name, "Save Calls settings")
        mouseClick(save)
        compare(page.saves, 1)
        compare(findChild(page, "settingsTitle").text, "Calls")

        // The first section draws no separator, even without hideTopSeparator; the hidden one takes no height yet
        // its content exists.
        var sections = findChild(page, "settingsSections")
        tryVerify(function () { return sections.itemAtIndex(2) !== null })
        compare(findChild(sections.itemAtIndex(0), "sectionSeparator").visible, false)
        compare(findChild(sections.itemAtIndex(2), "sectionSeparator").visible, true)
        compare(sections.itemAtIndex(1).height, 0)
        verify(page.createdHidden)

        // A page pushed over it has the back arrow, which returns to the page below.
        var sub = push(stack, {"titleText": "Sub", "saveButtonVisible": false})
        var subBack = findChild(sub, "settingsBackButton")
        compare(subBack.visible, true)
        compare(findChild(sub, "settingsSaveButton").visible, false)
        mouseClick(subBack)
        tryCompare(stack, "depth", 1)
        compare(stack.currentItem, page)
    }

    function test_columnsAndMargins() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = push(stack, {"titleText": "Calls"})
        stack.width = Utils.getSizeWithScreenRatio(981)
        compare(page.useVerticalLayout, false)
        compare(page.contentSideMargin, Utils.getSizeWithScreenRatio(45))
        stack.width = Utils.getSizeWithScreenRatio(981) - 1
        compare(page.useVerticalLayout, true)
        stack.width = Utils.getSizeWithScreenRatio(700)
        compare(page.contentSideMargin, Utils.getSizeWithScreenRatio(45))
        stack.width = Utils.getSizeWithScreenRatio(700) - 1
        compare(page.contentSideMargin, Utils.getSizeWithScreenRatio(20))
        stack.width = 1200
        compare(page.useVerticalLayout, false)
    }

    function test_scrollAndKeyboardFocus() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = push(stack, {"titleText": "Calls"})
        var scrollBar = findChild(page, "settingsScrollBar")
        tryCompare(scrollBar, "visible", true)
        var sections = findChild(page, "settingsSections")
        var flickable = findChild(page, "settingsFlickable")
        compare(flickable.contentY, 0)
        var view = findChild(page, "settingsScrollView")
        // The mouse gives focus without scrolling; Tab scrolls the field's bottom to the bottom of the view.
        var last = findChild(sections.itemAtIndex(2), "field24")
        last.forceActiveFocus(Qt.MouseFocusReason)
        compare(flickable.contentY, 0)
        var before = findChild(sections.itemAtIndex(2), "field23")
        before.forceActiveFocus(Qt.MouseFocusReason)
        keyClick(Qt.Key_Tab)
        tryVerify(function () { return last.activeFocus })
        tryVerify(function () { return flickable.contentY > 0 })
        var bottom = last.mapToItem(flickable, 0, last.height).y
        fuzzyCompare(bottom, view.height, 1)
        // Back up to the first field: its top meets the top of the view.
        var first = findChild(sections.itemAtIndex(2), "field0")
        var second = findChild(sections.itemAtIndex(2), "field1")
        second.forceActiveFocus(Qt.MouseFocusReason)
        keyClick(Qt.Key_Backtab)
        tryVerify(function () { return first.activeFocus })
        tryVerify(function () { return Math.abs(first.mapToItem(flickable, 0, 0).y) < 1 })
        if (snapshotDir.length > 0)
            grabImage(page).save(snapshotDir + "/frame.png")
    }

    // A section's content that grows once made (a list that loads) makes its section as tall as it, whatever the
    // section's texts do while the section is made (a subtitle that wraps).
    Component {
        id: plainContent
        Text { text: "content" }
    }
    Component {
        id: growingContent
        Rectangle {
            objectName: "growingContent"
            implicitWidth: 300
            implicitHeight: 20
            color: "steelblue"
        }
    }
    function test_contentThatGrowsAfterwards_data() {
        return [{ tag: "one line", subTitle: "Short" },
                { tag: "wrapped", subTitle: "A subtitle long enough to wrap in the section's column of titles, as the "
                                            + "devices section's does: it takes two lines or more." }]
    }
    function test_contentThatGrowsAfterwards(data) {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = push(stack, {"titleText": "Grows", "contentModel": [
                                    {"title": "First", "subTitle": "", "contentComponent": plainContent},
                                    {"title": "Growing", "subTitle": data.subTitle, "contentComponent": growingContent}]})
        var sections = findChild(page, "settingsSections")
        tryVerify(function () { return sections.itemAtIndex(1) !== null })
        var content = findChild(sections.itemAtIndex(1), "growingContent")
        var loader = findChild(sections.itemAtIndex(1), "sectionContent")
        tryCompare(loader, "height", 20)
        content.implicitHeight = 300
        tryCompare(loader, "height", 300)
        tryCompare(content, "height", 300)
        verify(sections.itemAtIndex(1).height >= 300)
        // And back.
        content.implicitHeight = 40
        tryCompare(content, "height", 40)
    }

    function test_shortContentHasNoScrollBar() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = push(stack, {"titleText": "Short", "contentModel": [{"title": "One", "subTitle": "", "contentComponent": sectionContent}]})
        compare(findChild(page, "settingsScrollBar").visible, false)
    }
}
