import QtQuick
import Talvio

// The person to write to: the contact search and the new-group entry.
CreationFormLayout {
    //: "New group"
    startGroupButtonText: qsTr("chat_start_group_chat_title")
}
