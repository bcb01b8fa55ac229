import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// One file of a chat message as a tile: its picture when one can be made, else
// a card (or a row) with its type icon, name and size. It follows the transfer:
// a press downloads, cancels or opens the file.
Item {
    id: mainItem

    property var contentGui: null
    property string thumbnail: contentGui && contentGui.core && contentGui.core.thumbnail
                               ? String(contentGui.core.thumbnail) : ""
    property string name: contentGui && contentGui.core ? contentGui.core.name : ""
    property string filePath: contentGui && contentGui.core ? contentGui.core.filePath : ""
    property bool isAnimatedImage: !!(contentGui && contentGui.core && contentGui.core.wasDownloaded
                                      && UtilsCpp.isAnimatedImage(filePath))
    property bool haveThumbnail: !!(contentGui && UtilsCpp.canHaveThumbnail(filePath) && UtilsCpp.fileExists(filePath))
    property int fileSize: contentGui && contentGui.core ? contentGui.core.fileSize : 0
    // Read from the message's state, so a view made during a transfer shows it and a press cancels it.
    readonly property int msgState: contentGui && contentGui.core && contentGui.core.msgState !== undefined
                                    ? contentGui.core.msgState : TalvioEnums.ChatMessageState.StateIdle
    property bool isTransferring: msgState === TalvioEnums.ChatMessageState.StateFileTransferInProgress
                                  || msgState === TalvioEnums.ChatMessageState.StateInProgress
    property bool isVideo: UtilsCpp.isVideo(filePath)
    property bool isImage: UtilsCpp.isImage(filePath)
    property bool showAsSquare: true
    property var imageSource: !contentGui ? ""
                              : UtilsCpp.isImage(filePath) ? AppIcons.fileImage
                              : UtilsCpp.isPdf(filePath) ? AppIcons.filePdf
                              : UtilsCpp.isText(filePath) ? AppIcons.fileText
                              : AppIcons.file
    property var thumbnailFillMode: Image.PreserveAspectCrop
    readonly property int _progress: !contentGui ? 100
                                     : fileSize > 0 ? Math.floor(100 * contentGui.core.fileOffset / fileSize) : 0

    Component {
        id: thumbnailImage
        Item {
            id: thumbnailSource
            Item {
                anchors.fill: parent
                visible: image.status === Image.Loading
                Rectangle {
                    anchors.fill: parent
                    color: DefaultStyle.main1_200
                    opacity: 0.2
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    width: Utils.getSizeWithScreenRatio(20)
                }
            }
            Image {
                id: image
                anchors.fill: parent
                visible: mainItem.isImage && status !== Image.Loading
                mipmap: false
                autoTransform: true
                fillMode: mainItem.thumbnailFillMode
                sourceSize.width: mainItem.width
                sourceSize.height: mainItem.height
                source: mainItem.thumbnail
            }
            Rectangle {
                anchors.fill: parent
                visible: mainItem.isVideo
                color: DefaultStyle.grey_1000
                EffectImage {
                    anchors.centerIn: parent
                    width: Utils.getSizeWithScreenRatio(24)
                    height: Utils.getSizeWithScreenRatio(24)
                    imageSource: AppIcons.playFill
                    colorizationColor: DefaultStyle.main2_0
                }
            }
            Image {
                anchors.fill: parent
                z: image.z + 1
                visible: image.status === Image.Error || image.status === Image.Null
                source: AppIcons.fileImage
                fillMode: Image.PreserveAspectFit
                sourceSize.width: mainItem.width
                sourceSize.height: mainItem.height
            }
        }
    }
    Component {
        id: animatedImage
        AnimatedImage {
            id: animatedImageSource
            mipmap: false
            autoTransform: true
            fillMode: Image.PreserveAspectFit
            objectName: "animatedImage"
            source: UtilsCpp.localFileUrl(mainItem.filePath)
        }
    }
    Component {
        id: defaultSquareView
        Control.Control {
            leftPadding: Utils.getSizeWithScreenRatio(4)
            rightPadding: Utils.getSizeWithScreenRatio(4)
            topPadding: Utils.getSizeWithScreenRatio(23)
            bottomPadding: Utils.getSizeWithScreenRatio(4)
            hoverEnabled: false
            background: Rectangle {
                color: FileViewStyle.extension.background.color
                radius: FileViewStyle.extension.radius
                Rectangle {
                    color: DefaultStyle.main2_200
                    width: parent.width
                    height: Utils.getSizeWithScreenRatio(23)
                    EffectImage {
                        anchors.centerIn: parent
                        imageSource: mainItem.imageSource
                        imageWidth: Utils.getSizeWithScreenRatio(14)
                        imageHeight: Utils.getSizeWithScreenRatio(14)
                        width: Utils.getSizeWithScreenRatio(14)
                        height: Utils.getSizeWithScreenRatio(14)
                        colorizationColor: DefaultStyle.main2_600
                    }
                }
            }
            contentItem: Item {
                Text {
                    objectName: "fileName"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    visible: !progressBar.visible
                    text: mainItem.name
                    font.pixelSize: Typography.f1.pixelSize
                    font.weight: Typography.f1l.weight
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                }
                Text {
                    objectName: "fileSizeText"
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    visible: !progressBar.visible
                    text: Utils.formatSize(mainItem.fileSize)
                    font.pixelSize: Typography.f1l.pixelSize
                    font.weight: Typography.f1l.weight
                }
                RoundProgressBar {
                    id: progressBar
                    anchors.centerIn: parent
                    to: 100
                    value: mainItem._progress
                    visible: mainItem.isTransferring && value !== 0
                }
                Rectangle {
                    anchors.fill: parent
                    visible: thumbnailProvider.state === "hovered" && !!mainItem.contentGui
                             && !mainItem.contentGui.core.wasDownloaded
                    color: DefaultStyle.grey_0
                    opacity: 0.5
                }
                EffectImage {
                    anchors.centerIn: parent
                    visible: thumbnailProvider.state === "hovered" && !!mainItem.contentGui
                             && !mainItem.contentGui.core.wasDownloaded
                    width: Utils.getSizeWithScreenRatio(24)
                    height: Utils.getSizeWithScreenRatio(24)
                    imageSource: AppIcons.download
                    colorizationColor: DefaultStyle.main2_600
                }
            }
        }
    }
    Component {
        id: defaultView
        Control.Control {
            rightPadding: Utils.getSizeWithScreenRatio(17)
            background: Rectangle {
                id: bg
                color: DefaultStyle.grey_100
                width: mainItem.width
                height: mainItem.height
                radius: Utils.getSizeWithScreenRatio(10)
            }
            contentItem: RowLayout {
                spacing: Utils.getSizeWithScreenRatio(16)
                Rectangle {
                    color: DefaultStyle.main2_200
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(58)
                    Layout.preferredHeight: mainItem.height
                    radius: Utils.getSizeWithScreenRatio(10)
                    Rectangle {
                        anchors.right: parent.right
                        width: parent.width / 2
                        height: parent.height
                        radius: parent.radius
                        color: DefaultStyle.main2_200
                    }
                    EffectImage {
                        anchors.centerIn: parent
                        z: 1
                        imageSource: mainItem.imageSource
                        width: Utils.getSizeWithScreenRatio(22)
                        height: Utils.getSizeWithScreenRatio(22)
                        colorizationColor: DefaultStyle.main2_600
                    }
                }
                ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(1)
                    Text {
                        Layout.fillWidth: true
                        text: mainItem.name
                        font.pixelSize: Typography.p2.pixelSize
                        font.weight: Typography.p2.weight
                    }
                    Text {
                        Layout.fillWidth: true
                        text: mainItem.fileSize
                        font: Typography.p4
                    }
                }
            }
        }
    }

    Loader {
        id: thumbnailProvider
        objectName: "fileFace"
        anchors.fill: parent
        sourceComponent: !mainItem.contentGui ? undefined
                         : mainItem.isAnimatedImage ? animatedImage
                         : mainItem.haveThumbnail ? thumbnailImage
                         : mainItem.showAsSquare ? defaultSquareView
                         : defaultView
        states: State {
            name: "hovered"
        }
        MouseArea {
            objectName: "fileArea"
            anchors.fill: parent
            hoverEnabled: true
            propagateComposedEvents: true
            acceptedButtons: Qt.LeftButton
            cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
            onContainsMouseChanged: {
                if (containsMouse) {
                    UtilsCpp.setGlobalCursor(Qt.PointingHandCursor)
                    thumbnailProvider.state = "hovered"
                } else {
                    UtilsCpp.restoreGlobalCursor()
                    thumbnailProvider.state = ""
                }
            }
            onPressed: mouse => {
                if (!mainItem.contentGui)
                    return
                if (mainItem.isTransferring)
                    mainItem.contentGui.core.lCancelDownloadFile()
                else if (!mainItem.contentGui.core.wasDownloaded)
                    mainItem.contentGui.core.lDownloadFile()
                else
                    mainItem.contentGui.core.lOpenFile()
                mouse.accepted = true
            }
        }
    }
}
