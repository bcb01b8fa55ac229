import QtQuick
import Talvio

// The page of this settings family; its settings are not offered yet.
AbstractSettingsLayout {
    saveButtonVisible: false
    contentModel: [{
            "title": "",
            "subTitle": qsTr("settings_family_unavailable")
        }]
}
