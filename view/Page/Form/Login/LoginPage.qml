import QtQuick
import QtQuick.Layouts
import Talvio
import ConstantsCpp
import SettingsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The assistant's first page. In provisioning-only mode it shows the brand picture
// and one "Remote provisioning" button; otherwise the login form, the way to a SIP
// account of another provider and the remote provisioning button.
LoginLayout {
    id: mainItem

    property bool provisioningOnly: ConstantsCpp.remoteProvisioningOnly
    property bool showBackButton: false

    signal goBack
    signal useSIPButtonClicked
    signal goToRegister

    // Only an https address is handed to the configuration download, as the later
    // refreshes take it; anything else (an empty link, plain http, a file or another
    // scheme typed here) is refused with a message.
    function fetchConfig(link) {
        if (!UtilsCpp.isProvisioningLink(link)) {
            UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"),
                                          qsTr("assistant_login_remote_provisioning_invalid_url"), false)
            return false
        }
        UtilsCpp.useFetchConfig(link.trim())
        return true
    }

    showTitleContent: !provisioningOnly
    showBottomArtwork: !provisioningOnly

    titleContent: [
        BigButton {
            id: backButton
            objectName: "backButton"
            Layout.leftMargin: Utils.getSizeWithScreenRatio(79)
            icon.source: AppIcons.leftArrow
            style: ButtonStyle.noBackground
            enabled: mainItem.showBackButton
            opacity: mainItem.showBackButton ? 1 : 0
            Accessible.name: qsTr("return_accessible_name")
            onClicked: {
                console.debug("[LoginLayout] User: return")
                mainItem.goBack()
            }
        },
        RowLayout {
            Layout.leftMargin: Utils.getSizeWithScreenRatio(21)
            spacing: Utils.getSizeWithScreenRatio(15)
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                imageSource: AppIcons.profile
                fillMode: Image.PreserveAspectFit
                colorizationColor: DefaultStyle.main2_600
            }
            Text {
                text: qsTr("assistant_account_login")
                font.pixelSize: Typography.h1.pixelSize
                font.weight: Typography.h1.weight
            }
        },
        Item {
            Layout.fillWidth: true
        },
        RowLayout {
            objectName: "createAccountPrompt"
            visible: ConstantsCpp.publicTalvioAccountCreation && !SettingsCpp.assistantHideCreateAccount
            Layout.rightMargin: mainItem.horizontalMargin(51, 10)
            spacing: Utils.getSizeWithScreenRatio(20)
            Text {
                Layout.rightMargin: Utils.getSizeWithScreenRatio(15)
                text: qsTr("assistant_no_account_yet")
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
            }
            BigButton {
                Layout.alignment: Qt.AlignRight
                style: ButtonStyle.main
                text: qsTr("assistant_account_register")
                onClicked: {
                    console.debug("[LoginPage] User: go to register")
                    mainItem.goToRegister()
                }
            }
        }
    ]

    centerContent: [
        Item {
            anchors.fill: parent
            ColumnLayout {
                objectName: "provisioningColumn"
                visible: mainItem.provisioningOnly
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -Utils.getSizeWithScreenRatio(55)
                spacing: 0
                Item {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(1120)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(160)
                    clip: true
                    Image {
                        anchors.centerIn: parent
                        anchors.verticalCenterOffset: -Utils.getSizeWithScreenRatio(24)
                        width: Utils.getSizeWithScreenRatio(1120)
                        height: Utils.getSizeWithScreenRatio(840)
                        sourceSize.width: width
                        sourceSize.height: height
                        fillMode: Image.PreserveAspectFit
                        source: AppIcons.loginImage
                    }
                }
                BigButton {
                    objectName: "provisioningOnlyButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(440)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(60)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(4)
                    text: qsTr("assistant_login_remote_provisioning")
                    style: ButtonStyle.secondary
                    onClicked: fetchConfigDialog.open()
                }
            }
        },
        Flickable {
            objectName: "formColumn"
            visible: !mainItem.provisioningOnly
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.leftMargin: Utils.getSizeWithScreenRatio(127)
            width: parent.width
            flickableDirection: Flickable.VerticalFlick
            clip: true
            contentWidth: content.implicitWidth
            contentHeight: content.implicitHeight
            ColumnLayout {
                id: content
                spacing: 0
                LoginForm {
                    id: loginForm
                    objectName: "loginForm"
                    visible: !ConstantsCpp.remoteProvisioningOnly
                }
                BigButton {
                    objectName: "thirdPartyButton"
                    Layout.preferredWidth: loginForm.implicitWidth
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(47)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(39)
                    visible: ConstantsCpp.thirdPartySipAccounts && !SettingsCpp.assistantHideThirdPartyAccount
                    text: qsTr("assistant_login_third_party_sip_account_title")
                    style: ButtonStyle.secondary
                    onClicked: mainItem.useSIPButtonClicked()
                }
                BigButton {
                    objectName: "provisioningButton"
                    Layout.preferredWidth: loginForm.implicitWidth
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(47)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(25)
                    visible: ConstantsCpp.remoteProvisioning
                    text: qsTr("assistant_login_remote_provisioning")
                    style: ButtonStyle.secondary
                    onClicked: fetchConfigDialog.open()
                }
            }
        },
        Image {
            objectName: "sidePicture"
            visible: !mainItem.provisioningOnly
            z: -1
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: Utils.getSizeWithScreenRatio(129)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(127)
            width: Utils.getSizeWithScreenRatio(395)
            height: Utils.getSizeWithScreenRatio(350)
            sourceSize.width: width
            sourceSize.height: height
            fillMode: Image.PreserveAspectFit
            source: AppIcons.loginImage
        }
    ]

    Dialog {
        id: fetchConfigDialog
        objectName: "fetchConfigDialog"
        preferredWidth: Utils.getSizeWithScreenRatio(637)
        height: Utils.getSizeWithScreenRatio(315)
        leftPadding: Utils.getSizeWithScreenRatio(33)
        rightPadding: Utils.getSizeWithScreenRatio(33)
        topPadding: Utils.getSizeWithScreenRatio(41)
        bottomPadding: Utils.getSizeWithScreenRatio(29)
        radius: 0
        title: qsTr("assistant_login_download_remote_config")
        text: qsTr("assistant_login_remote_provisioning_url")
        firstButtonText: qsTr("cancel")
        secondButtonText: qsTr("validate")
        firstButtonAccept: false
        secondButtonAccept: true
        content: TextField {
            id: configUrl
            objectName: "configUrl"
            Layout.fillWidth: true
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
            placeholderText: qsTr("settings_advanced_remote_provisioning_url")
        }
        onAccepted: mainItem.fetchConfig(configUrl.text)
    }
}
