import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The choice between the end-to-end encrypted mode (0) and the interoperable mode
// (1) of an account; the page reports the index and sets nothing itself.
LoginLayout {
    id: mainItem

    signal modeSelected(int index)

    titleContent: [
        RowLayout {
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                imageSource: AppIcons.profile
                fillMode: Image.PreserveAspectFit
                colorizationColor: DefaultStyle.main2_600
            }
            ColumnLayout {
                Text {
                    text: qsTr("manage_account_choose_mode_title")
                    font.pixelSize: Typography.h1.pixelSize
                    font.weight: Typography.h1.weight
                }
                Text {
                    text: qsTr("manage_account_choose_mode_message")
                    font.bold: true
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
            }
        }
    ]

    centerContent: [
        ColumnLayout {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: Utils.getSizeWithScreenRatio(80)
            RowLayout {
                id: radioButtonsLayout
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(70)
                Repeater {
                    model: [{
                            "checked": true,
                            "title": qsTr("manage_account_e2e_encrypted_mode_default_title"),
                            "text": qsTr("manage_account_e2e_encrypted_mode_default_summary"),
                            "imgUrl": AppIcons.chiffrement,
                            "color": DefaultStyle.info_500_main
                        }, {
                            "checked": false,
                            "title": qsTr("manage_account_e2e_encrypted_mode_interoperable_title"),
                            "text": qsTr("manage_account_e2e_encrypted_mode_interoperable_summary").replace("Talvio", applicationName),
                            "imgUrl": AppIcons.interoperable,
                            "color": DefaultStyle.main1_500_main
                        }]
                    SecurityRadioButton {
                        required property var modelData
                        required property int index
                        objectName: "modeButton" + index
                        title: modelData.title
                        contentText: modelData.text
                        imgUrl: modelData.imgUrl
                        checked: modelData.checked
                        color: modelData.color
                        onCheckedChanged: if (checked) continueButton.selectedIndex = index
                    }
                }
            }
            BigButton {
                id: continueButton
                objectName: "continueButton"
                property int selectedIndex: 0
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
                style: ButtonStyle.main
                text: qsTr("dialog_continue")
                onClicked: mainItem.modeSelected(selectedIndex)
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    ]
}
