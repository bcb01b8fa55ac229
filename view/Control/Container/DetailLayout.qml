import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A titled block whose content pane folds away.
ColumnLayout {
    id: mainItem

    property string label
    property var icon
    property alias content: contentControl.contentItem

    signal titleIconClicked

    spacing: Utils.getSizeWithScreenRatio(15)

    RowLayout {
        spacing: Utils.getSizeWithScreenRatio(10)
        Text {
            text: mainItem.label
            color: DefaultStyle.main1_title
            font.pixelSize: Typography.h4.pixelSize
            font.weight: Typography.h4.weight
        }
        RoundButton {
            visible: mainItem.icon != undefined
            icon.source: mainItem.icon != undefined ? mainItem.icon : ""
            style: ButtonStyle.noBackgroundOrange
            onClicked: mainItem.titleIconClicked()
        }
        Item {
            Layout.fillWidth: true
        }
        RoundButton {
            id: expandButton
            style: ButtonStyle.noBackground
            checkable: true
            checked: true
            icon.source: checked ? AppIcons.upArrow : AppIcons.downArrow
            KeyNavigation.down: contentControl
        }
    }

    RoundedPane {
        id: contentControl
        visible: expandButton.checked
        Layout.fillWidth: true
        leftPadding: Utils.getSizeWithScreenRatio(20)
        rightPadding: Utils.getSizeWithScreenRatio(20)
        topPadding: Utils.getSizeWithScreenRatio(17)
        bottomPadding: Utils.getSizeWithScreenRatio(17)
    }
}
