import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A round icon button that opens a floating panel attached to it, kept inside
// the window, with a keyboard path into the panel's entries.
Button {
    id: mainItem

    property alias popup: popup
    property string popUpTitle
    property int popupY: Math.trunc(height)
    // Another item the panel opens at instead of the button (set by openAt, until the panel closes).
    property Item popupAnchor: null
    property alias popupBackgroundColor: popupBackground.color
    // Whether an entry of the panel had the focus when the panel began to close.
    property bool _focusInPanel: false

    shadowEnabled: (activeFocus && !keyboardFocus) || hovered
    backgroundColor: checked ? pressedColor : hovered || activeFocus ? hoveredColor : color
    style: ButtonStyle.popupButton
    checked: popup.visible
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    icon.source: AppIcons.verticalDots
    icon.width: Math.trunc(Utils.getSizeWithScreenRatio(24))
    icon.height: Math.trunc(Utils.getSizeWithScreenRatio(24))
    implicitWidth: Utils.getSizeWithScreenRatio(30)
    implicitHeight: Utils.getSizeWithScreenRatio(30)
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: popup.visible ? qsTr("close_popup_panel_accessible_name").arg(popUpTitle)
                                   : qsTr("open_popup_panel_accessible_name").arg(popUpTitle)

    function open() {
        popup.open()
    }
    // Opens the panel at another item that stands for the button: just above it and centred on it, below it when
    // there is no room above, kept inside the window.
    function openAt(anchor) {
        popupAnchor = anchor
        popup.open()
    }
    function close() {
        popup.close()
    }
    function isFocusable(item) {
        return item.activeFocusOnTab
    }
    function entryContainer() {
        var content = popup.contentItem
        // Entries made on demand: the made item holds them.
        if (content && content instanceof Loader)
            return content.item
        if (content && content instanceof FocusScope)
            return content.children.length > 0 ? content.children[0] : null
        return content
    }
    function getPreviousItem(index) {
        return _getFocusableItem(entryContainer(), index, -1)
    }
    function getNextItem(index) {
        return _getFocusableItem(entryContainer(), index, 1)
    }
    function _getFocusableItem(content, index, direction) {
        if (!content || !content.visible || content.children.length === 0)
            return null
        var count = content.children.length
        for (var step = 1; step <= count; ++step) {
            var position = (((index + direction * step) % count) + count) % count
            var candidate = content.children[position]
            if (candidate.visible && isFocusable(candidate))
                return candidate
        }
        return null
    }

    onPressed: {
        if (popup.visible)
            popup.close()
        else
            popup.open()
    }

    Keys.onPressed: event => {
        if (checked) {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Left || event.key === Qt.Key_Space) {
                popup.close()
                mainItem.forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            } else if (event.key === Qt.Key_Up) {
                var previous = getPreviousItem(0)
                if (previous) {
                    previous.forceActiveFocus(Qt.BacktabFocusReason)
                    event.accepted = true
                }
            } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Down) {
                var next = getNextItem(-1)
                if (next) {
                    next.forceActiveFocus(Qt.TabFocusReason)
                    event.accepted = true
                }
            }
        } else if (event.key === Qt.Key_Space) {
            popup.open()
            event.accepted = true
        }
    }

    background: Item {
        anchors.fill: parent
        Rectangle {
            id: buttonBackground
            anchors.fill: parent
            color: mainItem.backgroundColor
            radius: Utils.getSizeWithScreenRatio(40)
            border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor : mainItem.borderColor
            border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
        }
        MultiEffect {
            anchors.fill: buttonBackground
            source: buttonBackground
            enabled: mainItem.shadowEnabled
            visible: mainItem.shadowEnabled
            shadowEnabled: true
            shadowColor: DefaultStyle.grey_1000
            shadowBlur: 0.1
            shadowOpacity: mainItem.shadowEnabled ? 0.5 : 0.0
        }
    }

    contentItem: EffectImage {
        imageSource: mainItem.icon.source
        imageWidth: mainItem.icon.width
        imageHeight: mainItem.icon.height
        colorizationColor: mainItem.contentImageColor
    }

    Control.Popup {
        id: popup
        x: 0
        y: mainItem.popupY
        visible: false
        closePolicy: Control.Popup.CloseOnPressOutsideParent | Control.Popup.CloseOnPressOutside | Control.Popup.CloseOnEscape
        padding: Utils.getSizeWithScreenRatio(10)

        // The panel's own size: Qt cuts a panel sized by its content to the window's edge where it reaches past it
        // (its entries then lie outside it), and gives it back its size once it fits; a size set stays as set.
        function fullWidth() {
            return Math.max(width, implicitWidth)
        }
        function fullHeight() {
            return Math.max(height, implicitHeight)
        }
        // Keeps the panel inside the window: below the button when there is
        // room, else raised, beside the button when it would cover it.
        function updatePosition() {
            if (!visible)
                return
            if (mainItem.popupAnchor) {
                placeAtAnchor()
                return
            }
            var fullHeight = popup.fullHeight()
            var popupHeight = fullHeight + padding
            var popupWidth = popup.fullWidth() + padding
            var window = mainItem.Window.window
            var content = window ? window.contentItem : null
            var origin = content ? content.mapToItem(mainItem, 0, 0) : Qt.point(0, 0)
            var windowWidth = window ? window.width : 0
            var windowHeight = window ? window.height : 0
            var newY = Math.max(Math.min(origin.y + windowHeight - popupHeight, mainItem.popupY), origin.y)
            var newX = Math.max(Math.min(origin.x + windowWidth - popupWidth, 0), origin.x)
            // The panel itself (not its extra padding) decides whether it covers the button's rows: a panel
            // whose bottom meets the button's top stays aligned with the button.
            if (newY < mainItem.height && newY + fullHeight > 0)
                newX += mainItem.width
            var global = content ? mainItem.mapToItem(content, newX, newY) : Qt.point(newX, newY)
            if (global.x + popupWidth >= windowWidth)
                newX = -popupWidth
            // Never past the window's left edge either.
            newX = Math.max(newX, origin.x)
            y = newY
            x = newX
        }
        function placeAtAnchor() {
            var anchor = mainItem.popupAnchor
            var window = mainItem.Window.window
            var content = window ? window.contentItem : null
            if (!content)
                return
            var at = anchor.mapToItem(content, 0, 0)
            var fullWidth = popup.fullWidth()
            var fullHeight = popup.fullHeight()
            var sceneX = Math.max(0, Math.min(window.width - fullWidth, at.x + (anchor.width - fullWidth) / 2))
            var sceneY = at.y - fullHeight - padding
            if (sceneY < 0)
                sceneY = Math.max(0, Math.min(window.height - fullHeight, at.y + anchor.height + padding))
            var local = content.mapToItem(mainItem, sceneX, sceneY)
            x = local.x
            y = local.y
        }
        function requestPosition() {
            Qt.callLater(updatePosition)
        }

        onImplicitHeightChanged: requestPosition()
        onImplicitWidthChanged: requestPosition()
        onHeightChanged: requestPosition()
        onWidthChanged: requestPosition()
        onVisibleChanged: requestPosition()
        // The focus of an entry would go with the panel and leave the window without any: it comes back to the
        // button, unless the entry's action has put it somewhere else meanwhile.
        onAboutToHide: {
            var window = mainItem.Window.window
            var focused = window ? window.activeFocusItem : null
            mainItem._focusInPanel = !!focused && !!contentItem
                    && (focused === contentItem || Utils.isDescendant(focused, contentItem))
        }
        onClosed: {
            mainItem.popupAnchor = null
            if (!mainItem._focusInPanel)
                return
            mainItem._focusInPanel = false
            var window = mainItem.Window.window
            var focused = window ? window.activeFocusItem : null
            if (window && (!focused || focused === window.contentItem))
                mainItem.forceActiveFocus(Qt.TabFocusReason)
        }
        Connections {
            target: mainItem.Window.window
            function onWidthChanged() { popup.requestPosition() }
            function onHeightChanged() { popup.requestPosition() }
        }

        background: Item {
            anchors.fill: parent
            Rectangle {
                id: popupBackground
                anchors.fill: parent
                color: DefaultStyle.grey_0
                radius: Utils.getSizeWithScreenRatio(16)
            }
            MultiEffect {
                anchors.fill: popupBackground
                source: popupBackground
                shadowEnabled: true
                shadowBlur: 0.1
                shadowColor: DefaultStyle.grey_1000
                shadowOpacity: 0.4
            }
            MouseArea {
                anchors.fill: parent
            }
        }
    }
}
