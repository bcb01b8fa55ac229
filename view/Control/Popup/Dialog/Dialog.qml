import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The modal question box: optional title, message, details, custom content and
// two default buttons answering accepted() or rejected().
Popup {
    id: mainItem

    property string title
    property var titleColor: DefaultStyle.main1_title
    property string text
    property string details
    property bool firstButtonAccept: true
    property bool secondButtonAccept: false
    property string firstButtonText: firstButtonAccept ? qsTr("dialog_confirm") : qsTr("dialog_cancel")
    property string secondButtonText: secondButtonAccept ? qsTr("dialog_confirm") : qsTr("dialog_cancel")
    property alias content: contentLayout.data
    property alias buttons: buttonsLayout.data
    property alias firstButton: firstButtonId
    property alias secondButton: secondButtonId
    property Item itemToFocusOnClose: null
    property bool quitWithKeyboard: false
    // Whether Escape closes the dialog (without an answer).
    property bool closeOnEscape: true

    signal accepted
    signal rejected

    modal: true
    anchors.centerIn: parent
    // Clear of what the window keeps free of its questions (the main window's call panel, the calls window's Answer
    // and Decline of a call that rings, whose clicks the dimming lets through): pushed, and narrowed when need be,
    // into the window's part beside it, on the side with more room (left of the main window's call panel).
    readonly property var _window: parent ? parent.Window.window : null
    readonly property Item _free: {
        var item = _window && _window.freeOfQuestions !== undefined ? _window.freeOfQuestions : null
        return item && item.visible && item.width > 0 && item.Window.window === _window ? item : null
    }
    readonly property real _gap: Utils.getSizeWithScreenRatio(20)
    // The free item's left and right edges in the window.
    readonly property point _freeSpan: {
        if (!_free)
            return Qt.point(0, 0)
        var depends = [_free.x, _free.width, _window.width, _window.height]
        var left = _free.mapToItem(null, 0, 0).x
        return Qt.point(left, left + _free.width)
    }
    readonly property bool _besideOnTheLeft: !_window || _freeSpan.x >= _window.width - _freeSpan.y
    rightMargin: !_free ? -1 : _besideOnTheLeft ? Math.max(0, _window.width - _freeSpan.x) + _gap : _gap
    leftMargin: !_free ? -1 : _besideOnTheLeft ? _gap : Math.max(0, _freeSpan.y) + _gap
    // The width the dialog asks for (its content's by default): less where the window's part beside the call panel
    // is narrower, never less than a third of it.
    property real preferredWidth: implicitWidth
    width: _free && _window ? Math.max(Math.min(preferredWidth, _window.width - leftMargin - rightMargin),
                                       Math.min(preferredWidth, _window.width / 3))
                            : preferredWidth
    closePolicy: Control.Popup.NoAutoClose
    underlineColor: DefaultStyle.main1_500_main
    radius: title.length === 0 ? Utils.getSizeWithScreenRatio(16) : 0
    leftPadding: title.length === 0 ? Utils.getSizeWithScreenRatio(10) : Utils.getSizeWithScreenRatio(33)
    rightPadding: title.length === 0 ? Utils.getSizeWithScreenRatio(10) : Utils.getSizeWithScreenRatio(33)
    topPadding: title.length === 0 ? Utils.getSizeWithScreenRatio(10) : Utils.getSizeWithScreenRatio(37)
    bottomPadding: title.length === 0 ? Utils.getSizeWithScreenRatio(10) : Utils.getSizeWithScreenRatio(37)

    function updateQuitWithKeyboardPress(event) {
        if (visible && (event.key === Qt.Key_Escape || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
                        || event.key === Qt.Key_Return))
            quitWithKeyboard = true
    }

    onAboutToShow: quitWithKeyboard = false
    onAboutToHide: {
        if (itemToFocusOnClose && itemToFocusOnClose.visible && quitWithKeyboard)
            itemToFocusOnClose.forceActiveFocus(Qt.TabFocusReason)
        itemToFocusOnClose = null
    }

    contentItem: FocusScope {
        id: contentScope
        implicitWidth: child.implicitWidth
        implicitHeight: child.implicitHeight
        Accessible.role: Accessible.Dialog
        Accessible.name: mainItem.title
        Accessible.description: mainItem.details

        onVisibleChanged: {
            if (!visible)
                return
            mainItem.itemToFocusOnClose = FocusNavigator.lastFocusItem
            forceActiveFocus(FocusNavigator.doesLastFocusWasKeyboard() ? Qt.TabFocusReason : Qt.OtherFocusReason)
        }
        Keys.onPressed: event => {
            mainItem.updateQuitWithKeyboardPress(event)
            if (visible && event.key === Qt.Key_Escape) {
                if (mainItem.closeOnEscape)
                    mainItem.close()
                event.accepted = true
            }
        }

        ColumnLayout {
            id: child
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(15)

            Text {
                id: titleText
                Layout.fillWidth: true
                visible: text.length > 0
                text: mainItem.title
                color: mainItem.titleColor
                font.pixelSize: Typography.h3.pixelSize
                font.weight: Typography.h3.weight
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: DefaultStyle.main2_400
                visible: titleText.visible
            }
            Text {
                id: defaultText
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignCenter
                text: mainItem.text
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
                wrapMode: Text.Wrap
                horizontalAlignment: titleText.visible ? Text.AlignLeft : Text.AlignHCenter
            }
            Text {
                id: detailsText
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignCenter
                text: mainItem.details
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
                font.italic: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            ColumnLayout {
                id: contentLayout
                Layout.alignment: Qt.AlignHCenter
                Layout.fillHeight: false
            }
            RowLayout {
                id: buttonsLayout
                Layout.alignment: Qt.AlignBottom | (titleText.visible ? Qt.AlignRight : Qt.AlignHCenter)
                spacing: titleText.visible ? Utils.getSizeWithScreenRatio(20) : Utils.getSizeWithScreenRatio(10)

                onVisibleChanged: {
                    if (!visible)
                        return
                    // Placed at once: a click that comes before the next frame lands on the button drawn there.
                    child.ensurePolished()
                    ensurePolished()
                    var focused = mainItem.firstButtonAccept ? firstButtonId : secondButtonId
                    focused.forceActiveFocus()
                }

                MediumButton {
                    id: firstButtonId
                    visible: buttonsLayout.children.length === 2
                    text: mainItem.firstButtonText
                    style: mainItem.firstButtonAccept ? ButtonStyle.main : ButtonStyle.secondary
                    focus: !mainItem.firstButtonAccept
                    focusPolicy: Qt.StrongFocus
                    activeFocusOnTab: true
                    keyboardFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus
                    // Left and right both go to the other button: two buttons have no end to stop at.
                    KeyNavigation.left: secondButtonId
                    KeyNavigation.right: secondButtonId
                    KeyNavigation.tab: secondButtonId
                    Keys.onPressed: event => mainItem.updateQuitWithKeyboardPress(event)
                    onClicked: {
                        if (mainItem.firstButtonAccept)
                            mainItem.accepted()
                        else
                            mainItem.rejected()
                        mainItem.close()
                    }
                }
                MediumButton {
                    id: secondButtonId
                    visible: buttonsLayout.children.length === 2
                    text: mainItem.secondButtonText
                    style: mainItem.firstButtonAccept ? ButtonStyle.secondary : ButtonStyle.main
                    focus: !mainItem.secondButtonAccept
                    focusPolicy: Qt.StrongFocus
                    activeFocusOnTab: true
                    keyboardFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus
                    KeyNavigation.left: firstButtonId
                    KeyNavigation.right: firstButtonId
                    KeyNavigation.tab: firstButtonId
                    Keys.onPressed: event => mainItem.updateQuitWithKeyboardPress(event)
                    onClicked: {
                        if (mainItem.secondButtonAccept)
                            mainItem.accepted()
                        else
                            mainItem.rejected()
                        mainItem.close()
                    }
                }
            }
        }
    }
}
