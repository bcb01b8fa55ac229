import QtQuick
import QtQuick.Layouts
import Talvio
import SettingsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The searchable list of all contacts: one contact search shared by three
// sections (favourites, contacts, suggestions), each with its own filter and
// page size. The search follows searchBarText; a click, Space or Enter on a
// row selects its contact; Up and Down move between rows and sections.
Flickable {
    id: mainItem

    property string searchBarText: ""
    property string searchText: ""
    property string highlightText: searchText
    property bool searchOnEmpty: true
    property bool pauseSearch: false
    property bool loading: false
    property int sourceFlags: TalvioEnums.MagicSearchSource.All
    property bool showFavorites: true
    property bool hideSuggestions: false
    property bool showMe: true
    property bool showContactMenu: true
    // The initial letter in front of the first stored contact of each letter.
    property bool showInitials: true
    // Call, video-call and chat buttons on each row.
    property bool showActions: false
    property bool selectionEnabled: true
    property bool multiSelectionEnabled: false
    property var selectedContacts: []
    // A meeting whose participants start out selected.
    property var confInfoGui: null
    property var highlightedContact: null
    property real sectionsPixelSize: Typography.h4.pixelSize
    property real sectionsWeight: Typography.h4.weight
    property real sectionsSpacing: Utils.getSizeWithScreenRatio(18)
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property real itemsRightMargin: Utils.getSizeWithScreenRatio(39)
    readonly property int count: favoritesList.count + contactsList.count + suggestionsList.count
    readonly property bool haveContacts: count > 0
    readonly property MagicSearchProxy mainModel: magicSearchProxy
    // Rows of two list heights, at least 20: the first page of contacts and suggestions.
    readonly property int pageSize: Math.max(20, Math.round(2 * height / Utils.getSizeWithScreenRatio(63)))

    signal contactSelected(var contact)
    signal contactAddedToSelection(string address)
    signal contactRemovedFromSelection(string address)
    signal contactDeletionRequested(var contact)

    // The row of the first result: favourites when shown, else contacts, else
    // suggestions; its searchResultItem is the row's contact.
    function getFirstContact() {
        var sections = [favoritesList, contactsList]
        if (!hideSuggestions)
            sections.push(suggestionsList)
        for (var i = 0; i < sections.length; ++i) {
            var section = sections[i]
            if (section.visible && section.count > 0) {
                var item = section.itemAtIndex(0)
                if (item)
                    return item
            }
        }
        return null
    }

    function applySearchText() {
        if (!pauseSearch && (searchOnEmpty || searchBarText.length > 0))
            searchText = searchBarText.length > 0 ? searchBarText : "*"
    }
    function addContactToSelection(address) {
        if (multiSelectionEnabled && !selectedContacts.includes(address)) {
            selectedContacts = selectedContacts.concat([address])
            contactAddedToSelection(address)
        }
    }
    function removeSelectedContactByAddress(address) {
        if (selectedContacts.includes(address)) {
            selectedContacts = selectedContacts.filter(selected => selected !== address)
            contactRemovedFromSelection(address)
        }
    }
    // Loads contact rows until the address is among them, then selects and
    // highlights that row; only the contacts section is searched.
    function selectContact(address) {
        var row = contactsProxy.loadUntil(address)
        if (row !== -1) {
            focusSection(contactsList, row)
            if (contactsList.currentItem)
                highlightedContact = contactsList.currentItem.contact
        }
        return row
    }
    function resetSelections() {
        highlightedContact = null
        favoritesList.currentIndex = -1
        contactsList.currentIndex = -1
        suggestionsList.currentIndex = -1
    }
    // The next section with rows from `list` in `direction` (+1 down, -1 up), or null.
    function findNextList(list, direction) {
        const cycle = [favoritesList, contactsList, suggestionsList]
        let index = cycle.indexOf(list)
        for (let step = 0; step < 3; ++step) {
            index = (index + direction + 3) % 3
            if (cycle[index].count > 0 && cycle[index].expanded)
                return cycle[index]
        }
        return null
    }
    function focusSection(list, row) {
        list.currentIndex = row
        list.forceActiveFocus()
        keepInView(list)
    }
    function keepInView(list) {
        if (height <= 0 || !list.currentItem)
            return
        const top = list.y + list.currentItem.y
        const bottom = top + list.currentItem.height
        if (top < contentY)
            contentY = top
        else if (bottom > contentY + height)
            contentY = bottom - height
    }

    Component.onCompleted: {
        if (!confInfoGui || !confInfoGui.core)
            return
        var participants = confInfoGui.core.participants || []
        var addresses = []
        for (var i = 0; i < participants.length; ++i)
            addresses.push(confInfoGui.core.getParticipantAddressAt(i))
        selectedContacts = selectedContacts.concat(addresses)
    }
    onSearchBarTextChanged: applySearchText()
    onPauseSearchChanged: applySearchText()
    onSearchTextChanged: loading = true
    onActiveFocusChanged: {
        if (activeFocus) {
            const first = findNextList(suggestionsList, 1)
            if (first)
                focusSection(first, Math.max(0, first.currentIndex))
        }
    }

    clip: true
    flickableDirection: Flickable.VerticalFlick
    contentWidth: width
    contentHeight: contentsLayout.implicitHeight
    activeFocusOnTab: true
    Behavior on contentY {
        NumberAnimation {
            duration: 500
            easing.type: Easing.OutExpo
        }
    }

    MagicSearchProxy {
        id: magicSearchProxy
        searchText: mainItem.searchText
        aggregationFlag: TalvioEnums.MagicSearchAggregation.Friend
        sourceFlags: mainItem.sourceFlags
        onInitialized: {
            if (mainItem.searchOnEmpty || searchText.length > 0) {
                mainItem.loading = true
                forceUpdate()
            }
        }
        onResultsProcessed: {
            mainItem.loading = false
            mainItem.contentY = 0
        }
        onModelReset: mainItem.resetSelections()
    }
    MagicSearchProxy {
        id: favoritesProxy
        parentProxy: magicSearchProxy
        showMe: mainItem.showMe
        filterType: MagicSearchProxy.FilteringTypes.Favorites
    }
    MagicSearchProxy {
        id: contactsProxy
        parentProxy: magicSearchProxy
        // Directory contacts join the stored ones for a typed search, or always
        // while LDAP contacts are synchronised.
        filterType: MagicSearchProxy.FilteringTypes.App
                    | ((mainItem.searchText !== "*" && mainItem.searchText !== "") || SettingsCpp.syncLdapContacts
                       ? MagicSearchProxy.FilteringTypes.Ldap | MagicSearchProxy.FilteringTypes.CardDAV : 0)
        initialDisplayItems: mainItem.pageSize
        displayItemsStep: 3 * initialDisplayItems / 2
        onLocalFriendCreated: index => mainItem.focusSection(contactsList, index)
    }
    MagicSearchProxy {
        id: suggestionsProxy
        parentProxy: magicSearchProxy
        filterType: mainItem.hideSuggestions ? MagicSearchProxy.FilteringTypes.None
                                             : MagicSearchProxy.FilteringTypes.Other
        initialDisplayItems: contactsProxy.haveMore ? 0 : mainItem.pageSize
        displayItemsStep: 3 * initialDisplayItems / 2
        onInitialDisplayItemsChanged: maxDisplayItems = initialDisplayItems
        onModelReset: maxDisplayItems = initialDisplayItems
    }

    // A changed directory or a synchronised address book runs the search again.
    Connections {
        target: SettingsCpp
        ignoreUnknownSignals: true
        function onLdapConfigChanged() {
            if (SettingsCpp.syncLdapContacts)
                magicSearchProxy.forceUpdate()
        }
        function onCardDAVAddressBookSynchronized() {
            console.debug("card dav synchro update")
            magicSearchProxy.forceUpdate()
        }
    }

    onAtYEndChanged: {
        if (!atYEnd)
            return
        if (contactsProxy.haveMore)
            contactsProxy.displayMore()
        else
            suggestionsProxy.displayMore()
    }

    component ContactSection: ListView {
        id: section

        property string title
        property bool showDisplayName: true
        // Collapsed, only the header shows; a section shown again comes back expanded.
        property bool expanded: true

        Layout.fillWidth: true
        Layout.preferredHeight: count > 0 ? (expanded ? contentHeight : (headerItem ? headerItem.height : 0)) : 0
        visible: count > 0
        clip: true
        onVisibleChanged: if (visible && !expanded) expanded = true
        interactive: false
        // The section is as tall as its rows, so every row shows: all are made at once, as shown rows, and none is
        // left half-made in the view's cache when a new search replaces the rows.
        cacheBuffer: 0
        displayMarginEnd: 1000000
        currentIndex: -1
        keyNavigationEnabled: false
        header: sectionHeader
        onCurrentItemChanged: {
            if (currentItem && activeFocus)
                mainItem.highlightedContact = currentItem.contact
        }
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (currentItem) {
                    currentItem.choose()
                    event.accepted = true
                }
            } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                const direction = event.key === Qt.Key_Down ? 1 : -1
                const next = currentIndex + direction
                if (next >= 0 && next < count) {
                    mainItem.focusSection(section, next)
                    event.accepted = true
                    return
                }
                // Up from the first row of the first section is left to the list's user.
                if (direction < 0 && section === mainItem.findNextList(suggestionsList, 1))
                    return
                const target = mainItem.findNextList(section, direction)
                if (target && target !== section) {
                    mainItem.focusSection(target, direction > 0 ? 0 : target.count - 1)
                    event.accepted = true
                }
            }
        }
        delegate: contactRowDelegate
    }

    // The title of a section and its expand/shrink button (its parent is the
    // section's content item).
    Component {
        id: sectionHeader
        Item {
            readonly property var section: parent ? parent.parent : null
            width: section ? section.width : 0
            height: Utils.getSizeWithScreenRatio(40)
            RowLayout {
                anchors.fill: parent
                spacing: 0
                Text {
                    Layout.fillWidth: true
                    verticalAlignment: Text.AlignVCenter
                    text: section ? section.title : ""
                    color: DefaultStyle.main2_600
                    font.pixelSize: mainItem.sectionsPixelSize
                    font.weight: mainItem.sectionsWeight
                }
                RoundButton {
                    objectName: "headerExpandButton"
                    Layout.rightMargin: mainItem.itemsRightMargin
                    style: ButtonStyle.noBackground
                    color: activeFocus ? DefaultStyle.main2_200 : style.color.normal
                    icon.source: section && section.expanded ? AppIcons.upArrow : AppIcons.downArrow
                    Accessible.name: (section && section.expanded ? qsTr("shrink_accessible_name")
                                                                  : qsTr("expand_accessible_name")).arg(section ? section.title : "")
                    onClicked: section.expanded = !section.expanded
                }
            }
        }
    }

    // One contact of a section: its avatar and its name (or address).
    Component {
        id: contactRowDelegate
        Rectangle {
            id: row
            readonly property var section: ListView.view
            // Rows of the search proxies hold their contact in the role $modelData.
            readonly property var contact: $modelData
            readonly property var searchResultItem: contact
            readonly property string initial: contact && contact.core && contact.core.fullName
                                              ? contact.core.fullName.charAt(0).toUpperCase() : ""
            readonly property bool firstOfInitial: {
                if (index === 0)
                    return true
                var previous = row.section.itemAtIndex(index - 1)
                return !previous || previous.initial !== initial
            }
            readonly property int rowIndex: index
            readonly property string address: contact && contact.core ? contact.core.defaultAddress : ""
            readonly property bool selected: mainItem.selectedContacts.includes(address)
            // Only stored contacts have a menu.
            readonly property bool hasMenu: mainItem.showContactMenu && !!(contact && contact.core && contact.core.isStored)

            function choose() {
                if (mainItem.multiSelectionEnabled) {
                    if (selected)
                        mainItem.removeSelectedContactByAddress(address)
                    else
                        mainItem.addContactToSelection(address)
                }
                mainItem.contactSelected(contact)
            }

            width: row.section.width - mainItem.itemsRightMargin
            height: Utils.getSizeWithScreenRatio(56)
            radius: Utils.getSizeWithScreenRatio(8)
            color: mouseArea.containsMouse || (row.section.activeFocus && ListView.isCurrentItem)
                   || (mainItem.highlightedContact && mainItem.highlightedContact.core === (contact ? contact.core : null))
                   ? DefaultStyle.main2_100 : "transparent"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
                anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
                spacing: Utils.getSizeWithScreenRatio(16)
                Text {
                    visible: mainItem.showInitials && row.section.showDisplayName
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    text: row.firstOfInitial ? row.initial : ""
                    color: DefaultStyle.main2_400
                    font.pixelSize: Typography.h4.pixelSize
                    font.weight: Typography.h4.weight
                }
                Avatar {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                    contact: row.contact
                }
                Text {
                    Layout.fillWidth: true
                    text: row.section.showDisplayName ? (row.contact && row.contact.core ? row.contact.core.fullName : "")
                                                  : (SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(row.address)
                                                                                  : row.address)
                    textFormat: Text.PlainText
                    color: DefaultStyle.main2_700
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Repeater {
                    model: mainItem.showActions ? [["call", AppIcons.phone, true], ["video", AppIcons.videoCamera, SettingsCpp.videoEnabled],
                                                   ["chat", AppIcons.chatTeardropText, !SettingsCpp.disableChatFeature]] : []
                    delegate: Button {
                        required property var modelData
                        objectName: "contactRowAction" + modelData[0]
                        visible: modelData[2]
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                        style: ButtonStyle.noBackground
                        icon.source: modelData[1]
                        icon.width: Utils.getSizeWithScreenRatio(20)
                        icon.height: Utils.getSizeWithScreenRatio(20)
                        onClicked: {
                            var window = UtilsCpp.getMainWindow()
                            if (!window || !row.contact)
                                return
                            if (modelData[0] === "chat")
                                window.sendMessageToContact(row.contact)
                            else
                                window.startCallWithContact(row.contact, modelData[0] === "video")
                        }
                    }
                }
                EffectImage {
                    visible: mainItem.multiSelectionEnabled && row.selected
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                    imageSource: AppIcons.check
                    colorizationColor: DefaultStyle.main1_500_main
                }
                // The contact's menu, on hover or a right click: favourite, share, delete.
                PopupButton {
                    id: friendPopup
                    objectName: "friendPopup"
                    visible: row.hasMenu && (mouseArea.containsMouse || hovered || popup.visible)
                    enabled: visible
                    popup.x: 0
                    popup.padding: Utils.getSizeWithScreenRatio(10)
                    popup.contentItem: ColumnLayout {
                        readonly property bool editable: !!(row.contact && row.contact.core && row.contact.core.isStored
                                                            && !row.contact.core.readOnly)
                        readonly property bool starred: !!(row.contact && row.contact.core && row.contact.core.starred)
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
                                row.contact.core.lSetStarred(!row.contact.core.starred)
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
                            onClicked: {
                                var core = row.contact.core
                                var vcard = core.getVCard()
                                var path = UtilsCpp.createVCardFile(core.givenName + core.familyName, vcard)
                                if (path === "") {
                                    UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                                  qsTr("information_popup_vcard_creation_error"), false)
                                } else {
                                    var window = UtilsCpp.getMainWindow()
                                    if (window)
                                        window.showInformationPopup(qsTr("information_popup_vcard_creation_title"),
                                                                    qsTr("information_popup_vcard_creation_success").arg(path), true)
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
                                mainItem.contactDeletionRequested(row.contact)
                                friendPopup.close()
                            }
                        }
                    }
                }
            }
            MouseArea {
                id: mouseArea
                anchors.fill: parent
                z: -1
                enabled: mainItem.selectionEnabled
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: mouse => {
                    if (mouse.button === Qt.RightButton && row.hasMenu) {
                        friendPopup.open()
                        return
                    }
                    row.section.currentIndex = row.rowIndex
                    mainItem.highlightedContact = row.contact
                    row.choose()
                }
            }
        }
    }

    ColumnLayout {
        id: contentsLayout
        width: mainItem.width
        spacing: 0

        BusyIndicator {
            objectName: "busyIndicator"
            visible: mainItem.loading
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: mainItem.busyIndicatorSize
            Layout.preferredHeight: visible ? mainItem.busyIndicatorSize : 0
        }
        ContactSection {
            id: favoritesList
            objectName: "favoritesList"
            //: "Favorites"
            title: qsTr("car_favorites_contacts_title")
            model: mainItem.showFavorites && (mainItem.searchBarText === "" || mainItem.searchBarText === "*")
                   ? favoritesProxy : null
        }
        ContactSection {
            id: contactsList
            objectName: "contactsList"
            Layout.topMargin: favoritesList.height > 0 ? Utils.getSizeWithScreenRatio(4) : 0
            //: "Contacts"
            title: qsTr("generic_address_picker_contacts_list_title")
            model: contactsProxy
        }
        ContactSection {
            id: suggestionsList
            objectName: "suggestionsList"
            Layout.topMargin: favoritesList.height + contactsList.height > 0 ? Utils.getSizeWithScreenRatio(4) : 0
            //: "Suggestions"
            title: qsTr("generic_address_picker_suggestions_list_title")
            showDisplayName: false
            model: suggestionsProxy
        }
    }
}
