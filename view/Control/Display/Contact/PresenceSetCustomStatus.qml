import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The custom status editor: the account's presence note in a framed field with
// its length against the limit, and Save, which writes it to the account.
Column {
    id: mainItem

    property var accountGui
    readonly property var core: accountGui ? accountGui.core : null
    readonly property int maxLength: core ? core.maxPresenceNoteSize : 140

    signal isSet

    spacing: Utils.getSizeWithScreenRatio(20)
    anchors.centerIn: parent

    // The note taken into the field last.
    property string takenNote: ""

    // Each time the editor shows, the field starts from the account's note
    // (what an earlier opening left typed or saved is not kept). While it
    // shows, the field follows the account's note (also after the account
    // reports a change) until the user types: what was typed stays, whatever
    // the account reports meanwhile (an automatic Busy, say). An edit past the
    // limit is refused whole.
    function resetNote() {
        takenNote = core ? core.presenceNote : ""
        statusMessage.text = takenNote
    }
    function takeNote() {
        if (statusMessage.text === takenNote)
            resetNote()
    }
    Connections {
        target: mainItem.core ? mainItem.core : null
        ignoreUnknownSignals: true
        function onPresenceChanged() {
            mainItem.takeNote()
        }
    }
    onVisibleChanged: if (visible) resetNote()
    onCoreChanged: resetNote()
    Component.onCompleted: resetNote()

    Text {
        width: parent.width
        text: qsTr("contact_presence_button_set_custom_status_title")
        font: Typography.p2
        color: DefaultStyle.main2_600
        horizontalAlignment: Text.AlignHCenter
    }
    Rectangle {
        width: parent.width
        height: Utils.getSizeWithScreenRatio(150)
        color: "transparent"
        border.width: Utils.getSizeWithScreenRatio(1)
        border.color: DefaultStyle.main1_500_main
        radius: Utils.getSizeWithScreenRatio(8)
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Utils.getSizeWithScreenRatio(10)
            TextEdit {
                id: statusMessage
                objectName: "customStatusField"
                property string previoustext: ""
                Layout.fillWidth: true
                Layout.fillHeight: true
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                textFormat: TextEdit.PlainText
                font: Typography.p1
                color: DefaultStyle.main2_500_main
                clip: true
                onTextChanged: {
                    if (text.length > mainItem.maxLength) {
                        text = previoustext
                        cursorPosition = text.length
                    } else {
                        previoustext = text
                    }
                }
            }
            Item {
                Layout.fillHeight: true
            }
            Text {
                objectName: "customStatusCounter"
                Layout.fillWidth: true
                text: statusMessage.text.length + " / " + mainItem.maxLength
                font: Typography.p1
                color: DefaultStyle.main2_400
                horizontalAlignment: Text.AlignRight
            }
        }
    }
    RowLayout {
        anchors.right: parent.right
        spacing: Utils.getSizeWithScreenRatio(10)
        SmallButton {
            objectName: "saveCustomStatusButton"
            style: ButtonStyle.secondary
            text: qsTr("contact_presence_button_save_custom_status")
            enabled: statusMessage.text.length > 0
            onClicked: {
                if (!mainItem.core)
                    return
                // The note goes out with the account's presence: an account that publishes none keeps the editor open.
                if (!mainItem.core.publishEnabled) {
                    UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("contact_presence_custom_status_not_published_toast"), false)
                    return
                }
                mainItem.core.presenceNote = statusMessage.text
                mainItem.isSet()
            }
        }
    }
}
