import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The pre-call dialler: a number typed or dialled, the contacts and CRM
// records that match it, and the call button.
Rectangle {
    id: enterprisePreCallDialer
    objectName: "enterprisePreCallDialer"

    // The number typed or dialled so far.
    property string number: ""
    // Asked for by the user; shown only while no call goes on.
    property bool requested: false
    property bool hasCall: false
    // The CRM front whose records are searched for the number; null without one.
    property var crm: null

    width: Utils.getSizeWithScreenRatio(300)
    color: "#303641"
    border.width: 1
    border.color: "#48515f"
    visible: requested && !hasCall
    focus: visible

    // One rule for every way of starting a call from the dialler: digits,
    // "+", "*", "#", brackets, blanks, dots and hyphens, with at least one
    // digit, star or hash.
    function isCallable(value) {
        var text = value === undefined || value === null ? "" : String(value)
        return /^[0-9+*#() .-]+$/.test(text) && text.replace(/[^0-9*#]/g, "").length > 0
    }
    function startCall() {
        var number = enterprisePreCallDialer.number
        if (!isCallable(number))
            return false
        enterprisePreCallDialer.requested = false
        UtilsCpp.createCall(number)
        return true
    }
    function append(text) {
        enterprisePreCallDialer.number = enterprisePreCallDialer.number + text
    }
    function removeLast() {
        if (enterprisePreCallDialer.number.length > 0)
            enterprisePreCallDialer.number = enterprisePreCallDialer.number.slice(0, -1)
    }
    function focusNumber() {
        preCallInput.forceActiveFocus(Qt.OtherFocusReason)
    }

    onVisibleChanged: {
        if (visible) {
            diallerFocusTimer.restart()
        } else if (enterprisePreCallDialer.crm) {
            enterprisePreCallDialer.crm.clearDiallerSearchResults()
        }
    }
    Timer {
        id: diallerFocusTimer
        interval: 50
        onTriggered: enterprisePreCallDialer.focusNumber()
    }
    Timer {
        id: diallerCrmSearchTimer
        interval: 350
        onTriggered: if (enterprisePreCallDialer.crm) enterprisePreCallDialer.crm.searchDiallerContacts(enterprisePreCallDialer.number)
    }
    onNumberChanged: {
        if (number.trim().length >= 3)
            diallerCrmSearchTimer.restart()
        else if (crm)
            crm.clearDiallerSearchResults()
    }

    Keys.onPressed: event => {
        var key = event.key
        if (key >= Qt.Key_0 && key <= Qt.Key_9) {
            append(String(key - Qt.Key_0))
        } else if (key === Qt.Key_Asterisk) {
            append("*")
        } else if (key === Qt.Key_NumberSign) {
            append("#")
        } else if (key === Qt.Key_Plus) {
            append("+")
        } else if (key === Qt.Key_Backspace) {
            removeLast()
        } else if (key === Qt.Key_Return || key === Qt.Key_Enter) {
            // The same rule as the call button: a name is not dialled.
            if (enterprisePreCallDialer.number.length === 0) {
                event.accepted = false
                return
            }
            startCall()
        } else if (key === Qt.Key_Escape) {
            enterprisePreCallDialer.requested = false
        } else if (event.text.length === 1 && event.text.charCodeAt(0) >= 0x20
                   && event.text.charCodeAt(0) !== 0x7f) {
            append(event.text)
        } else {
            event.accepted = false
            return
        }
        event.accepted = true
    }

    Flickable {
        id: compactDiallerScroll
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: compactDiallerContent.height + Utils.getSizeWithScreenRatio(36)
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        Control.ScrollBar.vertical: Control.ScrollBar {}

        ColumnLayout {
            id: compactDiallerContent
            x: Utils.getSizeWithScreenRatio(18)
            y: Utils.getSizeWithScreenRatio(18)
            width: compactDiallerScroll.width - 2 * Utils.getSizeWithScreenRatio(18)
            height: Math.max(implicitHeight, compactDiallerScroll.height - 2 * Utils.getSizeWithScreenRatio(18))
            spacing: Utils.getSizeWithScreenRatio(8)

            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: qsTr("NEW CALL")
                    color: "#7ec7ff"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.2
                }
                Control.Button {
                    id: diallerCloseButton
                    objectName: "diallerCloseButton"
                    Accessible.name: qsTr("Close the dialler")
                    Layout.preferredWidth: 34
                    Layout.preferredHeight: 34
                    hoverEnabled: true
                    background: Rectangle {
                        radius: 6
                        color: diallerCloseButton.hovered ? "#46505e" : "transparent"
                    }
                    contentItem: EffectImage {
                        imageSource: AppIcons.closeX
                        colorizationColor: "#f4f7fa"
                    }
                    onClicked: enterprisePreCallDialer.requested = false
                }
            }
            Item {
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(2)
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(36)
                Text {
                    anchors.fill: parent
                    visible: preCallInput.text.length === 0
                    text: qsTr("Enter a number or name")
                    color: "#9da7b3"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Utils.getSizeWithScreenRatio(15)
                    font.weight: Font.Medium
                }
                TextInput {
                    id: preCallInput
                    objectName: "preCallInput"
                    anchors.fill: parent
                    text: enterprisePreCallDialer.number
                    color: "#ffffff"
                    horizontalAlignment: TextInput.AlignHCenter
                    verticalAlignment: TextInput.AlignVCenter
                    font.family: DefaultStyle.defaultFont
                    font.pixelSize: Utils.getSizeWithScreenRatio(20)
                    font.weight: Font.Medium
                    selectByMouse: true
                    activeFocusOnPress: true
                    clip: true
                    onTextEdited: enterprisePreCallDialer.number = text
                    Keys.onReturnPressed: enterprisePreCallDialer.startCall()
                    Keys.onEscapePressed: enterprisePreCallDialer.requested = false
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: "#4c5663"
            }
            AllContactListView {
                id: enterpriseDiallerMatches
                objectName: "enterpriseDiallerMatches"
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? Utils.getSizeWithScreenRatio(120) : 0
                visible: enterprisePreCallDialer.number.length >= 2 && count > 0
                searchBarText: enterprisePreCallDialer.number
                searchOnEmpty: false
                showFavorites: false
                showContactMenu: false
                showActions: false
                hideSuggestions: true
                showInitials: true
                itemsRightMargin: 0
                onContactSelected: contact => {
                    if (!contact || !contact.core)
                        return
                    enterprisePreCallDialer.requested = false
                    var window = UtilsCpp.getMainWindow()
                    if (window)
                        window.startCallWithContact(contact, false)
                }
            }
            ListView {
                id: zohoDiallerMatches
                objectName: "crmDiallerMatches"
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? Math.min(contentHeight, Utils.getSizeWithScreenRatio(56)) : 0
                visible: enterprisePreCallDialer.number.trim().length >= 3 && count > 0
                clip: true
                spacing: Utils.getSizeWithScreenRatio(4)
                model: enterprisePreCallDialer.crm ? enterprisePreCallDialer.crm.diallerSearchResults : []
                delegate: Control.Button {
                    id: crmCard
                    // Read as it shows: the name, then the number.
                    Accessible.name: (modelData.name || "") + ", " + (modelData.phone || "")
                    required property var modelData
                    width: zohoDiallerMatches.width
                    height: Utils.getSizeWithScreenRatio(52)
                    hoverEnabled: true
                    background: Rectangle {
                        color: crmCard.hovered ? "#465565" : "#39414c"
                        border.width: 1
                        border.color: "#4d5866"
                        radius: 7
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            Text {
                                Layout.fillWidth: true
                                text: crmCard.modelData.name || ""
                                color: "#ffffff"
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                            Text {
                                Layout.fillWidth: true
                                text: crmCard.modelData.phone || ""
                                color: "#bdc7d2"
                                font.pixelSize: 12
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                        }
                        Text {
                            text: qsTr("CRM")
                            color: "#7ec7ff"
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                        }
                    }
                    onClicked: {
                        enterprisePreCallDialer.number = crmCard.modelData.phone || ""
                        enterprisePreCallDialer.focusNumber()
                    }
                }
            }
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 8
            }
            GridLayout {
                Layout.alignment: Qt.AlignHCenter
                columns: 3
                columnSpacing: Utils.getSizeWithScreenRatio(4)
                rowSpacing: Utils.getSizeWithScreenRatio(6)
                Repeater {
                    model: [["1", ""], ["2", "ABC"], ["3", "DEF"], ["4", "GHI"], ["5", "JKL"], ["6", "MNO"], ["7", "PQRS"], ["8", "TUV"], ["9", "WXYZ"], ["*", ""], ["0", "+"], ["#", ""]]
                    delegate: Control.Button {
                        id: diallerKey
                        required property var modelData
                        objectName: "diallerKey" + modelData[0]
                        Accessible.name: modelData[0]
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(84)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(48)
                        hoverEnabled: true
                        background: Rectangle {
                            radius: height / 2
                            color: diallerKey.pressed ? "#2878b5" : diallerKey.hovered ? "#465565" : "#39414c"
                        }
                        contentItem: Item {
                            Column {
                                anchors.centerIn: parent
                                width: parent.width
                                Text {
                                    width: parent.width
                                    text: diallerKey.modelData[0]
                                    color: "#f4f7fa"
                                    horizontalAlignment: Text.AlignHCenter
                                    font.pixelSize: 20
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    width: parent.width
                                    text: diallerKey.modelData[1]
                                    color: "#bdc7d2"
                                    horizontalAlignment: Text.AlignHCenter
                                    font.pixelSize: 9
                                }
                            }
                        }
                        onClicked: {
                            enterprisePreCallDialer.append(modelData[0])
                            enterprisePreCallDialer.focusNumber()
                        }
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Utils.getSizeWithScreenRatio(6)
                spacing: Utils.getSizeWithScreenRatio(18)
                Control.Button {
                    id: diallerCallButton
                    objectName: "diallerCallButton"
                    Accessible.name: qsTr("Call")
                    Layout.preferredWidth: 64
                    Layout.preferredHeight: 44
                    hoverEnabled: true
                    enabled: enterprisePreCallDialer.isCallable(enterprisePreCallDialer.number)
                    background: Rectangle {
                        radius: height / 2
                        color: !diallerCallButton.enabled ? "#4b535c" : diallerCallButton.hovered ? "#4dcc70" : "#40b95c"
                    }
                    contentItem: EffectImage {
                        imageSource: AppIcons.phone
                        colorizationColor: "#ffffff"
                    }
                    onClicked: enterprisePreCallDialer.startCall()
                }
                Control.Button {
                    id: diallerBackspaceButton
                    objectName: "diallerBackspaceButton"
                    Accessible.name: qsTr("Delete the last digit")
                    Layout.preferredWidth: 64
                    Layout.preferredHeight: 44
                    hoverEnabled: true
                    enabled: enterprisePreCallDialer.number.length > 0
                    background: Rectangle {
                        radius: height / 2
                        color: diallerBackspaceButton.hovered ? "#465565" : "#39414c"
                        border.width: 1
                        border.color: "#566170"
                    }
                    contentItem: EffectImage {
                        imageSource: AppIcons.backspaceFill
                        colorizationColor: "#ffffff"
                    }
                    onClicked: {
                        enterprisePreCallDialer.removeLast()
                        enterprisePreCallDialer.focusNumber()
                    }
                }
            }
            Item {
                Layout.preferredHeight: 2
            }
        }
    }
}
