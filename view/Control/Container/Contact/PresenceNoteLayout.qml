import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A contact's presence note in a rounded box, under the title "Custom message". The
// box keeps its size: a longer note is cut at its last line with an ellipsis (the
// whole note is its accessible description).
Rectangle {
    id: mainItem

    property var friendGui: null
    readonly property string note: friendGui && friendGui.core && friendGui.core.presenceNote ? friendGui.core.presenceNote : ""

    color: DefaultStyle.grey_0
    radius: Utils.getSizeWithScreenRatio(20)
    border.color: DefaultStyle.main2_200
    border.width: Utils.getSizeWithScreenRatio(2)
    clip: true

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Utils.getSizeWithScreenRatio(16)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Utils.getSizeWithScreenRatio(8)
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(6)
            EffectImage {
                imageSource: AppIcons.presenceNote
                fillMode: Image.PreserveAspectFit
                colorizationColor: DefaultStyle.main2_600
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(17)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(17)
            }
            Text {
                font: Typography.p2
                color: DefaultStyle.main2_600
                //: "Custom message"
                text: qsTr("contact_presence_note_title")
            }
        }
        Text {
            objectName: "presenceNoteText"
            font: Typography.p3
            color: DefaultStyle.main2_500_main
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
            text: mainItem.note
            Accessible.description: mainItem.note
        }
    }
}
