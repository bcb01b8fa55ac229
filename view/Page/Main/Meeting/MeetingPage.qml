import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The meetings tab in its least form: no meeting list yet; asking for a meeting form says so.
FocusScope {
    id: mainItem
    function _notAvailable(what) {
        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                      qsTr("%1 cannot be shown in this version.").arg(what), false)
    }

    function createPreFilledMeeting(subject, addresses) {
        _notAvailable(qsTr("The meeting form"))
    }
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
            text: qsTr("bottom_navigation_meetings_label")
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
