import QtQuick
import QtQuick.Controls.Basic as Control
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
    // Addresses whose people no section offers (whatever their port).
    property var excludedAddresses: []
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

    // The contact of the first result, as getFirstContact's row shows it, read from the sections' models: known
    // as soon as the results are, before the rows are made.
    function getFirstResult() {
        var sections = [favoritesList, contactsList]
        if (!hideSuggestions)
            sections.push(suggestionsList)
        for (var i = 0; i < sections.length; ++i) {
            var section = sections[i]
            if (section.visible && section.count > 0 && section.model && typeof section.model.getAt === "function")
                return section.model.getAt(0)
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
    function removeContactFromSelection(indexInSelection) {
        if (indexInSelection === -1 || indexInSelection >= selectedContacts.length)
            return
        var address = selectedContacts[indexInSelection]
        selectedContacts = selectedContacts.filter((selected, at) => at !== indexInSelection)
        contactRemovedFromSelection(address)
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
        if (row !== -1)
            contactsList.selectIndex(row)
        return row
    }
    function resetSelections() {
        highlightedContact = null
        favoritesList.currentIndex = -1
        contactsList.currentIndex = -1
        suggestionsList.currentIndex = -1
    }

    // Where the user left the list, kept while the same search runs again (a new day, a contact made or changed, a
    // book synchronised, a directory's settings saved): the row at the top of the view stays there, at the same
    // height, and the contact chosen stays chosen while it is listed. Only a new text goes back to the top.
    // The place taken as the results come: the row at the view's top (its section, contact and how far above the view
    // it begins; a section's head when the view's top is there) and the section and address of the contact chosen.
    property var _comingPlace: null
    // The row held at the view's top until the view moves otherwise (the sections are laid out again, and moved, a
    // frame after their rows changed): its section, row and offset, and where it put the view.
    property var _heldRow: null
    property real _heldContentY: 0
    property bool _placing: false

    function _shownSections() {
        return [favoritesList, contactsList, suggestionsList].filter(section => section.visible && section.count > 0
                                                                     && section.model
                                                                     && typeof section.model.getAt === "function")
    }
    function _rowStep(section) {
        return section.rowHeight + section.spacing
    }
    function _addressAt(section, row) {
        const contact = section.model.getAt(row)
        return contact && contact.core ? contact.core.defaultAddress : ""
    }
    function _takePlace() {
        let top = null, chosen = null
        if (contentY > 0) {
            for (const section of _shownSections()) {
                if (contentY < section.y || contentY >= section.y + section.height)
                    continue
                const row = Math.floor((contentY - section.y - section.headerHeight) / _rowStep(section))
                top = row >= 0 && row < section.count ? {
                                                            "section": section,
                                                            "address": _addressAt(section, row),
                                                            "offset": contentY - section.y - section.headerHeight
                                                                      - row * _rowStep(section)
                                                        } : {
                                                            "section": section,
                                                            "address": "",
                                                            "offset": contentY - section.y
                                                        }
                break
            }
        }
        if (highlightedContact && highlightedContact.core) {
            const shown = _shownSections()
            chosen = {
                "section": shown.find(section => section.currentIndex >= 0) || null,
                "address": highlightedContact.core.defaultAddress
            }
        }
        return {
            "top": top,
            "chosen": chosen
        }
    }
    function _keepPlace(place) {
        if (!place)
            return
        // The contact chosen, in its section, else in another one that lists it now: every section with a search of its
        // own is asked, also one that had no rows before this run (it is shown only once it has laid its new rows out).
        const chosen = place.chosen
        let chosenSection = null, chosenRow = -1
        if (chosen) {
            const searched = section => section.model && typeof section.model.loadUntil === "function"
            const sections = [favoritesList, contactsList, suggestionsList].filter(searched)
            sections.sort((a, b) => (b === chosen.section) - (a === chosen.section))
            for (const section of sections) {
                chosenRow = section.model.loadUntil(chosen.address)
                if (chosenRow >= 0) {
                    chosenSection = section
                    break
                }
            }
        }
        if (!chosenSection) {
            resetSelections()
        } else {
            for (const section of [favoritesList, contactsList, suggestionsList])
                if (section !== chosenSection)
                    section.currentIndex = -1
            chosenSection.currentIndex = chosenRow
            const contact = chosenSection.model.getAt(chosenRow)
            if (!highlightedContact || !contact || highlightedContact.core !== contact.core)
                highlightedContact = contact
        }
        const top = place.top
        if (!top || !top.section.visible)
            return
        const row = top.address.length > 0 && typeof top.section.model.loadUntil === "function"
                  ? top.section.model.loadUntil(top.address) : -1
        // The row at the top gone from the list: the view stays where it is.
        if (top.address.length > 0 && row < 0)
            return
        _heldRow = {
            "section": top.section,
            "row": row,
            "offset": top.offset
        }
        _placeHeldRow()
    }
    function _placeHeldRow() {
        const held = _heldRow
        const y = held.section.y + held.offset
                + (held.row >= 0 ? held.section.headerHeight + held.row * _rowStep(held.section) : 0)
        _placing = true
        contentY = y
        _placing = false
        _heldContentY = contentY
    }
    onContentYChanged: {
        // The view moved otherwise (the user, a row brought into view): the row is no longer held.
        if (_heldRow && !_placing && contentY !== _heldContentY)
            _heldRow = null
    }
    // The next section with rows from `list` in `direction` (+1 down, -1 up), or null.
    function findNextList(list, count, direction) {
        const cycle = [favoritesList, contactsList, suggestionsList]
        let index = cycle.indexOf(list)
        for (let step = 0; step < 3; ++step) {
            index = (index + direction + 3) % 3
            if (cycle[index].count > 0)
                return cycle[index]
        }
        return null
    }
    function focusSection(list, row) {
        list.selectIndex(row, Qt.TabFocusReason)
    }
    function updatePosition(list) {
        Utils.updatePosition(mainItem, list)
    }
    // Up and Down that no section took: to the next section with rows. Up from the header of the first section
    // with rows is left to the list's user (a form's field or button above it).
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down)
            return
        const direction = event.key === Qt.Key_Up ? -1 : 1
        let from = suggestionsList
        for (const section of [suggestionsList, contactsList, favoritesList])
            if (section.activeFocus)
                from = section
        if (direction < 0) {
            for (const section of [favoritesList, contactsList, suggestionsList]) {
                if (section.count > 0) {
                    if (section === from)
                        return
                    break
                }
            }
        }
        const next = findNextList(from, 0, direction)
        if (!next)
            return
        if (direction > 0)
            next.selectIndex(-1, Qt.BacktabFocusReason)
        else
            next.selectIndex(next.count - 1, Qt.TabFocusReason)
        event.accepted = true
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
    // One highlighted contact, in every section that shows it.
    onHighlightedContactChanged: {
        for (const section of [favoritesList, contactsList, suggestionsList])
            if (section.highlightedContact !== highlightedContact)
                section.highlightedContact = highlightedContact
    }
    onSearchBarTextChanged: applySearchText()
    onPauseSearchChanged: applySearchText()
    onSearchTextChanged: loading = true
    // Focus given to the list itself goes to a row; focus that a row or a header took stays there.
    onActiveFocusChanged: {
        if (activeFocus && Window.activeFocusItem === mainItem) {
            const first = findNextList(suggestionsList, 0, 1)
            if (first)
                focusSection(first, Math.max(0, first.currentIndex))
        }
    }

    clip: true
    flickableDirection: Flickable.VerticalFlick
    contentWidth: width
    contentHeight: contentsLayout.implicitHeight
    activeFocusOnTab: true
    Control.ScrollBar.vertical: ScrollBar {
        objectName: "contactListScrollBar"
        z: 1
        topPadding: Utils.getSizeWithScreenRatio(24)
        active: true
        interactive: true
        policy: Control.ScrollBar.AsNeeded
        visible: mainItem.contentHeight > mainItem.height
    }
    Behavior on contentY {
        enabled: !mainItem._placing
        NumberAnimation {
            duration: 500
            easing.type: Easing.OutExpo
        }
    }

    MagicSearchProxy {
        id: magicSearchProxy
        objectName: "contactSearch"
        searchText: mainItem.searchText
        aggregationFlag: TalvioEnums.MagicSearchAggregation.Friend
        sourceFlags: mainItem.sourceFlags
        onInitialized: {
            if (mainItem.searchOnEmpty || searchText.length > 0) {
                mainItem.loading = true
                forceUpdate()
            }
        }
        // The same search's results keep the view's place and the contact chosen; a new text's go to the top with no
        // row chosen (the rows they share with the last ones are kept all the same).
        onResultsComing: sameSearch => {
            mainItem._heldRow = null
            mainItem._comingPlace = sameSearch ? mainItem._takePlace() : null
        }
        onResultsProcessed: sameSearch => {
            mainItem.loading = false
            const place = mainItem._comingPlace
            mainItem._comingPlace = null
            if (sameSearch) {
                mainItem._keepPlace(place)
            } else {
                mainItem.contentY = 0
                mainItem.resetSelections()
            }
        }
        onModelReset: if (!mainItem._comingPlace) mainItem.resetSelections()
    }
    MagicSearchProxy {
        id: favoritesProxy
        parentProxy: magicSearchProxy
        excludedAddresses: mainItem.excludedAddresses
        showMe: mainItem.showMe
        filterType: MagicSearchProxy.FilteringTypes.Favorites
    }
    MagicSearchProxy {
        id: contactsProxy
        parentProxy: magicSearchProxy
        excludedAddresses: mainItem.excludedAddresses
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
        excludedAddresses: mainItem.excludedAddresses
        filterType: mainItem.hideSuggestions ? MagicSearchProxy.FilteringTypes.None
                                             : MagicSearchProxy.FilteringTypes.Other
        initialDisplayItems: contactsProxy.haveMore && contactsList.expanded ? 0 : mainItem.pageSize
        displayItemsStep: 3 * initialDisplayItems / 2
        onInitialDisplayItemsChanged: maxDisplayItems = initialDisplayItems
        onModelReset: maxDisplayItems = initialDisplayItems
    }

    // A changed directory runs the search again (the sections do too).
    Connections {
        target: SettingsCpp
        ignoreUnknownSignals: true
        function onLdapConfigChanged() {
            if (SettingsCpp.syncLdapContacts)
                magicSearchProxy.forceUpdate()
        }
    }

    onAtYEndChanged: {
        if (!atYEnd)
            return
        if (favoritesProxy.haveMore && favoritesList.expanded && showFavorites)
            favoritesProxy.displayMore()
        else if (contactsProxy.haveMore && contactsList.expanded)
            contactsProxy.displayMore()
        else
            suggestionsProxy.displayMore()
    }

    // One section over its model; the list's settings, highlight and selection are shared with it.
    component ContactSection: ContactListView {
        id: section
        // A section shown again after it had no rows is laid out at once at the list's width.
        Layout.fillWidth: true
        Layout.preferredWidth: mainItem.width
        Layout.preferredHeight: implicitHeight
        visible: count > 0
        searchModel: magicSearchProxy
        showInitials: mainItem.showInitials
        showActions: mainItem.showActions
        showContactMenu: mainItem.showContactMenu
        highlightText: mainItem.highlightText
        selectionEnabled: mainItem.selectionEnabled
        multiSelectionEnabled: mainItem.multiSelectionEnabled
        selectedContacts: mainItem.selectedContacts
        itemsRightMargin: mainItem.itemsRightMargin
        sectionsPixelSize: mainItem.sectionsPixelSize
        sectionsWeight: mainItem.sectionsWeight
        onHighlightedContactChanged: {
            if (mainItem.highlightedContact !== highlightedContact)
                mainItem.highlightedContact = highlightedContact
        }
        onContactSelected: contact => mainItem.contactSelected(contact)
        onContactDeletionRequested: contact => mainItem.contactDeletionRequested(contact)
        onAddContactToSelection: address => mainItem.addContactToSelection(address)
        onRemoveContactFromSelection: indexInSelection => mainItem.removeContactFromSelection(indexInSelection)
        onUpdatePosition: mainItem.updatePosition(section)
        // Laid out elsewhere: the view follows the row it holds at its top, if any, else keeps the current row in view.
        onMoved: {
            if (!mainItem._heldRow)
                mainItem.updatePosition(section)
            else if (mainItem._heldRow.section === section)
                mainItem._placeHeldRow()
        }
        // The part of the section in the list's view: the section makes its rows there only.
        viewTop: mainItem.contentY - y
        viewHeight: mainItem.height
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
            showDefaultAddress: false
            model: mainItem.showFavorites && (mainItem.searchBarText === "" || mainItem.searchBarText === "*")
                   ? favoritesProxy : []
        }
        ContactSection {
            id: contactsList
            objectName: "contactsList"
            Layout.topMargin: favoritesList.height > 0 ? Utils.getSizeWithScreenRatio(4) : 0
            //: "Contacts"
            title: qsTr("generic_address_picker_contacts_list_title")
            showDefaultAddress: false
            model: contactsProxy
        }
        ContactSection {
            id: suggestionsList
            objectName: "suggestionsList"
            Layout.topMargin: favoritesList.height + contactsList.height > 0 ? Utils.getSizeWithScreenRatio(4) : 0
            //: "Suggestions"
            title: qsTr("generic_address_picker_suggestions_list_title")
            showInitials: false
            showDisplayName: false
            model: suggestionsProxy
        }
        // At the end of a list that the search's maximum of results cut, once every row of it is shown.
        Text {
            id: limitNotice
            objectName: "limitNotice"
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(12)
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(12)
            Layout.rightMargin: mainItem.itemsRightMargin
            visible: magicSearchProxy.limitReached && !mainItem.loading && !contactsProxy.haveMore
                     && !suggestionsProxy.haveMore
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            color: DefaultStyle.main2_500_main
            font.pixelSize: Typography.p1.pixelSize
            font.weight: Typography.p1.weight
            //: "Only the first %1 contacts are listed. Search for a name to find the others."
            text: qsTr("contact_list_limit_reached").arg(magicSearchProxy.maxResults)
        }
    }
}
