import QtQuick
import QtQuick.Layouts
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Meetings: the layout in which conferences show their participants by default, and
// whether the meetings list shows past meetings. The edits wait for Save.
AbstractSettingsLayout {
    id: mainItem

    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("settings_meetings_display_title"),
            "subTitle": "",
            "contentComponent": displayComponent,
            "hideTopMargin": true
        }]

    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    Component {
        id: displayComponent
        ColumnLayout {
            spacing: 0
            Text {
                Layout.fillWidth: true
                text: qsTr("settings_meetings_default_layout_title")
                font.pixelSize: Typography.p2l.pixelSize
                font.weight: Typography.p2l.weight
                color: DefaultStyle.main2_600
                wrapMode: Text.WordWrap
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("settings_meetings_default_layout_subtitle")
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
                color: DefaultStyle.main2_600
                wrapMode: Text.WordWrap
            }
            ComboSetting {
                objectName: "conferenceLayoutCombo"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(12)
                entries: SettingsCpp.conferenceLayouts
                propertyName: "conferenceLayout"
                propertyOwner: SettingsCpp
                textRole: "display_name"
                accessibleLabel: qsTr("settings_meetings_default_layout_title")
            }
            SwitchSetting {
                objectName: "showPastMeetingsSwitch"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(20)
                titleText: qsTr("settings_meetings_show_past_meetings_title")
                subTitleText: qsTr("settings_meetings_show_past_meetings_subtitle")
                propertyName: "showPastMeetings"
                propertyOwner: SettingsCpp
            }
        }
    }
}
