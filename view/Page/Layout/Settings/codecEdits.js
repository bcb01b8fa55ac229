.pragma library

// The codec switches that the user changed and that wait for the settings' Save. They
// outlive the page that changed them: whichever page's Save ends well hands them to the
// SIP core; an undo of the settings drops them and shows the stored states again.

var pending = []
var settingsObject = null
var undoCheckQueued = false
var saveSeen = false

function track(settings, codecGui) {
    if (!codecGui || !codecGui.core)
        return
    if (pending.indexOf(codecGui) < 0)
        pending.push(codecGui)
    if (settingsObject !== settings) {
        settingsObject = settings
        settings.saveFinished.connect(onSaveFinished)
        settings.isSavedChanged.connect(onSavedChanged)
    }
}

function onSaveFinished(success) {
    saveSeen = true
    if (!success)
        return
    takePending("save")
}

// Each pending codec, once, has its core saved or undone.
function takePending(operation) {
    var codecs = pending
    pending = []
    for (var i = 0; i < codecs.length; ++i)
        if (codecs[i] && codecs[i].core)
            codecs[i].core[operation]()
}

// A save ends saved and then reports its end at once; an undo ends saved without a report.
function onSavedChanged(saved) {
    if (!saved || undoCheckQueued)
        return
    undoCheckQueued = true
    saveSeen = false
    Qt.callLater(function () {
        undoCheckQueued = false
        if (saveSeen)
            return
        // An undo: the switches show again what the SIP core holds.
        takePending("undo")
    })
}

function count() {
    return pending.length
}
