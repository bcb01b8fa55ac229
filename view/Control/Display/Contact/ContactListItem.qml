import QtQuick
import QtQuick.Layouts
import CustomControls 1.0
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// One row of a contact list: the initial letter (on the first row of each
// letter), the avatar, the name and one address with the search text in bold,
// and, as the owner asks, a check mark, call, video-call and message buttons and
// a menu (favourite, share as a vCard, delete). The row reports clicks, hover
// and deletion requests; the owner decides what they change.
FocusScope {
    id: mainItem

    property var searchResultItem
    property bool showInitials: true
    property bool showDefaultAddress: true
    property bool showDisplayName: true
    property bool showActions: false
    property bool showContactMenu: true
    property string highlightText: ""
    readonly property var core: searchResultItem ? searchResultItem.core : null
    property string addressFromFilter: core ? UtilsCpp.getAddressToDisplay(core.addresses, highlightText,
                                                                            core.defaultAddress) : ""
    property bool displayNameCapitalization: true
    property bool selectionEnabled: true
    property bool multiSelectionEnabled: false
    property var selectedContacts: []
    property bool isSelected: false
    property bool isLastHovered: false
    property var previousInitial
    property real itemsRightMargin: Utils.getSizeWithScreenRatio(39)
    property var displayName: core ? core.fullName : ""
    property var initial: displayName && displayName.length > 0
                          ? UtilsCpp.getInitials(displayName, 1).toLocaleLowerCase(AppCpp.localeAsString) : ""

    // The menu's button (under the pointer, or while its menu is open), the call buttons (when asked for) and the check
    // mark are made only while they show: a list makes a row for each contact it scrolls or searches to, and a button
    // with its menu and tips, or an icon with its effects, costs more to make than the rest of the row.
    property bool _menuWanted: false
    readonly property bool _menuHovered: !!friendPopupLoader.item && friendPopupLoader.item.hovered

    // Opens the menu of the row (its button is made first when it does not show).
    function openMenu() {
        _menuWanted = true
        if (friendPopupLoader.item)
            friendPopupLoader.item.open()
    }

    signal clicked(var mouse)
    signal contactDeletionRequested(FriendGui contact)
    signal containsMouseChanged(bool containsMouse)

    implicitHeight: Utils.getSizeWithScreenRatio(56)
    Accessible.role: Accessible.ListItem
    Accessible.name: displayName || ""

    function activate(mouse) {
        contactArea.forceActiveFocus()
        mainItem.clicked(mouse)
    }

    MouseArea {
        id: contactArea
        objectName: "contactArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        enabled: mainItem.selectionEnabled
        focus: !actionButtonsLoader.active
        cursorShape: Qt.PointingHandCursor
        onContainsMouseChanged: mainItem.containsMouseChanged(containsMouse)
        onClicked: mouse => {
            forceActiveFocus()
            if (mouse.button === Qt.RightButton && mainItem.showContactMenu) {
                mainItem.openMenu()
                return
            }
            mainItem.clicked(mouse)
        }
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                mainItem.activate(undefined)
                event.accepted = true
            }
        }

        Text {
            id: initialText
            objectName: "initialText"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: Utils.getSizeWithScreenRatio(20)
            visible: mainItem.showInitials
            opacity: mainItem.previousInitial != mainItem.initial ? 1 : 0
            text: mainItem.initial
            textFormat: Text.PlainText
            color: DefaultStyle.main2_400
            font.pixelSize: Utils.getSizeWithScreenRatio(20)
            font.weight: 500
            font.capitalization: Font.AllUppercase
        }
        Rectangle {
            objectName: "rowHighlight"
            anchors.fill: parent
            radius: Utils.getSizeWithScreenRatio(8)
            opacity: 0.7
            color: mainItem.isSelected ? DefaultStyle.main2_200 : DefaultStyle.main2_100
            visible: mainItem.isLastHovered || mainItem.isSelected || mainItem._menuHovered
        }
        RowLayout {
            id: contactDelegate
            anchors.left: initialText.visible ? initialText.right : parent.left
            anchors.right: parent.right
            anchors.rightMargin: mainItem.itemsRightMargin
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            spacing: Utils.getSizeWithScreenRatio(16)
            z: 1
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                Layout.leftMargin: Utils.getSizeWithScreenRatio(5)
                contact: mainItem.searchResultItem
                shadowEnabled: false
            }
            // The name and address take the room the buttons leave, whatever their length: their own widths do not
            // push the avatar or the buttons out of the row.
            ColumnLayout {
                spacing: 0
                Layout.alignment: Qt.AlignVCenter
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.minimumWidth: 0
                // The name elided to the room it has, as plain text (a rich text is never elided); then escaped and
                // the match set in bold.
                TextMetrics {
                    id: nameMetrics
                    font: displayNameText.font
                    text: mainItem.displayName || ""
                    elide: Text.ElideRight
                    elideWidth: Math.max(0, displayNameText.width)
                }
                Text {
                    id: displayNameText
                    objectName: "displayNameText"
                    visible: mainItem.showDisplayName
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    Layout.minimumWidth: 0
                    text: UtilsCpp.boldTextPart(UtilsCpp.encodeEmojiToQmlRichFormat(nameMetrics.elidedText),
                                                mainItem.highlightText)
                    textFormat: Text.RichText
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    clip: true
                    // A name in a right-to-left script reads from the right, on the row's side as the others.
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: mainItem.showDefaultAddress ? Typography.h4.pixelSize : Typography.p1.pixelSize
                    font.weight: mainItem.showDefaultAddress ? Typography.h4.weight : Typography.p1.weight
                    font.capitalization: mainItem.displayNameCapitalization ? Font.Capitalize : Font.MixedCase
                }
                Text {
                    objectName: "addressText"
                    visible: mainItem.showDefaultAddress
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    Layout.minimumWidth: 0
                    clip: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(2)
                    text: UtilsCpp.boldTextPart(SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(mainItem.addressFromFilter)
                                                                             : mainItem.addressFromFilter,
                                                mainItem.highlightText)
                    textFormat: Text.RichText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: 300
                }
            }
            RowLayout {
                id: actionsRow
                // Its buttons' width only: the name has the rest.
                Layout.fillWidth: false
                Layout.rightMargin: Utils.getSizeWithScreenRatio(5)
                spacing: visible ? Utils.getSizeWithScreenRatio(16) : 0
                visible: mainItem.showActions || mainItem.showContactMenu
                         || mainItem.multiSelectionEnabled
                enabled: visible
                // The check mark of a contact chosen in a multiple selection, made while it shows.
                Loader {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                    active: mainItem.multiSelectionEnabled && !!mainItem.core
                            && mainItem.selectedContacts.indexOf(mainItem.core.defaultAddress) !== -1
                    visible: active
                    sourceComponent: EffectImage {
                        objectName: "isSelectedCheck"
                        imageSource: AppIcons.check
                        colorizationColor: DefaultStyle.main1_500_main
                    }
                }
                Loader {
                    id: actionButtonsLoader
                    active: mainItem.showActions
                    visible: active
                    sourceComponent: RowLayout {
                        id: actionButtons
                        spacing: Utils.getSizeWithScreenRatio(10)
                        // Left and Right go round the shown buttons.
                        function move(from, step) {
                            var buttons = [callButton, videoCallButton, chatButton]
                            var at = buttons.indexOf(from)
                            for (var i = 1; i <= buttons.length; ++i) {
                                var next = buttons[(at + step * i + buttons.length * 2) % buttons.length]
                                if (next.visible) {
                                    next.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                                    return
                                }
                            }
                        }
                        IconButton {
                            id: callButton
                            objectName: "callButton"
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            icon.width: Utils.getSizeWithScreenRatio(24)
                            icon.height: Utils.getSizeWithScreenRatio(24)
                            radius: Utils.getSizeWithScreenRatio(40)
                            style: ButtonStyle.grey
                            icon.source: AppIcons.phone
                            focus: visible
                            keyboardFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus
                            Accessible.name: qsTr("call_with_contact_name_accessible_button").arg(mainItem.displayName)
                            Keys.onLeftPressed: actionButtons.move(callButton, -1)
                            Keys.onRightPressed: actionButtons.move(callButton, 1)
                            onClicked: UtilsCpp.createCall(mainItem.addressFromFilter)
                        }
                        IconButton {
                            id: videoCallButton
                            objectName: "videoCallButton"
                            visible: SettingsCpp.videoEnabled
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            icon.width: Utils.getSizeWithScreenRatio(24)
                            icon.height: Utils.getSizeWithScreenRatio(24)
                            radius: Utils.getSizeWithScreenRatio(40)
                            style: ButtonStyle.grey
                            icon.source: AppIcons.videoCamera
                            focus: !callButton.visible && visible
                            keyboardFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus
                            Accessible.name: qsTr("video_call_with_contact_name_accessible_button").arg(mainItem.displayName)
                            Keys.onLeftPressed: actionButtons.move(videoCallButton, -1)
                            Keys.onRightPressed: actionButtons.move(videoCallButton, 1)
                            onClicked: UtilsCpp.createCall(mainItem.addressFromFilter, {
                                                               "localVideoEnabled": true
                                                           })
                        }
                        IconButton {
                            id: chatButton
                            objectName: "chatButton"
                            visible: !SettingsCpp.disableChatFeature
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            icon.width: Utils.getSizeWithScreenRatio(24)
                            icon.height: Utils.getSizeWithScreenRatio(24)
                            radius: Utils.getSizeWithScreenRatio(40)
                            style: ButtonStyle.grey
                            icon.source: AppIcons.chatTeardropText
                            focus: !callButton.visible && !videoCallButton.visible && visible
                            keyboardFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus
                            Accessible.name: qsTr("message_with_contact_name_accessible_button").arg(mainItem.displayName)
                            Keys.onLeftPressed: actionButtons.move(chatButton, -1)
                            Keys.onRightPressed: actionButtons.move(chatButton, 1)
                            onClicked: {
                                console.debug("[ContactListItem] Open conversation")
                                var window = UtilsCpp.getMainWindow()
                                if (window)
                                    window.displayChatPage(mainItem.addressFromFilter)
                            }
                        }
                    }
                }
                Loader {
                    id: friendPopupLoader
                    active: mainItem.showContactMenu && (contactArea.containsMouse || mainItem.isLastHovered
                                                         || mainItem._menuWanted || mainItem._menuHovered)
                    visible: active
                    // Asked for by a right click: the menu opens once its button is made.
                    onLoaded: if (mainItem._menuWanted) item.open()
                    sourceComponent: PopupButton {
                        id: friendPopup
                        objectName: "friendPopup"
                        //: "Contact options", as a screen reader names its button
                        popUpTitle: qsTr("contact_list_item_menu_title")
                        popup.x: 0
                        popup.padding: Utils.getSizeWithScreenRatio(10)
                        popup.onClosed: mainItem._menuWanted = false
                        popup.contentItem: ColumnLayout {
                            readonly property bool editable: !!mainItem.core && mainItem.core.isStored && !mainItem.core.readOnly
                            readonly property bool starred: !!mainItem.core && mainItem.core.starred
                            IconLabelButton {
                                objectName: "favoriteEntry"
                                Layout.fillWidth: true
                                visible: parent.editable
                                style: ButtonStyle.noBackground
                                spacing: Utils.getSizeWithScreenRatio(10)
                                icon.source: parent.starred ? AppIcons.heartFill : AppIcons.heart
                                text: parent.starred ? qsTr("contact_details_remove_from_favourites")
                                                     : qsTr("contact_details_add_to_favourites")
                                textColor: DefaultStyle.main2_500_main
                                contentImageColor: parent.starred ? DefaultStyle.danger_500_main : DefaultStyle.main2_600
                                hoveredImageColor: parent.starred ? DefaultStyle.main1_700 : DefaultStyle.danger_700
                                onClicked: {
                                    mainItem.core.lSetStarred(!mainItem.core.starred)
                                    friendPopup.close()
                                }
                            }
                            IconLabelButton {
                                objectName: "shareEntry"
                                Layout.fillWidth: true
                                style: ButtonStyle.noBackground
                                spacing: Utils.getSizeWithScreenRatio(10)
                                icon.source: AppIcons.shareNetwork
                                text: qsTr("Partager")
                                textColor: DefaultStyle.main2_500_main
                                // A contact never saved has no vCard yet: nothing to share.
                                onClicked: {
                                    var core = mainItem.core
                                    var vcard = core && core.getVCard ? core.getVCard() : ""
                                    var numbers = core ? core.phoneNumbers || [] : []
                                    var contactKey = core ? core.defaultAddress || (numbers.length > 0 ? numbers[0].address : "") : ""
                                    var path = vcard.length > 0 ? UtilsCpp.createVCardFile(core.fullName || core.givenName + core.familyName, vcard, contactKey) : ""
                                    if (path === "") {
                                        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                                      qsTr("information_popup_vcard_creation_error"), false)
                                        return
                                    } else {
                                        var window = UtilsCpp.getMainWindow()
                                        if (window)
                                            window.showInformationPopup(qsTr("information_popup_vcard_creation_title"),
                                                                        qsTr("information_popup_vcard_creation_success").arg(path),
                                                                        true)
                                    }
                                    UtilsCpp.shareByEmail(qsTr("contact_sharing_email_title"), vcard, path)
                                }
                            }
                            IconLabelButton {
                                objectName: "deleteEntry"
                                Layout.fillWidth: true
                                visible: parent.editable
                                style: ButtonStyle.noBackgroundRed
                                spacing: Utils.getSizeWithScreenRatio(10)
                                icon.source: AppIcons.trashCan
                                text: qsTr("contact_details_delete")
                                onClicked: {
                                    mainItem.contactDeletionRequested(mainItem.searchResultItem)
                                    friendPopup.close()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
