pragma Singleton
import QtQuick
import QtQuick.Window
import "qrc:/qt/qml/Talvio/view/Style/contrast.js" as Contrast

// The palette (accent shades of the chosen theme and a fixed dark palette),
// the font families and the screen-ratio scale of every size.
QtObject {
    id: mainItem

    // The module's theme table, the theme setting and the application object,
    // reached once this singleton exists (see StyleLink).
    readonly property QtObject link: Qt.createComponent("qrc:/qt/qml/Talvio/view/Control/Tool/Helper/StyleLink.qml").createObject(mainItem)

    property var currentTheme: {
        var name = link.themeMainColor
        var table = link.themes
        return Object.prototype.hasOwnProperty.call(table, name) ? table[name] : table["orange"]
    }
    property var main1_100: currentTheme.main100
    property var main1_200: currentTheme.main200
    property var main1_300: currentTheme.main300
    property var main1_500_main: currentTheme.main500
    property var main1_600: currentTheme.main600
    property var main1_700: currentTheme.main700
    // A title's colour on the dark palette's panels and dialogs, and that of a text marked by the accent (a focused
    // field's label, the mode of the composer): the theme's accent where it reads there, else the white of the other
    // headings (the default theme's black accent does not read on them).
    readonly property var main1_title: Contrast.ratio(main1_500_main, grey_0) >= Contrast.textRatio ? main1_500_main
                                                                                                 : main2_700

    property var main2_0: "#353638"
    property var main2_100: "#424447"
    property var main2_200: "#55585C"
    property var main2_300: "#657083"
    property var main2_400: "#AAB4BE"
    property var main2_500_main: "#C7CDD3"
    property var main2_600: "#E2E6EA"
    property var main2_700: "#FFFFFF"
    property var main2_800: "#F3F5F7"
    property var main2_900: "#FFFFFF"

    property var grey_0: "#3C3D3F"
    property var grey_100: "#353638"
    property var grey_200: "#55585C"
    property var grey_300: "#606368"
    property var grey_400: "#949BA3"
    property var grey_500: "#4E5053"
    property var grey_600: "#2E3032"
    property var grey_850: "#70747A"
    property var grey_900: "#F3F5F7"
    property var grey_1000: "#FFFFFF"

    property var warning_600: "#DBB820"
    property var warning_700: "#AF9308"
    property var danger_500_main: "#DD5F5F"
    property var warning_500_main: "#FFDC2E"
    property var danger_700: "#9E3548"
    property var danger_900: "#723333"
    property var success_500_main: "#4FAE80"
    property var success_700: "#377d71"
    property var success_900: "#1E4C53"
    property var info_500_main: "#4AA8FF"
    property var info_800_main: "#02528D"
    property var vue_meter_light_green: "#6FF88D"
    property var vue_meter_dark_green: "#00D916"
    property var numericPadPressedButtonColor: "#EEF7F8"
    property var groupCallButtonColor: "#EEF7F8"
    property var placeholders: "#C7CDD3"

    property var account_status_green: "#2A7050"
    property var account_status_background_green: "#E4F4EC"
    property var account_status_yellow: "#776208"
    property var account_status_background_yellow: "#F8F1D4"
    property var account_status_red: "#B03A3A"
    property var account_status_background_red: "#FBE9E9"
    property var account_status_grey: "#37475A"
    property var account_status_background_grey: "#E9EDF1"

    property real defaultHeight: 1007.0
    property real defaultWidth: 1512.0
    property real maxDp: 0.98
    property real dp: Math.min((Screen.width / Screen.height) / (defaultWidth / defaultHeight), maxDp)
    property string emojiFont: "Noto Color Emoji"
    property string flagFont: "Noto Color Emoji"
    property string defaultFont: "Noto Sans"

    onDpChanged: {
        console.log("Screen ratio changed", dp)
        link.setScreenRatio(dp)
    }
}
