import QtQuick
import QtQuick.Layouts
import QtQml.Models

// A centred grid of equal square cells whose rows and columns give the largest
// cells for the number of items and the room available.
ColumnLayout {
    id: mainLayout

    property alias delegateModel: grid.model
    property alias cellWidth: grid.cellWidth
    property alias cellHeight: grid.cellHeight
    property alias margins: grid.margin

    spacing: 0

    // A new size arrives while the layout arranges its items, when a change of
    // the grid's size would not be taken into account: the arrangement follows
    // on the next turn of the event loop.
    onWidthChanged: Qt.callLater(grid.updateLayout)
    onHeightChanged: Qt.callLater(grid.updateLayout)

    GridView {
        id: grid

        property real margin: 10
        property int itemCount: model && model.count ? model.count : model && model.length ? model.length : 0
        property int rows: 1
        property int columns: 1
        property real computedWidth: (mainLayout.width - margin) / columns
        property real computedHeight: (mainLayout.height - margin) / rows

        model: DelegateModel {}
        interactive: false
        Layout.preferredWidth: cellWidth * columns
        Layout.preferredHeight: cellHeight * rows
        Layout.alignment: Qt.AlignCenter
        flow: GridView.FlowLeftToRight
        cellWidth: Math.min(computedWidth, computedHeight)
        cellHeight: Math.min(computedWidth, computedHeight)

        // The arrangement with the largest cells; on equal cells the one with
        // fewer cells (no empty row or column), then the squarer one.
        function getBestLayout(itemCount) {
            var availableWidth = mainLayout.width - margin
            var availableHeight = mainLayout.height - margin
            var bestSize = 0
            var bestRows = 1
            var bestColumns = 1
            for (var rows = 1; rows <= itemCount; ++rows) {
                for (var columns = itemCount; columns >= 1; --columns) {
                    if (rows * columns < itemCount)
                        continue
                    var size = Math.min(availableWidth / columns, availableHeight / rows)
                    var better = size > bestSize
                    if (!better && size === bestSize && bestSize > 0) {
                        var cells = rows * columns
                        var bestCells = bestRows * bestColumns
                        better = cells < bestCells
                                 || (cells === bestCells && Math.abs(rows - columns) < Math.abs(bestRows - bestColumns))
                    }
                    if (better) {
                        bestSize = size
                        bestRows = rows
                        bestColumns = columns
                    }
                }
            }
            return [bestRows, bestColumns]
        }
        function updateLayout() {
            var layout = getBestLayout(itemCount)
            if (rows !== layout[0])
                rows = layout[0]
            if (columns !== layout[1])
                columns = layout[1]
        }
        function updateCells() {
            cellWidth = Math.min(computedWidth, computedHeight)
            cellHeight = Math.min(computedWidth, computedHeight)
        }

        onItemCountChanged: updateLayout()
        onCountChanged: updateLayout()
        onComputedWidthChanged: Qt.callLater(updateCells)
        onComputedHeightChanged: Qt.callLater(updateCells)
    }
}
