import QtQuick
import Talvio

// How a transfer asked from the main window's call panel went, told in the main window where it was asked: why it
// failed, or that it was done. The calls window tells only the transfers asked in it. Its texts are the calls
// window's, translated under that window's name.
QtObject {
    id: outcome

    // The window that tells it.
    property var window: null
    // The call whose transfer was asked here, until its outcome is told.
    property var core: null

    function follow(callCore) {
        core = callCore || null
    }

    function _tell(title, text, success) {
        if (window)
            window.showInformationPopup(title, text, success)
    }

    property Connections _transfer: Connections {
        target: outcome.core
        ignoreUnknownSignals: true
        function onTransferStateChanged() {
            var state = outcome.core.transferState
            if (state === TalvioEnums.CallState.Error) {
                var failure = outcome.core.transferFailure
                outcome.core = null
                outcome._tell(qsTranslate("CallsWindow", "information_popup_error_title"),
                              failure ? failure : qsTranslate("CallsWindow", "call_transfer_failed_toast"), false)
            } else if (state === TalvioEnums.CallState.Connected) {
                outcome.core = null
                if (outcome.window && typeof outcome.window.transferCallSucceed === "function")
                    outcome.window.transferCallSucceed()
            } else if (state === TalvioEnums.CallState.End || state === TalvioEnums.CallState.Released) {
                outcome.core = null
            }
        }
    }
}
