import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle
import "qrc:/qt/qml/Talvio/view/Style/contrast.js" as Contrast

// Texts readable on their backgrounds, as the accessibility guidelines ask (4.5 to 1 for text, 3 to 1 for icons):
// the buttons of every style in each state, the dialogs' titles and buttons in every theme, and the presence menu's
// entries, read from the real controls.
TestCase {
    id: testCase
    name: "Contrast"
    visible: true
    width: 600
    height: 600
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: buttonComponent
        Button {
            text: "Cancel"
            icon.source: AppIcons.phone
        }
    }
    Component {
        id: dialogComponent
        Dialog {
            title: "Unsaved changes"
            text: "Leave without saving?"
        }
    }
    Component {
        id: sidePanelComponent
        CallSettingsPanel {
            width: 393
            height: 500
            headerTitleText: "Call list"
            headerSubtitleText: "2 selected"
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
    Component {
        id: groupFormComponent
        GroupCreationFormLayout {
            width: 600
            height: 600
            formTitle: "Group call"
            createGroupButtonText: "Start"
        }
    }
    Component {
        id: fieldsComponent
        Column {
            width: 400
            spacing: 10
            FormItemLayout {
                width: 400
                label: "Last name"
                contentItem: TextField {
                    objectName: "formField"
                    width: 400
                }
            }
            PhoneNumberInput {
                objectName: "phoneInput"
                width: 400
                label: "Phone"
            }
            DigitInput {
                objectName: "digitInput"
            }
        }
    }
    Component {
        id: presenceComponent
        PresenceStatusItem {}
    }

    // A colour as the page shows it: a transparent background shows the panel under it.
    function opaque(color) {
        var text = "" + color
        return Contrast.alpha(text) === 0 ? DefaultStyle.grey_0 : text
    }
    function readable(what, foreground, background, minimum) {
        var ratio = Contrast.ratio("" + foreground, opaque(background))
        verify(ratio >= minimum, what + ": " + foreground + " on " + opaque(background) + " is " + ratio.toFixed(2)
               + " to 1")
    }

    function test_ratio() {
        compare(Contrast.ratio("#FFFFFF", "#000000"), 21)
        compare(Contrast.ratio("#777777", "#777777"), 1)
        fuzzyCompare(Contrast.ratio("#000000", "#3C3D3F"), 1.93, 0.01)
        var lifted = Contrast.readable("#000000", "#3C3D3F")
        verify(Contrast.ratio(lifted, "#3C3D3F") >= 4.5)
        compare(Contrast.readable("#FFFFFF", "#3C3D3F"), "#FFFFFF")
        verify(Contrast.ratio(Contrast.readable("#F2F2F2", "#F2F2F2"), "#F2F2F2") >= 4.5)
    }

    function test_buttonStyles_data() {
        var rows = []
        var styles = ["main", "secondary", "player", "tertiary", "grey", "phoneRed", "phoneGreen", "checkable",
                      "noBackground", "noBackgroundLight", "noBackgroundRed", "noBackgroundOrange", "popupButton",
                      "hoveredBackground", "hoveredBackgroundRed", "numericPad", "toast", "securityToast",
                      "securityToastError"]
        for (var i = 0; i < styles.length; ++i)
            rows.push({tag: styles[i], style: styles[i]})
        return rows
    }
    function test_buttonStyles(data) {
        var button = createTemporaryObject(buttonComponent, testCase, {style: ButtonStyle[data.style]})
        verify(button)
        readable("text", button.textColor, button.color, Contrast.textRatio)
        readable("hovered text", button.hoveredTextColor, button.hoveredColor, Contrast.textRatio)
        readable("pressed text", button.pressedTextColor, button.pressedColor, Contrast.textRatio)
        readable("icon", button.contentImageColor, button.color, Contrast.largeRatio)
        readable("hovered icon", button.hoveredImageColor, button.hoveredColor, Contrast.largeRatio)
        readable("pressed icon", button.pressedImageColor, button.pressedColor, Contrast.largeRatio)
    }

    function test_dialog_data() {
        return ["black", "orange", "yellow", "green", "blue", "red", "pink", "purple"].map(function (theme) {
            return {tag: theme, theme: theme}
        })
    }
    function test_dialog(data) {
        SettingsCpp.themeMainColor = data.theme
        var dialog = createTemporaryObject(dialogComponent, testCase)
        verify(dialog)
        readable("title", dialog.titleColor, DefaultStyle.grey_0, Contrast.textRatio)
        // The accent where it reads as it is, else the headings' white: never a grey between them.
        const accentReads = Contrast.ratio(DefaultStyle.main1_500_main, DefaultStyle.grey_0) >= Contrast.textRatio
        compare(String(dialog.titleColor), String(accentReads ? DefaultStyle.main1_500_main : DefaultStyle.main2_700))
        if (data.theme === "black")
            compare(String(dialog.titleColor), String(DefaultStyle.main2_700))
        for (var button of [dialog.firstButton, dialog.secondButton]) {
            readable(button.text, button.textColor, button.color, Contrast.textRatio)
            readable(button.text + " hovered", button.hoveredTextColor, button.hoveredColor, Contrast.textRatio)
            readable(button.text + " pressed", button.pressedTextColor, button.pressedColor, Contrast.textRatio)
        }
        SettingsCpp.themeMainColor = "black"
    }

    // The calls window's side panel: its title, over the header, in either row of the header.
    function test_sidePanelHeader_data() {
        return test_dialog_data()
    }
    function test_sidePanelHeader(data) {
        SettingsCpp.themeMainColor = data.theme
        var panel = createTemporaryObject(sidePanelComponent, testCase)
        verify(panel)
        var titles = []
        var walk = function (item) {
            if (item.text === "Call list" && item.color !== undefined)
                titles.push(item)
            for (var i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(panel)
        compare(titles.length, 2)
        for (var title of titles)
            readable("title", title.color, DefaultStyle.grey_0, Contrast.textRatio)
        SettingsCpp.themeMainColor = "black"
    }

    // A folding section's label and the group creation form's title, both over the main pages' background.
    function test_pageTitles_data() {
        return test_dialog_data()
    }
    function test_pageTitles(data) {
        SettingsCpp.themeMainColor = data.theme
        var section = createTemporaryObject(detailComponent, testCase)
        verify(section)
        var label = section.children[0].children[0]
        compare(label.text, "Details")
        readable("section label", label.color, DefaultStyle.grey_0, Contrast.textRatio)
        var form = createTemporaryObject(groupFormComponent, testCase)
        verify(form)
        var title = findChild(form, "formTitle")
        verify(title)
        readable("group form title", title.color, DefaultStyle.grey_0, Contrast.textRatio)
        SettingsCpp.themeMainColor = "black"
    }

    // The shown text item under the item that reads so.
    function shownText(item, text) {
        if (!item || !item.visible)
            return null
        if (item.text === text)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = shownText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }
    // A field's label and a digit, drawn in the accent while the field has the keyboard, over the pages' background.
    function test_focusedFields_data() {
        return test_dialog_data()
    }
    function test_focusedFields(data) {
        SettingsCpp.themeMainColor = data.theme
        var fields = createTemporaryObject(fieldsComponent, testCase)
        verify(fields)
        var field = findChild(fields, "formField")
        mouseClick(field)
        tryVerify(function () { return field.activeFocus })
        readable("focused field's label", shownText(fields, "Last name").color, DefaultStyle.grey_0, Contrast.textRatio)
        var phone = findChild(fields, "phoneInput")
        mouseClick(phone, phone.width - 20, phone.height - 20)
        tryVerify(function () { return phone._focused })
        readable("focused phone number's label", shownText(fields, "Phone").color, DefaultStyle.grey_0, Contrast.textRatio)
        var digit = findChild(fields, "digitInput")
        mouseClick(digit)
        tryVerify(function () { return digit.activeFocus })
        readable("focused digit", digit.color, DefaultStyle.grey_0, Contrast.textRatio)
        SettingsCpp.themeMainColor = "black"
    }

    function test_presenceEntries_data() {
        return [{tag: "Available", presence: TalvioEnums.Presence.Online},
                {tag: "Idle/Away", presence: TalvioEnums.Presence.Away},
                {tag: "Busy", presence: TalvioEnums.Presence.Busy},
                {tag: "Do not disturb", presence: TalvioEnums.Presence.DoNotDisturb},
                {tag: "Offline", presence: TalvioEnums.Presence.Offline}]
    }
    function test_presenceEntries(data) {
        var entry = createTemporaryObject(presenceComponent, testCase, {presence: data.presence})
        verify(entry)
        compare(entry.text, data.tag)
        // On the menu's panel, and on the entry's own colour while hovered.
        readable("entry", entry.textColor, DefaultStyle.grey_0, Contrast.textRatio)
        readable("hovered entry", entry.hoveredTextColor, entry.hoveredColor, Contrast.textRatio)
    }
}
