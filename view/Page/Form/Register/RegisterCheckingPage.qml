import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The confirmation code of a new account: four one-digit fields that submit the
// code by themselves once all four hold a digit; the host reports a refusal.
LoginLayout {
    id: mainItem

    property bool registerWithEmail: false
    property string address
    property string sipIdentityAddress
    property string code
    property alias errorMessage: codeItemLayout.errorMessage

    readonly property string channelText: registerWithEmail ? qsTr("email") : qsTr("phone_number")

    signal returnToRegister
    signal sendCode(string code)

    function updateCode() {
        var text = ""
        for (var i = 0; i < repeater.count; ++i)
            text += repeater.itemAt(i) ? repeater.itemAt(i).text : ""
        code = text
    }

    titleContent: [
        RowLayout {
            Layout.leftMargin: Utils.getSizeWithScreenRatio(119)
            spacing: Utils.getSizeWithScreenRatio(21)
            Button {
                id: backButton
                objectName: "backButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                style: ButtonStyle.noBackground
                Accessible.name: qsTr("return_accessible_name")
                onClicked: {
                    console.debug("[RegisterCheckingPage] User: return to register")
                    mainItem.returnToRegister()
                }
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                imageSource: AppIcons.profile
                fillMode: Image.PreserveAspectFit
                colorizationColor: DefaultStyle.main2_600
            }
            Text {
                objectName: "title"
                wrapMode: Text.NoWrap
                text: qsTr("confirm_register_title").arg(mainItem.channelText)
                font.pixelSize: Typography.h1.pixelSize
                font.weight: Typography.h1.weight
                scaleLettersFactor: 1.1
            }
        },
        Item {
            Layout.fillWidth: true
        }
    ]

    centerContent: [
        ColumnLayout {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.leftMargin: Utils.getSizeWithScreenRatio(127)
            spacing: Utils.getSizeWithScreenRatio(104)
            Text {
                objectName: "explanation"
                font.bold: true
                font.pixelSize: Typography.h3.pixelSize
                font.weight: Typography.h3.weight
                color: DefaultStyle.main2_700
                textFormat: Text.RichText
                // The address was typed by the user: it is shown as text, never as markup.
                text: qsTr("assistant_account_creation_confirmation_explanation").arg(mainItem.channelText).arg(
                          Utils.escapeHtml(mainItem.address))
            }
            FormItemLayout {
                id: codeItemLayout
                objectName: "codeItemLayout"
                errorTextTopMargin: Utils.getSizeWithScreenRatio(5)
                contentItem: RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(45)
                    Repeater {
                        id: repeater
                        signal pasteRequested(string text)
                        model: 4
                        DigitInput {
                            id: digitInput
                            required property int index
                            objectName: "digit" + index
                            Layout.preferredWidth: width
                            Layout.preferredHeight: height
                            isError: codeItemLayout.errorMessage.length > 0
                            Connections {
                                target: repeater
                                function onPasteRequested(text) {
                                    console.debug("paste requested")
                                    if (UtilsCpp.isInteger(text) && digitInput.index < text.length)
                                        digitInput.text = text[digitInput.index]
                                }
                            }
                            onTextChanged: {
                                mainItem.updateCode()
                                if (text.length > 0) {
                                    if (index < 3) {
                                        nextItemInFocusChain(true).forceActiveFocus()
                                    } else if (mainItem.code.length === 4) {
                                        // Only a whole code is submitted.
                                        mainItem.sendCode(mainItem.code)
                                        mainItem.code = ""
                                    }
                                } else if (index > 0) {
                                    nextItemInFocusChain(false).forceActiveFocus()
                                }
                            }
                            Keys.onPressed: event => {
                                if (event.key === Qt.Key_Backspace && text.length === 0) {
                                    nextItemInFocusChain(false).forceActiveFocus()
                                    event.accepted = true
                                } else if (event.matches(StandardKey.Paste)
                                           || (event.key === Qt.Key_V && (event.modifiers & Qt.ControlModifier))) {
                                    // Paste as this key says it (Ctrl held with V, or the desktop's paste key),
                                    // whatever was pressed before.
                                    var clipboard = UtilsCpp.getClipboardText()
                                    console.debug("paste")
                                    repeater.pasteRequested(clipboard)
                                    event.accepted = true
                                } else {
                                    event.accepted = false
                                }
                            }
                        }
                    }
                }
            }
        },
        Image {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: Utils.getSizeWithScreenRatio(140)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(97)
            width: Utils.getSizeWithScreenRatio(477)
            height: Utils.getSizeWithScreenRatio(345)
            sourceSize.width: width
            sourceSize.height: height
            fillMode: Image.PreserveAspectFit
            source: AppIcons.verif_page_image
        }
    ]
}
