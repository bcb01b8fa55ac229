import QtQuick
import QtQuick.Layouts
import Talvio
import SettingsCpp

// The network: whether calls may use IPv6. The switch waits for Save.
AbstractSettingsLayout {
    id: mainItem

    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("settings_network_title"),
            "subTitle": "",
            "contentComponent": networkComponent
        }]

    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    Component {
        id: networkComponent
        SwitchSetting {
            objectName: "ipv6Switch"
            Layout.fillWidth: true
            titleText: qsTr("settings_network_allow_ipv6")
            propertyOwner: SettingsCpp
            propertyName: "ipv6Enabled"
        }
    }
}
