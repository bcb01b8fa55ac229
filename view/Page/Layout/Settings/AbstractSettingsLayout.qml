import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The page of one settings family: its title (with a back arrow while the page has
// pushed a page of its own on its container) over the family's content. A family
// whose settings are not offered yet says so.
Rectangle {
    id: mainItem

    property string titleText
    property var model
    property var container
    default property alias content: contentLayout.data

    width: container ? container.width : implicitWidth
    height: container ? container.height : implicitHeight
    color: DefaultStyle.grey_100

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Utils.getSizeWithScreenRatio(45)
        spacing: Utils.getSizeWithScreenRatio(30)
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            Button {
                objectName: "settingsBackButton"
                visible: !!mainItem.container && mainItem.container.depth > 1
                icon.source: AppIcons.leftArrow
                style: ButtonStyle.noBackground
                onClicked: mainItem.container.pop()
            }
            Text {
                objectName: "settingsTitle"
                text: mainItem.titleText
                color: DefaultStyle.main2_700
                font: Typography.h3
            }
        }
        Text {
            objectName: "settingsUnavailable"
            Layout.fillWidth: true
            visible: contentLayout.children.length === 0
            wrapMode: Text.WordWrap
            color: DefaultStyle.main2_500_main
            font.pixelSize: Typography.p1.pixelSize
            text: qsTr("settings_family_unavailable")
        }
        ColumnLayout {
            id: contentLayout
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
