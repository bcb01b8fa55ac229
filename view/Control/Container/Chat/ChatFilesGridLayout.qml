import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The file attachments of a message as a grid of square cells, with the column
// count (within the width budget) that needs the fewest rows, then leaves the
// fewest empty cells.
GridLayout {
    id: mainItem

    property var proxyModel: null
    property int itemCount: delModel.count
    property int itemWidth: Utils.getSizeWithScreenRatio(95)
    property real maxWidth: Utils.getSizeWithScreenRatio(3 * 105)
    property int optimalColumns: {
        var maxCols = Math.floor(maxWidth / itemWidth)
        var best = 1
        var fewestRows = Number.MAX_VALUE
        var fewestEmpty = Number.MAX_VALUE
        for (var c = maxCols; c >= 1; --c) {
            var rows = Math.ceil(itemCount / c)
            var empty = c * rows - itemCount
            if (rows < fewestRows || (rows === fewestRows && empty < fewestEmpty)) {
                best = c
                fewestRows = rows
                fewestEmpty = empty
            }
        }
        return best
    }

    columns: optimalColumns

    Repeater {
        id: delModel
        model: mainItem.proxyModel
        delegate: FileView {
            id: avatarCell
            objectName: "messageFile"
            contentGui: modelData
            visible: !!modelData
            width: mainItem.itemWidth
            height: mainItem.itemWidth
            Layout.preferredWidth: mainItem.itemWidth
            Layout.preferredHeight: mainItem.itemWidth
        }
    }
}
