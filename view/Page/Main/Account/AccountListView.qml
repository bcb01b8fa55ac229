import QtQuick
import QtQuick.Dialogs
import QtCore
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The accounts in the popup of the header's account button: one card per
// account, the default one selected. A click on a card makes its account the
// default; its settings button asks for the account's settings; its avatar
// lets the user choose the account's picture.
// A column, not a column layout: the cards come and go with the account list's
// resets, and Qt's layout went on measuring a card already destroyed when the
// panel opened (the window then hung).
Column {
    id: mainItem

    // The accounts shown: the header's own list.
    required property var accountProxy
    readonly property var childrenWidth: Utils.getSizeWithScreenRatio(517)
    required property var getPreviousItem
    required property var getNextItem

    signal addAccountRequest
    signal editAccount(var account)

    anchors.top: parent ? parent.top : undefined
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.topMargin: Utils.getSizeWithScreenRatio(23)
    anchors.leftMargin: Utils.getSizeWithScreenRatio(24)
    anchors.rightMargin: Utils.getSizeWithScreenRatio(24)
    anchors.bottomMargin: Utils.getSizeWithScreenRatio(23)
    // The cards are the column's own children, 5 apart, so that the account button's walk over its panel's
    // entries (Up, Down and Tab from the button, Up and Down on a card) runs over them in list order.
    spacing: 5
    // The spacing inside a card.
    readonly property real cardSpacing: Utils.getSizeWithScreenRatio(16)

    // A picture chosen for an account goes to that account alone.
    function setAccountPicture(account, fileUrl) {
        if (!account || !account.core)
            return false
        var avatar = UtilsCpp.createAvatar(fileUrl)
        if (!avatar || avatar.length === 0)
            return false
        account.core.pictureUri = avatar
        ProfileAvatarsCpp.upload(account.core.identityAddress, avatar)
        return true
    }

    Component {
        id: contactDelegate
        Contact {
            id: contactItem
            required property var modelData
            required property int index
            objectName: "accountCard" + index
            width: mainItem.childrenWidth
            account: modelData
            isSelected: !!modelData && !!mainItem.accountProxy && !!mainItem.accountProxy.defaultAccount && !!modelData.core
                        && modelData.core === mainItem.accountProxy.defaultAccount.core
            hoverEnabled: true
            spacing: mainItem.cardSpacing
            style: ButtonStyle.whiteSelected
            onAvatarClicked: Utils.openChooser(fileDialog, UtilsCpp)
            onBackgroundClicked: modelData.core.lSetDefaultAccount()
            onEdit: mainItem.editAccount(modelData)
            Keys.onUpPressed: {
                var item = mainItem.getPreviousItem(index)
                if (item)
                    item.forceActiveFocus(Qt.BacktabFocusReason)
            }
            Keys.onDownPressed: {
                var item = mainItem.getNextItem(index)
                if (item)
                    item.forceActiveFocus(Qt.TabFocusReason)
            }
            FileChooser {
                id: fileDialog
                objectName: "accountPictureDialog"
                //: "Choose a picture for the account"
                title: qsTr("account_picture_chooser_title")
                fileMode: FileDialog.OpenFile
                currentFolder: StandardPaths.standardLocations(StandardPaths.PicturesLocation).length > 0
                               ? StandardPaths.standardLocations(StandardPaths.PicturesLocation)[0] : ""
                onAccepted: mainItem.setAccountPicture(contactItem.modelData, selectedFile)
            }
        }
    }
    Repeater {
        model: mainItem.accountProxy
        delegate: contactDelegate
    }
}
