import QtQuick
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A question answers at most once, from its buttons. Escape closes it without an answer: a page's
// callback is not called, so the page stays as it is. The application's request object is the
// exception: it waits for its result to go ahead or give up and be freed, so a dismissal answers it no.
Dialog {
    id: confirmation
    objectName: "confirmationPopup"
    property var requestDialog
    property var callback
    property bool answered: false
    // Without a title the first button confirms; with one, the second does, whatever the buttons say.
    firstButtonAccept: title.length === 0
    secondButtonAccept: title.length > 0
    preferredWidth: title.length === 0 ? Utils.getSizeWithScreenRatio(278) : Utils.getSizeWithScreenRatio(637)
    function answer(yes) {
        if (answered)
            return
        answered = true
        if (requestDialog)
            requestDialog.result(yes ? 1 : 0)
        if (typeof callback === "function")
            callback(yes)
    }
    text: requestDialog ? requestDialog.message : ""
    details: requestDialog ? requestDialog.details : ""
    // A question with details has square corners.
    Component.onCompleted: if (details.length > 0) radius = 0
    onAccepted: answer(true)
    onRejected: answer(false)
    onClosed: {
        if (!answered && requestDialog) {
            answered = true
            requestDialog.result(0)
        }
        confirmation.destroy()
    }
}
