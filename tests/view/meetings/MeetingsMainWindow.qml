import QtQuick

// Stands for the main window: records the popups that the tab shows, and the loading popup's text, button (its
// text: "" for Cancel) and its action, as the main window's single loading popup would show them.
Window {
    id: window
    property var informations: []
    property var loadings: []
    property var loading: null
    width: 400
    height: 300

    function showInformationPopup(title, description, isSuccess) {
        informations = informations.concat([{"title": title, "description": description, "isSuccess": isSuccess}])
    }
    function showLoadingPopup(text, cancelButtonVisible, callback, cancelButtonText) {
        loading = {"id": loadings.length + 1, "text": text, "cancelButtonVisible": !!cancelButtonVisible,
                   "cancelButtonText": cancelButtonText || "", "callback": callback}
        loadings = loadings.concat([loading])
        return loading.id
    }
    function closeLoadingPopup(operationId) {
        if (loading && (operationId === undefined || operationId === loading.id))
            loading = null
    }
    // The popup's Cancel button: the action runs, then the popup closes.
    function cancelLoading() {
        var shown = loading
        if (shown && shown.callback)
            shown.callback()
        if (loading === shown)
            loading = null
    }
    function clear() {
        informations = []
        loadings = []
        loading = null
    }
    function informationCount(title, description) {
        return informations.filter(function (entry) {
            return entry.title === title && (description === undefined || entry.description === description)
        }).length
    }
}
