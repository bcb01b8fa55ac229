import QtQuick

// Stands for the main window: records the popups that the pages show; a confirmation waits for the test's answer.
Window {
    id: window
    property var informations: []
    property var confirmations: []
    width: 400
    height: 300

    function showInformationPopup(title, description, isSuccess) {
        informations = informations.concat([{"title": title, "description": description, "isSuccess": isSuccess}])
    }
    function showConfirmationLambdaPopup(title, text, details, callback) {
        confirmations = confirmations.concat([{"title": title, "text": text, "details": details, "callback": callback}])
    }
    property var loadings: []
    property int openLoadings: 0
    function showLoadingPopup(text, cancelButtonVisible, callback) {
        loadings = loadings.concat([text])
        openLoadings++
        return loadings.length
    }
    function closeLoadingPopup(operationId) {
        openLoadings = Math.max(0, openLoadings - 1)
    }
    function answerLast(accepted) {
        confirmations[confirmations.length - 1].callback(accepted)
    }
    function clear() {
        loadings = []
        openLoadings = 0
        informations = []
        confirmations = []
    }
    function informationCount(title, description) {
        return informations.filter(function (entry) {
            return entry.title === title && (description === undefined || entry.description === description)
        }).length
    }
}
