import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A clickable tile: icon, title with an optional subtitle, optional trailing
// arrow, and a rounded ground under it while hovered or focused.
Control.Control {
    id: mainItem

    property string iconSource
    property string title
    property string subTitle
    property real iconSize: Utils.getSizeWithScreenRatio(32)
    // Whether the tile is marked (hovered or focused).
    property bool shadowEnabled: mouseArea.containsMouse || activeFocus
    property bool arrowImageVisible: false
    property int titleLineCount: 1
    // A picture drawn in its own colours (a logo) instead of tinted as the symbols are.
    property bool iconColored: false

    signal clicked

    width: contentItem.implicitWidth
    height: contentItem.implicitHeight
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
            mainItem.clicked()
            event.accepted = true
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: mainItem.clicked()
    }

    contentItem: RowLayout {
        id: content
        EffectImage {
            width: mainItem.iconSize
            height: mainItem.iconSize
            Layout.preferredWidth: mainItem.iconSize
            Layout.preferredHeight: mainItem.iconSize
            imageSource: mainItem.iconSource
            colorizationColor: mainItem.iconColored ? undefined : DefaultStyle.main2_700
        }
        ColumnLayout {
            Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
            Layout.preferredWidth: implicitWidth
            Text {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                verticalAlignment: Text.AlignBottom
                text: mainItem.title
                color: DefaultStyle.main2_600
                font: Typography.p2
                maximumLineCount: mainItem.titleLineCount
            }
            Text {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                verticalAlignment: Text.AlignTop
                visible: mainItem.subTitle.length > 0
                text: mainItem.subTitle
                color: DefaultStyle.main2_500_main
                font: Typography.p1
                maximumLineCount: 2
            }
        }
        Item {
            Layout.fillWidth: true
        }
        EffectImage {
            visible: mainItem.arrowImageVisible
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            imageSource: AppIcons.rightArrow
            colorizationColor: DefaultStyle.main2_600
        }
    }

    // Hovered or focused (the tile just chosen), a rounded ground under the tile, as the settings menus mark theirs:
    // the icon and the texts stay sharp.
    background: Rectangle {
        objectName: "highlight"
        x: -Utils.getSizeWithScreenRatio(8)
        y: -Utils.getSizeWithScreenRatio(6)
        width: mainItem.width + 2 * Utils.getSizeWithScreenRatio(8)
        height: mainItem.height + 2 * Utils.getSizeWithScreenRatio(6)
        radius: Utils.getSizeWithScreenRatio(10)
        color: mainItem.activeFocus ? DefaultStyle.main2_200 : DefaultStyle.main2_100
        visible: mainItem.shadowEnabled
    }
}
