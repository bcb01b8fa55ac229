import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Account creation: accounts of this PBX are created by its administrator, so
// the page says so and leads back to the sign-in.
LoginLayout {
    id: mainItem

    signal returnToLogin
    signal browserValidationRequested

    titleText: qsTr("assistant_account_register")
    showBackButton: true
    onGoBack: returnToLogin()

    Text {
        Layout.fillWidth: true
        text: qsTr("Accounts are created by the administrator of your PBX.")
        color: DefaultStyle.main2_900
        wrapMode: Text.WordWrap
        font.pixelSize: Typography.p1.pixelSize
    }
    Item {
        Layout.fillHeight: true
    }
}
