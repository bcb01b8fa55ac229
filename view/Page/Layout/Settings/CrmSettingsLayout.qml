import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The CRM connector: which of the five the program works with, its sign-in and, for
// OpenCRM, its system address and API credentials. Every action applies at once.
// Choosing another connector signs the current one out and deletes its stored sign-in,
// so the page asks first.
AbstractSettingsLayout {
    id: mainItem

    readonly property var crm: AppCpp.crm
    property string openCrmSystemUrl: crm ? crm.openCrmSystemUrl : ""
    property string openCrmAssignedUserId: crm ? crm.openCrmAssignedUserId : ""
    property string openCrmApiKey: ""
    property string openCrmApiPasskey: ""
    readonly property var connectors: [["Zoho CRM", "zoho"], ["Reapit AgencyCloud", "reapit"], ["Salesforce", "salesforce"],
        ["Jupix", "jupix"], ["OpenCRM", "opencrm"]]

    // Makes the connector the active one, after the user's consent to sign the current
    // one out.
    function chooseProvider(id, name) {
        if (!crm || crm.provider === id)
            return
        var previous = crm.providerDisplayName
        var window = UtilsCpp.getMainWindow()
        if (!window) {
            crm.provider = id
            return
        }
        window.showConfirmationLambdaPopup("", qsTr("Switch to %1?").arg(name),
                                           qsTr("%1 will be signed out and its stored sign-in deleted.").arg(previous),
                                           function (confirmed) {
                                               if (confirmed)
                                                   mainItem.crm.provider = id
                                           })
    }
    function footnote(provider) {
        switch (provider) {
        case "reapit":
            return qsTr("Reapit access is stored in the desktop's secret store. A Reapit client ID and journal entry type must be supplied by your service provider; no client secret is stored by Brevane.")
        case "salesforce":
            return qsTr("Salesforce access is stored in the desktop's secret store. Your service provider supplies the OAuth app client ID; no Salesforce password or client secret is stored by Brevane.")
        case "jupix":
            return qsTr("Jupix access is stored in the desktop's secret store. Your service provider supplies the client ID and secure OAuth broker; no Jupix client secret is stored by Brevane.")
        case "opencrm":
            return qsTr("OpenCRM API credentials are stored in the desktop's secret store. The system URL and assigned user ID are non-secret settings. Incoming screen pops use OpenCRM's supported Unified Search page.")
        default:
            return qsTr("Zoho access is stored in the desktop's secret store. No Zoho password or client secret is stored by Brevane.")
        }
    }

    titleText: "CRM"
    width: parent ? parent.width : 0
    saveButtonVisible: false
    contentModel: [{
            "title": qsTr("CRM connector"),
            "subTitle": qsTr("Connect one CRM account for contact lookup, screen pop, call activities and AI call insights."),
            "contentComponent": crmComponent
        }]

    Component.onCompleted: if (crm) crm.retryConnection()

    Component {
        id: crmComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(16)
            Text {
                text: qsTr("Active connector")
                font: Typography.h4
                color: "#FFFFFF"
            }
            Flow {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(10)
                Repeater {
                    model: mainItem.connectors
                    delegate: MediumButton {
                        required property var modelData
                        readonly property bool active: !!mainItem.crm && mainItem.crm.provider === modelData[1]
                        objectName: "connector_" + modelData[1]
                        text: modelData[0]
                        color: active ? "#111214" : "#34373B"
                        borderColor: active ? "#111214" : "#70757C"
                        hoveredColor: "#4A4E54"
                        pressedColor: "#23262A"
                        textColor: "#FFFFFF"
                        hoveredTextColor: "#FFFFFF"
                        pressedTextColor: "#FFFFFF"
                        onClicked: mainItem.chooseProvider(modelData[1], modelData[0])
                    }
                }
            }
            ColumnLayout {
                objectName: "openCrmForm"
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(12)
                visible: !!mainItem.crm && mainItem.crm.provider === "opencrm"
                Text {
                    text: qsTr("OpenCRM connection")
                    font: Typography.h4
                    color: "#FFFFFF"
                }
                DecoratedTextField {
                    objectName: "openCrmUrlField"
                    Layout.fillWidth: true
                    title: qsTr("OpenCRM system URL")
                    placeHolder: "https://yourcompany.opencrm.co.uk"
                    useTitleAsPlaceHolder: false
                    canBeEmpty: false
                    toValidate: true
                    propertyOwner: mainItem
                    propertyName: "openCrmSystemUrl"
                }
                DecoratedTextField {
                    id: apiKeyField
                    objectName: "openCrmApiKeyField"
                    Layout.fillWidth: true
                    title: qsTr("API key")
                    placeHolder: mainItem.crm && mainItem.crm.openCrmCredentialsConfigured ? qsTr("Stored securely — leave blank to keep")
                                                                                           : qsTr("OpenCRM API key")
                    useTitleAsPlaceHolder: false
                    hidden: true
                    toValidate: true
                    propertyOwner: mainItem
                    propertyName: "openCrmApiKey"
                }
                DecoratedTextField {
                    id: apiPasskeyField
                    objectName: "openCrmApiPasskeyField"
                    Layout.fillWidth: true
                    title: qsTr("API passkey")
                    placeHolder: mainItem.crm && mainItem.crm.openCrmCredentialsConfigured ? qsTr("Stored securely — leave blank to keep")
                                                                                           : qsTr("OpenCRM API passkey")
                    useTitleAsPlaceHolder: false
                    hidden: true
                    toValidate: true
                    propertyOwner: mainItem
                    propertyName: "openCrmApiPasskey"
                }
                DecoratedTextField {
                    objectName: "openCrmUserField"
                    Layout.fillWidth: true
                    title: qsTr("Activity assigned user ID")
                    placeHolder: qsTr("Numeric OpenCRM user ID required for call logging")
                    useTitleAsPlaceHolder: false
                    toValidate: true
                    propertyOwner: mainItem
                    propertyName: "openCrmAssignedUserId"
                }
                MediumButton {
                    objectName: "openCrmSaveButton"
                    style: ButtonStyle.main
                    textColor: "#FFFFFF"
                    hoveredTextColor: "#FFFFFF"
                    text: qsTr("Save and connect")
                    // The credentials are emptied once the secret store has kept them
                    // (openCrmConfigurationSaved below), not before.
                    onClicked: {
                        mainItem.revealFieldErrors()
                        mainItem.crm.configureOpenCrm(mainItem.openCrmSystemUrl, mainItem.openCrmApiKey,
                                                      mainItem.openCrmApiPasskey, mainItem.openCrmAssignedUserId)
                    }
                    Connections {
                        target: mainItem.crm
                        function onOpenCrmConfigurationSaved(saved) {
                            if (saved) {
                                mainItem.openCrmApiKey = ""
                                mainItem.openCrmApiPasskey = ""
                                apiKeyField.empty()
                                apiPasskeyField.empty()
                            } else {
                                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), mainItem.crm.errorText, false)
                            }
                        }
                    }
                }
            }
            Rectangle {
                objectName: "crmStatusCard"
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(96)
                radius: Utils.getSizeWithScreenRatio(10)
                color: DefaultStyle.grey_100
                border.width: 1
                border.color: DefaultStyle.main2_200
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: Utils.getSizeWithScreenRatio(18)
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Utils.getSizeWithScreenRatio(4)
                        Text {
                            text: qsTr("Connection status")
                            font: Typography.h4
                            color: "#FFFFFF"
                        }
                        Text {
                            objectName: "crmStatusLine"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            font: Typography.p1
                            color: "#FFFFFF"
                            text: !mainItem.crm ? "" : mainItem.crm.connected ? (mainItem.crm.userName.length > 0 ? mainItem.crm.userName
                                                                                                               : mainItem.crm.providerDisplayName)
                                                                             : qsTr("No %1 account is connected").arg(mainItem.crm.providerDisplayName)
                        }
                        Text {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            visible: !!mainItem.crm && mainItem.crm.connected && mainItem.crm.organizationName.length > 0
                            text: mainItem.crm ? mainItem.crm.organizationName : ""
                            font: Typography.p2
                            color: "#FFFFFF"
                        }
                    }
                    Rectangle {
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: pillText.implicitWidth + 28
                        implicitHeight: 34
                        radius: 17
                        color: mainItem.crm && mainItem.crm.connected ? "#2EAD68" : DefaultStyle.main2_200
                        Text {
                            id: pillText
                            objectName: "crmStatusPill"
                            anchors.centerIn: parent
                            text: mainItem.crm ? mainItem.crm.statusText : ""
                            font: Typography.p1b
                            color: "#FFFFFF"
                        }
                    }
                }
            }
            Text {
                objectName: "crmErrorLine"
                Layout.fillWidth: true
                visible: text.length > 0
                text: mainItem.crm ? mainItem.crm.errorText : ""
                color: DefaultStyle.danger_500_main
                font: Typography.p1
                wrapMode: Text.WordWrap
            }
            RowLayout {
                spacing: 12
                MediumButton {
                    objectName: "crmConnectButton"
                    visible: !!mainItem.crm && !mainItem.crm.connected
                    enabled: !!mainItem.crm && !mainItem.crm.busy
                    style: ButtonStyle.main
                    textColor: "#FFFFFF"
                    hoveredTextColor: "#FFFFFF"
                    text: mainItem.crm && mainItem.crm.busy ? qsTr("Connecting...") : qsTr("Connect to %1").arg(
                                                                  mainItem.crm ? mainItem.crm.providerDisplayName : "")
                    onClicked: mainItem.crm.connectAccount()
                }
                MediumButton {
                    objectName: "crmDisconnectButton"
                    visible: !!mainItem.crm && mainItem.crm.connected
                    style: ButtonStyle.secondary
                    textColor: "#FFFFFF"
                    hoveredTextColor: "#FFFFFF"
                    text: qsTr("Disconnect")
                    onClicked: mainItem.crm.disconnectAccount()
                }
            }
            Text {
                objectName: "crmFootnote"
                Layout.fillWidth: true
                text: mainItem.footnote(mainItem.crm ? mainItem.crm.provider : "")
                font: Typography.p1
                color: "#FFFFFF"
                wrapMode: Text.WordWrap
            }
        }
    }
}
