import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A settings menu: on the left a back arrow, the title and the list of setting
// families; on the right the page of the chosen family, on a stack view the page may
// push pages of its own on.
Control.SplitView {
    id: mainItem

    readonly property bool compactSettings: width < Utils.getSizeWithScreenRatio(1100)
    property real sidebarPreferredWidth: Utils.getSizeWithScreenRatio(compactSettings ? 250 : 320)
    property real sidebarMaximumWidth: Utils.getSizeWithScreenRatio(compactSettings ? 250 : 400)
    property alias rightPanelStackView: rightPanelStackView
    property var layoutsPath
    property var titleText
    property var families: []
    property var defaultIndex: -1

    signal goBackRequested
    signal goBack

    function layoutUrl(name) {
        return layoutsPath + "/" + name + ".qml"
    }
    function showFamily(index) {
        var family = families[index]
        if (!family)
            return
        rightPanelStackView.clear()
        rightPanelStackView.push(layoutUrl(family.layout), {
                                     "titleText": family.title,
                                     "model": family.model,
                                     "container": rightPanelStackView
                                 })
    }

    orientation: Qt.Horizontal
    topPadding: Utils.getSizeWithScreenRatio(10)
    handle: Rectangle {
        implicitWidth: Utils.getSizeWithScreenRatio(6)
        color: "transparent"
    }
    Control.StackView.onActivated: familiesList.forceActiveFocus(FocusNavigator.doesLastFocusWasKeyboard() ? Qt.TabFocusReason
                                                                                                          : Qt.MouseFocusReason)

    Rectangle {
        color: DefaultStyle.grey_0
        Control.SplitView.preferredWidth: mainItem.sidebarPreferredWidth
        Control.SplitView.maximumWidth: mainItem.sidebarMaximumWidth
        Control.SplitView.minimumWidth: Utils.getSizeWithScreenRatio(200)
        ColumnLayout {
            id: leftPanel
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(5)
            property real sideMargin: Utils.getSizeWithScreenRatio(mainItem.compactSettings ? 12 : 32)
            RowLayout {
                Layout.leftMargin: leftPanel.sideMargin
                Layout.rightMargin: leftPanel.sideMargin
                spacing: Utils.getSizeWithScreenRatio(5)
                Button {
                    id: backButton
                    objectName: "backButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                    icon.source: AppIcons.leftArrow
                    icon.width: Utils.getSizeWithScreenRatio(24)
                    icon.height: Utils.getSizeWithScreenRatio(24)
                    style: ButtonStyle.noBackground
                    focus: true
                    Accessible.name: qsTr("back_previous_menu_accessible_name")
                    onPressed: mainItem.goBackRequested()
                }
                Text {
                    text: mainItem.titleText
                    color: DefaultStyle.main2_700
                    font: Typography.h3
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            ListView {
                id: familiesList
                objectName: "familiesList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(41)
                Layout.leftMargin: leftPanel.sideMargin
                spacing: Utils.getSizeWithScreenRatio(5)
                model: mainItem.families
                activeFocusOnTab: true
                keyNavigationEnabled: false
                Accessible.role: Accessible.List
                Accessible.name: qsTr("settings_page_selection_accessible_name")
                property int selectedIndex: mainItem.defaultIndex !== -1 ? mainItem.defaultIndex : 0
                delegate: Control.ItemDelegate {
                    id: entry
                    required property var modelData
                    required property int index
                    readonly property bool isSelected: index === familiesList.selectedIndex
                    objectName: "family" + index
                    width: familiesList.width - leftPanel.sideMargin
                    visible: modelData.visible === undefined || modelData.visible
                    enabled: visible
                    height: visible ? implicitHeight : 0
                    focusPolicy: visible ? Qt.StrongFocus : Qt.NoFocus
                    focus: index === 0
                    function select() {
                        familiesList.selectedIndex = index
                        mainItem.showFamily(index)
                    }
                    background: Rectangle {
                        radius: Utils.getSizeWithScreenRatio(10)
                        color: entry.isSelected ? DefaultStyle.main2_100 : entry.hovered ? DefaultStyle.main2_100 : "transparent"
                        border.width: entry.visualFocus ? Utils.getSizeWithScreenRatio(2) : 0
                        border.color: DefaultStyle.main2_900
                    }
                    contentItem: Text {
                        text: entry.modelData.title
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: entry.isSelected ? Font.Bold : Typography.p1.weight
                        elide: Text.ElideRight
                    }
                    onClicked: select()
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            select()
                            event.accepted = true
                        }
                    }
                }
                Component.onCompleted: {
                    mainItem.showFamily(selectedIndex)
                    currentIndex = selectedIndex
                }
            }
        }
    }
    Rectangle {
        color: DefaultStyle.grey_100
        Control.StackView {
            id: rightPanelStackView
            objectName: "rightPanelStackView"
            anchors.fill: parent
        }
    }
}
