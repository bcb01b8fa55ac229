import QtQuick
import QtTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// File tiles of a message and their grid.
TestCase {
    id: testCase
    name: "Chat"
    when: windowShown
    visible: true
    width: 500
    height: 500

    function init() {
        failOnWarning(/.*/)
    }

    // A file of a message, as the SIP core gives it: "report.pdf", 2048 bytes.
    function makeContent() {
        var content = realCores.fileContent("report.pdf", 2048)
        verify(content !== null)
        return content
    }
    // What the file card reads and asks of the file: the content core must have each.
    function missingFileMembers(core) {
        return ["thumbnail", "wasDownloaded", "fileSize", "fileOffset", "lDownloadFile", "lCancelDownloadFile",
                "lOpenFile", "msgStateChanged"].filter(name => core[name] === undefined)
    }

    Component { id: fileComponent; FileView { width: 95; height: 95 } }
    Component { id: gridComponent; ChatFilesGridLayout {} }

    function test_grid_columns_data() {
        return [
            { tag: "none", cells: 0, columns: 3 },
            { tag: "one", cells: 1, columns: 1 },
            { tag: "two", cells: 2, columns: 2 },
            { tag: "three", cells: 3, columns: 3 },
            { tag: "four", cells: 4, columns: 2 },
            { tag: "five", cells: 5, columns: 3 },
            { tag: "seven", cells: 7, columns: 3 }
        ]
    }
    function test_grid_columns(data) {
        var contents = []
        if (data.cells > 0) {
            compare(missingFileMembers(makeContent().core), [])
        }
        for (var i = 0; i < data.cells; ++i)
            contents.push(makeContent())
        var grid = createTemporaryObject(gridComponent, testCase, { proxyModel: contents })
        compare(grid.itemCount, data.cells)
        compare(grid.optimalColumns, data.columns)
        compare(grid.columns, data.columns)
        grid.maxWidth = grid.itemWidth - 1
        compare(grid.optimalColumns, 1)
        grid.maxWidth = Utils.getSizeWithScreenRatio(315)
        grid.proxyModel = null
        compare(grid.itemCount, 0)
        compare(grid.optimalColumns, 3)
    }

    function test_file_card_and_press() {
        var content = makeContent()
        compare(missingFileMembers(content.core), [])
        var view = createTemporaryObject(fileComponent, testCase, { contentGui: content })
        compare(view.imageSource, AppIcons.file)
        verify(!view.haveThumbnail)
        tryVerify(function () { return findChild(view, "fileName") !== null })
        compare(findChild(view, "fileName").text, "report.pdf")
        compare(findChild(view, "fileName").maximumLineCount, 2)
        compare(findChild(view, "fileSizeText").text, Utils.formatSize(2048))
        var asked = []
        content.core.lDownloadFile.connect(function () { asked.push("download") })
        content.core.lCancelDownloadFile.connect(function () { asked.push("cancel") })
        content.core.lOpenFile.connect(function () { asked.push("open") })
        var area = findChild(view, "fileArea")
        // The real content has no server to fetch from nor a file to open: each request is refused with a popup,
        // which this runner has no window for.
        ignoreWarning(/no window to show the popup/)
        ignoreWarning(/no window to show the popup/)
        mouseClick(area)
        content.core.msgStateChanged(TalvioEnums.ChatMessageState.StateFileTransferInProgress)
        verify(view.isTransferring)
        // A quarter of the file has come.
        content.core.fileOffset = 512
        compare(view._progress, 25)
        verify(!findChild(view, "fileName").visible)
        mouseClick(area)
        content.core.msgStateChanged(TalvioEnums.ChatMessageState.StateDelivered)
        verify(!view.isTransferring)
        content.core.wasDownloaded = true
        mouseClick(area)
        compare(asked, ["download", "cancel", "open"])
        view.showAsSquare = false
        tryVerify(function () { return findChild(view, "fileName") === null })
        view.contentGui = null
        compare(view.imageSource, "")
    }
}
