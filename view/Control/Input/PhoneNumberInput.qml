import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A phone number: a country calling-code selector and a digits-only field in one
// rounded box, with a label above and an error line below.
ColumnLayout {
    id: mainItem

    property string label
    property bool mandatory: false
    property string placeholderText
    property alias errorMessage: errorText.text
    property bool enableErrorText: true
    property string initialPhoneNumber
    readonly property string phoneNumber: textField.text
    readonly property string countryCode: combobox.text
    property string defaultCallingCode
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    readonly property bool _focused: combobox.activeFocus || textField.activeFocus

    spacing: Utils.getSizeWithScreenRatio(5)

    Text {
        visible: mainItem.label.length > 0
        text: mainItem.label + (mainItem.mandatory ? "*" : "")
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Typography.p2.pixelSize
        font.weight: Typography.p2.weight
        color: mainItem._focused ? DefaultStyle.main1_title : DefaultStyle.main2_600
    }
    Control.Control {
        Layout.preferredWidth: mainItem.width
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
        background: Rectangle {
            id: contentBackground
            radius: Utils.getSizeWithScreenRatio(63)
            color: DefaultStyle.grey_100
            border.width: mainItem.borderWidth
            border.color: mainItem.errorMessage.length > 0 ? DefaultStyle.danger_500_main
                                                           : mainItem._focused ? DefaultStyle.main1_500_main : DefaultStyle.grey_200
        }
        contentItem: RowLayout {
            CountryIndicatorCombobox {
                id: combobox
                objectName: "callingCodeSelector"
                implicitWidth: Utils.getSizeWithScreenRatio(110)
                leftPadding: Utils.getSizeWithScreenRatio(16)
                Layout.fillHeight: true
                defaultCallingCode: mainItem.defaultCallingCode
                Accessible.name: qsTr("prefix_phone_number_accessible_name").arg(mainItem.Accessible.name)
            }
            Rectangle {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(1)
                Layout.fillHeight: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(10)
                Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
                color: DefaultStyle.main2_600
            }
            TextField {
                id: textField
                objectName: "phoneNumberField"
                Layout.fillWidth: true
                validator: RegularExpressionValidator {
                    regularExpression: /[0-9]+/
                }
                initialText: mainItem.initialPhoneNumber
                placeholderText: mainItem.placeholderText
                Accessible.name: qsTr("number_phone_number_accessible_name").arg(mainItem.Accessible.name)
                background: Rectangle {
                    radius: Utils.getSizeWithScreenRatio(63)
                    color: "transparent"
                    border.color: mainItem.keyboardFocusedBorderColor
                    border.width: mainItem.keyboardFocusedBorderWidth
                    visible: textField.keyboardFocus
                }
            }
        }
    }
    TemporaryText {
        id: errorText
        Layout.fillWidth: true
        Layout.topMargin: Utils.getSizeWithScreenRatio(-3)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        color: DefaultStyle.danger_500_main
        font.family: DefaultStyle.defaultFont
        font.pixelSize: Utils.getSizeWithScreenRatio(13)
        font.bold: true
    }
}
