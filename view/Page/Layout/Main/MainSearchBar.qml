import QtQuick
import QtQuick.Controls.Basic as Control
import UtilsCpp
import SettingsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The search bar of the main header and its results: the contacts, addresses and suggestions that match the text
// typed, shown under the bar while it holds text. Enter calls an address or number typed as it is, else the first
// result of what was typed (once the search has it, when Enter came before the search took the text); the arrows
// move into the list.
SearchBar {
    id: magicSearchBar
    objectName: "magicSearchBar"
    placeholderText: qsTr("searchbar_placeholder_text").arg(
                         SettingsCpp.disableChatFeature
                         ? "…" : qsTr("searchbar_placeholder_text_chat_feature_enabled"))
    focusedBorderColor: "#4896D2"
    numericPadButton.visible: text.length === 0
    numericPadButton.checkable: false
    handleNumericPadPopupButtonsPressed: false
    onTextChanged: {
        if (text.length > 0)
            listPopup.open()
        else
            listPopup.close()
    }
    // A SIP address (with or without its scheme) or a number, as the user dials them.
    function isTypedAddress(typed) {
        if (!typed || /\s/.test(typed))
            return false
        if (/^sips?:/i.test(typed) || /^[^@]+@[^@]+$/.test(typed))
            return true
        return /^\+?[0-9*#][0-9*#()\-.]*$/.test(typed)
    }
    // The text whose first result Enter asked to call before the search had taken it; empty when none is waited
    // for. Typing on gives the wait up.
    property string _firstResultAwaited: ""
    onTypedTextChanged: {
        if (_firstResultAwaited.length > 0 && typedText !== _firstResultAwaited)
            _firstResultAwaited = ""
    }
    // Calls the first result of the search; false when there is none.
    function _callFirstResult() {
        var contact = contactList.getFirstResult()
        if (!contact)
            return false
        console.log("Enter pressed from magic search bar, calling", contact.core ? contact.core.defaultAddress : "")
        var window = UtilsCpp.getMainWindow()
        if (window)
            window.startCallWithContact(contact, false)
        return true
    }
    // The results of the awaited text are in: the first is called, or, when there is none, nothing is.
    function _takeAwaitedResult() {
        if (_firstResultAwaited.length === 0 || text !== _firstResultAwaited || contactList.loading)
            return
        _firstResultAwaited = ""
        _callFirstResult()
    }
    Connections {
        target: contactList
        function onLoadingChanged() {
            magicSearchBar._takeAwaitedResult()
        }
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            if (listPopup.visible)
                contactList.forceActiveFocus()
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            // What the field holds, whether the search has taken it yet or not. An address or a number typed is
            // called as typed, whoever it belongs to: a saved contact's would otherwise be replaced by the contact's
            // default address, or by the question which of its addresses.
            var typed = magicSearchBar.typedText.trim()
            if (magicSearchBar.isTypedAddress(typed)) {
                console.log("Enter pressed from magic search bar, calling what was typed", typed)
                _firstResultAwaited = ""
                UtilsCpp.createCall(typed)
                event.accepted = true
                return
            }
            // Before the search took the text, its first result is called once it is known.
            if (magicSearchBar.text !== magicSearchBar.typedText || contactList.loading) {
                _firstResultAwaited = magicSearchBar.typedText
                magicSearchBar.settleText()
                event.accepted = true
                Qt.callLater(magicSearchBar._takeAwaitedResult)
                return
            }
            _callFirstResult()
        }
        event.accepted = false
    }

    Popup {
        id: listPopup
        objectName: "searchSuggestionsPopup"
        readonly property real maxHeight: Utils.getSizeWithScreenRatio(400)
        width: magicSearchBar.width
        x: 0
        y: magicSearchBar.height
        height: Math.min(contactList.contentHeight, maxHeight) + topPadding + bottomPadding
        topPadding: Utils.getSizeWithScreenRatio(20)
        bottomPadding: Utils.getSizeWithScreenRatio(contactList.haveContacts ? 20 : 10)
        leftPadding: Utils.getSizeWithScreenRatio(20)
        rightPadding: Utils.getSizeWithScreenRatio(8)
        background: Item {
            anchors.fill: parent
            Rectangle {
                id: popupBg
                anchors.fill: parent
                radius: Utils.getSizeWithScreenRatio(16)
                color: DefaultStyle.grey_0
                border.color: DefaultStyle.main1_500_main
                border.width: contactList.activeFocus ? 2 : 0
            }
            MultiEffect {
                anchors.fill: popupBg
                source: popupBg
                shadowEnabled: true
                shadowBlur: 0.1
                shadowColor: DefaultStyle.grey_1000
                shadowOpacity: 0.1
            }
        }
        contentItem: AllContactListView {
            id: contactList
            width: listPopup.width - listPopup.leftPadding - listPopup.rightPadding
            itemsRightMargin: Utils.getSizeWithScreenRatio(5)
            showInitials: false
            showContactMenu: false
            showActions: true
            showFavorites: false
            selectionEnabled: false
            searchOnEmpty: false
            sectionsPixelSize: Typography.p2.pixelSize
            sectionsWeight: Typography.p2.weight
            searchBarText: magicSearchBar.text
            Accessible.name: qsTr("searchbar_suggestions_accessible_name")
        }
    }
}
