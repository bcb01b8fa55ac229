import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The editor of one CardDAV address book: name, server address, credentials and
// realm, and whether new contacts go there. Save creates the book when it is new,
// stores the credentials and synchronises it, the Save button turning while it runs.
// The credentials travel with every request: plain http is refused but to this
// machine. A book's page opens on its user name and realm; its password is never shown
// again, only said to be kept: a save keeps it unless the user types another. The page
// says why the book's last synchronisation failed.
AbstractSettingsLayout {
    id: mainItem

    property alias carddavGui: mainItem.model
    property bool isNew: false

    // An address the book may be read from: https, or http to this machine; one without
    // a scheme is taken as https.
    function acceptedAddress(address) {
        var match = /^([a-z][a-z0-9+.-]*):\/\/(\[[^\]]*\]|[^\/:?#]*)/i.exec(address)
        if (!match)
            return address.indexOf("://") < 0
        var scheme = match[1].toLowerCase()
        if (scheme === "https")
            return true
        var host = match[2].toLowerCase()
        return scheme === "http" && (host === "localhost" || host === "127.0.0.1" || host === "[::1]")
    }

    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("settings_contacts_carddav_title"),
            "subTitle": qsTr("settings_contacts_carddav_subtitle").replace("Talvio", applicationName),
            "contentComponent": formComponent
        }]
    topbarOptionalComponent: Component {
        BigButton {
            objectName: "deleteCarddavButton"
            visible: !mainItem.isNew
            style: ButtonStyle.noBackground
            icon.source: AppIcons.trashCan
            icon.width: Utils.getSizeWithScreenRatio(32)
            icon.height: Utils.getSizeWithScreenRatio(32)
            Accessible.name: qsTr("settings_contacts_delete_carddav_server_title")
            onClicked: {
                var core = mainItem.carddavGui.core
                var stack = mainItem.container
                UtilsCpp.getMainWindow().showConfirmationLambdaPopup("", qsTr("settings_contacts_delete_carddav_server_title"), "",
                                                                     function (confirmed) {
                                                                         if (!confirmed)
                                                                             return
                                                                         core.remove()
                                                                         stack.pop()
                                                                     })
            }
        }
    }

    Component.onCompleted: {
        saveButton.contentItem = saveContent.createObject(saveButton)
    }
    Component {
        id: saveContent
        StackLayout {
            objectName: "saveButtonContent"
            currentIndex: 0
            Text {
                text: qsTr("save")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Typography.b2.pixelSize
                font.weight: Typography.b2.weight
                color: "#FFFFFF"
            }
            Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    implicitWidth: parent.height
                    implicitHeight: parent.height
                    indicatorColor: "#FFFFFF"
                    indicatorWidth: Utils.getSizeWithScreenRatio(25)
                }
            }
        }
    }

    onSave: {
        var core = carddavGui ? carddavGui.core : null
        if (!core) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("settings_contacts_carddav_still_preparing_toast"), false)
            return
        }
        if (!core.isValid()) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("settings_contacts_carddav_popup_invalid_error"), false)
            return
        }
        if (!acceptedAddress(core.uri.trim())) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("settings_contacts_carddav_popup_https_error"), false)
            return
        }
        core.save()
    }

    Connections {
        target: mainItem.carddavGui ? mainItem.carddavGui.core : null
        function onSyncStarted() {
            mainItem.saveButton.enabled = false
            mainItem.saveButton.contentItem.currentIndex = 1
        }
        function onSaved(success, message) {
            if (success)
                UtilsCpp.showInformationPopup(qsTr("information_popup_synchronization_success_title"),
                                              qsTr("settings_contacts_carddav_synchronization_success_message"), true)
            else
                UtilsCpp.showInformationPopup(qsTr("settings_contacts_carddav_popup_synchronization_error_title"),
                                              qsTr("settings_contacts_carddav_popup_synchronization_error_message").arg(message), false)
            mainItem.saveButton.enabled = true
            mainItem.saveButton.contentItem.currentIndex = 0
        }
    }

    // The form shows once the directory's core is there: a new one is made on the SIP-core
    // thread, which may take a while when the SIP core is busy.
    Component {
        id: formComponent
        ColumnLayout {
            Text {
                objectName: "preparingText"
                Layout.fillWidth: true
                visible: !form.active
                text: qsTr("settings_contacts_carddav_preparing_text")
                font: Typography.p1
                color: DefaultStyle.main2_600
                wrapMode: Text.WordWrap
            }
            Loader {
                id: form
                Layout.fillWidth: true
                active: !!mainItem.carddavGui && !!mainItem.carddavGui.core
                sourceComponent: fieldsComponent
            }
        }
    }
    Component {
        id: fieldsComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(16)
            Text {
                objectName: "carddavSyncError"
                Layout.fillWidth: true
                readonly property string error: mainItem.carddavGui && mainItem.carddavGui.core ? mainItem.carddavGui.core.syncError : ""
                visible: error.length > 0
                text: qsTr("settings_contacts_carddav_last_sync_failed").arg(error)
                font: Typography.p1
                color: DefaultStyle.danger_500_main
                wrapMode: Text.WordWrap
            }
            CarddavField {
                objectName: "carddavNameField"
                title: qsTr("sip_address_display_name")
                propertyName: "displayName"
                canBeEmpty: false
            }
            CarddavField {
                objectName: "carddavUriField"
                title: qsTr("settings_contacts_carddav_server_url_title")
                propertyName: "uri"
                canBeEmpty: false
            }
            CarddavField {
                objectName: "carddavUsernameField"
                title: qsTr("username")
                propertyName: "username"
            }
            CarddavField {
                objectName: "carddavPasswordField"
                title: qsTr("password")
                propertyName: "password"
                hidden: true
                readonly property var bookCore: mainItem.carddavGui ? mainItem.carddavGui.core : null
                // The book's password is never shown: the empty field says it is kept.
                useTitleAsPlaceHolder: !bookCore || !bookCore.passwordKept
                placeHolder: qsTr("settings_contacts_carddav_password_kept_placeholder")
            }
            CarddavField {
                objectName: "carddavRealmField"
                title: qsTr("settings_contacts_carddav_realm_title")
                propertyName: "realm"
            }
            SwitchSetting {
                objectName: "carddavDefaultSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_contacts_carddav_use_as_default_title")
                propertyOwnerGui: mainItem.carddavGui
                propertyName: "storeNewFriendsInIt"
            }
        }
    }

    component CarddavField: DecoratedTextField {
        Layout.fillWidth: true
        propertyOwnerGui: mainItem.carddavGui
        toValidate: true
    }
}
