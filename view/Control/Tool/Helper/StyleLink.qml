import QtQuick
import Talvio

// What the palette singleton needs of the application (the theme table, the
// theme setting and the application object). The palette creates it once it is
// itself loaded: a singleton of the module that imported the module would form
// a load cycle with the other singletons that read the palette.
QtObject {
    id: mainItem

    readonly property var themes: Themes.themes
    // A program that registers no settings singleton (a document test) keeps
    // the default theme.
    readonly property QtObject setting: {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Control/Tool/Helper/ThemeSetting.qml")
        return component.status === Component.Ready ? component.createObject(mainItem) : null
    }
    readonly property string themeMainColor: setting ? setting.themeMainColor : "black"

    function setScreenRatio(dp) {
        if (typeof AppCpp !== "undefined" && AppCpp)
            AppCpp.setScreenRatio(dp)
    }
}
