import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The stored provisioning address is plain http: anyone on the network could
// write the document it serves, so it was not fetched, and the program goes on
// with the settings it has. The dialog says so and asks for the https link of
// the provisioning, offering the same address over https. Only an https link is
// handed to the configuration download; anything else is refused here, with the
// dialog left open.
Dialog {
    id: mainItem

    // The stored address, as the configuration holds it.
    property string address

    // Hands the link over when it is an https one; false (and the reason shown) otherwise.
    function submit() {
        var link = linkField.text.trim()
        if (!UtilsCpp.isProvisioningLink(link)) {
            refusal.visible = true
            return false
        }
        refusal.visible = false
        UtilsCpp.useFetchConfig(link)
        close()
        return true
    }

    preferredWidth: Utils.getSizeWithScreenRatio(637)
    title: qsTr("provisioning_plain_http_title")
    text: qsTr("provisioning_plain_http_message")
    closeOnEscape: true

    onAboutToShow: {
        linkField.text = address.replace(/^http:/i, "https:")
        refusal.visible = false
    }

    content: ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: mainItem.width - mainItem.leftPadding - mainItem.rightPadding
        spacing: Utils.getSizeWithScreenRatio(8)
        TextField {
            id: linkField
            objectName: "secureProvisioningLink"
            Layout.fillWidth: true
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
            placeholderText: qsTr("settings_advanced_remote_provisioning_url")
            Keys.onReturnPressed: mainItem.submit()
            Keys.onEnterPressed: mainItem.submit()
        }
        Text {
            id: refusal
            objectName: "secureProvisioningRefusal"
            Layout.fillWidth: true
            visible: false
            text: qsTr("assistant_login_remote_provisioning_invalid_url")
            color: DefaultStyle.danger_500_main
            font.pixelSize: Typography.p2.pixelSize
            wrapMode: Text.Wrap
        }
    }
    buttons: [
        MediumButton {
            objectName: "secureProvisioningLater"
            text: qsTr("provisioning_plain_http_later")
            style: ButtonStyle.secondary
            onClicked: mainItem.close()
        },
        MediumButton {
            objectName: "secureProvisioningValidate"
            text: qsTr("validate")
            style: ButtonStyle.main
            onClicked: mainItem.submit()
        }
    ]
}
