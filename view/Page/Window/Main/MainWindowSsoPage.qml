import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The wait for a single sign-on while the SIP core configures itself: made only while it lasts.
Rectangle {
    objectName: "ssoPage"
    color: DefaultStyle.grey_0
    Image {
        id: logoImage
        anchors.centerIn: parent
        width: Utils.getSizeWithScreenRatio(395)
        height: Utils.getSizeWithScreenRatio(395)
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectFit
        source: AppIcons.splashscreenLogo
    }
    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: logoImage.bottom
        anchors.topMargin: Utils.getSizeWithScreenRatio(24)
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("oidc_connection_waiting_message")
            color: DefaultStyle.main2_900
            font: Typography.h2
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: UtilsCpp.formatDuration(AppCpp.remainingTimeBeforeOidcTimeout || 0)
            color: DefaultStyle.main2_900
            font: Typography.h3m
        }
        BigButton {
            Layout.alignment: Qt.AlignHCenter
            style: ButtonStyle.main
            text: qsTr("cancel")
            onClicked: AppCpp.lForceOidcTimeout()
        }
    }
}
