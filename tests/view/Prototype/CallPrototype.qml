import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "../Test"

// Developer snippet: the current calls, the sign-in form or the account list,
// a square in the colour of the registration, a call by user name on the test
// domain, the state of the call set in `call` and its last error.
Window {
    id: mainItem

    // The call whose state and errors show; the window never sets it itself.
    property var call
    property var callState: call && call.core.state
    // Where "Call" sends the user name typed beside it.
    property string testDomain: "sip.example.org"

    width: 800
    height: 400
    visible: true

    onWidthChanged: console.debug(width)
    onCallStateChanged: console.debug("State:" + callState)
    onCallChanged: console.debug("New Call:" + call)
    onClosing: {
        accountStatus.defaultAccount = null
        gc()
    }
    Component.onDestruction: gc()

    Connections {
        target: mainItem.call ? mainItem.call.core : null
        function onLastErrorMessageChanged() {
            if (mainItem.call)
                errorMessageText.text = mainItem.call.core.lastErrorMessage
        }
    }

    RowLayout {
        anchors.fill: parent

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 200
            color: "gray"
            opacity: 0.2
            ListView {
                id: callList
                objectName: "callList"
                anchors.fill: parent
                model: CallProxy {
                    id: callProxy
                    onCountChanged: console.debug("count:" + count)
                }
                delegate: RectangleTest {
                    required property var modelData
                    height: 40
                    width: callList.width
                    Text {
                        id: addressText
                        anchors.fill: parent
                        text: modelData.core.remoteAddress
                        onTextChanged: console.debug(text)
                        Component.onCompleted: console.debug(text)
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: callProxy.currentCall = modelData
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowLayout {
                id: accountLayout
                objectName: "accountLayout"
                property AccountProxy accounts: AccountProxy {
                    id: accountProxy
                }
                property var haveAccountVar: UtilsCpp.haveAccount()
                property var haveAccount: haveAccountVar ? haveAccountVar.value : false
                Layout.fillWidth: true

                onHaveAccountChanged: {
                    console.debug("HaveAccount: " + haveAccount)
                    logStack.replace(haveAccount ? accountListComponent : loginComponent)
                }

                Control.StackView {
                    id: logStack
                    objectName: "logStack"
                    Layout.preferredHeight: 250
                    Layout.preferredWidth: 250
                }
                Component {
                    id: accountListComponent
                    ListView {
                        id: accountList
                        objectName: "accountList"
                        model: AccountProxy {}
                        delegate: Rectangle {
                            required property var modelData
                            color: "#11111111"
                            height: 20
                            width: accountList.width
                            Text {
                                text: modelData.core.identityAddress
                            }
                        }
                    }
                }
                Component {
                    id: loginComponent
                    LoginForm {
                        objectName: "loginForm"
                    }
                }
                Rectangle {
                    id: accountStatus
                    objectName: "accountStatus"
                    property int accountCount: accountProxy.count
                    property var defaultAccount: accountProxy.defaultAccount
                    // Accounts without a default one read as none.
                    property var state: accountProxy.count > 0 && defaultAccount && defaultAccount.core
                                        ? defaultAccount.core.registrationState : LoginPageCpp.registrationState
                    Layout.preferredWidth: 50
                    Layout.preferredHeight: 50
                    color: state === TalvioEnums.RegistrationState.Ok ? "green"
                           : state === TalvioEnums.RegistrationState.Failed
                             || state === TalvioEnums.RegistrationState.None ? "red" : "orange"
                    onAccountCountChanged: console.debug("AccountCount:" + accountCount)
                    onDefaultAccountChanged: console.debug("DefaultAccount:" + defaultAccount)
                    onStateChanged: console.debug("State:" + state)
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            logStack.replace(loginComponent)
                            gc()
                        }
                    }
                }
                TextField {
                    id: usernameToCall
                    objectName: "usernameToCall"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(250)
                }
                Button {
                    objectName: "callButton"
                    text: "Call"
                    onClicked: {
                        const address = usernameToCall.text + "@" + mainItem.testDomain
                        console.debug("Calling " + address)
                        UtilsCpp.createCall(address)
                        proto.component1 = comp
                    }
                }
            }
            Rectangle {
                objectName: "stateBar"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                color: !mainItem.call ? "red"
                       : mainItem.call.core.state === TalvioEnums.CallState.StreamsRunning ? "green"
                       : mainItem.call.core.state === TalvioEnums.CallState.Released ? "pink" : "orange"
                Rectangle {
                    anchors.centerIn: parent
                    color: "white"
                    width: stateText.contentWidth
                    height: stateText.contentHeight
                    Text {
                        id: stateText
                        objectName: "stateText"
                        text: "State:" + (mainItem.callState ? mainItem.callState : "None")
                    }
                }
            }
            Text {
                id: errorMessageText
                objectName: "errorMessageText"
                color: "red"
            }
            ItemPrototype {
                id: proto
                objectName: "proto"
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
        Component {
            id: comp
            Rectangle {
                width: 100
                height: width
                color: "pink"
            }
        }
    }
}
