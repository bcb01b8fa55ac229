import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The modal busy popup of a window, with an optional cancel button.
Popup {
    id: mainItem

    property string text
    property bool cancelButtonVisible: false
    // The button's text; "Cancel" when empty.
    property string cancelButtonText
    property var callback

    modal: true
    closePolicy: Control.Popup.NoAutoClose
    anchors.centerIn: parent
    padding: Utils.getSizeWithScreenRatio(20)
    underlineColor: DefaultStyle.main1_500_main
    radius: Utils.getSizeWithScreenRatio(15)

    contentItem: ColumnLayout {
        spacing: Utils.getSizeWithScreenRatio(15)
        BusyIndicator {
            width: Utils.getSizeWithScreenRatio(33)
            height: width
            Layout.preferredWidth: width
            Layout.preferredHeight: width
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            id: contentText
            text: mainItem.text
            font.pixelSize: Utils.getSizeWithScreenRatio(14)
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignHCenter
        }
        MediumButton {
            objectName: "loadingCancelButton"
            visible: mainItem.cancelButtonVisible
            Layout.alignment: Qt.AlignHCenter
            text: mainItem.cancelButtonText.length > 0 ? mainItem.cancelButtonText : qsTr("cancel")
            style: ButtonStyle.main
            onClicked: {
                if (mainItem.callback)
                    mainItem.callback()
                mainItem.close()
            }
        }
    }
}
