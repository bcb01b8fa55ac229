import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp

// Developer snippet: the accounts with picture, display name and registration
// word. A click swaps the account's picture between two icons and writes the
// account's details to the console.
ListView {
    id: mainItem

    // Every enumerable member of o as "name: value" lines; "Empty" without an object.
    function printObject(o) {
        if (!o)
            return "Empty"
        let text = ""
        for (const p in o)
            text += p + ": " + o[p] + "\n"
        return text
    }
    // The word for a registration state.
    function registrationWord(state) {
        if (state == TalvioEnums.RegistrationState.Ok)
            return "Online"
        if (state == TalvioEnums.RegistrationState.Failed)
            return "Error"
        if (state == TalvioEnums.RegistrationState.Progress || state == TalvioEnums.RegistrationState.Refreshing)
            return "Connecting"
        return "Offline"
    }

    model: AccountProxy {}
    delegate: Rectangle {
        id: row
        readonly property var account: $modelData.core
        width: mainItem.width
        height: 50
        RowLayout {
            anchors.fill: parent
            Rectangle {
                Layout.preferredWidth: 50
                Layout.preferredHeight: 50
                Image {
                    id: avatar
                    anchors.fill: parent
                    source: row.account.pictureUri
                }
            }
            Text {
                // The result object is kept apart from the text: reading its value in the same binding would ask again.
                property var displayName: UtilsCpp.getDisplayName(row.account.identityAddress)
                text: displayName ? displayName.value : ""
                onTextChanged: console.debug("[ProtoAccounts] Async account displayName: " + row.account.identityAddress
                                             + " => " + text)
            }
            Text {
                text: mainItem.registrationWord(row.account.registrationState)
            }
        }
        MouseArea {
            property int clickCount: 0
            anchors.fill: parent
            onClicked: {
                ++clickCount
                row.account.pictureUri = clickCount % 2 === 0 ? AppIcons.loginImage : AppIcons.eyeShow
                console.debug(mainItem.printObject($modelData))
                console.debug("[ProtoAccounts] Account Select: " + row.account.contactAddress + " / "
                              + row.account.identityAddress + " / " + row.account.pictureUri + " / "
                              + row.account.registrationState)
            }
        }
    }
}
