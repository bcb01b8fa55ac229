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

    signal noItemButtonPressed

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
            // A narrow page (a panel docked beside it) shares its width with the details instead of leaving them
            // none.
            Control.SplitView.preferredWidth: Math.min(mainItem.sidebarPreferredWidth,
                                                       Math.max(Control.SplitView.minimumWidth, splitView.width / 2))
            Control.SplitView.minimumWidth: Utils.getSizeWithScreenRatio(200)
            Control.SplitView.maximumWidth: mainItem.sidebarMaximumWidth
        }
        Rectangle {
            id: rightPanel
            objectName: "rightPanel"
            clip: true
            color: mainItem.rightPanelColor
            Control.SplitView.fillWidth: true
            Control.SplitView.fillHeight: true
            StackLayout {
                anchors.fill: parent
                currentIndex: mainItem.showDefaultItem ? 0 : 1
                Item {
                    ColumnLayout {
                        id: defaultItem
                        objectName: "defaultItem"
                        anchors.centerIn: parent
                        width: Math.min(parent.width, implicitWidth)
                        spacing: Utils.getSizeWithScreenRatio(30)
                        Image {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(359)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(314)
                            fillMode: Image.PreserveAspectFit
                            sourceSize.width: width
                            sourceSize.height: height
                            source: AppIcons.noItemImage
                        }
                        Text {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.maximumWidth: rightPanel.width
                            horizontalAlignment: Text.AlignHCenter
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
