import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The short-authentication-string check of a ZRTP call: the user's own code,
// the proposed codes of the other party, "No match", "Skip", and a security
// alert with "Hang up" and "Close" after a failed check. Escape closes either: the
// call keeps its failed mark (on the call and its card) whatever the user does next.
Dialog {
    id: mainItem

    property var call
    property bool isTokenVerified: !!(call && call.core && call.core.tokenVerified)
    property bool isCaseMismatch: !!(call && call.core && call.core.isMismatch)
    // The check of this call failed: the call keeps the mark, so that the dialog opened again, also after the
    // window has shown another call, is the alert.
    readonly property bool securityError: !!(call && call.core && call.core.tokenCheckFailed)
    // A code has been sent and its check is not answered yet: no other code can be sent meanwhile.
    property bool checking: false
    readonly property color headerColor: securityError ? DefaultStyle.danger_500_main
                                                       : isCaseMismatch ? DefaultStyle.warning_600 : DefaultStyle.info_500_main

    preferredWidth: Utils.getSizeWithScreenRatio(436)
    leftPadding: 0
    rightPadding: 0
    topPadding: Utils.getSizeWithScreenRatio(109)
    bottomPadding: Utils.getSizeWithScreenRatio(24)
    modal: true
    closePolicy: Control.Popup.NoAutoClose

    // Another call has a check of its own: the alert of one call does not carry over to another.
    onCallChanged: {
        checking = false
        if (!call)
            close()
    }
    function sendCode(code) {
        if (!call || !call.core || checking)
            return
        checking = true
        call.core.lCheckAuthenticationTokenSelected(code)
    }
    Connections {
        target: mainItem.call && mainItem.call.core ? mainItem.call.core : null
        ignoreUnknownSignals: true
        function onTokenVerified() {
            mainItem.checking = false
        }
        function onSecurityUpdated() {
            mainItem.checking = false
        }
        // Refused, the check has no outcome: the codes can be picked again.
        function onTokenCheckRefused() {
            mainItem.checking = false
        }
    }

    background: Item {
        anchors.fill: parent
        Rectangle {
            id: backgroundItem
            anchors.fill: parent
            color: mainItem.headerColor
            radius: mainItem.radius
            ColumnLayout {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: Utils.getSizeWithScreenRatio(18)
                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: childrenRect.width
                    Layout.preferredHeight: childrenRect.height
                    Image {
                        id: trustShield
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: AppIcons.trustedWhite
                        width: Utils.getSizeWithScreenRatio(24)
                        height: Utils.getSizeWithScreenRatio(24)
                        sourceSize.width: Utils.getSizeWithScreenRatio(24)
                        sourceSize.height: Utils.getSizeWithScreenRatio(24)
                    }
                    EffectImage {
                        anchors.left: trustShield.right
                        anchors.leftMargin: Utils.getSizeWithScreenRatio(14)
                        imageSource: AppIcons.shieldWarning
                        colorizationColor: DefaultStyle.main2_700
                        width: Utils.getSizeWithScreenRatio(24)
                        height: Utils.getSizeWithScreenRatio(24)
                        visible: mainItem.securityError
                    }
                }
                Text {
                    text: qsTr("call_dialog_zrtp_validate_trust_title")
                    color: DefaultStyle.grey_0
                    Layout.alignment: Qt.AlignHCenter
                    font.pixelSize: Typography.p2l.pixelSize
                    font.weight: Typography.p2l.weight
                }
                Item {
                    Layout.fillHeight: true
                }
            }
            SmallButton {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: Utils.getSizeWithScreenRatio(10)
                anchors.rightMargin: Utils.getSizeWithScreenRatio(17)
                style: ButtonStyle.noBackground
                text: qsTr("call_zrtp_sas_validation_skip")
                underline: true
                textColor: DefaultStyle.grey_0
                hoveredTextColor: DefaultStyle.grey_100
                pressedTextColor: DefaultStyle.grey_200
                visible: !mainItem.securityError
                onClicked: {
                    if (mainItem.call)
                        mainItem.call.core.lSkipZrtpAuthentication()
                    mainItem.close()
                }
            }
        }
        Rectangle {
            z: 1
            x: backgroundItem.x
            y: Math.round(backgroundItem.y + Utils.getSizeWithScreenRatio(85))
            width: mainItem.width
            height: Math.round(backgroundItem.height - Utils.getSizeWithScreenRatio(85))
            color: DefaultStyle.grey_0
            radius: mainItem.radius
        }
        MultiEffect {
            anchors.fill: backgroundItem
            source: backgroundItem
            shadowEnabled: true
            shadowColor: DefaultStyle.grey_900
            shadowBlur: 0.1
            shadowOpacity: 0.1
        }
    }

    content: [
        ColumnLayout {
            visible: !mainItem.securityError
            spacing: Utils.getSizeWithScreenRatio(20)
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(10)
                Layout.alignment: Qt.AlignHCenter
                Text {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(343)
                    Layout.alignment: Qt.AlignHCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                    text: !mainItem.isTokenVerified && mainItem.isCaseMismatch ? qsTr("call_dialog_zrtp_validate_trust_warning_message")
                                                                               : qsTr("call_dialog_zrtp_validate_trust_message")
                }
                ColumnLayout {
                    spacing: 0
                    Layout.alignment: Qt.AlignHCenter
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Utils.getSizeWithScreenRatio(14)
                        text: qsTr("call_dialog_zrtp_validate_trust_local_code_label")
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Typography.b1.pixelSize
                        font.weight: Typography.b1.weight
                        text: mainItem.call && mainItem.call.core && mainItem.call.core.localToken ? mainItem.call.core.localToken : ""
                    }
                }
            }
            Rectangle {
                color: "transparent"
                border.color: DefaultStyle.main2_200
                border.width: Utils.getSizeWithScreenRatio(1)
                radius: Utils.getSizeWithScreenRatio(15)
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(292)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(233)
                Layout.alignment: Qt.AlignHCenter
                ColumnLayout {
                    anchors.fill: parent
                    anchors.topMargin: Utils.getSizeWithScreenRatio(10)
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        font.pixelSize: Utils.getSizeWithScreenRatio(14)
                        text: qsTr("call_dialog_zrtp_validate_trust_remote_code_label")
                    }
                    GridLayout {
                        id: securityGridView
                        objectName: "securityGridView"
                        Layout.alignment: Qt.AlignHCenter
                        rows: 2
                        columns: 2
                        rowSpacing: Utils.getSizeWithScreenRatio(32)
                        columnSpacing: Utils.getSizeWithScreenRatio(32)
                        // One button per token, made once: new tokens change only the texts. (Buttons made anew
                        // crashed Qt 6.4's layout, which measured a destroyed one while it polished.)
                        Repeater {
                            id: tokenRepeater
                            readonly property var tokens: mainItem.call && mainItem.call.core && mainItem.call.core.remoteTokens
                                                          ? mainItem.call.core.remoteTokens : []
                            model: tokens.length
                            Button {
                                required property int index
                                readonly property string modelData: tokenRepeater.tokens[index] ?? ""
                                width: Utils.getSizeWithScreenRatio(70)
                                height: Utils.getSizeWithScreenRatio(70)
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(70)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(70)
                                // The whole circle for the code: with a button's side padding, a code of wide letters
                                // ("WM") was cut to "W…" and could not be compared.
                                leftPadding: 0
                                rightPadding: 0
                                color: DefaultStyle.grey_0
                                radius: Utils.getSizeWithScreenRatio(71)
                                shadowEnabled: true
                                text: modelData
                                textSize: Utils.getSizeWithScreenRatio(32)
                                textWeight: 400
                                textColor: DefaultStyle.main2_600
                                enabled: !mainItem.checking
                                // The codes are part of the short authentication string: never logged.
                                onClicked: {
                                    console.debug("CHECK TOKEN")
                                    mainItem.sendCode(modelData)
                                }
                            }
                        }
                    }
                }
            }
        },
        ColumnLayout {
            visible: mainItem.securityError
            spacing: 0
            Text {
                width: Utils.getSizeWithScreenRatio(303)
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                text: qsTr("call_dialog_zrtp_validate_trust_letters_do_not_match_text")
            }
            Text {
                width: Utils.getSizeWithScreenRatio(303)
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                text: qsTr("call_dialog_zrtp_security_alert_message")
            }
        }
    ]

    buttons: ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        MediumButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(247)
            objectName: "noMatchButton"
            text: qsTr("call_dialog_zrtp_validate_trust_letters_do_not_match")
            color: DefaultStyle.grey_0
            borderColor: DefaultStyle.danger_500_main
            textColor: DefaultStyle.danger_500_main
            visible: !mainItem.securityError
            enabled: !mainItem.checking
            // No code matches: the check is sent with a blank code.
            onClicked: mainItem.sendCode(" ")
        }
        MediumButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(247)
            style: ButtonStyle.phoneRed
            spacing: Utils.getSizeWithScreenRatio(15)
            objectName: "hangUpButton"
            text: qsTr("call_action_hang_up")
            visible: mainItem.securityError
            onClicked: {
                if (mainItem.call)
                    mainItem.call.core.lTerminate()
            }
        }
        // The alert read, the call goes on (marked).
        MediumButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(247)
            objectName: "closeAlertButton"
            text: qsTr("call_dialog_zrtp_security_alert_close")
            style: ButtonStyle.secondary
            visible: mainItem.securityError
            onClicked: mainItem.close()
        }
    }
}
