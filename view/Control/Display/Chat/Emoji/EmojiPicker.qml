import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The emoji picker: a search field over a grid of emoji; a click inserts the
// emoji into the editor at its cursor. Typing while the picker has the focus
// searches the emoji by name.
FocusScope {
    id: mainItem

    property var editor
    property bool searchMode: false
    readonly property var emojis: [
        { "c": "\u{1F600}", "n": "grinning face" }, { "c": "\u{1F602}", "n": "face with tears of joy" },
        { "c": "\u{1F60A}", "n": "smiling face with smiling eyes" }, { "c": "\u{1F60D}", "n": "smiling face with heart eyes" },
        { "c": "\u{1F609}", "n": "winking face" }, { "c": "\u{1F914}", "n": "thinking face" },
        { "c": "\u{1F62E}", "n": "face with open mouth" }, { "c": "\u{1F622}", "n": "crying face" },
        { "c": "\u{1F621}", "n": "angry face" }, { "c": "\u{1F44D}", "n": "thumbs up" },
        { "c": "\u{1F44E}", "n": "thumbs down" }, { "c": "\u{1F44F}", "n": "clapping hands" },
        { "c": "\u{1F64F}", "n": "folded hands" }, { "c": "\u{1F44B}", "n": "waving hand" },
        { "c": "\u{2764}\u{FE0F}", "n": "red heart" }, { "c": "\u{1F389}", "n": "party popper" },
        { "c": "\u{1F525}", "n": "fire" }, { "c": "\u{2705}", "n": "check mark button" },
        { "c": "\u{274C}", "n": "cross mark" }, { "c": "\u{1F4DE}", "n": "telephone receiver" },
        { "c": "\u{1F4C5}", "n": "calendar" }, { "c": "\u{2615}", "n": "hot beverage" },
        { "c": "\u{1F680}", "n": "rocket" }, { "c": "\u{1F440}", "n": "eyes" }
    ]

    signal emojiClicked(string emoji)

    function clearSearchField() {
        searchMode = false
        searchField.text = ""
    }

    Keys.onPressed: event => {
        if (!searchMode && event.text.length > 0 && event.text.trim().length > 0) {
            searchMode = true
            searchField.text = event.text
            searchField.forceActiveFocus()
            event.accepted = true
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Utils.getSizeWithScreenRatio(8)
        Control.TextField {
            id: searchField
            objectName: "emojiSearchField"
            Layout.fillWidth: true
            visible: mainItem.searchMode
            placeholderText: qsTr("Search")
        }
        GridView {
            id: grid
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            cellWidth: Utils.getSizeWithScreenRatio(40)
            cellHeight: Utils.getSizeWithScreenRatio(40)
            model: mainItem.emojis.filter(entry => !mainItem.searchMode
                                          || entry.n.indexOf(searchField.text.trim().toLowerCase()) >= 0)
            delegate: Control.ItemDelegate {
                required property var modelData
                width: grid.cellWidth
                height: grid.cellHeight
                text: modelData.c
                font.pixelSize: Utils.getSizeWithScreenRatio(22)
                onClicked: {
                    if (mainItem.editor)
                        mainItem.editor.insert(mainItem.editor.cursorPosition, modelData.c)
                    mainItem.emojiClicked(modelData.c)
                }
            }
        }
    }
}
