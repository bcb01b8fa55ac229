import QtQuick
import QtQuick.Dialogs

// A file chooser, titled by the one who uses it. Where the desktop offers no chooser, Qt draws its own, which opens
// with the first entry of its folder highlighted but not chosen: its Open stayed disabled until another entry was
// clicked or reached with the keys. Here the highlighted entry is the chosen one from the start, as it is once the
// user moves the highlight.
FileDialog {
    id: mainItem

    // Qt's list of the folder's entries ("fileDialogListView" in Qt's own chooser), looked up in the overlay of the
    // chooser's window; none with the desktop's chooser.
    function _entryList() {
        var window = mainItem.parentWindow
        var content = window ? window.contentItem : null
        if (!content)
            return null
        var queue = []
        for (var i = 0; i < content.children.length; ++i) {
            if (String(content.children[i]).indexOf("QQuickOverlay") === 0)
                queue.push(content.children[i])
        }
        while (queue.length > 0) {
            var item = queue.shift()
            if (item.objectName === "fileDialogListView")
                return item
            for (var j = 0; j < item.children.length; ++j)
                queue.push(item.children[j])
        }
        return null
    }

    // The highlighted entry becomes what Qt's chooser has chosen (its rows know that chooser as their dialog), and
    // its Open acts on it.
    function _chooseHighlighted() {
        var row = entries.target ? entries.target.currentItem : null
        if (mainItem.visible && row && row.dialog && row.file && String(row.dialog.selectedFile) !== String(row.file))
            row.dialog.selectedFile = row.file
    }

    onVisibleChanged: {
        if (!visible) {
            entries.target = null
            return
        }
        // Qt's chooser is made as it is shown: looked up once it is there.
        Qt.callLater(function () {
            entries.target = mainItem.visible ? mainItem._entryList() : null
            mainItem._chooseHighlighted()
        })
    }

    Connections {
        id: entries
        target: null
        function onCurrentItemChanged() {
            mainItem._chooseHighlighted()
        }
    }
}
