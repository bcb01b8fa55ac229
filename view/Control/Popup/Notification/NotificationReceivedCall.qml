import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The desktop window of an incoming call: the caller's avatar and name (the
// customer record's name when the CRM knows the number), with accept and
// decline buttons. It closes itself once the call leaves the incoming state.
Notification {
    id: mainItem

    readonly property var call: notificationData && notificationData.call
    readonly property var displayName: notificationData && notificationData.displayName
    readonly property string remoteAddress: call && call.core ? call.core.remoteAddress : ""
    // The record that the CRM found for this caller's address (its own look-up, or that of the call shown when it
    // is this one).
    readonly property string crmCallerName: {
        var names = AppCpp.crm ? AppCpp.crm.callerNames : null
        return names && remoteAddress.length > 0 && names[remoteAddress] ? String(names[remoteAddress]) : ""
    }
    readonly property string crmDisplayName: crmCallerName.length > 0 ? crmCallerName : (displayName || "")
    property var state: call && call.core ? call.core.state : undefined
    property var status: call && call.core ? call.core.status : undefined
    property var conference: call && call.core ? call.core.conference : undefined

    radius: Utils.getSizeWithScreenRatio(10)
    backgroundColor: DefaultStyle.grey_600
    backgroundOpacity: 0.8
    overriddenWidth: Utils.getSizeWithScreenRatio(400)
    overriddenHeight: content.height

    // The caller's own look-up: it leaves the match of the call shown (another call, maybe) as it is.
    Component.onCompleted: {
        if (call && call.core && AppCpp.crm)
            AppCpp.crm.lookupCaller(call.core.remoteAddress)
    }
    onStateChanged: {
        if (state != TalvioEnums.CallState.IncomingReceived)
            close()
    }
    onStatusChanged: console.debug("status", status)

    Popup {
        id: content
        objectName: "notificationContent"
        visible: mainItem.visible
        leftPadding: Utils.getSizeWithScreenRatio(32)
        rightPadding: Utils.getSizeWithScreenRatio(32)
        topPadding: Utils.getSizeWithScreenRatio(9)
        bottomPadding: Utils.getSizeWithScreenRatio(18)
        anchors.centerIn: parent
        background: Item {}
        contentItem: ColumnLayout {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Utils.getSizeWithScreenRatio(9)
            RowLayout {
                spacing: Utils.getSizeWithScreenRatio(4)
                Layout.alignment: Qt.AlignHCenter
                Image {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(12)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(12)
                    sourceSize.width: width
                    sourceSize.height: height
                    source: AppIcons.logo
                }
                Text {
                    text: applicationName
                    color: DefaultStyle.grey_0
                    font {
                        pixelSize: Utils.getSizeWithScreenRatio(12)
                        weight: Typography.b3.weight
                        capitalization: Font.Capitalize
                    }
                }
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(17)
                ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(14)
                    Layout.alignment: Qt.AlignHCenter
                    Avatar {
                        id: avatar
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(60)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(60)
                        Layout.alignment: Qt.AlignHCenter
                        call: mainItem.call || null
                        displayNameVal: mainItem.crmDisplayName
                        secured: securityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
                        isConference: !!(mainItem.call && mainItem.call.core && mainItem.call.core.isConference)
                    }
                    ColumnLayout {
                        spacing: 0
                        Text {
                            objectName: "callerName"
                            text: mainItem.crmDisplayName
                            Layout.fillWidth: true
                            Layout.maximumWidth: mainItem.width - content.leftPadding - content.rightPadding
                            Layout.alignment: Qt.AlignHCenter
                            horizontalAlignment: Text.AlignHCenter
                            maximumLineCount: 1
                            color: DefaultStyle.grey_0
                            font {
                                pixelSize: Utils.getSizeWithScreenRatio(20)
                                weight: Typography.b3.weight
                                capitalization: Font.Capitalize
                            }
                        }
                        Text {
                            Layout.alignment: Qt.AlignHCenter
                            //: "Incoming call"
                            text: qsTr("call_audio_incoming")
                            color: DefaultStyle.grey_0
                            font {
                                pixelSize: Utils.getSizeWithScreenRatio(14)
                                weight: 500
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(26)
                    Button {
                        objectName: "acceptButton"
                        style: ButtonStyle.phoneGreen
                        //: "Accept"
                        text: qsTr("dialog_accept")
                        spacing: Utils.getSizeWithScreenRatio(6)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(118)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
                        asynchronous: false
                        icon.width: Utils.getSizeWithScreenRatio(19)
                        icon.height: Utils.getSizeWithScreenRatio(19)
                        textSize: Utils.getSizeWithScreenRatio(14)
                        textWeight: 500
                        onClicked: {
                            console.debug("[NotificationReceivedCall] Accept click")
                            UtilsCpp.smartShowWindow(UtilsCpp.getMainWindow())
                            if (mainItem.call && mainItem.call.core)
                                mainItem.call.core.lAccept(false)
                        }
                    }
                    Button {
                        objectName: "declineButton"
                        style: ButtonStyle.phoneRed
                        //: "Decline"
                        text: qsTr("dialog_deny")
                        spacing: Utils.getSizeWithScreenRatio(6)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(118)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
                        asynchronous: false
                        icon.width: Utils.getSizeWithScreenRatio(19)
                        icon.height: Utils.getSizeWithScreenRatio(19)
                        textSize: Utils.getSizeWithScreenRatio(14)
                        textWeight: 500
                        onClicked: {
                            console.debug("[NotificationReceivedCall] Decline click")
                            if (mainItem.call && mainItem.call.core)
                                mainItem.call.core.lDecline()
                        }
                    }
                }
            }
        }
    }
}
