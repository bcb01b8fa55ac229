import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Tab bar, carousel and the contact frame.
TestCase {
    id: testCase
    name: "Containers"
    visible: true
    width: 800
    height: 600
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component { id: tabBarComponent; TabBar { width: 400; height: 60 } }
    Component {
        id: carouselComponent
        Carousel {
            id: carousel
            width: 300
            itemsCount: 3
            itemsList: [slideRepeater]
            Repeater {
                id: slideRepeater
                model: 3
                Rectangle { width: 300; height: 100; color: "grey" }
            }
        }
    }

    function test_tab_bar_looks() {
        var bar = createTemporaryObject(tabBarComponent, testCase, { model: ["<b>One</b>", "Two", "A very long label that the bar cannot show whole"] })
        compare(bar.count, 3)
        var first = bar.itemAt(0)
        var second = bar.itemAt(1)
        compare(bar.currentIndex, 0)
        compare(first.contentItem.textFormat, Text.PlainText)
        compare(first.contentItem.color, Qt.color(DefaultStyle.main2_600))
        compare(second.contentItem.color, Qt.color(DefaultStyle.main2_400))
        verify(first.background.children[0].visible)
        verify(!second.background.children[0].visible)
        compare(first.background.children[0].color, Qt.color(DefaultStyle.main1_500_main))
        verify(!first.background.children[1].visible)
        mouseMove(second, 5, 5)
        tryCompare(second, "hovered", true)
        verify(second.background.children[0].visible)
        compare(second.background.children[0].color, Qt.color(DefaultStyle.main2_400))
        verify(second.background.children[1].visible)
        mouseClick(second)
        compare(bar.currentIndex, 1)
        verify(!second.background.children[2].visible)
        first.forceActiveFocus(Qt.TabFocusReason)
        second.forceActiveFocus(Qt.TabFocusReason)
        verify(second.background.children[2].visible)
        compare(second.background.children[2].border.width, 3)
        mouseMove(testCase, 790, 590)
    }

    function test_empty_tab_bar() {
        var bar = createTemporaryObject(tabBarComponent, testCase)
        compare(bar.count, 0)
        compare(bar.background.children[0].height, Utils.getSizeWithScreenRatio(4))
    }

    function test_carousel() {
        var carousel = createTemporaryObject(carouselComponent, testCase)
        var stack = carousel.children[0]
        compare(carousel.currentIndex, 0)
        tryVerify(function () { return carousel.currentItem !== null })
        carousel.goToSlide(2)
        compare(carousel.currentIndex, 2)
        compare(stack.children[2].visible, true)
        compare(stack.children[0].visible, false)
        tryCompare(stack.children[2], "opacity", 1)
        var marker = carousel.children[1].children[0]
        tryCompare(marker, "x", carousel.currentItem.x - marker.width / 2 + carousel.currentItem.width / 2)
        // Back to the first slide: it comes in from the left.
        carousel.goToSlide(0)
        verify(stack.children[0].x <= 0)
        tryCompare(stack.children[0], "x", 0)
        carousel.goToSlide(0)
        compare(carousel.currentIndex, 0)
    }

    Component {
        id: panelComponent
        MainRightPanel {
            width: 400
            height: 300
            content: Item {}
        }
    }
    Component {
        id: detailComponent
        DetailLayout {
            width: 300
            label: "Details"
            content: Rectangle { implicitWidth: 100; implicitHeight: 100 }
        }
    }
    Component { id: sectionComponent; Section { width: 300 } }
    Component {
        id: scrolledComponent
        Flickable {
            width: 100
            height: 100
            contentWidth: 300
            contentHeight: 300
            ScrollBar.vertical: ScrollBar {}
            ScrollBar.horizontal: ScrollBar {}
        }
    }

    function test_main_right_panel() {
        var panel = createTemporaryObject(panelComponent, testCase)
        compare(panel.header.height, Utils.getSizeWithScreenRatio(30) + Utils.getSizeWithScreenRatio(24))
        compare(panel.header.z, 1)
        panel.contentTopPadding = 24
        compare(panel.children[1].topPadding, 24)
        panel.header.forceActiveFocus()
        mouseClick(panel, 200, 200)
        verify(panel.children[1].activeFocus)
        panel.header.visible = false
        tryCompare(panel.children[1], "height", 300)
    }

    function test_detail_layout_folds() {
        var block = createTemporaryObject(detailComponent, testCase)
        var row = block.children[0]
        verify(!row.children[1].visible)
        block.icon = AppIcons.pencil
        verify(row.children[1].visible)
        block.icon = null
        verify(!row.children[1].visible)
        var expand = row.children[3]
        compare(expand.icon.source.toString(), AppIcons.upArrow)
        var expanded = block.implicitHeight
        expand.toggle()
        compare(expand.icon.source.toString(), AppIcons.downArrow)
        tryVerify(function () { return block.implicitHeight < expanded })
    }

    function test_section_and_scroll_bars() {
        var section = createTemporaryObject(sectionComponent, testCase)
        compare(section.children[1].height, Utils.getSizeWithScreenRatio(1))
        var view = createTemporaryObject(scrolledComponent, testCase)
        var vertical = view.ScrollBar.vertical
        var horizontal = view.ScrollBar.horizontal
        compare(vertical.width, Utils.getSizeWithScreenRatio(6))
        // The horizontal bar has a thickness of its own.
        compare(horizontal.height, Utils.getSizeWithScreenRatio(6))
        compare(vertical.contentItem.color, Qt.color(DefaultStyle.grey_850))
    }

    Component {
        id: contactLayoutComponent
        ContactLayout {
            height: 600
            Rectangle { objectName: "firstContent"; color: "red" }
            Rectangle { objectName: "secondContent"; color: "blue" }
        }
    }
    function test_contact_layout_arrangement() {
        var threshold = Utils.getSizeWithScreenRatio(756)
        var contact = realCores.contact({ "name": "Bob", "address": "sip:bob@127.0.0.1" })
        verify(contact !== null)
        var layout = createTemporaryObject(contactLayoutComponent, testCase, { width: threshold, contact: contact })
        var grid = findChild(layout, "headerGrid")
        verify(!layout.useVerticalLayout)
        compare(grid.columns, 3)
        verify(!findChild(layout, "secondLine").visible)
        // No note: neither box nor band.
        verify(!findChild(layout, "noteBand").visible)
        verify(!findChild(layout, "columnNote").visible)
        realCores.setContact(contact, { "presence": TalvioEnums.Presence.Online, "presenceNote": "  " })
        verify(findChild(layout, "noteBand").visible)
        compare(findChild(findChild(layout, "rowNote"), "presenceNoteText").text, "  ")
        layout.width = threshold - 1
        verify(layout.useVerticalLayout)
        compare(grid.columns, 1)
        verify(findChild(layout, "secondLine").visible)
        verify(!findChild(layout, "noteBand").visible)
        verify(findChild(layout, "columnNote").visible)
        layout.button.visible = false
        layout.width = threshold
        compare(grid.columns, 3)
        compare(layout.button.style, ButtonStyle.main)

        // A peer's long note stays within its box (the end cut with an ellipsis), in both forms.
        var longNote = "Out of office until the end of the month, please call the front desk on 200 for anything urgent. ".repeat(8)
        realCores.setContact(contact, { "presence": TalvioEnums.Presence.Online, "presenceNote": longNote })
        for (var name of ["rowNote", "columnNote"]) {
            layout.width = name === "rowNote" ? threshold : threshold - 1
            var box = findChild(layout, name)
            var text = findChild(box, "presenceNoteText")
            waitForRendering(box)
            verify(text.truncated, name)
            var bottom = text.mapToItem(box, 0, text.height).y
            verify(bottom <= box.height, name + ": " + bottom + " > " + box.height)
            compare(text.Accessible.description, longNote)
        }
    }
}
