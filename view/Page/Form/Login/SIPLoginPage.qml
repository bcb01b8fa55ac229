import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import ConstantsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Sign-in with a SIP account of any provider: a warning step on what such an
// account leaves out, then the form (user name, password, domain, display name,
// transport and the advanced addresses). The sign-in itself is LoginPageCpp's.
LoginLayout {
    id: mainItem

    property bool showBackButton: false

    signal goBack
    signal goToRegister

    titleContent: [
        RowLayout {
            objectName: "titleRow"
            visible: !SettingsCpp.assistantHideThirdPartyAccount
            Layout.leftMargin: Utils.getSizeWithScreenRatio(119)
            spacing: Utils.getSizeWithScreenRatio(21)
            Button {
                id: backButton
                objectName: "backButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                visible: mainItem.showBackButton
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                style: ButtonStyle.noBackground
                Accessible.name: qsTr("return_accessible_name")
                onClicked: {
                    console.debug("[SIPLoginPage] User: return")
                    mainItem.goBack()
                }
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                imageSource: AppIcons.profile
                colorizationColor: DefaultStyle.main2_600
                fillMode: Image.PreserveAspectFit
            }
            Text {
                text: qsTr("assistant_login_third_party_sip_account_title")
                font.pixelSize: Typography.h1.pixelSize
                font.weight: Typography.h1.weight
                scaleLettersFactor: 1.1
            }
        },
        Item {
            Layout.fillWidth: true
        },
        RowLayout {
            objectName: "registerRow"
            visible: ConstantsCpp.publicTalvioAccountCreation && !SettingsCpp.assistantHideCreateAccount
            Layout.rightMargin: Utils.getSizeWithScreenRatio(51)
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
                    console.debug("[SIPLoginPage] User: go to register page")
                    mainItem.goToRegister()
                }
            }
        }
    ]

    centerContent: [
        ScrollBar {
            id: scrollbar
            z: 1
            active: true
            interactive: true
            policy: Control.ScrollBar.AsNeeded
            parent: rootStackView.currentItem
            anchors.top: parent ? parent.top : undefined
            anchors.bottom: parent ? parent.bottom : undefined
            anchors.right: parent ? parent.right : undefined
            visible: !!parent && parent.contentHeight > parent.height
        },
        Control.StackView {
            id: rootStackView
            objectName: "rootStackView"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.leftMargin: Utils.getSizeWithScreenRatio(127)
            width: currentItem ? currentItem.width : 0
            initialItem: ConstantsCpp.thirdPartySipAccounts ? secondItem : firstItem
            clip: true
        },
        Image {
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

    Component {
        id: firstItem
        Flickable {
            id: warningFlickable
            objectName: "warningStep"
            width: Utils.getSizeWithScreenRatio(361)
            contentWidth: content.implicitWidth
            contentHeight: content.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            clip: true
            Control.ScrollBar.vertical: scrollbar
            ColumnLayout {
                id: content
                width: warningFlickable.width - 2 * scrollbar.width
                spacing: Utils.getSizeWithScreenRatio(85)
                Text {
                    Layout.fillWidth: true
                    Layout.preferredWidth: rootStackView.width
                    wrapMode: Text.WordWrap
                    color: DefaultStyle.main2_900
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                    text: qsTr("Certaines fonctionnalités telles que les conversations de groupe, les vidéo-conférences, etc… nécessitent un compte %1.\n\nCes fonctionnalités seront masquées si vous utilisez un compte SIP tiers.\n\nPour les activer dans un projet commercial, merci de nous contacter.").arg(applicationName)
                }
                ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(20)
                    BigButton {
                        id: createAccountButton
                        objectName: "createAccountButton"
                        Layout.fillWidth: true
                        style: ButtonStyle.secondary
                        text: qsTr("assistant_third_party_sip_account_create_talvio_account").replace("Talvio", applicationName).replace("talvio", applicationName)
                        KeyNavigation.up: backButton.visible ? backButton : null
                        KeyNavigation.down: continueButton
                        onClicked: {
                            console.debug("[SIPLoginPage] User: click register")
                            mainItem.goToRegister()
                        }
                    }
                    BigButton {
                        id: continueButton
                        objectName: "continueButton"
                        Layout.fillWidth: true
                        style: ButtonStyle.main
                        text: qsTr("assistant_third_party_sip_account_warning_ok")
                        KeyNavigation.up: createAccountButton
                        onClicked: rootStackView.replace(secondItem)
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }

    Component {
        id: secondItem
        Flickable {
            id: formFlickable
            objectName: "formStep"
            width: Utils.getSizeWithScreenRatio(770)
            contentWidth: content.implicitWidth
            contentHeight: content.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            clip: true
            Control.ScrollBar.vertical: scrollbar

            RowLayout {
                id: content
                width: formFlickable.width - 2 * scrollbar.width
                spacing: Utils.getSizeWithScreenRatio(50)

                ColumnLayout {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
                    Layout.fillHeight: true
                    spacing: Utils.getSizeWithScreenRatio(2)
                    ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(22)
                        Item {
                            Layout.preferredHeight: advancedParametersTitle.implicitHeight
                        }
                        ColumnLayout {
                            spacing: Utils.getSizeWithScreenRatio(10)
                            FormItemLayout {
                                id: username
                                Layout.fillWidth: true
                                label: qsTr("username")
                                mandatory: true
                                enableErrorText: true
                                contentItem: TextField {
                                    id: usernameEdit
                                    objectName: "usernameEdit"
                                    width: parent.width
                                    isError: username.errorTextVisible || (LoginPageCpp.badIds && errorText.isVisible)
                                    Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("username"))
                                    KeyNavigation.down: passwordEdit
                                }
                            }
                            FormItemLayout {
                                id: password
                                Layout.fillWidth: true
                                label: qsTr("password")
                                mandatory: true
                                enableErrorText: true
                                contentItem: TextField {
                                    id: passwordEdit
                                    objectName: "passwordEdit"
                                    width: parent.width
                                    hidden: true
                                    isError: password.errorTextVisible || (LoginPageCpp.badIds && errorText.isVisible)
                                    Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("password"))
                                    KeyNavigation.up: usernameEdit
                                    KeyNavigation.down: domainEdit
                                }
                            }
                            FormItemLayout {
                                id: domain
                                Layout.fillWidth: true
                                label: qsTr("sip_address_domain")
                                tooltip: qsTr("sip_address_domain_tooltip")
                                mandatory: true
                                enableErrorText: true
                                contentItem: TextField {
                                    id: domainEdit
                                    objectName: "domainEdit"
                                    width: parent.width
                                    placeholderText: "sip.example.org"
                                    initialText: SettingsCpp.assistantThirdPartySipAccountDomain
                                    isError: domain.errorTextVisible
                                    Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("sip_address_domain"))
                                    KeyNavigation.up: passwordEdit
                                    KeyNavigation.down: displayName
                                }
                                // A new default domain replaces the one shown, not one the user typed.
                                property string shownDefaultDomain
                                Component.onCompleted: shownDefaultDomain = SettingsCpp.assistantThirdPartySipAccountDomain
                                Connections {
                                    target: SettingsCpp
                                    function onAssistantThirdPartySipAccountDomainChanged() {
                                        if (domainEdit.text.length === 0 || domainEdit.text === domain.shownDefaultDomain)
                                            domainEdit.resetText()
                                        domain.shownDefaultDomain = SettingsCpp.assistantThirdPartySipAccountDomain
                                    }
                                }
                            }
                            FormItemLayout {
                                Layout.fillWidth: true
                                label: qsTr("sip_address_display_name")
                                contentItem: TextField {
                                    id: displayName
                                    objectName: "displayNameEdit"
                                    width: parent.width
                                    Accessible.name: qsTr("sip_address_display_name")
                                    KeyNavigation.up: domainEdit
                                    KeyNavigation.down: transportCbox
                                }
                            }
                            FormItemLayout {
                                Layout.fillWidth: true
                                label: qsTr("transport")
                                contentItem: ComboBox {
                                    id: transportCbox
                                    objectName: "transportCbox"
                                    width: parent.width
                                    height: Utils.getSizeWithScreenRatio(49)
                                    textRole: "text"
                                    valueRole: "value"
                                    model: [{
                                            "text": "TCP",
                                            "value": TalvioEnums.TransportType.Tcp
                                        }, {
                                            "text": "UDP",
                                            "value": TalvioEnums.TransportType.Udp
                                        }, {
                                            "text": "TLS",
                                            "value": TalvioEnums.TransportType.Tls
                                        }, {
                                            "text": "DTLS",
                                            "value": TalvioEnums.TransportType.Dtls
                                        }]
                                    currentIndex: Utils.findIndex(model, function (entry) {
                                        return entry.text === String(SettingsCpp.assistantThirdPartySipAccountTransport).toUpperCase()
                                    })
                                    Accessible.name: qsTr("transport")
                                    KeyNavigation.up: displayName
                                    KeyNavigation.down: outboundProxyUriEdit
                                }
                            }
                        }
                    }
                    TemporaryText {
                        id: errorText
                        objectName: "errorText"
                        Layout.fillWidth: true
                        Connections {
                            target: LoginPageCpp
                            function onErrorMessageChanged(error) {
                                errorText.setText(error)
                            }
                        }
                    }
                    BigButton {
                        id: connectionButton
                        objectName: "connectionButton"
                        Layout.topMargin: Utils.getSizeWithScreenRatio(15)
                        style: ButtonStyle.main
                        Accessible.name: qsTr("assistant_account_login")
                        KeyNavigation.up: connectionIdEdit

                        function idle() {
                            connectionButton.enabled = true
                            connectionButtonContent.currentIndex = 0
                        }
                        function trigger() {
                            username.errorMessage = ""
                            password.errorMessage = ""
                            domain.errorMessage = ""
                            errorText.clear()
                            loginDelay.restart()
                        }
                        // The transport chosen, TLS when the box names none.
                        function transport() {
                            return transportCbox.currentIndex >= 0 ? transportCbox.currentValue
                                                                   : TalvioEnums.TransportType.Tls
                        }

                        onPressed: trigger()

                        Timer {
                            id: loginDelay
                            objectName: "loginDelay"
                            interval: 200
                            repeat: false
                            onTriggered: {
                                var missing = false
                                if (usernameEdit.text.length === 0) {
                                    username.errorMessage = qsTr("assistant_account_login_missing_username")
                                    missing = true
                                }
                                if (passwordEdit.text.length === 0) {
                                    password.errorMessage = qsTr("assistant_account_login_missing_password")
                                    missing = true
                                }
                                if (domainEdit.text.length === 0) {
                                    domain.errorMessage = qsTr("assistant_account_login_missing_domain")
                                    missing = true
                                }
                                if (missing)
                                    return
                                console.debug("[SIPLoginPage] User: Log in")
                                LoginPageCpp.login(usernameEdit.text, passwordEdit.text, displayName.text, domainEdit.text,
                                                   connectionButton.transport(), registrarUriEdit.text,
                                                   outboundProxyUriEdit.text, connectionIdEdit.text)
                                connectionButton.enabled = false
                                connectionButtonContent.currentIndex = 1
                            }
                        }

                        contentItem: StackLayout {
                            id: connectionButtonContent
                            objectName: "connectionButtonContent"
                            currentIndex: 0
                            Text {
                                text: qsTr("assistant_account_login")
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: Typography.b1.pixelSize
                                font.weight: Typography.b1.weight
                                color: connectionButton.textColor
                            }
                            BusyIndicator {
                                implicitWidth: connectionButtonContent.height
                                implicitHeight: connectionButtonContent.height
                                Layout.alignment: Qt.AlignCenter
                                indicatorColor: connectionButton.textColor
                                indicatorWidth: Utils.getSizeWithScreenRatio(25)
                            }
                            Connections {
                                target: LoginPageCpp
                                function onRegistrationStateChanged() {
                                    if (LoginPageCpp.registrationState !== TalvioEnums.RegistrationState.Progress)
                                        connectionButton.idle()
                                }
                                function onErrorMessageChanged(error) {
                                    if (error.length > 0)
                                        connectionButton.idle()
                                }
                            }
                        }
                    }
                    Item {
                        Layout.fillHeight: true
                    }
                }

                ColumnLayout {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
                    Layout.fillHeight: true
                    spacing: Utils.getSizeWithScreenRatio(22)
                    Text {
                        id: advancedParametersTitle
                        text: qsTr("login_advanced_parameters_label")
                        font: Typography.h3m
                    }
                    ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(10)
                        FormItemLayout {
                            Layout.fillWidth: true
                            label: qsTr("login_id")
                            contentItem: TextField {
                                id: connectionIdEdit
                                objectName: "connectionIdEdit"
                                width: parent.width
                                Accessible.name: qsTr("login_id")
                                KeyNavigation.up: transportCbox
                                KeyNavigation.down: registrarUriEdit
                            }
                        }
                        FormItemLayout {
                            Layout.fillWidth: true
                            label: qsTr("login_registrar_uri")
                            contentItem: TextField {
                                id: registrarUriEdit
                                objectName: "registrarUriEdit"
                                width: parent.width
                                Accessible.name: qsTr("login_registrar_uri")
                                KeyNavigation.up: connectionIdEdit
                                KeyNavigation.down: outboundProxyUriEdit
                            }
                        }
                        FormItemLayout {
                            Layout.fillWidth: true
                            label: qsTr("login_proxy_server_url")
                            tooltip: qsTr("login_proxy_server_url_tooltip")
                            contentItem: TextField {
                                id: outboundProxyUriEdit
                                objectName: "outboundProxyUriEdit"
                                width: parent.width
                                Accessible.name: qsTr("login_proxy_server_url")
                                KeyNavigation.up: registrarUriEdit
                            }
                        }
                    }
                    Item {
                        Layout.fillHeight: true
                    }
                }
            }
        }
    }
}
