import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The conversations tab in its least form: no conversation list yet; asking for one says so.
FocusScope {
    id: mainItem
    function _notAvailable(what) {
        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                      qsTr("%1 cannot be shown in this version.").arg(what), false)
    }

    property string remoteAddress: ""
    property var selectedChatGui: null
    signal openChatRequested(var chat)
    onRemoteAddressChanged: {
        console.info("ChatPage : remote address changed :", remoteAddress)
        if (remoteAddress.length > 0)
            _notAvailable(qsTr("The conversation with %1").arg(remoteAddress))
    }
    onOpenChatRequested: chat => _notAvailable(qsTr("The conversation"))
    Rectangle {
        anchors.fill: parent
        color: DefaultStyle.grey_100
    }
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - Utils.getSizeWithScreenRatio(40), Utils.getSizeWithScreenRatio(520))
        spacing: Utils.getSizeWithScreenRatio(16)
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Chat")
            color: DefaultStyle.main2_700
            font: Typography.h3
        }
        Text {
            objectName: "notAvailableText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("This page is not available in this version.")
            color: DefaultStyle.main2_600
            font: Typography.p1
        }
    }
}
