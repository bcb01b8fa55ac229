import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The confirmation code of a new account: four digits sent by mail or SMS.
LoginLayout {
    id: mainItem

    property bool registerWithEmail: false
    property string address
    property string sipIdentityAddress
    property string errorMessage

    signal returnToRegister
    signal sendCode(string code)

    titleText: qsTr("assistant_account_register")
    showBackButton: true
    onGoBack: returnToRegister()

    Text {
        Layout.fillWidth: true
        text: mainItem.address
        color: DefaultStyle.main2_900
        font.pixelSize: Typography.p1.pixelSize
    }
    RowLayout {
        id: digits
        spacing: Utils.getSizeWithScreenRatio(16)
        function code() {
            var text = ""
            for (var i = 0; i < repeater.count; ++i)
                text += repeater.itemAt(i).text
            return text
        }
        Repeater {
            id: repeater
            model: 4
            delegate: DigitInput {
                required property int index
                onTextChanged: {
                    if (text.length > 0 && index + 1 < repeater.count)
                        repeater.itemAt(index + 1).forceActiveFocus()
                    else if (text.length > 0 && digits.code().length === repeater.count)
                        mainItem.sendCode(digits.code())
                }
            }
        }
    }
    Text {
        Layout.fillWidth: true
        visible: mainItem.errorMessage.length > 0
        text: mainItem.errorMessage
        color: DefaultStyle.danger_500_main
        font.pixelSize: Typography.p1.pixelSize
    }
    Item {
        Layout.fillHeight: true
    }
}
