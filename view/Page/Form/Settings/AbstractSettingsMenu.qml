import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A settings menu: on the left a back arrow, the title and the list of setting
// families; on the right the page of the chosen family, on a stack view the page may
// push pages of its own on.
AbstractMainPage {
    id: mainItem

    readonly property bool compactSettings: width < Utils.getSizeWithScreenRatio(1100)
    // Narrower still beside a docked call in a narrow window: the families take the least room, the page the rest.
    readonly property bool narrowSettings: width < Utils.getSizeWithScreenRatio(640)
    property var layoutsPath
    property var titleText
    property var families: []
    property var defaultIndex: -1

    signal goBackRequested
    signal goBack

    // The place in families of the entry shown.
    function shownFamily() {
        return familiesList.selectedIndex
    }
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

    sidebarPreferredWidth: Utils.getSizeWithScreenRatio(narrowSettings ? 165 : compactSettings ? 250 : 320)
    sidebarMaximumWidth: Utils.getSizeWithScreenRatio(narrowSettings ? 165 : compactSettings ? 250 : 400)
    sidebarMinimumWidth: Utils.getSizeWithScreenRatio(narrowSettings ? 165 : 200)
    showDefaultItem: false
    takesTurnsWhenNarrow: false
    Control.StackView.onActivated: familiesList.forceActiveFocus(FocusNavigator.doesLastFocusWasKeyboard() ? Qt.TabFocusReason
                                                                                                          : Qt.MouseFocusReason)

    leftPanelContent: ColumnLayout {
        id: leftPanel
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: Utils.getSizeWithScreenRatio(5)
        property real sideMargin: Utils.getSizeWithScreenRatio(mainItem.narrowSettings ? 6 : mainItem.compactSettings ? 12 : 32)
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
            // Wrapped in the narrow list of a narrow page ("My account" on two lines) rather than cut.
            Text {
                Layout.fillWidth: true
                text: mainItem.titleText
                color: DefaultStyle.main2_700
                font: Typography.h3
                wrapMode: Text.WordWrap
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
            // Scrolled in a low window, under the menu's title, not over it.
            clip: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("settings_page_selection_accessible_name")
            property int selectedIndex: mainItem.defaultIndex !== -1 ? mainItem.defaultIndex : 0
            delegate: SettingsMenuItem {
                required property var modelData
                required property int index
                objectName: "family" + index
                titleText: modelData.title
                sideMargin: Utils.getSizeWithScreenRatio(mainItem.narrowSettings ? 12 : 25)
                isSelected: index === familiesList.selectedIndex
                visible: modelData.visible === undefined || modelData.visible
                enabled: visible
                activeFocusOnTab: visible
                focus: index === 0
                onSelected: {
                    familiesList.selectedIndex = index
                    mainItem.showFamily(index)
                }
            }
            Component.onCompleted: {
                mainItem.showFamily(selectedIndex)
                currentIndex = selectedIndex
            }
        }
    }
}
