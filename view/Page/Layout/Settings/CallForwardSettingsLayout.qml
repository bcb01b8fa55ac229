import QtQuick
import QtQuick.Layouts
import Talvio
import SettingsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Call forwarding: incoming calls go to the voicemail or to a number or SIP address
// instead of ringing here. The destination waits in the settings until Save.
AbstractSettingsLayout {
    id: mainItem

    property bool enableCallForward: SettingsCpp.callForwardToAddress.length > 0

    width: parent ? parent.width : 0
    contentModel: [{
            "title": "",
            "subTitle": "",
            "contentComponent": parametersComponent
        }]

    // Read once: the page's own writes do not turn forwarding off.
    Component.onCompleted: enableCallForward = SettingsCpp.callForwardToAddress.length > 0

    onSave: {
        if (enableCallForward && SettingsCpp.callForwardToAddress.length === 0) {
            UtilsCpp.showInformationPopup("", qsTr("settings_call_forward_address_cannot_be_empty"), false)
            return
        }
        SettingsCpp.save()
    }
    onUndo: SettingsCpp.undo()

    Component {
        id: parametersComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "forwardSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_call_forward_activate_title")
                subTitleText: qsTr("settings_call_forward_activate_subtitle")
                propertyOwner: mainItem
                propertyName: "enableCallForward"
                onToggled: {
                    mainItem.enableCallForward = checked
                    SettingsCpp.isSaved = false
                    if (!checked)
                        SettingsCpp.callForwardToAddress = ""
                }
            }
            Text {
                visible: mainItem.enableCallForward
                text: qsTr("settings_call_forward_destination_choose")
                font.pixelSize: Typography.p2l.pixelSize
                font.weight: Typography.p2l.weight
                color: DefaultStyle.main2_600
            }
            ComboBox {
                id: forwardDestination
                objectName: "forwardDestination"
                property bool isInitialized: false
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                visible: mainItem.enableCallForward
                model: [qsTr("settings_call_forward_to_voicemail"), qsTr("settings_call_forward_to_sipaddress")]
                accessibleLabel: qsTr("settings_call_forward_destination_choose")
                Component.onCompleted: {
                    var stored = SettingsCpp.callForwardToAddress
                    currentIndex = mainItem.enableCallForward && stored !== "voicemail" && stored.length > 0 ? 1 : 0
                    isInitialized = true
                }
                // Shown again: forwarding starts with the voicemail.
                onVisibleChanged: {
                    if (!visible || !isInitialized)
                        return
                    if (currentIndex === 0)
                        SettingsCpp.callForwardToAddress = "voicemail"
                    else
                        currentIndex = 0
                }
                onCurrentIndexChanged: {
                    if (!isInitialized)
                        return
                    if (currentIndex === 0) {
                        SettingsCpp.callForwardToAddress = "voicemail"
                    } else {
                        SettingsCpp.callForwardToAddress = ""
                        sipInputField.empty()
                    }
                }
            }
            DecoratedTextField {
                id: sipInputField
                objectName: "forwardAddressField"
                Layout.fillWidth: true
                visible: mainItem.enableCallForward && forwardDestination.currentIndex === 1
                title: qsTr("settings_call_forward_sipaddress_title")
                placeHolder: qsTr("settings_call_forward_sipaddress_placeholder")
                useTitleAsPlaceHolder: false
                toValidate: true
                propertyOwner: SettingsCpp
                propertyName: "callForwardToAddress"
            }
        }
    }
}
