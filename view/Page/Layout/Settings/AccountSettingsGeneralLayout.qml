import QtQuick
import QtCore
import QtQuick.Dialogs
import QtQuick.Layouts
import Talvio
import SettingsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The account itself: its picture, SIP address, display name, international prefix,
// registration switch and removal; and, when the provider lists them, the devices
// signed in to the account. Every change takes effect at once: the page has no Save.
AbstractSettingsLayout {
    id: mainItem

    property alias account: mainItem.model

    // Opens the picture file dialog (also for the tests' hooks).
    function choosePicture() {
        Utils.openChooser(pictureDialog, UtilsCpp)
    }
    // Copies the picture into the avatars folder and makes the copy the account's
    // picture, which the profile pictures keep for the account; a file that is no
    // readable picture changes nothing.
    function setPicture(fileUrl) {
        var avatar = UtilsCpp.createAvatar(fileUrl)
        if (avatar.length === 0 || !account)
            return
        account.core.pictureUri = avatar
        // The account takes its new picture later: meanwhile the store's news is not a picture to give back.
        _storing = true
        ProfileAvatarsCpp.upload(account.core.identityAddress, avatar)
        _storing = false
    }
    property bool _storing: false
    function removePicture() {
        if (!account || !account.core)
            return
        account.core.pictureUri = ""
        ProfileAvatarsCpp.remove(account.core.identityAddress)
    }
    // An account that has lost its picture (a configuration provisioned again, an account set up anew) gets back
    // the profile picture kept for it; a picture of its own stays.
    function applyPortalAvatar() {
        if (_storing || !account || !account.core || account.core.pictureUri.length > 0)
            return
        var avatar = ProfileAvatarsCpp.avatarOf(account.core.identityAddress)
        if (avatar.length > 0)
            account.core.pictureUri = avatar
    }
    Component.onCompleted: applyPortalAvatar()
    Connections {
        target: ProfileAvatarsCpp
        function onAvatarsChanged() {
            mainItem.applyPortalAvatar()
        }
    }
    function removeMessage() {
        return qsTr("manage_account_delete_message").replace("Talvio", applicationName)
    }

    width: parent ? parent.width : 0
    saveButtonVisible: false
    contentModel: [{
            "title": qsTr("manage_account_details_title"),
            "subTitle": qsTr("manage_account_details_subtitle"),
            "contentComponent": accountParametersComponent
        }, {
            "title": qsTr("manage_account_devices_title"),
            "subTitle": qsTr("manage_account_devices_subtitle"),
            "contentComponent": accountDevicesComponent,
            "visible": SettingsCpp.showAccountDevices
        }]

    FileChooser {
        id: pictureDialog
        objectName: "pictureDialog"
        //: "Choose a picture for the account"
        title: qsTr("account_picture_chooser_title")
        fileMode: FileDialog.OpenFile
        currentFolder: StandardPaths.standardLocations(StandardPaths.PicturesLocation).length > 0
                       ? StandardPaths.standardLocations(StandardPaths.PicturesLocation)[0] : ""
        onAccepted: mainItem.setPicture(selectedFile)
    }

    Component {
        id: accountParametersComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            Avatar {
                objectName: "accountAvatar"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(100)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
                account: mainItem.model
                displayPresence: false
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(10)
                readonly property bool hasPicture: !!mainItem.account && mainItem.account.core.pictureUri.length > 0
                IconLabelButton {
                    objectName: "addPictureButton"
                    visible: !parent.hasPicture
                    text: qsTr("manage_account_add_picture")
                    icon.source: AppIcons.camera
                    icon.width: Utils.getSizeWithScreenRatio(17)
                    icon.height: Utils.getSizeWithScreenRatio(17)
                    style: ButtonStyle.noBackground
                    onClicked: mainItem.choosePicture()
                }
                IconLabelButton {
                    objectName: "editPictureButton"
                    visible: parent.hasPicture
                    text: qsTr("manage_account_edit_picture")
                    icon.source: AppIcons.pencil
                    icon.width: Utils.getSizeWithScreenRatio(17)
                    icon.height: Utils.getSizeWithScreenRatio(17)
                    style: ButtonStyle.noBackground
                    onClicked: mainItem.choosePicture()
                }
                IconLabelButton {
                    objectName: "removePictureButton"
                    visible: parent.hasPicture
                    text: qsTr("manage_account_remove_picture")
                    icon.source: AppIcons.trashCan
                    icon.width: Utils.getSizeWithScreenRatio(17)
                    icon.height: Utils.getSizeWithScreenRatio(17)
                    style: ButtonStyle.noBackground
                    onClicked: mainItem.removePicture()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(5)
                Text {
                    objectName: "sipAddressLabel"
                    //: "SIP address:", the label before the account's address
                    text: qsTr("sip_address_label")
                    font: Typography.p2l
                    color: DefaultStyle.main2_600
                }
                Text {
                    objectName: "sipAddressText"
                    Layout.fillWidth: true
                    text: mainItem.account ? mainItem.account.core.identityAddress : ""
                    font: Typography.p1
                    color: DefaultStyle.main2_600
                    elide: Text.ElideRight
                }
                Button {
                    objectName: "copySipAddressButton"
                    icon.source: AppIcons.copy
                    icon.width: Utils.getSizeWithScreenRatio(17)
                    icon.height: Utils.getSizeWithScreenRatio(17)
                    style: ButtonStyle.noBackground
                    Accessible.name: qsTr("sip_address")
                    onClicked: {
                        if (UtilsCpp.copyToClipboard(mainItem.account.core.identityAddress))
                            UtilsCpp.showInformationPopup(qsTr("copied"), qsTr("account_settings_sip_address_copied_message"), true)
                        else
                            UtilsCpp.showInformationPopup(qsTr("error"), qsTr("account_settings_sip_address_copied_error_message"), false)
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(5)
                Text {
                    text: qsTr("sip_address_display_name")
                    font: Typography.p2l
                    color: DefaultStyle.main2_600
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("sip_address_display_name_explaination")
                    font: Typography.p1
                    color: DefaultStyle.main2_600
                    wrapMode: Text.WordWrap
                }
                TextField {
                    id: displayNameField
                    objectName: "displayNameField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                    backgroundColor: DefaultStyle.grey_100
                    toValidate: true
                    Accessible.name: qsTr("sip_address_display_name")
                    Component.onCompleted: text = mainItem.account ? mainItem.account.core.displayName : ""
                    onEditingFinished: {
                        if (text.length > 0 && mainItem.account)
                            mainItem.account.core.displayName = text
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(5)
                Text {
                    text: qsTr("manage_account_international_prefix")
                    font: Typography.p2l
                    color: DefaultStyle.main2_600
                }
                ComboSetting {
                    objectName: "dialPlanCombo"
                    Layout.fillWidth: true
                    entries: mainItem.account ? mainItem.account.core.dialPlans : []
                    propertyName: "dialPlan"
                    propertyOwnerGui: mainItem.account
                    textRole: "text"
                    flagRole: "flag"
                    accessibleLabel: qsTr("manage_account_international_prefix")
                }
            }
            // The switch shows registration off while it fails; only the user's own
            // toggles are written, so a failure never turns registration off.
            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(20)
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(4)
                    Text {
                        objectName: "registrationStateTitle"
                        Layout.fillWidth: true
                        text: mainItem.account ? mainItem.account.core.humaneReadableRegistrationState : ""
                        font: Typography.p2l
                        color: DefaultStyle.main2_600
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: mainItem.account ? mainItem.account.core.humaneReadableRegistrationStateExplained : ""
                        visible: text.length > 0
                        font: Typography.p1
                        color: DefaultStyle.main2_600
                        wrapMode: Text.WordWrap
                    }
                }
                Switch {
                    id: registrationSwitch
                    objectName: "registrationSwitch"
                    readonly property bool shownState: !!mainItem.account && mainItem.account.core.registerEnabled
                                                       && mainItem.account.core.registrationState !== TalvioEnums.RegistrationState.Failed
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    implicitHeight: Utils.getSizeWithScreenRatio(30)
                    checked: shownState
                    Accessible.name: mainItem.account ? mainItem.account.core.humaneReadableRegistrationState : ""
                    onToggled: {
                        var wanted = checked
                        checked = Qt.binding(function () {
                            return registrationSwitch.shownState
                        })
                        mainItem.account.core.registerEnabled = wanted
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(5)
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(4)
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("manage_account_delete")
                        font: Typography.p2l
                        color: DefaultStyle.danger_500_main
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        objectName: "removeAccountMessage"
                        Layout.fillWidth: true
                        text: mainItem.removeMessage()
                        font: Typography.p1
                        color: DefaultStyle.main2_500_main
                        wrapMode: Text.WordWrap
                    }
                }
                BigButton {
                    objectName: "removeAccountButton"
                    icon.source: AppIcons.trashCan
                    icon.width: Utils.getSizeWithScreenRatio(24)
                    icon.height: Utils.getSizeWithScreenRatio(24)
                    style: ButtonStyle.noBackgroundRed
                    Accessible.name: qsTr("manage_account_delete")
                    onClicked: {
                        var account = mainItem.account
                        UtilsCpp.getMainWindow().showConfirmationLambdaPopup("", qsTr("manage_account_dialog_remove_account_title"),
                                                                             mainItem.removeMessage(), function (confirmed) {
                                                                                 if (confirmed)
                                                                                     account.core.removeAccount()
                                                                             })
                    }
                }
            }
        }
    }

    Component {
        id: accountDevicesComponent
        RoundedPane {
            objectName: "devicesPane"
            backgroundColor: DefaultStyle.grey_100
            contentItem: ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(15)
                BusyIndicator {
                    objectName: "devicesBusyIndicator"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(60)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(60)
                    visible: devices.loading
                }
                Text {
                    objectName: "noDeviceText"
                    Layout.alignment: Qt.AlignHCenter
                    visible: devices.count === 0
                    text: qsTr("no_device_message")
                    font: Typography.h3m
                    color: DefaultStyle.main2_600
                }
                Repeater {
                    id: devices
                    objectName: "devicesRepeater"
                    property bool loading: false
                    Component.onCompleted: loading = true
                    model: AccountDeviceProxy {
                        id: accountDeviceProxy
                        account: mainItem.account
                        onDevicesSet: devices.loading = false
                        onRequestError: message => {
                            devices.loading = false
                            UtilsCpp.showInformationPopup(qsTr("error"), message, false)
                        }
                    }
                    delegate: Rectangle {
                        id: deviceCard
                        objectName: "deviceCard"
                        required property var modelData
                        readonly property var device: modelData && modelData.core ? modelData.core : modelData
                        readonly property string lastDate: device ? UtilsCpp.formatDate(device.lastUpdateTimestamp, false) : ""
                        Layout.fillWidth: true
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(133)
                        visible: !devices.loading
                        color: DefaultStyle.grey_0
                        radius: Utils.getSizeWithScreenRatio(10)
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: Utils.getSizeWithScreenRatio(20)
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: Utils.getSizeWithScreenRatio(5)
                                EffectImage {
                                    objectName: "deviceIcon"
                                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                                    imageSource: deviceCard.device && /ios|android/.test(String(deviceCard.device.userAgent).toLowerCase())
                                                 ? AppIcons.mobile : AppIcons.desktop
                                    colorizationColor: DefaultStyle.main2_600
                                }
                                Text {
                                    objectName: "deviceName"
                                    text: deviceCard.device ? deviceCard.device.deviceName : ""
                                    font: Typography.p2
                                    color: DefaultStyle.main2_600
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                                MediumButton {
                                    objectName: "deviceRemoveButton"
                                    text: qsTr("manage_account_device_remove")
                                    icon.source: AppIcons.trashCan
                                    icon.width: Utils.getSizeWithScreenRatio(16)
                                    icon.height: Utils.getSizeWithScreenRatio(16)
                                    style: ButtonStyle.tertiary
                                    onClicked: {
                                        var gui = deviceCard.modelData
                                        UtilsCpp.getMainWindow().showConfirmationLambdaPopup("", qsTr("manage_account_device_remove_confirm_dialog").arg(
                                                                                                 deviceCard.device.deviceName), "", function (confirmed) {
                                                                                                     if (confirmed)
                                                                                                         accountDeviceProxy.deleteDevice(gui)
                                                                                                 })
                                    }
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: Utils.getSizeWithScreenRatio(5)
                                Text {
                                    text: qsTr("manage_account_device_last_connection")
                                    font: Typography.p2
                                    color: DefaultStyle.main2_600
                                }
                                EffectImage {
                                    visible: deviceCard.lastDate.length > 0
                                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                                    imageSource: AppIcons.calendarBlank
                                    colorizationColor: DefaultStyle.main2_600
                                }
                                Text {
                                    objectName: "deviceLastDate"
                                    text: deviceCard.lastDate.length > 0 ? deviceCard.lastDate : qsTr("device_last_updated_time_no_info")
                                    font: Typography.p1
                                    color: DefaultStyle.main2_600
                                }
                                EffectImage {
                                    visible: deviceCard.lastDate.length > 0
                                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                                    imageSource: AppIcons.clock
                                    colorizationColor: DefaultStyle.main2_600
                                }
                                Text {
                                    objectName: "deviceLastTime"
                                    visible: deviceCard.lastDate.length > 0
                                    text: deviceCard.device ? UtilsCpp.formatTime(deviceCard.device.lastUpdateTimestamp) : ""
                                    font: Typography.p1
                                    color: DefaultStyle.main2_600
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
