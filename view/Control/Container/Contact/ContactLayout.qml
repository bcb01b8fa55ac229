import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The frame of a contact's detail and edit views: the avatar on a banner with
// the page's items, one action button and the presence note, then the detail
// area. Narrow widths stack the header in one centred column; stacked, it goes
// at the top of the page's scrolling content when the page gives it a place
// there (stackedHeaderHolder), so that in a low window the details keep the
// height and the header scrolls away with them.
ColumnLayout {
    id: mainItem

    property var contact: null
    property alias button: rightButton
    property alias content: detailLayout.data
    property alias bannerContent: bannerLayout.data
    property alias secondLineContent: verticalLayoutSecondLine.data
    property real minimumWidthForSwitchintToRowLayout: Utils.getSizeWithScreenRatio(756)
    property var useVerticalLayout: width < minimumWidthForSwitchintToRowLayout
    property real horizontalMargin: Utils.getSizeWithScreenRatio(32)
    // A ColumnLayout at the top of the page's scrolling content, visible while headerScrolls.
    property Item stackedHeaderHolder: null
    // (Not before the layout has a width: a page made wide would move its header there and back.)
    readonly property bool headerScrolls: useVerticalLayout && stackedHeaderHolder !== null && width > 0
    readonly property bool _hasNote: !!(contact && contact.core && contact.core.presenceNote
                                        && contact.core.presenceNote.length > 0)

    spacing: Utils.getSizeWithScreenRatio(30)

    // The header's place while it does not scroll.
    ColumnLayout {
        id: headerPlace
        visible: !mainItem.headerScrolls
        Layout.fillWidth: true
        spacing: 0
        GridLayout {
            id: headerGrid
            objectName: "headerGrid"
            parent: mainItem.headerScrolls ? mainItem.stackedHeaderHolder : headerPlace
            Layout.fillWidth: true
            Layout.leftMargin: mainItem.headerScrolls ? 0 : mainItem.horizontalMargin
            Layout.rightMargin: mainItem.headerScrolls ? 0 : mainItem.horizontalMargin
            Layout.topMargin: Utils.getSizeWithScreenRatio(32)
            columns: mainItem.useVerticalLayout ? 1 : children.length
            rows: 1
            columnSpacing: Utils.getSizeWithScreenRatio(49)
            rowSpacing: Utils.getSizeWithScreenRatio(27)

            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(16)
                Layout.fillWidth: true
                RowLayout {
                    Layout.fillWidth: true
                    Control.Control {
                        Layout.fillWidth: true
                        height: Utils.getSizeWithScreenRatio(100)
                        rightPadding: Utils.getSizeWithScreenRatio(21)
                        background: GradientRectangle {
                            anchors.fill: parent
                            anchors.leftMargin: avatar.width / 2
                            radius: Utils.getSizeWithScreenRatio(15)
                            borderGradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0.0; color: DefaultStyle.grey_100 }
                                GradientStop { position: 1.0; color: DefaultStyle.main2_200 }
                            }
                            color: DefaultStyle.grey_100
                        }
                        contentItem: RowLayout {
                            id: bannerLayout
                            spacing: Utils.getSizeWithScreenRatio(32)
                            Avatar {
                                id: avatar
                                contact: mainItem.contact
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(100)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
                            }
                        }
                    }
                }
                PresenceNoteLayout {
                    objectName: "columnNote"
                    visible: mainItem.useVerticalLayout && mainItem._hasNote
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(412)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(85)
                    friendGui: mainItem.contact
                }
            }
            Item {
                id: verticalLayoutSecondLine
                objectName: "secondLine"
                visible: mainItem.useVerticalLayout
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: childrenRect.width
                Layout.preferredHeight: childrenRect.height
            }
            MediumButton {
                id: rightButton
                objectName: "contactButton"
                Layout.alignment: Qt.AlignHCenter
                style: ButtonStyle.main
            }
        }
    }
    Rectangle {
        objectName: "noteBand"
        color: "transparent"
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(79)
        visible: !mainItem.useVerticalLayout && mainItem._hasNote
        PresenceNoteLayout {
            objectName: "rowNote"
            anchors.centerIn: parent
            width: Utils.getSizeWithScreenRatio(412)
            height: Utils.getSizeWithScreenRatio(85)
            friendGui: mainItem.contact
        }
    }
    StackLayout {
        id: detailLayout
        Layout.alignment: Qt.AlignCenter
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: mainItem.horizontalMargin
        Layout.rightMargin: mainItem.horizontalMargin
        Layout.topMargin: mainItem.useVerticalLayout ? 0 : Utils.getSizeWithScreenRatio(30)
        Layout.bottomMargin: Utils.getSizeWithScreenRatio(53)
    }
}
