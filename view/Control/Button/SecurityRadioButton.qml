import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A radio choice drawn as a rounded tile: ring, title and information mark on
// top, a paragraph beside a picture below; a checked tile takes the colour in
// its border.
Control.RadioButton {
    id: mainItem

    property string title
    property string contentText
    property string imgUrl
    property color color

    hoverEnabled: true

    MouseArea {
        anchors.fill: parent
        hoverEnabled: false
        cursorShape: mainItem.hovered ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (!mainItem.checked)
                mainItem.toggle()
        }
    }

    background: Rectangle {
        color: DefaultStyle.grey_100
        radius: Utils.getSizeWithScreenRatio(20)
        border.color: mainItem.checked ? mainItem.color : "transparent"
    }

    indicator: RowLayout {
        anchors.left: parent.left
        anchors.leftMargin: Utils.getSizeWithScreenRatio(13)
        anchors.top: parent.top
        anchors.topMargin: Utils.getSizeWithScreenRatio(8)
        spacing: Utils.getSizeWithScreenRatio(4)
        Rectangle {
            id: ring
            implicitWidth: Utils.getSizeWithScreenRatio(16)
            implicitHeight: Utils.getSizeWithScreenRatio(16)
            radius: implicitWidth / 2
            border.color: mainItem.color
            Rectangle {
                width: ring.width / 2
                height: ring.height / 2
                x: ring.width / 4
                y: ring.width / 4
                radius: width / 2
                color: mainItem.color
                visible: mainItem.checked
            }
        }
        Text {
            visible: mainItem.title.length > 0
            text: mainItem.title
            font.weight: Font.Bold
            color: DefaultStyle.grey_900
            font.pixelSize: Utils.getSizeWithScreenRatio(16)
        }
        // An information mark beside the title: a picture, not a button, as it
        // has no action of its own.
        EffectImage {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(16)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(16)
            imageSource: AppIcons.info
            colorizationColor: DefaultStyle.main2_600
        }
    }

    contentItem: ColumnLayout {
        anchors.top: mainItem.indicator.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Utils.getSizeWithScreenRatio(13)
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
            Layout.alignment: Qt.AlignVCenter
            Text {
                text: mainItem.contentText
                verticalAlignment: Text.AlignVCenter
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(220)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
                Layout.fillHeight: true
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
            }
            Image {
                source: mainItem.imgUrl
                fillMode: Image.PreserveAspectFit
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(100)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
                Layout.fillHeight: true
            }
        }
    }
}
