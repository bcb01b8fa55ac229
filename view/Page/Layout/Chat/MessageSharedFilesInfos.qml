import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The files of a conversation: its media as square tiles four to a row, or its documents one per row.
ColumnLayout {
    id: mainItem

    property ChatGui chatGui: null
    // The conversation is still being looked up: the list is loading until it comes (none: nothing to list).
    property bool lookingUp: false
    property int filter: ChatMessageFileProxy.FilterContentType.All
    property bool showAsSquare: false
    property string title
    property bool showTitle: true
    readonly property bool documents: filter === ChatMessageFileProxy.FilterContentType.Documents
    property alias gridView: gridView

    signal goBackRequested

    spacing: Utils.getSizeWithScreenRatio(25)

    RowLayout {
        visible: mainItem.showTitle
        Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
        Layout.topMargin: Utils.getSizeWithScreenRatio(16)
        spacing: Utils.getSizeWithScreenRatio(5)
        BigButton {
            objectName: "sharedFilesBackButton"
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
            maximumLineCount: 1
            elide: Text.ElideRight
            font.pixelSize: Typography.h4.pixelSize
            font.weight: Typography.h4.weight
        }
    }
    GridView {
        id: gridView
        objectName: "sharedFilesGrid"
        // Loading while the conversation is looked up, then while its files are read; without conversation there is
        // nothing to read.
        property bool filesRead: false
        readonly property bool loading: mainItem.lookingUp || (!!mainItem.chatGui && !filesRead)
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
        Layout.preferredHeight: contentHeight
        clip: true
        cellWidth: mainItem.documents ? width : Math.round(width / 4)
        cellHeight: mainItem.documents ? Utils.getSizeWithScreenRatio(69) : Math.round(width / 4)
        model: ChatMessageFileProxy {
            chat: mainItem.chatGui
            filterType: mainItem.filter
            onModelAboutToBeReset: gridView.filesRead = false
            onModelReset: gridView.filesRead = true
        }
        delegate: FileView {
            required property var modelData
            width: gridView.cellWidth - 2
            height: gridView.cellHeight - 2
            contentGui: modelData
            showAsSquare: mainItem.showAsSquare
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: gridView.loading
        }
        Text {
            objectName: "sharedFilesEmptyText"
            anchors.centerIn: parent
            visible: !gridView.loading && gridView.count === 0
            //: "No media" / "No document"
            text: mainItem.filter === ChatMessageFileProxy.FilterContentType.Medias ? qsTr("no_shared_medias")
                                                                                      : qsTr("no_shared_documents")
            font.pixelSize: Typography.p2l.pixelSize
            font.weight: Typography.p2l.weight
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
