import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The frame of the panels about one message: a back button and a title, a tab bar, a list, and what a panel adds.
ColumnLayout {
    id: mainItem

    property string title
    property ChatMessageGui chatMessageGui: null
    property var tabbarModel
    property var listModel
    property alias tabbar: tabbar
    property alias listView: listView
    property alias content: contentLayout.data
    property bool showTitle: true

    signal goBackRequested

    spacing: Utils.getSizeWithScreenRatio(25)

    RowLayout {
        id: titleLayout
        visible: mainItem.showTitle
        BigButton {
            objectName: "messageInfosBackButton"
            //: "Back to the details"
            Accessible.name: qsTr("chat_details_back_accessible_name")
            style: ButtonStyle.noBackground
            icon.source: AppIcons.leftArrow
            onClicked: mainItem.goBackRequested()
        }
        Text {
            Layout.fillWidth: true
            text: mainItem.title
            color: DefaultStyle.main2_600
            elide: Text.ElideRight
            font.pixelSize: Typography.h4.pixelSize
            font.weight: Typography.h4.weight
        }
    }
    ColumnLayout {
        id: contentLayout
        Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
        spacing: Utils.getSizeWithScreenRatio(21)
        TabBar {
            id: tabbar
            objectName: "messageInfosTabBar"
            visible: mainItem.tabbarModel !== undefined
            Layout.fillWidth: true
            Layout.preferredWidth: implicitWidth
            model: mainItem.tabbarModel !== undefined ? mainItem.tabbarModel : []
            pixelSize: Typography.h4.pixelSize
            textWeight: Typography.h4.weight
            spacing: Utils.getSizeWithScreenRatio(10)
        }
        ListView {
            id: listView
            objectName: "messageInfosList"
            visible: mainItem.listModel !== undefined
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Utils.getSizeWithScreenRatio(11)
            clip: true
            model: mainItem.listModel !== undefined ? mainItem.listModel : null
        }
    }
}
