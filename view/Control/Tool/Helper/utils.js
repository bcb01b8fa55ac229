.pragma library
.import QtQuick 2.15 as QtQuick
.import Talvio 1.0 as Talvio

// Shared helpers of the interface's documents: screen-ratio sizing, list
// search, focus walks, scroll-into-view arithmetic, paths, sizes and the codec
// installation dialog. Stateless: one instance serves every document.

function getSizeWithScreenRatio(size) {
    if (size == 0)
        return 0
    var scaled = Math.round(size * Talvio.DefaultStyle.dp)
    return size > 0 ? Math.max(scaled, 1) : Math.min(scaled, -1)
}

function equalObject(a, b) {
    if (a == b)
        return true
    // Nothing to compare with (an owner without the value yet).
    if (a === null || a === undefined || b === null || b === undefined)
        return false
    var countA = 0
    for (var m in a) {
        if (a[m] != b[m])
            return false
        ++countA
    }
    var countB = 0
    for (var n in b)
        ++countB
    return countB == countA && countA > 0
}

function _computeOptimizedCb(cb, context) {
    if (context === undefined)
        return cb
    return function () {
        return cb.apply(context, arguments)
    }
}

function _indexFinder(array, cb, context) {
    var predicate = _computeOptimizedCb(cb, context)
    var length = array.length
    var hasGetAt = array.getAt !== undefined
    for (var i = 0; i < length; ++i) {
        var element = hasGetAt ? array.getAt(i) : array[i]
        if (predicate(element, i, array))
            return i
    }
    return -1
}

function findIndex(array, cb, context) {
    return _indexFinder(array, cb, context)
}

function isDescendant(child, parent) {
    var item = child ? child.parent : null
    while (item) {
        if (item === parent)
            return true
        item = item.parent
    }
    return false
}

function getFirstFocusableItemInItem(item) {
    if (!item)
        return undefined
    var next = item.nextItemInFocusChain(true)
    if (next && isDescendant(next, item))
        return next
    return undefined
}

function getLastFocusableItemInItem(item) {
    if (!item)
        return undefined
    var next = item.nextItemInFocusChain(true)
    if (!next || !isDescendant(next, item))
        return undefined
    var current = next
    var seen = [current]
    // Stops when the chain leaves the item, meets a hidden item, returns to the
    // same item or comes back to one already walked (a chain wholly inside).
    while (true) {
        next = current.nextItemInFocusChain(true)
        if (!next || !isDescendant(next, item) || !next.visible || next === current || seen.indexOf(next) >= 0)
            break
        seen.push(next)
        current = next
    }
    return current
}

function ensureVisibleY(item, view) {
    var p = item.mapToItem(view, 0, 0)
    if (p.y < 0)
        view.contentY = view.contentY + p.y
    else if (p.y + item.height > view.height)
        view.contentY = p.y + view.contentY + item.height - view.height
}

function updatePosition(scrollItem, list) {
    if (scrollItem.height == 0)
        return
    var item = list.itemAtIndex(list.currentIndex)
    if (!item)
        item = list.currentItem
    var top = 0
    var bottom = 0
    if (item && (list.expanded === undefined || list.expanded)) {
        top = item.y
        if (list !== scrollItem)
            top += list.y
        if (list.headerHeight)
            top += list.headerHeight
        bottom = top + item.height
    } else if (!item && list !== scrollItem && list.rowHeight !== undefined && list.currentIndex >= 0
               && (list.expanded === undefined || list.expanded)) {
        // A row not made yet (a list that makes only the rows in view): where its row of fixed height stands.
        top = list.y + (list.headerHeight || 0) + list.currentIndex * (list.rowHeight + list.spacing)
        bottom = top + list.rowHeight
        item = true
    }
    if (item) {
        if (top < scrollItem.contentY)
            scrollItem.contentY = top
        else if (bottom > scrollItem.contentY + scrollItem.height)
            scrollItem.contentY = bottom - scrollItem.height
    }
}

function pointIsInItem(source, target, point) {
    var p = source.mapToItem(target.parent, point.x, point.y)
    return target.x <= p.x && p.x < target.x + target.width && target.y <= p.y && p.y < target.y + target.height
}

function startsWith(str, prefix) {
    return str.substring(0, prefix.length) === prefix
}

function runOnWindows() {
    var os = Qt.platform.os
    return os === "windows" || os === "winrt"
}

// The local path of a file URL: percent-escapes decoded, a host kept as a
// network share ("//server/share"), the drive's leading slash dropped on Windows.
function getSystemPathFromUri(uri) {
    var str = uri.toString()
    if (!startsWith(str, "file://"))
        return str
    str = str.substring(7)
    var host = ""
    if (!startsWith(str, "/")) {
        var slash = str.indexOf("/")
        host = slash < 0 ? str : str.substring(0, slash)
        str = slash < 0 ? "" : str.substring(slash)
    }
    try {
        str = decodeURIComponent(str)
    } catch (e) {
        // Malformed escapes stay as they are.
    }
    if (host.length > 0)
        return "//" + host + str
    if (runOnWindows())
        return str.substring(1)
    return str
}

// A date in a list of calls or conversations, in one form for every list: the time alone today, the day before it
// ("Yesterday | 14:03"), the day and month this year ("12/03 | 14:03"), with the year before ("12/03/25 | 14:03").
function formatListDate(utils, date) {
    return utils.formatDate(date, true, false, utils.isCurrentYear(date) ? "dd/MM" : "dd/MM/yy")
}

function formatSize(size) {
    var units = ["KB", "MB", "GB", "TB"]
    var unit = "B"
    if (size === null || size === undefined)
        size = 0
    var divisions = 0
    while (size >= 1024 && divisions < units.length) {
        unit = units[divisions]
        size /= 1024
        ++divisions
    }
    var rounded = Math.round(size * 100) / 100
    return rounded.toFixed(2).replace(/\.?0+$/, "") + unit
}

function capitalizeFirstLetter(str) {
    if (!str || str.length === 0)
        return ""
    return str.charAt(0).toUpperCase() + str.slice(1)
}

function codepointFromFilename(filename) {
    var base = filename.split(".")[0]
    var parts = base.replace(/_/g, "-").split("-")
    var points = parts.map(function (part) {
        return parseInt(part, 16)
    })
    return String.fromCodePoint.apply(null, points)
}

// Asks whether to download a codec, then downloads, stores and loads it with a
// loading popup, reporting the outcome once per attempt.
function openCodecOnlineInstallerDialog(mainWindow, coreObject, cancelCallBack, successCallBack, errorCallBack) {
    mainWindow.showConfirmationLambdaPopup("", qsTranslate("utils", "codec_install"),
                                           qsTranslate("utils", "download_codec").arg(
                                               capitalizeFirstLetter(coreObject.mimeType)).arg(
                                               coreObject.encoderDescription), function (confirmed) {
                                                   if (!confirmed) {
                                                       if (cancelCallBack)
                                                           cancelCallBack()
                                                       return
                                                   }
                                                   var handlers = {}
                                                   var loading = null
                                                   var done = function () {
                                                       coreObject.loaded.disconnect(handlers.loaded)
                                                       coreObject.extractError.disconnect(handlers.extractError)
                                                       coreObject.downloadError.disconnect(handlers.downloadError)
                                                       mainWindow.closeLoadingPopup(loading)
                                                   }
                                                   var fail = function (text) {
                                                       done()
                                                       mainWindow.showInformationPopup(qsTranslate("utils", "information_popup_error_title"), text, false)
                                                       if (errorCallBack)
                                                           errorCallBack()
                                                   }
                                                   handlers.loaded = function (success) {
                                                       if (!success) {
                                                           fail(qsTranslate("utils", "information_popup_codec_install_error_text"))
                                                           return
                                                       }
                                                       done()
                                                       mainWindow.showInformationPopup(qsTranslate("utils", "information_popup_success_title"),
                                                                                       qsTranslate("utils", "information_popup_codec_install_success_text"), true)
                                                       if (successCallBack)
                                                           successCallBack()
                                                   }
                                                   handlers.extractError = function () {
                                                       fail(qsTranslate("utils", "information_popup_codec_save_error_text"))
                                                   }
                                                   handlers.downloadError = function () {
                                                       fail(qsTranslate("utils", "information_popup_codec_download_error_text"))
                                                   }
                                                   coreObject.loaded.connect(handlers.loaded)
                                                   coreObject.extractError.connect(handlers.extractError)
                                                   coreObject.downloadError.connect(handlers.downloadError)
                                                   loading = mainWindow.showLoadingPopup(qsTranslate("utils", "loading_popup_codec_install_progress"), false)
                                                   coreObject.downloadAndExtract()
                                               })
}

// What activating a link found in text from other people does: "call" for a
// sip:, sips: or tel: address (after the user confirms), "open" for http, https
// and mailto, "ignore" for every other scheme. The scheme is compared whole.
function linkAction(link) {
    var text = String(link === undefined || link === null ? "" : link)
    var colon = text.indexOf(":")
    if (colon <= 0)
        return "ignore"
    var scheme = text.substring(0, colon).toLowerCase()
    if (scheme === "sip" || scheme === "sips" || scheme === "tel")
        return "call"
    if (scheme === "http" || scheme === "https" || scheme === "mailto")
        return "open"
    return "ignore"
}

// The text with the characters that rich text reads as markup written as entities: for
// text of other people (names, addresses) put into a rich-text template.
function escapeHtml(text) {
    return String(text === undefined || text === null ? "" : text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;")
}

// Opens a file or folder chooser, or says why it cannot be shown (a QML module that Qt's own chooser needs is not
// installed: opening it then would end the program). `tools` is the UtilsCpp singleton of the caller. The chooser
// starts in its own folder when it has one that exists, else where the user last chose something, else in the home
// folder; what the user chooses is remembered for the next one. True when it was opened.
function openChooser(dialog, tools) {
    var problem = tools.fileChooserProblem(dialog)
    if (problem.length > 0) {
        tools.showInformationPopup(qsTranslate("utils", "information_popup_error_title"),
                                   qsTranslate("utils", "file_chooser_unavailable_message").arg(problem), false)
        return false
    }
    tools.startChooserInFolder(dialog)
    // Once, for this opening.
    var handlers = {}
    handlers.ended = function () {
        dialog.accepted.disconnect(handlers.chosen)
        dialog.rejected.disconnect(handlers.ended)
    }
    handlers.chosen = function () {
        tools.keepChooserFolder(dialog)
        handlers.ended()
    }
    dialog.accepted.connect(handlers.chosen)
    dialog.rejected.connect(handlers.ended)
    dialog.open()
    return true
}
