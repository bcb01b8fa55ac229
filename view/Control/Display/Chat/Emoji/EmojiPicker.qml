import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The emoji picker over the program's emoji catalogue: a row of category buttons (each drawn with the first emoji
// of its category) with the search, one section per category, and six skin tones (which apply to the people). A
// click inserts the emoji into the editor at its cursor, when there is one, and emits it. Typing while the picker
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

    Keys.onPressed: event => {
        if (event.text.length > 0 && event.text.trim().length > 0 && (activeFocus || focus)) {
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
        EffectImage {
            objectName: "emojiSearchIcon"
            visible: !mainItem.searchMode
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(21)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(21)
            imageSource: AppIcons.search
            colorizationColor: DefaultStyle.main2_600
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: mainItem.openSearch()
            }
        }
        EffectImage {
            objectName: "emojiCloseIcon"
            visible: mainItem.searchMode
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(21)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(21)
            imageSource: AppIcons.closeX
            colorizationColor: DefaultStyle.main2_600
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
            property int current: 0
            model: 9
            delegate: Rectangle {
                required property int index
                objectName: "emojiCategoryIcon"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(26)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(26)
                radius: width / 2
                color: cateIcons.current === index ? DefaultStyle.main1_100 : "transparent"
                border.width: cateIcons.current === index ? 1 : 0
                border.color: DefaultStyle.main1_500_main
                Image {
                    anchors.centerIn: parent
                    width: Utils.getSizeWithScreenRatio(20)
                    height: Utils.getSizeWithScreenRatio(20)
                    sourceSize.width: width
                    sourceSize.height: height
                    asynchronous: true
                    source: mainItem.model.path(mainItem.categories[index], 0, -1)
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: mainItem.selectCategory(index)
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
            var section = indexAt(0, contentY + 15)
            if (section >= 0 && section !== cateIcons.current && !mainItem.searchMode)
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
            Repeater {
                model: mainItem.searchMode ? mainItem.searchModel : mainItem.model.count(grid.category)
                delegate: Rectangle {
                    id: cell
                    required property int index
                    property var modelData
                    readonly property string path: mainItem.searchMode && modelData ? modelData.path
                                                   : mainItem.model.path(grid.category, index, grid.sc)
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
