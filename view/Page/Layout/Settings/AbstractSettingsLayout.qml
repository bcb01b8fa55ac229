import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The frame of a settings page: a header (back arrow while the page was pushed over
// another one, title, an optional component of the page, Save) over the page's
// sections, in two columns on a wide page and stacked on a narrow one, scrolled, the
// control reached with the keyboard kept in view.
//
// A section entry: {title, subTitle, contentComponent, visible, hideTopSeparator,
// hideTopMargin, width, customRightMargin}; title and subTitle are texts (empty when
// the section has none).
Rectangle {
    id: mainItem

    property string titleText
    property var contentModel: []
    property var topbarOptionalComponent
    property var model
    property var container
    readonly property real contentSideMargin: Utils.getSizeWithScreenRatio(width < Utils.getSizeWithScreenRatio(700) ? 20 : 45)
    property real minimumWidthForSwitchintToRowLayout: Utils.getSizeWithScreenRatio(981)
    property var useVerticalLayout
    property bool saveButtonVisible: true
    property alias saveButton: saveButton

    signal save
    signal undo

    // Shows the error of every field of the page that has one (a field keeps its own until the user leaves it):
    // what a Save does first.
    function revealFieldErrors() {
        var reveal = function (item) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (typeof child.revealError === "function")
                    child.revealError()
                reveal(child)
            }
        }
        reveal(flickable.contentItem)
    }

    function setResponsivityFlags() {
        var newValue = width < minimumWidthForSwitchintToRowLayout
        if (useVerticalLayout !== newValue)
            useVerticalLayout = newValue
    }

    width: container ? container.width : implicitWidth
    height: container ? container.height : implicitHeight
    color: DefaultStyle.grey_0

    // The sections are made once the page has a width. A page made before its stack is sized (the settings' first
    // opening, the stack made with them) laid its rows out at no width first: each row at its narrowest, its texts
    // wrapping a word a line and its columns changing, every new height asking the layout again, so that it gave up
    // ("Polish loop detected") and showed them as they stood at that moment.
    property bool _widthKnown: false

    Component.onCompleted: {
        _widthKnown = width > 0
        setResponsivityFlags()
    }
    onWidthChanged: {
        if (width > 0)
            _widthKnown = true
        setResponsivityFlags()
    }

    Connections {
        target: FocusNavigator
        function onFocusChanged(item, keyboardFocus) {
            if (keyboardFocus && item && Utils.isDescendant(item, scrollView))
                Utils.ensureVisibleY(item, flickable)
        }
    }

    Control.Control {
        id: header
        objectName: "settingsHeader"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        leftPadding: mainItem.contentSideMargin
        rightPadding: mainItem.contentSideMargin
        topPadding: Utils.getSizeWithScreenRatio(20)
        background: Rectangle {
            color: mainItem.color
        }
        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(16)
            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(10)
                Button {
                    id: backButton
                    objectName: "settingsBackButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                    visible: !!mainItem.container && mainItem.container.depth > 1
                    icon.source: AppIcons.leftArrow
                    icon.width: Utils.getSizeWithScreenRatio(24)
                    icon.height: Utils.getSizeWithScreenRatio(24)
                    style: ButtonStyle.noBackground
                    focus: true
                    Accessible.name: qsTr("return_accessible_name")
                    onClicked: mainItem.container.pop()
                }
                // The title takes the row's room and wraps between its words in a narrow page, where Save would be
                // pushed out; a word longer than the room is drawn smaller, whole.
                Text {
                    objectName: "settingsTitle"
                    Layout.fillWidth: true
                    text: mainItem.titleText
                    color: DefaultStyle.main2_600
                    font: Typography.h3
                    wrapMode: Text.WordWrap
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Typography.h4.pixelSize
                }
                Loader {
                    objectName: "settingsTopbarLoader"
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(34)
                    sourceComponent: mainItem.topbarOptionalComponent
                    active: !!mainItem.topbarOptionalComponent
                }
                MediumButton {
                    id: saveButton
                    objectName: "settingsSaveButton"
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    style: ButtonStyle.main
                    textColor: "#FFFFFF"
                    hoveredTextColor: "#FFFFFF"
                    pressedTextColor: "#FFFFFF"
                    text: qsTr("save")
                    visible: mainItem.saveButtonVisible
                    Accessible.name: qsTr("save_settings_accessible_name").arg(mainItem.titleText)
                    onClicked: {
                        mainItem.revealFieldErrors()
                        mainItem.save()
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(1, Utils.getSizeWithScreenRatio(1))
                color: DefaultStyle.main2_500_main
            }
        }
    }

    Control.ScrollView {
        id: scrollView
        objectName: "settingsScrollView"
        anchors.top: header.bottom
        anchors.topMargin: Utils.getSizeWithScreenRatio(16)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: sectionList.contentHeight
        clip: true
        Control.ScrollBar.horizontal.policy: Control.ScrollBar.AlwaysOff
        Control.ScrollBar.vertical: ScrollBar {
            objectName: "settingsScrollBar"
            parent: scrollView
            anchors.top: scrollView.top
            anchors.bottom: scrollView.bottom
            anchors.right: scrollView.right
            anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
            interactive: true
            policy: Control.ScrollBar.AsNeeded
            visible: sectionList.contentHeight > scrollView.height
            active: visible
        }

        Flickable {
            id: flickable
            objectName: "settingsFlickable"
            contentWidth: width
            contentHeight: sectionList.contentHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            ListView {
                id: sectionList
                objectName: "settingsSections"
                x: mainItem.contentSideMargin
                width: scrollView.width - 2 * mainItem.contentSideMargin
                height: contentHeight
                interactive: false
                spacing: Utils.getSizeWithScreenRatio(10)
                model: mainItem._widthKnown ? mainItem.contentModel : []
                // Every section is built at once: their controls exist even while out of view.
                cacheBuffer: 100000
                delegate: ColumnLayout {
                    id: section
                    required property var modelData
                    required property int index
                    readonly property bool hasHeading: String(modelData.title || "").length > 0 || String(
                                                           modelData.subTitle || "").length > 0
                    readonly property bool startsVisible: modelData.visible === undefined || modelData.visible
                    objectName: "settingsSection" + index
                    width: sectionList.width
                    spacing: 0
                    visible: startsVisible
                    height: startsVisible ? implicitHeight : 0

                    Rectangle {
                        objectName: "sectionSeparator"
                        Layout.fillWidth: true
                        Layout.topMargin: section.modelData.hideTopSeparator ? 0 : Utils.getSizeWithScreenRatio(16)
                        Layout.bottomMargin: Utils.getSizeWithScreenRatio(16)
                        Layout.preferredHeight: Math.max(1, Utils.getSizeWithScreenRatio(1))
                        visible: section.index > 0
                        color: section.modelData.hideTopSeparator ? "transparent" : DefaultStyle.main2_500_main
                    }
                    // The two columns stand in an item of their own, not straight in the section's layout: Qt 6.4
                    // drops the new measure that a layout nested in another asks for while the outer one is still
                    // being made (a subtitle that wraps does), and such a layout then passes no later change of its
                    // content on (a list that loads stayed at its first height).
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: sectionGrid.implicitHeight
                        GridLayout {
                            id: sectionGrid
                            width: parent.width
                            columns: mainItem.useVerticalLayout ? 1 : 2
                            columnSpacing: Utils.getSizeWithScreenRatio(47)
                            rowSpacing: section.hasHeading ? Utils.getSizeWithScreenRatio(20) : 0
                            ColumnLayout {
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(341)
                                Layout.maximumWidth: Utils.getSizeWithScreenRatio(341)
                                Layout.alignment: Qt.AlignTop
                                spacing: Utils.getSizeWithScreenRatio(16)
                                Text {
                                    objectName: "sectionTitle"
                                    Layout.fillWidth: true
                                    text: section.modelData.title || ""
                                    visible: text.length > 0
                                    font: Typography.h4
                                    color: DefaultStyle.main2_600
                                    wrapMode: Text.WordWrap
                                }
                                Text {
                                    objectName: "sectionSubTitle"
                                    Layout.fillWidth: true
                                    text: section.modelData.subTitle || ""
                                    visible: text.length > 0
                                    font: Typography.p1s
                                    color: DefaultStyle.main2_600
                                    wrapMode: Text.WordWrap
                                }
                                Item {
                                    Layout.fillHeight: true
                                }
                            }
                            RowLayout {
                                Layout.alignment: Qt.AlignRight | Qt.AlignTop
                                Layout.fillWidth: true
                                Layout.topMargin: section.modelData.hideTopMargin ? 0 : Utils.getSizeWithScreenRatio(
                                                                                       mainItem.useVerticalLayout ? 10 : 21)
                                Layout.bottomMargin: Utils.getSizeWithScreenRatio(21)
                                Layout.leftMargin: mainItem.useVerticalLayout ? 0 : Utils.getSizeWithScreenRatio(17)
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(section.modelData.width || 545)
                                spacing: 0
                                Loader {
                                    objectName: "sectionContent"
                                    Layout.fillWidth: true
                                    sourceComponent: section.modelData.contentComponent
                                }
                                Item {
                                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(section.modelData.customRightMargin || 17)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
