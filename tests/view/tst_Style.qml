import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Style singletons: theme choice, screen ratio, typography, icon catalogue and button records.
TestCase {
    id: testCase
    name: "Style"

    // A warning of a document fails the test.
    function init() {
        failOnWarning(/.*/)
    }

    function test_theme_choice_data() {
        return [
            { tag: "black", theme: "black", main100: "#F2F2F2", main300: "#BDBDBD", main500: "#000000", main700: "#333333" },
            { tag: "orange", theme: "orange", main100: "#F2F2F2", main300: "#BDBDBD", main500: "#000000", main700: "#333333" },
            { tag: "capitals", theme: "BLUE", main100: "#F2F2F2", main300: "#BDBDBD", main500: "#000000", main700: "#333333" },
            { tag: "unknown", theme: "teal", main100: "#F2F2F2", main300: "#BDBDBD", main500: "#000000", main700: "#333333" },
            { tag: "inherited name", theme: "toString", main100: "#F2F2F2", main300: "#BDBDBD", main500: "#000000", main700: "#333333" },
            { tag: "red", theme: "red", main100: "#FBE1DA", main300: "#F5B53A", main500: "#E14318", main700: "#A63211" },
            { tag: "green", theme: "green", main100: "#DCF9E7", main300: "#A8F0C2", main500: "#25D366", main700: "#1C9C4B" }
        ]
    }

    function test_theme_choice(data) {
        SettingsCpp.themeMainColor = data.theme
        compare(DefaultStyle.main1_100, data.main100)
        compare(DefaultStyle.main1_300, data.main300)
        compare(DefaultStyle.main1_500_main, data.main500)
        compare(DefaultStyle.main1_700, data.main700)
        SettingsCpp.themeMainColor = "black"
    }

    function test_fixed_palette_read_by_name() {
        // Read by name from the application's colour look-ups.
        compare(DefaultStyle.account_status_green, "#2A7050")
        compare(DefaultStyle.account_status_background_grey, "#E9EDF1")
        compare(DefaultStyle.success_500_main, "#4FAE80")
        compare(DefaultStyle.warning_600, "#DBB820")
        compare(DefaultStyle.info_500_main, "#4AA8FF")
        compare(DefaultStyle.grey_1000, "#FFFFFF")
        compare(DefaultStyle.main2_0, "#353638")
        compare(DefaultStyle.defaultFont, "Noto Sans")
        compare(DefaultStyle.emojiFont, "Noto Color Emoji")
    }

    function test_screen_ratio_reported() {
        var expected = Math.min((Screen.width / Screen.height) / (1512 / 1007), 0.98)
        fuzzyCompare(DefaultStyle.dp, expected, 1e-6)
        verify(AppCpp.testScreenRatioCalls >= 1)
        fuzzyCompare(AppCpp.testScreenRatio, DefaultStyle.dp, 1e-6)
    }

    function test_typography_follows_dp() {
        var saved = DefaultStyle.dp
        DefaultStyle.dp = 0.98
        compare(Typography.h1.pixelSize, 35)
        compare(Typography.h2.pixelSize, 28)
        compare(Typography.emoji.pixelSize, 59)
        compare(Typography.p1.weight, Font.Normal)
        compare(Typography.b3.weight, Font.DemiBold)
        verify(Typography.p1i.italic)
        DefaultStyle.dp = 5035 / 6048
        compare(Typography.h1.pixelSize, 30)
        compare(Typography.p1.pixelSize, 12)
        compare(Typography.d1.pixelSize, 7)
        DefaultStyle.dp = saved
    }

    // Text weights are the design's, whatever the screen's ratio: a narrow screen does not make light text lighter
    // or bold text lighter than bold.
    Component {
        id: digitComponent
        DigitInput {}
    }
    Component {
        id: progressComponent
        ProgressBar {
            width: 200
            height: 20
            value: 0.5
        }
    }
    Component {
        id: formItemComponent
        FormItemLayout {
            width: 300
            label: "Name"
            labelIndication: "optional"
        }
    }
    Component {
        id: historyLayoutComponent
        CallHistoryLayout {
            width: 360
            height: 600
            specificAddress: "sip:carol@127.0.0.1"
        }
    }
    Component {
        id: callLayoutComponent
        CallLayout {
            width: 600
            height: 400
        }
    }
    Component {
        id: tabBarComponent
        VerticalTabBar {
            width: 82
            height: 400
        }
    }
    // The texts under an item that show the given text.
    function textsShowing(root, text) {
        var found = []
        var queue = [root]
        while (queue.length > 0) {
            var next = queue.shift()
            if (next.text === text && next.font !== undefined)
                found.push(next)
            for (var j = 0; j < next.children.length; ++j)
                queue.push(next.children[j])
        }
        return found
    }
    function test_weights_do_not_follow_dp() {
        var saved = DefaultStyle.dp
        DefaultStyle.dp = 0.5
        var digit = createTemporaryObject(digitComponent, null)
        compare(digit.font.weight, 300)
        // The containers' light lines too (a form's indication, a history entry's address).
        var indication = textsShowing(createTemporaryObject(formItemComponent, testCase), "optional")
        compare(indication.length, 1)
        compare(indication[0].font.weight, 300)
        var history = createTemporaryObject(historyLayoutComponent, testCase)
        compare(findChild(history, "addressLine").font.weight, 300)
        compare(findChild(history, "presenceLine").font.weight, 300)
        // The call layout's end-of-call line, and its wait for others (the view it starts with before any device).
        var layout = createTemporaryObject(callLayoutComponent, testCase, { participantDeviceCount: 0 })
        compare(findChild(layout, "callTerminatedText").font.weight, 300)
        var wait = findChild(layout, "waitText")
        verify(wait !== null)
        compare(wait.font.weight, 300)
        // The tab bar's labels: the current one extra bold, the others normal.
        var bar = createTemporaryObject(tabBarComponent, testCase)
        bar.model = [{ icon: AppIcons.phone, selectedIcon: AppIcons.phoneSelected, label: "Calls" },
                     { icon: AppIcons.adressBook, selectedIcon: AppIcons.adressBookSelected, label: "Contacts" }]
        bar.initButtons()
        bar.currentIndex = 0
        compare(textsShowing(bar, "Calls")[0].font.weight, 800)
        compare(textsShowing(bar, "Contacts")[0].font.weight, 400)
        var bar = createTemporaryObject(progressComponent, null)
        var texts = []
        var queue = [bar]
        while (queue.length > 0) {
            var next = queue.shift()
            if (next.text === "50%" && next.font !== undefined)
                texts.push(next)
            for (var j = 0; j < next.children.length; ++j)
                queue.push(next.children[j])
        }
        verify(texts.length > 0)
        for (var i = 0; i < texts.length; ++i)
            compare(texts[i].font.weight, 700)
        DefaultStyle.dp = saved
    }

    function test_icons() {
        compare(AppIcons.phone, "image://internal/phone.svg")
        compare(AppIcons.avatar, "image://internal/randomAvatar.png")
        compare(AppIcons.loginImage, AppIcons.quellmont)
        compare(AppIcons.loginImage, AppIcons.welcomeTalvioLogo)
        compare(AppIcons.empty, "image://internal/x-circle.svg")
        compare(AppIcons.stopFill, "image://internal/stop-filled.svg")
    }

    Component {
        id: imageComponent
        Image {}
    }

    // Every entry of the catalogue names its picture, and the picture is in the resources.
    function test_every_icon_loads() {
        compare(iconCatalogue.length, 156)
        for (var i = 0; i < iconCatalogue.length; ++i) {
            var name = iconCatalogue[i][0]
            var file = iconCatalogue[i][1]
            compare(AppIcons[name], "image://internal/" + file)
            var image = createTemporaryObject(imageComponent, null, { source: "qrc:/data/image/" + file, asynchronous: false })
            compare(image.status, Image.Ready, name + " " + file)
        }
    }

    function test_button_records() {
        compare(ButtonStyle.main.color.normal, DefaultStyle.main1_500_main)
        compare(ButtonStyle.phoneRed.iconSource, AppIcons.endCall)
        compare(ButtonStyle.phoneGreen.iconSource, AppIcons.phone)
        compare(ButtonStyle.checkable.color.hovered, DefaultStyle.main2_400)
        compare(ButtonStyle.checkable.color.pressed, DefaultStyle.main2_400)
        compare(ButtonStyle.noBackground.color.normal, "#00000000")
        compare(ButtonStyle.secondary.borderColor.keybaordFocused, DefaultStyle.main2_900)
        compare(ButtonStyle.whiteSelected.color.selected, DefaultStyle.grey_200)
        verify(ButtonStyle.numericPad.image === undefined)
        verify(ButtonStyle.unknownRecord === undefined)
    }

    function test_derived_records() {
        var pairs = [[ButtonStyle.mainLightBorder, ButtonStyle.main], [ButtonStyle.phoneRedLightBorder, ButtonStyle.phoneRed],
                     [ButtonStyle.phoneGreenLightBorder, ButtonStyle.phoneGreen]]
        for (var i = 0; i < pairs.length; ++i) {
            verify(pairs[i][0] !== pairs[i][1])
            compare(pairs[i][0].color, pairs[i][1].color)
            compare(pairs[i][0].borderColor.keybaordFocused, DefaultStyle.main2_0)
            compare(pairs[i][0].borderColor.normal, undefined)
        }
        verify(ButtonStyle.noBackgroundLightBorder !== ButtonStyle.noBackground)
        compare(ButtonStyle.noBackgroundLightBorder.borderColor, ButtonStyle.noBackground.borderColor)
        compare(ButtonStyle.phoneRedLightBorder.iconSource, AppIcons.endCall)
    }

    function test_records_keep_colours_of_first_read() {
        var before = ButtonStyle.main.color.normal
        SettingsCpp.themeMainColor = "red"
        compare(DefaultStyle.main1_500_main, "#E14318")
        compare(ButtonStyle.main.color.normal, before)
        SettingsCpp.themeMainColor = "black"
    }

    function test_file_view_style() {
        var saved = DefaultStyle.dp
        DefaultStyle.dp = 0.98
        compare(FileViewStyle.name.pointSize, 7)
        compare(FileViewStyle.download.pointSize, 8)
        compare(FileViewStyle.extension.radius, 5)
        compare(FileViewStyle.extension.text.pointSize, 9)
        DefaultStyle.dp = 5035 / 6048
        compare(FileViewStyle.name.pointSize, 6)
        compare(FileViewStyle.extension.radius, 4)
        DefaultStyle.dp = saved
        compare(FileViewStyle.height, 120)
        compare(FileViewStyle.download.icon, "image://internal/download-simple.svg")
        compare(FileViewStyle.extension.background.color, DefaultStyle.grey_0)
        compare(FileViewStyle.status.bar.contentItem.color, DefaultStyle.grey_0)
    }
}
