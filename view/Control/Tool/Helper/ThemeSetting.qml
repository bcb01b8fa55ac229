import QtQuick
import SettingsCpp

// The theme setting, read from the settings singleton.
QtObject {
    readonly property string themeMainColor: SettingsCpp.themeMainColor
}
