import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The media or the documents exchanged with a contact: the files of the one-to-one conversation with the contact's
// default address, looked up without making one (no conversation: nothing was exchanged). close() asks the contacts
// tab to take the panel away.
MainRightPanel {
    id: mainItem

    property var contact: null
    property int filter: ChatMessageFileProxy.FilterContentType.All
    property string title: filter === ChatMessageFileProxy.FilterContentType.Medias
                           ? qsTr("contact_shared_medias_title") : qsTr("contact_shared_documents_title")

    signal close

    contentTopPadding: Utils.getSizeWithScreenRatio(24)

    headerContentItem: RowLayout {
        Text {
            objectName: "sharedFilesTitle"
            text: mainItem.title
            font.pixelSize: Utils.getSizeWithScreenRatio(20)
            font.weight: Typography.h4.weight
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "closeSharedFilesButton"
            style: ButtonStyle.noBackground
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
            icon.source: AppIcons.closeX
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            Accessible.name: qsTr("close_accessible_name").arg(mainItem.title)
            onClicked: mainItem.close()
        }
    }

    content: MessageSharedFilesInfos {
        id: sharedFiles
        objectName: "contactSharedFilesInfos"
        // The conversation lookup: its value is the conversation once the SIP core has found it, false when there is
        // none.
        property var chatObj: mainItem.contact && mainItem.contact.core
                              ? UtilsCpp.findChatForAddress(mainItem.contact.core.defaultAddress) : null
        showTitle: false
        chatGui: chatObj && chatObj.value ? chatObj.value : null
        lookingUp: !!chatObj && (chatObj.value === undefined || chatObj.value === null)
        filter: mainItem.filter
    }
}
