import QtQuick
import QtQuick.Layouts
import Talvio

// Developer snippet: creates a contact and lists, edits, reverts, saves and
// removes the contacts a search finds ("Get" searches everything). The
// address shown and edited is each contact's default address.
Window {
    id: mainItem

    width: 1000
    height: 800
    visible: true

    ColumnLayout {
        anchors.fill: parent

        RowLayout {
            FriendGui {
                id: contact
            }
            TextField {
                placeholderText: "Name"
                Component.onCompleted: text = contact.core.givenName
                onTextChanged: contact.core.givenName = text
            }
            TextField {
                placeholderText: "Address"
                Component.onCompleted: text = contact.core.defaultAddress
                onTextChanged: contact.core.defaultAddress = text
            }
            Button {
                text: "Create"
                onClicked: contact.core.save()
            }
            Text {
                text: "IsSaved:" + contact.core.isSaved
            }
        }
        ListView {
            id: friends
            objectName: "friends"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: MagicSearchProxy {
                id: search
                filterText: ""
            }
            onCountChanged: console.debug("count changed " + count)
            delegate: Rectangle {
                id: row
                readonly property var friend: $modelData
                width: friends.width
                height: 50
                RowLayout {
                    anchors.fill: parent
                    Text {
                        text: row.friend.core.presenceStatus
                        color: row.friend.core.presenceColor
                    }
                    Button {
                        text: "X"
                        onClicked: row.friend.core.remove()
                    }
                    Text {
                        text: row.friend.core.defaultAddress
                    }
                    TextField {
                        id: addressField
                        property string initialText
                        Component.onCompleted: {
                            initialText = row.friend.core.defaultAddress
                            text = initialText
                        }
                        onTextChanged: {
                            if (text !== row.friend.core.defaultAddress) {
                                row.friend.core.defaultAddress = text
                                text = initialText
                            }
                        }
                    }
                    Text {
                        text: "IsSaved:" + row.friend.core.isSaved
                    }
                    Button {
                        text: "Revert"
                        onClicked: row.friend.core.undo()
                    }
                    Button {
                        text: "Save"
                        onClicked: row.friend.core.save()
                    }
                }
            }
        }
        Button {
            objectName: "getButton"
            text: "Get"
            Layout.rightMargin: 20
            onClicked: search.filterText = "*"
        }
    }
}
