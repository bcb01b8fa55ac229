import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The emoji picker over the program's emoji catalogue: a row of category icons (the one of the section at the top of
// the list highlighted) with the search, one section per category, and six skin tones (which apply to the people).
// A click inserts the emoji into the editor at its cursor, when there is one, and emits it. Typing while the picker
// holds the focus searches the catalogue by keyword.
ColumnLayout {
    id: mainItem

    property var editor
    property EmojiModel model: EmojiModel {
        id: emojiModel
        iconsPath: "image://emoji/emojiSvgs/"
        iconsType: ".svg"
    }
    property var categories: ["Smileys & Emotion", "People & Body", "Animals & Nature", "Food & Drink", "Activities",
        "Travel & Places", "Objects", "Symbols", "Flags"]
    property var searchModel: ListModel {}
    property bool searchMode: false
    property int skinColor: -1
    property alias list: list
    property alias searchField: searchField

    signal emojiClicked(string emoji)

    // The emoji of an image: its file name is its code points, in hexadecimal, joined by "-".
    function pick(path) {
        var emoji = Utils.codepointFromFilename(UtilsCpp.getFilename(path))
        if (editor)
            editor.insert(editor.cursorPosition, emoji)
        emojiClicked(emoji)
        return emoji
    }
    function openSearch() {
        searchMode = true
        searchField.widthSize = categoriesRow.width - 25
        list.model = 1
        searchField.forceActiveFocus()
    }
    function changeSkinColor(index) {
        if (index === skinColors.current)
            return
        var previous = skinColors.itemAt(skinColors.current + 1)
        if (previous)
            previous.scale = 0.6
        var next = skinColors.itemAt(index + 1)
        if (next)
            next.scale = 1
        skinColors.current = index
        skinColor = index
    }
    function refreshSearchModel() {
        searchModel.clear()
        var paths = model.search(searchField.text, skinColor)
        for (var i = 0; i < paths.length; ++i)
            searchModel.append({ path: paths[i] })
    }
    function clearSearchField() {
        searchMode = false
        searchField.widthSize = 0
        list.model = categories
        searchField.text = ""
    }
    function selectCategory(index) {
        cateIcons.current = index
        list.positionViewAtIndex(index, ListView.Beginning)
    }

    // One emoji: a round cell that darkens under the pointer; a click picks the emoji of its path.
    component EmojiCell: Rectangle {
        id: cell
        property string path
        objectName: "emojiCell"
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(40)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(40)
        radius: width
        color: mouseArea.containsMouse ? "#e6e6e6" : "#ffffff"
        Image {
            objectName: "emojiSvg"
            anchors.centerIn: parent
            width: Utils.getSizeWithScreenRatio(30)
            height: Utils.getSizeWithScreenRatio(30)
            sourceSize.width: 30
            sourceSize.height: 30
            asynchronous: true
            source: cell.path
        }
        MouseArea {
            id: mouseArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: mainItem.pick(cell.path)
        }
    }

    // Any key that carries text, a blank too, opens the search with that text while the picker holds the focus
    // (control keys such as Backspace, Tab or Escape carry none that could be searched).
    Keys.onPressed: event => {
        var code = event.text.length > 0 ? event.text.charCodeAt(0) : 0
        if (code >= 0x20 && code !== 0x7f && (activeFocus || focus)) {
            openSearch()
            searchField.text = event.text
        }
        event.accepted = false
    }

    RowLayout {
        id: categoriesRow
        objectName: "emojiCategories"
        Layout.preferredWidth: mainItem.width - Utils.getSizeWithScreenRatio(15)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(35)
        Layout.leftMargin: Utils.getSizeWithScreenRatio(5)
        Layout.alignment: Qt.AlignHCenter
        spacing: searchField.widthSize > 0 ? Utils.getSizeWithScreenRatio(7) : Utils.getSizeWithScreenRatio(17)
        clip: true
        Image {
            id: searchIcon
            objectName: "emojiSearchIcon"
            visible: !mainItem.searchMode
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(21)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(21)
            sourceSize.width: 21
            sourceSize.height: 21
            source: "image://emoji/icons/search.svg"
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: mainItem.openSearch()
            }
        }
        Image {
            id: closeIcon
            objectName: "emojiCloseIcon"
            visible: mainItem.searchMode
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(21)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(21)
            sourceSize.width: 21
            sourceSize.height: 21
            source: "image://emoji/icons/close.svg"
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: mainItem.clearSearchField()
            }
        }
        TextField {
            id: searchField
            objectName: "emojiSearchField"
            property int widthSize: 0
            Layout.preferredWidth: widthSize
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
            visible: widthSize > 0
            placeholderText: "Search Emoji"
            // Dark on the white card, whatever the theme.
            color: "#000000"
            placeholderTextColor: "#808080"
            background: Rectangle {
                color: "#ffffff"
                radius: 10
                border.color: DefaultStyle.main1_500_main
            }
            Behavior on widthSize {
                NumberAnimation {
                    duration: 400
                }
            }
            onTextChanged: {
                if (text.length > 0)
                    mainItem.refreshSearchModel()
                else
                    mainItem.searchModel.clear()
            }
        }
        Repeater {
            id: cateIcons
            property var blackSvg: ["emoji-smiley.svg", "emoji-people.svg", "emoji-animal.svg", "emoji-food.svg",
                "emoji-activity.svg", "emoji-travel.svg", "emoji-object.svg", "emoji-symbol.svg", "emoji-flag.svg"]
            property var blueSvg: ["emoji-smiley-blue.svg", "emoji-people-blue.svg", "emoji-animal-blue.svg",
                "emoji-food-blue.svg", "emoji-activity-blue.svg", "emoji-travel-blue.svg", "emoji-object-blue.svg",
                "emoji-symbol-blue.svg", "emoji-flag-blue.svg"]
            property int current: 0
            model: 9
            delegate: Image {
                id: icon
                required property int index
                readonly property bool highlighted: cateIcons.current === index
                objectName: "emojiCategoryIcon"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                sourceSize.width: 20
                sourceSize.height: 20
                source: "image://emoji/icons/" + (highlighted ? cateIcons.blueSvg[index] : cateIcons.blackSvg[index])
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: mainItem.selectCategory(icon.index)
                }
            }
        }
    }
    ListView {
        id: list
        objectName: "emojiList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(12)
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(250)
        topMargin: Utils.getSizeWithScreenRatio(7)
        bottomMargin: Utils.getSizeWithScreenRatio(7)
        spacing: Utils.getSizeWithScreenRatio(30)
        clip: true
        model: mainItem.categories
        onContentYChanged: {
            // The icon of the section at the top follows the scroll (the results are the only section of a search).
            var section = indexAt(0, contentY + 15)
            if (section >= 0 && section !== cateIcons.current)
                cateIcons.current = section
        }
        delegate: GridLayout {
            id: grid
            required property var modelData
            required property int index
            property string category: mainItem.searchMode ? "Search Result" : modelData
            property int columnCount: Math.round(list.width / Utils.getSizeWithScreenRatio(50))
            property int sc: category === "People & Body" ? mainItem.skinColor : -1
            objectName: "emojiSection"
            width: list.width
            columns: Math.max(columnCount, 1)
            columnSpacing: Utils.getSizeWithScreenRatio(5)
            Text {
                Layout.columnSpan: Math.max(grid.columnCount, 1)
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                Layout.bottomMargin: Utils.getSizeWithScreenRatio(8)
                text: grid.category
                color: Qt.rgba(0, 0, 0, 0.5)
                font.pixelSize: Utils.getSizeWithScreenRatio(15)
                horizontalAlignment: Text.AlignLeft
                leftPadding: Utils.getSizeWithScreenRatio(6)
            }
            // The sections' cells, then the results' cells: each path says which emoji the cell shows and gives.
            Repeater {
                model: mainItem.searchMode ? 0 : mainItem.model.count(grid.category)
                delegate: EmojiCell {
                    required property int index
                    path: mainItem.model.path(grid.category, index, grid.sc)
                }
            }
            Repeater {
                model: mainItem.searchMode ? mainItem.searchModel : 0
                delegate: EmojiCell {
                    required path
                }
            }
        }
    }
    RowLayout {
        Layout.preferredHeight: 35
        Layout.alignment: Qt.AlignHCenter
        spacing: 10
        Repeater {
            id: skinColors
            property var colors: ["#ffb84d", "#ffdab3", "#d2a479", "#ac7139", "#734b26", "#26190d"]
            property int current: -1
            model: 6
            delegate: Rectangle {
                required property int index
                objectName: "skinToneSwatch"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                Layout.bottomMargin: 3
                radius: 30
                color: skinColors.colors[index]
                scale: index === 0 ? 1 : 0.65
                Behavior on scale {
                    NumberAnimation {
                        duration: 100
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        mainItem.changeSkinColor(index - 1)
                        if (mainItem.searchMode)
                            mainItem.refreshSearchModel()
                    }
                }
            }
        }
    }
}
