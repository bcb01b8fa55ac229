import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls 1.0
import SettingsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The main window's left navigation: icon tabs with a label under each, unread
// badges on the calls (index 0) and chat (index 3) tabs, and up to three
// actions pinned to the bottom.
Control.TabBar {
    id: mainItem

    property var model
    readonly property alias cornerRadius: bottomLeftCorner.radius
    property var defaultAccount: null
    property url bottomActionIcon
    property string bottomActionLabel
    property string bottomActionAccessibilityLabel
    property bool bottomActionVisible: false
    property bool helpActionVisible: true
    property bool quitActionVisible: true
    property int visibleCount: 0

    signal enterPressed
    signal spacePressed
    signal bottomActionTriggered
    signal helpActionTriggered
    signal quitActionTriggered

    topPadding: Utils.getSizeWithScreenRatio(20)

    function initButtons() {
        // The width follows the labels of the new tabs.
        implicitWidth = 0
        actionsRepeater.model = mainItem.model
    }

    function updateVisibleCount() {
        var count = 0
        for (var i = 0; i < contentChildren.length; ++i)
            if (contentChildren[i].visible)
                ++count
        visibleCount = count
    }

    // The badge count of a tab: missed calls on the calls tab (0), unread
    // messages on the chat tab (3); -1 (no badge) without any.
    function unreadCount(index) {
        if (index !== 0 && index !== 3)
            return 0
        if (!defaultAccount || !defaultAccount.core)
            return -1
        var count = index === 0 ? defaultAccount.core.unreadCallNotifications : defaultAccount.core.unreadMessageNotifications
        return count > 0 ? count : -1
    }

    onDefaultAccountChanged: {
        if (defaultAccount && defaultAccount.core)
            defaultAccount.core.lRefreshNotifications()
    }

    Connections {
        target: SettingsCpp
        function onDisableMeetingsFeatureChanged() { mainItem.initButtons() }
        function onDisableChatFeatureChanged() { mainItem.initButtons() }
    }

    component BottomNavigationAction: Control.Button {
        id: actionButton
        required property url actionIcon
        required property string actionLabel
        required property string actionAccessibilityLabel

        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(58)
        // The frame marks the keyboard's focus, as on the tabs above: a click leaves none behind.
        property bool keyboardFocus: FocusHelper.keyboardFocus
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: actionAccessibilityLabel
        background: Rectangle {
            radius: Utils.getSizeWithScreenRatio(6)
            color: actionButton.hovered ? "#30353A" : "transparent"
            border.color: actionButton.keyboardFocus ? "#FFFFFF" : "transparent"
            border.width: actionButton.keyboardFocus ? Utils.getSizeWithScreenRatio(2) : 0
        }
        // The label takes the button's whole width, as a tab's label takes its highlight's.
        leftPadding: 0
        rightPadding: 0
        ToolTip {
            text: actionButton.actionLabel
            delay: 500
            visible: actionButton.hovered && actionText.truncated
        }
        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(2)
            EffectImage {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(23)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(23)
                imageSource: actionButton.actionIcon
                fillMode: Image.PreserveAspectFit
                colorizationColor: "#FFFFFF"
            }
            Text {
                id: actionText
                Layout.fillWidth: true
                // Plain: a name that looks like markup is shown as it is, and elided (rich text is not).
                textFormat: Text.PlainText
                text: actionButton.actionLabel
                color: "#FFFFFF"
                font.pixelSize: Utils.getSizeWithScreenRatio(11)
                font.weight: Font.Normal
                // In the bar's one size: a label longer than the bar (a word of another language) is elided, whole in
                // its tip and its accessible name.
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Repeater {
        id: actionsRepeater
        Control.TabButton {
            id: tabButton
            // The window's notices leave the tabs and the actions below them free.
            KeepNoticesOff {
                item: tabButton
            }
            required property var modelData
            required property int index
            property bool keyboardFocus: FocusHelper.keyboardFocus
            readonly property bool current: mainItem.currentIndex === index

            width: mainItem.width
            // The label as wide as the highlight (below) may be.
            leftPadding: Utils.getSizeWithScreenRatio(4)
            rightPadding: Utils.getSizeWithScreenRatio(4)
            topInset: Utils.getSizeWithScreenRatio(32)
            bottomInset: Utils.getSizeWithScreenRatio(32)
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            activeFocusOnTab: true
            visible: modelData.visible === undefined || modelData.visible === null ? true : modelData.visible
            text: modelData.accessibilityLabel !== undefined ? modelData.accessibilityLabel : ""
            // A shortcut's tab goes by its whole label.
            Accessible.name: text !== "" ? text : buttonText.text

            // A button hidden as the bar is taken down (a restart of the SIP core) no longer has its bar.
            onVisibleChanged: if (mainItem) mainItem.updateVisibleCount()
            onClicked: mainItem.setCurrentIndex(index)

            // A tab switched off takes no room among the others. The last one keeps the bar's height for it: the bar,
            // laying its tabs out in a row, moves a tab of a height of its own to the middle of a row, and the list
            // measures its length by its last tab's place (it then ended one row down, and a low bar did not scroll to
            // the tabs past its foot: the meetings' tab, switched off, is the last).
            Binding {
                target: tabButton
                property: "height"
                value: 0
                when: !tabButton.visible && !!actionsRepeater && tabButton.index < actionsRepeater.count - 1
                restoreMode: Binding.RestoreBinding
            }

            Keys.onPressed: event => {
                if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                    mainItem.enterPressed()
                } else if (event.key === Qt.Key_Space) {
                    mainItem.spacePressed()
                } else if (event.key === Qt.Key_Down) {
                    var lastVisible = true
                    for (var i = index + 1; i < mainItem.contentChildren.length; ++i)
                        if (mainItem.contentChildren[i].visible)
                            lastVisible = false
                    if (!lastVisible)
                        nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    event.accepted = true
                } else if (event.key === Qt.Key_Up) {
                    if (index !== 0)
                        nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    event.accepted = true
                }
            }

            background: Rectangle {
                anchors.fill: parent
                anchors.leftMargin: Utils.getSizeWithScreenRatio(4)
                anchors.rightMargin: Utils.getSizeWithScreenRatio(4)
                radius: Utils.getSizeWithScreenRatio(6)
                color: tabButton.current ? "#4896D2" : tabButton.hovered ? "#30353A" : "transparent"
                border.color: tabButton.keyboardFocus ? "#FFFFFF" : "transparent"
                border.width: tabButton.keyboardFocus ? Utils.getSizeWithScreenRatio(2) : 0
            }

            contentItem: ColumnLayout {
                EffectImage {
                    id: buttonIcon
                    property real buttonSize: tabButton.hovered && !tabButton.current ? Utils.getSizeWithScreenRatio(26)
                                                                                      : Utils.getSizeWithScreenRatio(24)
                    Layout.preferredWidth: buttonSize
                    Layout.preferredHeight: buttonSize
                    Layout.alignment: Qt.AlignHCenter
                    fillMode: Image.PreserveAspectFit
                    colorizationColor: "#FFFFFF"
                    useColor: !tabButton.modelData.colored
                    imageSource: tabButton.current ? tabButton.modelData.selectedIcon : tabButton.modelData.icon
                    // The label shows once the icon has loaded, or failed to.
                    onStatusChanged: {
                        if (!buttonText.visible && (status === Image.Ready || status === Image.Error))
                            buttonText.visible = true
                    }
                }
                Text {
                    id: buttonText
                    visible: false
                    // Plain: a shortcut's name (the user's or provisioned) that looks like markup is shown as it is,
                    // and elided (rich text is not).
                    textFormat: Text.PlainText
                    text: tabButton.modelData.label !== undefined ? tabButton.modelData.label : ""
                    color: "#FFFFFF"
                    font.pixelSize: Utils.getSizeWithScreenRatio(11)
                    font.weight: tabButton.current ? 800 : tabButton.hovered ? 600 : 400
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignHCenter
                    horizontalAlignment: Text.AlignHCenter
                    // In the bar's one size: a label longer than the bar (a word of another language) is elided, whole
                    // in its tip and its accessible name.
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    Layout.preferredHeight: txtMeter.height
                    TextMetrics {
                        id: txtMeter
                        text: buttonText.text
                        font.family: buttonText.font.family
                        font.pixelSize: buttonText.font.pixelSize
                        Component.onCompleted: {
                            font.weight = 800
                            mainItem.implicitWidth = Math.max(mainItem.implicitWidth, advanceWidth + buttonIcon.buttonSize)
                        }
                    }
                }
            }

            ToolTip {
                text: buttonText.text
                delay: 500
                visible: tabButton.hovered && buttonText.truncated
            }

            UnreadNotification {
                objectName: "tabBadge" + tabButton.index
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
                badgeType: tabButton.modelData.label !== undefined ? tabButton.modelData.label : ""
                unread: mainItem.unreadCount(tabButton.index)
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: tabButton.hovered ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }

    // A bar lower than its tabs (a short window) scrolls them above the bottom actions: the tabs past its foot are cut
    // there, not drawn over the actions, and a scroll bar shows that more follow.
    contentItem: ListView {
        anchors.fill: parent
        anchors.bottomMargin: mainItem.bottomActionVisible ? Utils.getSizeWithScreenRatio(196) : Utils.getSizeWithScreenRatio(128)
        orientation: ListView.Vertical
        model: mainItem.contentModel
        currentIndex: mainItem.currentIndex
        spacing: mainItem.spacing
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded
        clip: true
        Control.ScrollBar.vertical: Control.ScrollBar {
            policy: size < 1 ? Control.ScrollBar.AlwaysOn : Control.ScrollBar.AsNeeded
        }
    }

    // The background also carries the bottom actions, under the tab list's
    // bottom margin: items declared in the bar itself would become tabs.
    background: Item {
        anchors.fill: parent
        Rectangle {
            id: bottomLeftCorner
            anchors.fill: parent
            color: "#202326"
            radius: 0
        }
        Rectangle {
            anchors.left: parent.left
            anchors.top: parent.top
            width: parent.width / 2
            height: parent.height / 2
            color: "#202326"
        }
        Rectangle {
            y: parent.y + parent.height / 2
            width: parent.width
            height: parent.height / 2
            color: "#202326"
        }
        ColumnLayout {
            id: bottomActions
            objectName: "bottomActions"
            KeepNoticesOff {
                item: bottomActions
            }
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: Utils.getSizeWithScreenRatio(4)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(4)
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(8)
            spacing: 0
            BottomNavigationAction {
                visible: mainItem.bottomActionVisible
                actionIcon: mainItem.bottomActionIcon
                actionLabel: mainItem.bottomActionLabel
                actionAccessibilityLabel: mainItem.bottomActionAccessibilityLabel
                onClicked: mainItem.bottomActionTriggered()
            }
            BottomNavigationAction {
                visible: mainItem.helpActionVisible
                actionIcon: AppIcons.question
                actionLabel: qsTr("About")
                actionAccessibilityLabel: qsTr("About")
                onClicked: mainItem.helpActionTriggered()
            }
            BottomNavigationAction {
                visible: mainItem.quitActionVisible
                actionIcon: AppIcons.power
                actionLabel: qsTr("Quit")
                actionAccessibilityLabel: qsTr("Quit")
                onClicked: mainItem.quitActionTriggered()
            }
        }
    }
}
