import QtQuick
import QtQuick.Layouts
import SettingsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// One titled, collapsible section of contact rows. It does not scroll: it is as
// high as all its rows, and its owner scrolls for it (updatePosition asks the
// owner to show the current row) and tells it which part of it shows (viewTop,
// viewHeight): its rows are made only there and near it. It keeps the
// highlighted contact, the current row and the last hovered row, and asks its
// owner to change the selection.
ListView {
    id: mainItem

    property string title
    property bool showInitials: true
    property bool showDefaultAddress: true
    property bool showDisplayName: true
    property bool showActions: false
    property bool showContactMenu: true
    property string searchText: ""
    property string highlightText: searchText
    property bool displayNameCapitalization: true
    property bool selectionEnabled: true
    property bool multiSelectionEnabled: false
    property var selectedContacts: []
    property var highlightedContact: null
    property var confInfoGui: null
    property real sectionsPixelSize: Typography.h4.pixelSize
    property real sectionsWeight: Typography.h4.weight
    property real itemsRightMargin: Utils.getSizeWithScreenRatio(39)
    property bool expanded: true
    property real headerHeight: headerItem ? headerItem.height : 0
    readonly property real rowHeight: Utils.getSizeWithScreenRatio(56)
    // The search model to run again when the directories change (the owner's main model).
    property var searchModel: null
    // The part of the section that its owner shows, from the section's top: rows are made there and within
    // cacheBuffer of it only. A negative height: the whole section shows.
    property real viewTop: 0
    property real viewHeight: -1
    // Counts the rows made and gone: a row reads the initial of the row above it again when that one is made later.
    property int _madeRows: 0

    // The row under the pointer, by its item: rows that a search run again brings above it give it another index.
    property Item lastHoveredRow: null
    property bool _moveToIndex: false

    signal contactDeletionRequested(FriendGui contact)
    signal contactSelected(FriendGui contact)
    signal addContactToSelection(var address)
    signal removeContactFromSelection(var indexInSelection)
    signal updatePosition
    // The owner laid the section out at another place (a section above it grew or shrank).
    signal moved

    function selectIndex(index, focusReason) {
        var reason = focusReason === undefined ? Qt.OtherFocusReason : focusReason
        if (expanded && index >= 0) {
            currentIndex = index
            var loader = itemAtIndex(index)
            var row = loader ? loader.item : null
            if (row) {
                highlightedContact = row.searchResultItem
                row.forceActiveFocus(reason)
                updatePosition()
                _moveToIndex = false
            } else {
                // Not made yet (out of view): the owner scrolls to where it stands, and it is taken once made.
                updatePosition()
                _moveToIndex = visible
            }
        } else {
            currentIndex = -1
            highlightedContact = null
            if (headerItem)
                headerItem.forceActiveFocus(reason)
            _moveToIndex = false
        }
    }

    implicitHeight: headerHeight + (expanded ? count * rowHeight + Math.max(0, count - 1) * spacing : 0)
    clip: true
    highlightFollowsCurrentItem: false
    keyNavigationEnabled: false
    interactive: false
    // The section is as tall as its rows, but only the part of it that its owner shows, and two rows on each side of
    // it, makes rows (the view's own virtualisation, its window cut to that part by negative margins): rows made do
    // not grow with the rows listed or with how far the list was scrolled. They are all made as shown rows, at once:
    // none is left half-made in a cache of the view (made bit by bit) when a new search replaces the rows.
    cacheBuffer: 0
    readonly property real _madeAround: 2 * (rowHeight + spacing)
    displayMarginBeginning: viewHeight < 0 ? 0 : -Math.max(0, viewTop - _madeAround)
    displayMarginEnd: viewHeight < 0 ? 0 : Math.min(0, viewTop + viewHeight + _madeAround - height)
    spacing: expanded ? Utils.getSizeWithScreenRatio(4) : 0
    currentIndex: -1
    Accessible.role: Accessible.List
    Accessible.name: title

    onExpandedChanged: if (!expanded) updatePosition()
    onVisibleChanged: if (visible && !expanded) expanded = true
    onYChanged: moved()
    onContactSelected: updatePosition()

    Component.onCompleted: {
        if (!confInfoGui || !confInfoGui.core)
            return
        var participants = confInfoGui.core.participants || []
        var addresses = []
        for (var i = 0; i < participants.length; ++i)
            addresses.push(confInfoGui.core.getParticipantAddressAt(i))
        selectedContacts = selectedContacts.concat(addresses)
    }

    Timer {
        id: delaySelection
        interval: 100
        running: mainItem._moveToIndex
        repeat: false
        onTriggered: {
            mainItem._moveToIndex = false
            if (mainItem.count > mainItem.currentIndex)
                mainItem.selectIndex(mainItem.currentIndex)
            else
                mainItem._moveToIndex = true
        }
    }

    // A changed directory or a synchronised address book runs the search again.
    Connections {
        target: SettingsCpp
        ignoreUnknownSignals: true
        function onLdapConfigChanged() {
            if (SettingsCpp.syncLdapContacts && mainItem.searchModel)
                mainItem.searchModel.forceUpdate()
        }
        function onCardDAVAddressBookSynchronized() {
            console.debug("card dav synchro update")
            if (mainItem.searchModel)
                mainItem.searchModel.forceUpdate()
        }
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up) {
            if (!(headerItem && headerItem.activeFocus) && currentIndex >= 0) {
                selectIndex(currentIndex - 1, Qt.BacktabFocusReason)
                event.accepted = true
            }
        } else if (event.key === Qt.Key_Down) {
            if (expanded && currentIndex < count - 1) {
                selectIndex(currentIndex + 1, Qt.TabFocusReason)
                event.accepted = true
            }
        }
    }

    // The header: the title and the expand button, 4 high without rows. Anchored rather than laid out, so that it
    // follows the list's width and the rows' coming and going at once.
    header: FocusScope {
        width: mainItem.width
        height: (mainItem.count > 0 ? headerTitleLayout.height : 0) + Utils.getSizeWithScreenRatio(4)
        Item {
            id: headerTitleLayout
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: Math.max(headerTitle.implicitHeight, headerExpandButton.implicitHeight)
            visible: mainItem.count > 0
            Text {
                id: headerTitle
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: mainItem.title
                font.pixelSize: mainItem.sectionsPixelSize
                font.weight: mainItem.sectionsWeight
            }
            RoundButton {
                id: headerExpandButton
                objectName: "headerExpandButton"
                anchors.right: parent.right
                anchors.rightMargin: mainItem.itemsRightMargin
                anchors.verticalCenter: parent.verticalCenter
                focus: true
                style: ButtonStyle.noBackground
                color: activeFocus ? DefaultStyle.main2_200 : style.color.normal
                icon.source: mainItem.expanded ? AppIcons.upArrow : AppIcons.downArrow
                Accessible.name: (mainItem.expanded ? qsTr("shrink_accessible_name")
                                                    : qsTr("expand_accessible_name")).arg(mainItem.title)
                onClicked: mainItem.expanded = !mainItem.expanded
            }
        }
    }

    delegate: Loader {
        id: rowLoader
        required property int index
        required property var $modelData
        readonly property int rowIndex: index
        readonly property var rowData: $modelData
        readonly property var searchResultItem: item ? item.searchResultItem : null
        readonly property var initial: item ? item.initial : undefined
        width: mainItem.width
        height: mainItem.rowHeight
        focus: true
        active: mainItem.visible
        Component.onCompleted: mainItem._madeRows++
        Component.onDestruction: if (mainItem) mainItem._madeRows++
        sourceComponent: ContactListItem {
            id: row
            property int index: rowLoader.rowIndex
            width: mainItem.width
            height: mainItem.rowHeight
            visible: mainItem.expanded
            focus: true
            searchResultItem: rowLoader.rowData
            showInitials: mainItem.showInitials && !!rowLoader.rowData && rowLoader.rowData.core.isStored
            showDefaultAddress: mainItem.showDefaultAddress
            showDisplayName: mainItem.showDisplayName
            showActions: mainItem.showActions
            showContactMenu: mainItem.showContactMenu && !!rowLoader.rowData && rowLoader.rowData.core.isStored
            highlightText: mainItem.highlightText
            displayNameCapitalization: mainItem.displayNameCapitalization
            selectionEnabled: mainItem.selectionEnabled
            multiSelectionEnabled: mainItem.multiSelectionEnabled
            selectedContacts: mainItem.selectedContacts
            isSelected: !!mainItem.highlightedContact && !!rowLoader.rowData
                        && mainItem.highlightedContact.core === rowLoader.rowData.core
            // A row can outlive its list by a moment while the page goes: its index still moves then, and the
            // list's id no longer resolves. A row taken out of the list (index -1) is no hovered one either.
            isLastHovered: !!mainItem && rowLoader.rowIndex >= 0 && mainItem.lastHoveredRow === rowLoader
            previousInitial: {
                var made = mainItem ? mainItem._madeRows : 0
                var above = mainItem && rowLoader.rowIndex > 0 ? mainItem.itemAtIndex(rowLoader.rowIndex - 1) : null
                return above ? above.initial : undefined
            }
            itemsRightMargin: mainItem.itemsRightMargin
            onIsSelectedChanged: if (isSelected) mainItem.currentIndex = rowLoader.rowIndex
            onContainsMouseChanged: containsMouse => {
                if (containsMouse)
                    mainItem.lastHoveredRow = rowLoader
                else if (mainItem.lastHoveredRow === rowLoader)
                    mainItem.lastHoveredRow = null
            }
            onContactDeletionRequested: contact => mainItem.contactDeletionRequested(contact)
            onClicked: mouse => {
                if (mouse && mouse.button === Qt.RightButton)
                    return
                row.forceActiveFocus()
                mainItem.currentIndex = rowLoader.rowIndex
                mainItem.highlightedContact = row.searchResultItem
                if (mainItem.multiSelectionEnabled && row.core) {
                    var at = mainItem.selectedContacts.indexOf(row.core.defaultAddress)
                    if (at === -1)
                        mainItem.addContactToSelection(row.core.defaultAddress)
                    else
                        mainItem.removeContactFromSelection(at)
                }
                mainItem.contactSelected(row.searchResultItem)
            }
        }
    }
}
