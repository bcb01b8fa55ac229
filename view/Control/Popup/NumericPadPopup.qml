import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The dial pad in a dark floating panel, passing the pad's keys, call and
// erase requests on to its owner.
Control.Popup {
    id: mainItem

    property bool closeButtonVisible: true
    property bool roundedBottom: false
    property bool lastRowVisible: true
    property var currentCall

    signal buttonPressed(string text)
    signal keyRefused(string text)
    signal keyPadKeyPressed(var event)
    signal launchCall
    signal wipe

    closePolicy: Control.Popup.CloseOnEscape
    padding: Utils.getSizeWithScreenRatio(18)
    focus: true

    onKeyPadKeyPressed: event => numPad.handleKeyPadEvent(event)
    onOpened: numPad.forceActiveFocus(FocusNavigator.doesLastFocusWasKeyboard() ? Qt.TabFocusReason : Qt.OtherFocusReason)

    background: Item {
        anchors.fill: parent
        MultiEffect {
            id: effect
            anchors.fill: numPadBackground
            source: numPadBackground
            shadowEnabled: true
            shadowColor: "#000000"
            shadowOpacity: 0.24
            shadowBlur: 0.22
            z: -1
        }
        Rectangle {
            id: numPadBackground
            width: mainItem.width
            height: mainItem.height
            color: "#303641"
            radius: Utils.getSizeWithScreenRatio(10)
            border.width: 1
            border.color: "#4f5968"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: numPad.forceActiveFocus(Qt.OtherFocusReason)
        }
    }

    contentItem: ColumnLayout {
        spacing: Utils.getSizeWithScreenRatio(8)
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("numeric_pad_accessible_name")
        BigButton {
            id: closeButton
            Layout.alignment: Qt.AlignRight
            visible: mainItem.closeButtonVisible
            icon.source: AppIcons.closeX
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            color: "transparent"
            hoveredColor: "#46505e"
            contentImageColor: "#eef2f6"
            hoveredImageColor: "#ffffff"
            radius: Utils.getSizeWithScreenRatio(6)
            Accessible.name: qsTr("close_numeric_pad_accessible_name")
            onClicked: mainItem.close()
        }
        NumericPad {
            id: numPad
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(5)
            lastRowVisible: mainItem.lastRowVisible
            currentCall: mainItem.currentCall
            onButtonPressed: text => mainItem.buttonPressed(text)
            onKeyRefused: text => mainItem.keyRefused(text)
            onLaunchCall: mainItem.launchCall()
            onWipe: mainItem.wipe()
        }
    }
}
