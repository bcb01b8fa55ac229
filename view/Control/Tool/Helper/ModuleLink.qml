import QtQuick
import Talvio

// The icon catalogue and the palette, for a singleton of the module that reads
// them: importing the module there would form a load cycle with the other
// singletons (see StyleLink).
QtObject {
    readonly property QtObject icons: AppIcons
    readonly property QtObject palette: DefaultStyle
}
