import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Window
import DesktopToolsCpp
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The base of the program's windows: information popups stacked at the
// bottom-right, one loading popup, one confirmation dialog per question, and the
// address chooser behind calling, messaging or transferring to a contact.
Control.ApplicationWindow {
    id: mainWindow

    // No position: the desktop's window manager places the window with its frame (a position given here would be
    // the client area's, which puts the title bar above the screen under a manager that honours it). The main
    // window is placed by the application (MainWindowPlacement).
    width: Math.min(Utils.getSizeWithScreenRatio(1512), Screen.desktopAvailableWidth)
    height: Math.min(Utils.getSizeWithScreenRatio(982), Screen.desktopAvailableHeight)

    readonly property bool isFullscreen: visibility === Window.FullScreen
    onIsFullscreenChanged: DesktopToolsCpp.screenSaverStatus = !isFullscreen
    onActiveChanged: if (active) UtilsCpp.setLastActiveWindow(mainWindow)

    // The popups and dialogs the window may show, each compiled the first time it shows, by address.
    readonly property string informationPopupUrl: "qrc:/qt/qml/Talvio/view/Control/Popup/InformationPopup.qml"
    readonly property string confirmationUrl: "qrc:/qt/qml/Talvio/view/Page/Window/WindowConfirmation.qml"
    readonly property string addressChooserUrl: "qrc:/qt/qml/Talvio/view/Page/Window/WindowAddressChooser.qml"
    property var _components: ({})
    function _component(url) {
        var component = _components[url]
        if (!component) {
            component = Qt.createComponent(url, Component.PreferSynchronous)
            _components[url] = component
        }
        if (component.status !== Component.Ready)
            console.error("The window cannot make " + url + ": " + component.errorString())
        return component
    }
    // An object of the document, or null (said by _component) when the document cannot be made.
    function _create(url, parent, properties) {
        var component = _component(url)
        return component.status === Component.Ready ? component.createObject(parent, properties) : null
    }

    // The information popups shown, the lowest first.
    property var popupList: []
    property alias loadingPopup: loadingPopup

    function showInformationPopup(title, description, isSuccess) {
        return _showInformationPopup(title, description, isSuccess, false)
    }
    // The description is markup of the caller's own (its links open on a click), outside texts in it escaped.
    function showRichInformationPopup(title, description, isSuccess) {
        return _showInformationPopup(title, description, isSuccess, true)
    }
    function _showInformationPopup(title, description, isSuccess, richDescription) {
        var popup = _create(informationPopupUrl, popupLayout, {
            title: title,
            description: description,
            richDescription: richDescription,
            isSuccess: isSuccess === undefined ? true : isSuccess,
            index: popupList.length
        })
        if (!popup)
            return null
        popup.heightChanged.connect(placePopups)
        popup.widthChanged.connect(placePopups)
        popup.closePopup.connect(removeFromPopupLayout)
        popupList = popupList.concat([popup])
        popup.open()
        return popup
    }
    function removeFromPopupLayout(index) {
        var list = popupList.slice()
        var removed = list.splice(index, 1)
        popupList = list
        for (var i = 0; i < removed.length; ++i)
            removed[i].destroy()
    }

    // The item that the window's modal questions leave free (KeepFreeOfQuestions: the main window's call panel):
    // their dimming (ModalDimmer) lets its clicks through.
    property Item freeOfQuestions: null

    // The controls that the notices leave free (the call's controls, a conversation's composer, the call panel):
    // added by KeepNoticesOff, and counted while they show in this window. A notice goes above such a control, or
    // beside it when there is no room above.
    property var _noticeObstacles: []
    function _inThisWindow(item) {
        return !!item && !!item.Window && item.Window.window === mainWindow
    }
    function keepNoticesOff(item) {
        var kept = _noticeObstacles.filter(function (obstacle) {
            return obstacle !== item && _inThisWindow(obstacle)
        })
        if (item)
            kept.push(item)
        _noticeObstacles = kept
    }
    readonly property real _noticeGap: Utils.getSizeWithScreenRatio(20)
    // The lowest place of a notice of that size whose right edge is at right and whose bottom is at most at bottom,
    // going up past the controls it would cover; null when there is none.
    function _noticeColumnPlace(width, height, right, bottom, obstacles) {
        var x = right - width
        var y = bottom - height
        if (x < 0)
            return null
        while (y >= 0) {
            var hit = null
            for (var i = 0; i < obstacles.length && !hit; ++i) {
                var r = obstacles[i]
                if (x < r.x + r.width && r.x < x + width && y < r.y + r.height && r.y < y + height)
                    hit = r
            }
            if (!hit)
                return Qt.point(x, y)
            y = hit.y - _noticeGap - height
        }
        return null
    }
    // The place of a notice of that size, its bottom right corner at most at (right, bottom): the lowest (then the
    // rightmost) that covers no shown control, at the right edge or beside a control; the window's top right corner
    // when none is free.
    function _noticePlace(width, height, right, bottom) {
        var obstacles = []
        for (var i = 0; i < _noticeObstacles.length; ++i) {
            var item = _noticeObstacles[i]
            if (_inThisWindow(item) && item.visible && item.width > 0 && item.height > 0)
                obstacles.push(item.mapToItem(popupLayout, 0, 0, item.width, item.height))
        }
        // At the right edge, and against either side of each control.
        var edges = [right]
        for (var j = 0; j < obstacles.length; ++j) {
            var r = obstacles[j]
            if (r.x - _noticeGap < right)
                edges.push(r.x - _noticeGap)
            if (r.x + r.width + _noticeGap + width < right)
                edges.push(r.x + r.width + _noticeGap + width)
        }
        var best = null
        for (var k = 0; k < edges.length; ++k) {
            var place = _noticeColumnPlace(width, height, edges[k], bottom, obstacles)
            if (place && (!best || place.y > best.y + 0.5 || (Math.abs(place.y - best.y) <= 0.5 && place.x > best.x)))
                best = place
        }
        return best ? best : Qt.point(Math.max(0, popupLayout.width - _noticeGap - width), _noticeGap)
    }
    // Told whenever the notices are placed again (one shown, moved or closed), for the views that keep what they
    // show clear of them (a conversation's messages).
    signal noticesPlaced()
    // How far the notices shown reach up into the item from its bottom, with a gap: the height of its lowest part
    // that they cover, 0 when they cover none of it.
    function noticesReach(item) {
        if (!_inThisWindow(item) || !popupLayout || item.width <= 0 || item.height <= 0)
            return 0
        var r = item.mapToItem(popupLayout, 0, 0, item.width, item.height)
        var top = r.y + r.height
        for (var i = 0; i < popupList.length; ++i) {
            var popup = popupList[i]
            if (!popup.visible)
                continue
            if (popup.x < r.x + r.width && r.x < popup.x + popup.width && popup.y < r.y + r.height
                    && r.y < popup.y + popup.height)
                top = Math.min(top, popup.y - _noticeGap / 2)
        }
        return Math.max(0, Math.min(r.height, r.y + r.height - top))
    }
    // Places the notices from the bottom right upwards, 15 pixels apart, off the window's controls.
    function placePopups() {
        if (!popupLayout)
            return
        var right = popupLayout.width - _noticeGap
        var bottom = popupLayout.height - _noticeGap
        for (var i = 0; i < popupList.length; ++i) {
            var popup = popupList[i]
            popup.index = i
            var place = _noticePlace(popup.width, popup.height, right, bottom)
            popup.x = place.x
            popup.y = place.y
            bottom = place.y - Utils.getSizeWithScreenRatio(15)
        }
        noticesPlaced()
    }
    // The controls move with the window's size, a panel that opens or a call that turns to video: the notices shown
    // follow them.
    Timer {
        interval: 200
        repeat: true
        running: mainWindow.popupList.length > 0 && mainWindow.visible
        onTriggered: mainWindow.placePopups()
    }
    onPopupListChanged: placePopups()

    // Every operation that waits with the loading popup has its own entry: the popup shows the latest one still
    // waiting and closes when none is left, so that the end of one operation does not close another's. The
    // number returned names the entry for closeLoadingPopup; without one, every entry ends. The button says
    // cancelButtonText when given (an operation that goes on unwatched is not cancelled), "Cancel" otherwise.
    property var _loadingOperations: []
    property int _lastLoadingOperation: 0
    function showLoadingPopup(text, cancelButtonVisible, callback, cancelButtonText) {
        var operation = {
            id: ++_lastLoadingOperation,
            text: text,
            cancelButtonVisible: cancelButtonVisible === undefined ? false : cancelButtonVisible,
            cancelButtonText: cancelButtonText || "",
            callback: callback
        }
        _loadingOperations = _loadingOperations.concat([operation])
        _showLatestLoadingOperation()
        return operation.id
    }
    // A wait of the application that the user may cancel: its request object hears 0 then.
    function showCancellableLoadingPopup(text, requestDialog) {
        return showLoadingPopup(text, true, function () {
            if (requestDialog)
                requestDialog.result(0)
        })
    }
    function closeLoadingPopup(operationId) {
        if (operationId === undefined || operationId === null)
            _loadingOperations = []
        else
            _loadingOperations = _loadingOperations.filter(operation => operation.id !== operationId)
        _showLatestLoadingOperation()
    }
    function _showLatestLoadingOperation() {
        if (_loadingOperations.length === 0) {
            loadingPopup.close()
            return
        }
        var operation = _loadingOperations[_loadingOperations.length - 1]
        loadingPopup.text = operation.text
        loadingPopup.cancelButtonVisible = operation.cancelButtonVisible
        loadingPopup.cancelButtonText = operation.cancelButtonText
        // Cancel ends this operation only; the popup then shows the one waiting before it, if any.
        loadingPopup.callback = function () {
            _loadingOperations = _loadingOperations.filter(other => other.id !== operation.id)
            if (operation.callback)
                operation.callback()
        }
        loadingPopup.open()
    }

    // A question of the application: the answer goes back through the request
    // object, 1 for yes and 0 for no. A dialog that cannot be made answers no at
    // once, so that the application is never left waiting (null is returned).
    function showConfirmationPopup(requestDialog) {
        console.debug("Showing confirmation popup")
        var dialog = _create(confirmationUrl, popupLayout, { requestDialog: requestDialog })
        if (!dialog) {
            if (requestDialog)
                requestDialog.result(0)
            return null
        }
        dialog.open()
        return dialog
    }
    // The same question answered through a function of one truth value.
    function showConfirmationLambdaPopup(title, text, details, callback, firstButtonText, secondButtonText, content) {
        console.debug("Showing confirmation lambda popup")
        var dialog = _create(confirmationUrl, popupLayout, {
            title: title || "",
            text: text,
            details: details || "",
            callback: callback
        })
        if (!dialog) {
            if (typeof callback === "function")
                callback(false)
            return null
        }
        if (firstButtonText !== undefined)
            dialog.firstButtonText = firstButtonText
        if (secondButtonText !== undefined)
            dialog.secondButtonText = secondButtonText
        if (content !== undefined && content !== null)
            dialog.content = [content]
        dialog.open()
        return dialog
    }

    // Asks whether to quit, and quits on yes: the sidebar's Quit, and the tray's while a call runs (the application
    // asks in the window where the user is). The question says when quitting ends calls. One question at a time:
    // the one shown is returned (null when none could be made).
    property var _quitQuestion: null
    function askToQuit() {
        if (_quitQuestion)
            return _quitQuestion
        var calls = typeof AppCpp !== "undefined" && AppCpp && AppCpp.calls ? AppCpp.calls.count : 0
        var details = calls > 1 ? qsTranslate("MainTabBar", "quit_app_calls_in_progress").arg(calls)
                                : calls === 1 ? qsTranslate("MainTabBar", "quit_app_call_in_progress") : ""
        _quitQuestion = showConfirmationLambdaPopup("", qsTranslate("MainTabBar", "quit_app_question").arg(
                                                        applicationName), details, function (accepted) {
                                                        mainWindow._quitQuestion = null
                                                        if (accepted) {
                                                            console.info("Exiting App after the question")
                                                            Qt.quit()
                                                        }
                                                    })
        if (_quitQuestion)
            _quitQuestion.closed.connect(function () {
                mainWindow._quitQuestion = null
            })
        return _quitQuestion
    }

    // Runs action on one of the contact's addresses: the one the user picks when
    // there are several, else the fallback. A chooser that cannot be made is told
    // and nothing runs (null is returned, as when no chooser is needed).
    function _withContactAddress(contact, parentItem, fallback, action) {
        var addresses = contact.core.allAddresses || []
        if (addresses.length > 1) {
            var chooser = _create(addressChooserUrl, null, { contact: contact })
            if (!chooser) {
                showInformationPopup(qsTr("information_popup_error_title"),
                                     qsTr("contact_address_chooser_failed_message"), false)
                return null
            }
            chooser.parent = parentItem || mainWindow.contentItem
            chooser.addressChosen.connect(function (address) {
                action(address)
                chooser.close()
            })
            chooser.open()
            return chooser
        }
        action(fallback)
        return null
    }
    function _fallbackCallAddress(contact) {
        if (contact.core.defaultAddress)
            return contact.core.defaultAddress
        var numbers = contact.core.phoneNumbers || []
        return numbers.length > 0 && numbers[0].address ? numbers[0].address : ""
    }
    function startCallWithContact(contact, videoEnabled, parentItem) {
        if (!contact || !contact.core)
            return null
        console.debug("START CALL WITH", contact.core.fullName, "addresses count", (contact.core.allAddresses || []).length)
        return _withContactAddress(contact, parentItem, _fallbackCallAddress(contact), function (address) {
            if (address)
                UtilsCpp.createCall(address, { "localVideoEnabled": !!videoEnabled })
        })
    }
    function sendMessageToContact(contact, parentItem) {
        if (!contact || !contact.core)
            return null
        console.debug("SEND MESSAGE TO", contact.core.fullName, "addresses count", (contact.core.allAddresses || []).length)
        return _withContactAddress(contact, parentItem, contact.core.defaultAddress || "", function (address) {
            mainWindow.displayChatPage(address)
        })
    }
    // Runs action on the contact's address to call: the one the user picks when it has several.
    function withContactAddress(contact, parentItem, action) {
        if (!contact || !contact.core)
            return null
        return _withContactAddress(contact, parentItem, _fallbackCallAddress(contact), action)
    }

    // A click that no control takes gives the keyboard focus back to the window's content (a field being edited
    // lets it go). Declared first, it lies under everything the window shows.
    MouseArea {
        objectName: "backgroundMouseArea"
        anchors.fill: parent
        onClicked: {
            mainWindow.contentItem.forceActiveFocus()
            // The content hands the focus straight back to a field of its own that was being edited: that field
            // lets it go.
            var focused = mainWindow.activeFocusItem
            if (focused && focused !== mainWindow.contentItem && focused.cursorPosition !== undefined) {
                focused.focus = false
                mainWindow.contentItem.forceActiveFocus()
            }
        }
    }
    Item {
        id: popupLayout
        objectName: "popupLayout"
        anchors.fill: parent
        z: 1
    }
    LoadingPopup {
        id: loadingPopup
        objectName: "loadingPopup"
        // Closed by its Cancel button while other operations still wait: it shows the latest of them.
        onClosed: if (mainWindow._loadingOperations.length > 0) Qt.callLater(mainWindow._showLatestLoadingOperation)
    }
    // Frames drawn per second, for diagnosis; shown when the hide_fps setting is off.
    FPSCounter {
        id: fpsCounter
        objectName: "fpsCounter"
        anchors.top: parent.top
        anchors.left: parent.left
        height: 50
        width: fpsText.implicitWidth
        z: 100
        visible: !SettingsCpp.hideFps
        Text {
            id: fpsText
            objectName: "fpsText"
            font.bold: true
            font.italic: true
            font.pixelSize: Utils.getSizeWithScreenRatio(14)
            text: qsTr("fps_counter").arg(fpsCounter.fps)
            color: fpsCounter.fps < 30 ? DefaultStyle.danger_500_main : DefaultStyle.main2_900
        }
    }
    // Keeps Qt's animation timer of this thread in use while the window is open. Qt 6.4's timer takes itself out
    // when its last animation or timer ends, unless one is waiting to start; an animation started and stopped at
    // once (a list's own movements do, as it lays its rows out) leaves it without one while its start is still to
    // come. A timer started meanwhile then makes it stop its driver itself, and its own stop, still to come, warns
    // that the driver is not running. This timer never ends and costs nothing: while only timers run, the driver
    // is stopped and one system timer waits for the nearest of them.
    Timer {
        interval: 86400000
        repeat: true
        running: true
    }
}
