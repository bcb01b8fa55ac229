import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The frame of the sign-in and registration pages: the brand logo and a title
// with an optional back button, over the page's own content.
Rectangle {
    id: mainItem

    property string titleText
    property bool showBackButton: false
    default property alias content: contentColumn.data

    signal goBack

    color: DefaultStyle.grey_0

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Utils.getSizeWithScreenRatio(45)
        spacing: Utils.getSizeWithScreenRatio(30)
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(12)
            RoundButton {
                objectName: "backButton"
                visible: mainItem.showBackButton
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                onClicked: mainItem.goBack()
            }
            Image {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(48)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(48)
                sourceSize.width: width
                sourceSize.height: height
                source: AppIcons.splashscreenLogo
            }
            Text {
                text: mainItem.titleText
                color: DefaultStyle.main2_900
                font: Typography.h2
            }
        }
        ColumnLayout {
            id: contentColumn
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(400)
            Layout.fillHeight: true
            spacing: Utils.getSizeWithScreenRatio(16)
        }
    }
}
