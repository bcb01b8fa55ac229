.pragma library

// The codec switches that the user changed and that wait for the settings' Save. They
// outlive the page that changed them: whichever page's Save ends well hands them to the
// SIP core; an undo of the settings drops them and shows the stored states again. A save
// and an undo each say so with a signal of their own, whenever they end.

var pending = []
var settingsObject = null

function track(settings, codecGui) {
    if (!codecGui || !codecGui.core)
        return
    if (pending.indexOf(codecGui) < 0)
        pending.push(codecGui)
    if (settingsObject !== settings) {
        settingsObject = settings
        settings.saveFinished.connect(onSaveFinished)
        settings.undone.connect(onUndone)
    }
}

function onSaveFinished(success) {
    if (success)
        takePending("save")
}

// An undo: the switches show again what the SIP core holds.
function onUndone() {
    takePending("undo")
}

// Each pending codec, once, has its core saved or undone.
function takePending(operation) {
    var codecs = pending
    pending = []
    for (var i = 0; i < codecs.length; ++i)
        if (codecs[i] && codecs[i].core)
            codecs[i].core[operation]()
}

function count() {
    return pending.length
}
