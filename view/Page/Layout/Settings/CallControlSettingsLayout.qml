import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Call control: a web page (the caller's record in a CRM, say) opened by itself when
// an incoming call rings, when it is answered and when the person called answers.
// Every change is stored at once. The pages carry the caller's number and name, so
// they are https addresses (plain http only to this machine).
AbstractSettingsLayout {
    id: mainItem

    // Empty, or an address the program opens at call events: the run time's own rule (https, or plain http to this
    // machine, read as a whole address: "http://localhost@elsewhere" goes elsewhere).
    function validWebUrl(value) {
        return UtilsCpp.isCallControlUrl(value || "")
    }

    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("Call Control"),
            "subTitle": qsTr("Open a customer or CRM webpage automatically at selected call events."),
            "contentComponent": callControlComponent,
            "width": 600
        }]

    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    Component {
        id: callControlComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "callControlSwitch"
                Layout.fillWidth: true
                titleText: qsTr("Enable Call Control")
                subTitleText: qsTr("Master switch for all automatic webpage actions")
                propertyOwner: SettingsCpp
                propertyName: "callControlEnabled"
            }
            Text {
                objectName: "callControlHelp"
                Layout.fillWidth: true
                text: qsTr("Available variables: {number} or $1 = remote number; {displayName} or $2 = remote display name. Values are safely URL encoded before the page is opened.")
                font: Typography.p1
                color: DefaultStyle.main2_600
                wrapMode: Text.WordWrap
                opacity: SettingsCpp.callControlEnabled ? 1.0 : 0.55
            }
            EventSwitch {
                objectName: "incomingCallSwitch"
                titleText: qsTr("Incoming call")
                subTitleText: qsTr("Open when an incoming call starts ringing")
                propertyName: "incomingCallUrlEnabled"
            }
            UrlField {
                objectName: "incomingCallUrlField"
                title: qsTr("Incoming call URL")
                placeHolder: "https://…/search?phone={number}"
                propertyName: "incomingCallUrl"
                eventEnabled: SettingsCpp.incomingCallUrlEnabled
            }
            EventSwitch {
                objectName: "incomingAnsweredSwitch"
                titleText: qsTr("Incoming answered")
                subTitleText: qsTr("Open when an incoming call is answered")
                propertyName: "incomingAnsweredUrlEnabled"
            }
            UrlField {
                objectName: "incomingAnsweredUrlField"
                title: qsTr("Incoming answered URL")
                placeHolder: "https://…?phone={number}&name={displayName}"
                propertyName: "incomingAnsweredUrl"
                eventEnabled: SettingsCpp.incomingAnsweredUrlEnabled
            }
            EventSwitch {
                objectName: "outgoingAnsweredSwitch"
                titleText: qsTr("Outgoing answered")
                subTitleText: qsTr("Open when the person you called answers")
                propertyName: "outgoingAnsweredUrlEnabled"
            }
            UrlField {
                objectName: "outgoingAnsweredUrlField"
                title: qsTr("Outgoing answered URL")
                placeHolder: "https://…?phone={number}&name={displayName}"
                propertyName: "outgoingAnsweredUrl"
                eventEnabled: SettingsCpp.outgoingAnsweredUrlEnabled
            }
        }
    }

    component EventSwitch: SwitchSetting {
        Layout.fillWidth: true
        propertyOwner: SettingsCpp
        enabled: SettingsCpp.callControlEnabled
    }
    component UrlField: DecoratedTextField {
        property bool eventEnabled: false
        Layout.fillWidth: true
        enabled: SettingsCpp.callControlEnabled && eventEnabled
        opacity: enabled ? 1.0 : 0.55
        useTitleAsPlaceHolder: false
        toValidate: true
        propertyOwner: SettingsCpp
        isValid: mainItem.validWebUrl
    }
}
