import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Templates as T
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The frame of the main tab pages and of the full-window menus: a resizable
// list panel at the left, and at the right either an empty state (a picture,
// a line and a button) or the page's stack of detail views.
FocusScope {
    id: mainItem

    property real sidebarPreferredWidth: Utils.getSizeWithScreenRatio(404)
    property real sidebarMaximumWidth: Utils.getSizeWithScreenRatio(500)
    property real sidebarMinimumWidth: Utils.getSizeWithScreenRatio(200)
    property string noItemButtonText
    property string newItemIconSource
    property string emptyListText
    property bool showDefaultItem: true
    property color rightPanelColor: DefaultStyle.grey_100
    property alias leftPanelContent: leftPanel.children
    property alias rightPanelStackView: rightPanelStackView
    property alias rightPanel: rightPanel
    property int rightPanelStackTopMargin: 0
    property int rightPanelStackBottomMargin: 0

    // Whether the details show what the user chose in the list (a conversation, a call, a contact), by default
    // whenever they are not the empty state.
    property bool detailsChosen: !showDefaultItem
    // A page whose list is its menu (the settings' families) keeps both beside each other however narrow.
    property bool takesTurnsWhenNarrow: true

    signal noItemButtonPressed
    // The button back to the list of a narrow page: the page lets go of what it showed.
    signal listRequested

    // A narrow page (a call docked beside it in a narrow window) shows the list and the details in turn, instead of
    // two halves too narrow for either: the list alone while nothing is chosen (its header offers what the empty
    // state's button does), the details alone once something is, with a button back to the list.
    readonly property bool narrowPage: splitView.width < Utils.getSizeWithScreenRatio(640)
    readonly property bool listAlone: narrowPage && (takesTurnsWhenNarrow ? !detailsChosen : showDefaultItem)
    readonly property bool detailsAlone: narrowPage && takesTurnsWhenNarrow && detailsChosen

    Rectangle {
        anchors.fill: parent
        color: DefaultStyle.grey_0
    }
    Control.SplitView {
        id: splitView
        objectName: "mainPageSplitView"
        anchors.fill: parent
        anchors.topMargin: Utils.getSizeWithScreenRatio(10)
        orientation: Qt.Horizontal
        handle: Rectangle {
            implicitWidth: Utils.getSizeWithScreenRatio(6)
            color: T.SplitHandle.hovered ? DefaultStyle.main2_200 : DefaultStyle.grey_200
        }

        ColumnLayout {
            id: leftPanel
            objectName: "leftPanel"
            spacing: 0
            Control.SplitView.fillHeight: true
            visible: !mainItem.detailsAlone
            // A narrow page (a panel docked beside it) shares its width with the details instead of leaving them
            // none.
            Control.SplitView.fillWidth: mainItem.listAlone
            Control.SplitView.preferredWidth: Math.min(mainItem.sidebarPreferredWidth,
                                                       Math.max(Control.SplitView.minimumWidth, splitView.width / 2))
            Control.SplitView.minimumWidth: mainItem.sidebarMinimumWidth
            Control.SplitView.maximumWidth: mainItem.listAlone ? splitView.width : mainItem.sidebarMaximumWidth
        }
        Rectangle {
            id: rightPanel
            objectName: "rightPanel"
            clip: true
            color: mainItem.rightPanelColor
            visible: !mainItem.listAlone
            Control.SplitView.fillWidth: !mainItem.listAlone
            Control.SplitView.fillHeight: true
            Button {
                id: backToListButton
                objectName: "backToListButton"
                visible: mainItem.detailsAlone
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
                width: Utils.getSizeWithScreenRatio(30)
                height: Utils.getSizeWithScreenRatio(30)
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                style: ButtonStyle.noBackground
                //: "Back to the list"
                Accessible.name: qsTr("main_page_back_to_list_accessible_name")
                onClicked: mainItem.listRequested()
            }
            StackLayout {
                anchors.fill: parent
                // Below the button back to the list, which takes a row of its own.
                anchors.topMargin: backToListButton.visible ? backToListButton.height : 0
                currentIndex: mainItem.showDefaultItem ? 0 : 1
                Item {
                    ColumnLayout {
                        id: defaultItem
                        objectName: "defaultItem"
                        // A narrow panel (a call docked beside the page) draws the picture smaller and wraps the line.
                        readonly property real room: Math.max(0, parent.width - 2 * Utils.getSizeWithScreenRatio(20))
                        anchors.centerIn: parent
                        width: Math.min(room, implicitWidth)
                        spacing: Utils.getSizeWithScreenRatio(30)
                        Image {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Math.min(Utils.getSizeWithScreenRatio(359), defaultItem.room)
                            Layout.preferredHeight: Layout.preferredWidth * 314 / 359
                            fillMode: Image.PreserveAspectFit
                            sourceSize.width: width
                            sourceSize.height: height
                            source: AppIcons.noItemImage
                        }
                        Text {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.maximumWidth: defaultItem.room
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: mainItem.emptyListText
                            font.pixelSize: Typography.h3.pixelSize
                            font.weight: Typography.h3.weight
                        }
                        BigButton {
                            objectName: "noItemButton"
                            Layout.alignment: Qt.AlignHCenter
                            style: ButtonStyle.main
                            text: mainItem.noItemButtonText
                            icon.source: mainItem.newItemIconSource
                            spacing: Utils.getSizeWithScreenRatio(8)
                            onPressed: mainItem.noItemButtonPressed()
                        }
                    }
                }
                // The stack fills the panel unless a page narrows it; a narrowed
                // stack stays centred.
                Item {
                    Control.StackView {
                        id: rightPanelStackView
                        objectName: "rightPanelStackView"
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.topMargin: mainItem.rightPanelStackTopMargin
                        anchors.bottomMargin: mainItem.rightPanelStackBottomMargin
                        width: parent.width
                    }
                }
            }
        }
    }
}
