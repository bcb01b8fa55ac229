import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A side panel of the calls window: a header (title with custom buttons, or a
// back / title over subtitle / validate row) over a vertically scrolling content
// area whose loader holds the panel shown.
Control.Control {
    id: mainItem

    property alias contentLoader: contentLoader
    property alias headerStack: headerStack
    property alias customHeaderButtons: customButtonRow.data
    property string headerTitleText
    property string headerSubtitleText
    property string headerValidateButtonText
    property Item firstContentFocusableItem: null
    property var lastContentFocusableItem
    property bool closeButtonVisible: true
    readonly property int contentItemHeight: isNaN(scrollView.height) ? 0 : Math.trunc(scrollView.height)
    default property alias contentData: contentArea.data

    signal returnRequested
    signal validateRequested

    topPadding: Utils.getSizeWithScreenRatio(20)
    bottomPadding: Utils.getSizeWithScreenRatio(20)
    leftPadding: Utils.getSizeWithScreenRatio(17)
    rightPadding: Utils.getSizeWithScreenRatio(5)
    clip: true

    background: Rectangle {
        color: DefaultStyle.grey_100
        radius: Utils.getSizeWithScreenRatio(15)
    }

    contentItem: ColumnLayout {
        spacing: 0
        Rectangle {
            id: header
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(headerStack.implicitHeight, Utils.getSizeWithScreenRatio(67))
            Layout.leftMargin: -mainItem.leftPadding
            Layout.rightMargin: -mainItem.rightPadding
            Layout.topMargin: -mainItem.topPadding
            color: DefaultStyle.grey_0
            radius: Utils.getSizeWithScreenRatio(15)
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }
            // Centred in the header; a host may make it taller than the header's least height. The close button stands
            // beside it, at the header's right end, whichever row shows.
            StackLayout {
                id: headerStack
                anchors.left: parent.left
                anchors.right: closeButton.visible ? closeButton.left : parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: mainItem.leftPadding
                anchors.rightMargin: closeButton.visible ? Utils.getSizeWithScreenRatio(5) : Utils.getSizeWithScreenRatio(10)
                currentIndex: 0
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Text {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        text: mainItem.headerTitleText
                        color: DefaultStyle.main1_title
                        font.pixelSize: Typography.h4.pixelSize
                        font.weight: Typography.h4.weight
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    RowLayout {
                        id: customButtonRow
                    }
                }
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Button {
                        objectName: "returnButton"
                        style: ButtonStyle.noBackgroundOrange
                        icon.source: AppIcons.leftArrow
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        onClicked: mainItem.returnRequested()
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Text {
                            Layout.fillWidth: true
                            text: mainItem.headerTitleText
                            color: DefaultStyle.main1_title
                            font.pixelSize: Typography.h4.pixelSize
                            font.weight: Typography.h4.weight
                        }
                        Text {
                            Layout.fillWidth: true
                            text: mainItem.headerSubtitleText
                            color: DefaultStyle.main2_500_main
                            font.pixelSize: Utils.getSizeWithScreenRatio(12)
                            font.weight: 300
                        }
                    }
                    SmallButton {
                        text: mainItem.headerValidateButtonText
                        style: ButtonStyle.main
                        onClicked: mainItem.validateRequested()
                    }
                }
            }
            RoundButton {
                id: closeButton
                objectName: "closePanelButton"
                anchors.right: parent.right
                anchors.rightMargin: Utils.getSizeWithScreenRatio(5)
                anchors.verticalCenter: headerStack.verticalCenter
                visible: mainItem.closeButtonVisible
                style: ButtonStyle.noBackground
                icon.source: AppIcons.closeX
                Accessible.name: qsTr("close_name_panel_accessible_button").arg(mainItem.headerTitleText)
                KeyNavigation.tab: mainItem.firstContentFocusableItem
                onClicked: mainItem.visible = false
            }
        }
        Control.ScrollView {
            id: scrollView
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(10)
            contentWidth: availableWidth
            Control.ScrollBar.horizontal.policy: Control.ScrollBar.AlwaysOff
            // The content keeps clear of the bar while the bar shows.
            Control.ScrollBar.vertical: ScrollBar {
                id: scrollbar
                objectName: "panelScrollBar"
                anchors.top: scrollView.top
                anchors.bottom: scrollView.bottom
                anchors.right: scrollView.right
                visible: contentArea.height > scrollView.height
            }
            Item {
                id: contentArea
                width: scrollView.availableWidth
                implicitHeight: contentLoader.height
                Loader {
                    id: contentLoader
                    width: parent.width - (scrollbar.visible ? scrollbar.width + Utils.getSizeWithScreenRatio(10) : 0)
                    asynchronous: false
                }
            }
        }
    }
}
