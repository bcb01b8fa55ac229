import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Troubleshooting: the versions of the application, the SIP core and Qt. The
// log switches and log actions are not in this version.
Rectangle {
    id: mainItem

    property string titleText
    property var container: null

    width: container ? container.width : implicitWidth
    height: container ? container.height : implicitHeight
    color: DefaultStyle.grey_100

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Utils.getSizeWithScreenRatio(30)
        spacing: Utils.getSizeWithScreenRatio(16)
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            RoundButton {
                visible: !!mainItem.container && mainItem.container.depth > 1
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                onClicked: mainItem.container.pop()
            }
            Text {
                text: mainItem.titleText
                color: DefaultStyle.main2_700
                font: Typography.h3
            }
        }
        Repeater {
            model: [[qsTr("Application"), AppCpp.shortApplicationVersion], [qsTr("SIP core"), AppCpp.sdkVersion || ""],
                [qsTr("Qt"), AppCpp.qtVersion || ""]]
            delegate: RowLayout {
                required property var modelData
                spacing: Utils.getSizeWithScreenRatio(12)
                Text {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(140)
                    text: modelData[0]
                    color: DefaultStyle.main2_600
                    font: Typography.p2
                }
                Text {
                    text: modelData[1]
                    color: DefaultStyle.main2_700
                    font: Typography.p1
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Log settings cannot be changed in this version.")
            color: DefaultStyle.main2_600
            font: Typography.p1
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
