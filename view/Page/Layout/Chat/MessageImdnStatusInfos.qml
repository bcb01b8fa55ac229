import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The delivery and read state of a message for each recipient: one tab per state with its count, and the
// recipients in that state with the time of their last change.
MessageInfosLayout {
    id: mainItem

    readonly property var messageCore: chatMessageGui && chatMessageGui.core ? chatMessageGui.core : null
    readonly property int stateFilter: {
        var groups = messageCore ? messageCore.imdnStatusAsSingletons : []
        var entry = groups && tabbar.currentIndex >= 0 && tabbar.currentIndex < groups.length
                ? groups[tabbar.currentIndex] : null
        return entry ? entry.state : TalvioEnums.ChatMessageState.StateIdle
    }

    //: "Message status"
    title: qsTr("message_details_status_title")
    tabbarModel: messageCore ? messageCore.imdnStatusListAsString : []
    listModel: ImdnStatusProxy {
        imdnStatusList: mainItem.messageCore ? mainItem.messageCore.imdnStatusList : []
        filter: mainItem.stateFilter
    }
    listView.delegate: Item {
        id: statusRow
        required property var modelData
        readonly property var contactObj: UtilsCpp.findFriendByAddress(modelData.address)
        readonly property var contact: contactObj && contactObj.value ? contactObj.value : null
        readonly property var nameObj: UtilsCpp.getDisplayName(modelData.address)
        width: mainItem.listView.width
        height: statusLayout.implicitHeight
        RowLayout {
            id: statusLayout
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(16)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                Layout.alignment: Qt.AlignHCenter
                contact: statusRow.contact
                _address: statusRow.modelData.address
            }
            ColumnLayout {
                spacing: 0
                Text {
                    objectName: "imdnName"
                    textFormat: Text.PlainText
                    text: statusRow.nameObj && statusRow.nameObj.value ? statusRow.nameObj.value : ""
                    color: DefaultStyle.main2_600
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                Text {
                    visible: !!statusRow.contact
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: statusRow.contact ? statusRow.contact.core.presenceStatus : ""
                    color: statusRow.contact ? statusRow.contact.core.presenceColor : "transparent"
                    font.pixelSize: Typography.p3.pixelSize
                    font.weight: Typography.p3.weight
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "imdnTime"
                readonly property var time: statusRow.modelData.lastUpdatedTime
                text: UtilsCpp.isCurrentDay(time) ? UtilsCpp.toTimeString(time, "hh:mm") : UtilsCpp.formatDate(time, true)
                color: DefaultStyle.main2_600
                font.pixelSize: Typography.p3.pixelSize
                font.weight: Typography.p3.weight
            }
        }
    }
}
