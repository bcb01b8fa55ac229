import QtQuick
import Talvio

// What the palette singleton needs of the module (the theme table and the
// application object). The palette creates it once it is itself loaded: a
// singleton of the module that imported the module would form a load cycle
// with the other singletons that read the palette.
QtObject {
    readonly property var themes: Themes.themes

    function setScreenRatio(dp) {
        AppCpp.setScreenRatio(dp)
    }
}
