import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// What to share in a call, a whole screen or one window, each with a live picture, and
// the Share / Stop button. The pick goes into the call's screen-sharing source. A call
// outside a conference shares it through the SIP core: Share makes it the call's video
// source, Stop sends the camera again. In a conference, starting and stopping is asked of
// the conference; once it reports the user's share, the pick becomes the call's video
// source. A conference a server hosts shares it; one mixed on this computer shares no
// screen, so Share stays disabled there and the panel says why; a share that runs can
// still be stopped.
ColumnLayout {
    id: mainItem

    property var call
    readonly property var conference: call && call.core && call.core.conference ? call.core.conference : null
    readonly property var desc: call && call.core && call.core.videoSourceDescriptor ? call.core.videoSourceDescriptor : null
    readonly property bool isLocalScreenSharing: conference ? !!conference.core.isLocalScreenSharing
                                                            : !!(call && call.core && call.core.isScreenSharing)
    readonly property bool screenSharingAvailable: conference ? (!conference.core.isScreenSharingEnabled
                                                                 || isLocalScreenSharing)
                                                              : !!(call && call.core)
    readonly property bool hostedConference: !!(conference && conference.core && conference.core.isHostedByServer)
    // Whether a share can be started: a call outside a conference (the SIP core sends the
    // screen) or in a conference a server hosts, not a conference mixed on this computer.
    readonly property bool sharingSupported: (!conference || hostedConference) && !!(call && call.core)

    function toggleSharing() {
        if (conference)
            conference.core.lToggleScreenSharing()
        else
            call.core.videoSourceDescriptor = isLocalScreenSharing ? null : desc
    }

    // A running share switches to the new pick at once.
    function applyIfSharing() {
        if (isLocalScreenSharing && desc)
            call.core.videoSourceDescriptor = desc
    }
    function chooseScreen(index) {
        screensLayout.currentIndex = index
        if (desc)
            desc.core.screenSharingIndex = index
        applyIfSharing()
    }
    function chooseWindow(index, windowId) {
        windowsLayout.currentIndex = index
        if (desc)
            desc.core.windowId = windowId
        applyIfSharing()
    }

    // A conference that reports the local share started hands the pick to the call.
    onIsLocalScreenSharingChanged: if (conference && isLocalScreenSharing && desc) call.core.videoSourceDescriptor = desc

    spacing: Utils.getSizeWithScreenRatio(12)

    component ScreenPreviewLayout: Control.Control {
        id: preview

        property int screenIndex
        property bool selected: false
        property bool displayScreen: true
        property real horizontalMargin: 0
        property var row: ({})

        signal clicked

        leftPadding: Utils.getSizeWithScreenRatio(18)
        rightPadding: Utils.getSizeWithScreenRatio(18)
        topPadding: Utils.getSizeWithScreenRatio(13)
        bottomPadding: Utils.getSizeWithScreenRatio(13)
        background: Rectangle {
            anchors.fill: parent
            anchors.leftMargin: preview.horizontalMargin
            anchors.rightMargin: preview.horizontalMargin
            color: preview.selected ? DefaultStyle.main2_100 : DefaultStyle.grey_0
            border.width: Utils.getSizeWithScreenRatio(2)
            border.color: preview.selected ? DefaultStyle.main2_400 : DefaultStyle.main2_200
            radius: Utils.getSizeWithScreenRatio(10)
            MouseArea {
                anchors.fill: parent
                onClicked: preview.clicked()
            }
        }
        contentItem: ColumnLayout {
            spacing: 0
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Image {
                    anchors.centerIn: parent
                    source: preview.row.windowId ? "image://window/" + preview.row.windowId
                                                 : "image://screen/" + preview.screenIndex
                    sourceSize.width: parent.width
                    sourceSize.height: parent.height
                    cache: false
                }
            }
            RowLayout {
                Layout.topMargin: Utils.getSizeWithScreenRatio(6)
                spacing: Utils.getSizeWithScreenRatio(5)
                Image {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(15)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(15)
                    visible: !!preview.row.windowId
                    source: preview.row.windowId ? "image://window_icon/" + preview.row.windowId : ""
                    sourceSize.width: width
                    sourceSize.height: height
                    cache: false
                }
                Text {
                    objectName: "previewCaption"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    // A window title comes from another program: plain text.
                    textFormat: Text.PlainText
                    text: preview.row.windowId ? preview.row.name : qsTr("screencast_settings_screen").arg(preview.screenIndex + 1)
                    font.pixelSize: Utils.getSizeWithScreenRatio(preview.displayScreen ? 14 : 10)
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        text: qsTr("screencast_settings_choose_window_text")
        font.pixelSize: Utils.getSizeWithScreenRatio(14)
        color: DefaultStyle.main2_500_main
    }
    TabBar {
        id: bar
        objectName: "screencastTabBar"
        Layout.fillWidth: true
        spacing: Utils.getSizeWithScreenRatio(40)
        pixelSize: Utils.getSizeWithScreenRatio(16)
        model: [qsTr("screencast_settings_all_screen_label"), qsTr("screencast_settings_one_window_label")]
    }
    StackLayout {
        id: stacklayout
        Layout.fillWidth: true
        Layout.preferredHeight: currentIndex === 0 ? screensLayout.contentHeight : windowsLayout.contentHeight
        currentIndex: bar.currentIndex
        ListView {
            id: screensLayout
            objectName: "screensLayout"
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? contentHeight : 0
            spacing: Utils.getSizeWithScreenRatio(16)
            clip: true
            currentIndex: -1
            interactive: false
            model: ScreenProxy {
                id: screensList
                mode: ScreenList.SCREENS
            }
            onVisibleChanged: visible ? screensList.update() : currentIndex = -1
            delegate: ScreenPreviewLayout {
                required property int index
                required property var modelData
                objectName: "screenTile" + index
                width: screensLayout.width
                height: Utils.getSizeWithScreenRatio(219)
                horizontalMargin: Utils.getSizeWithScreenRatio(8)
                screenIndex: index
                row: modelData
                selected: mainItem.desc ? mainItem.desc.core.screenSharingIndex === index : screensLayout.currentIndex === index
                onClicked: mainItem.chooseScreen(index)
            }
        }
        GridView {
            id: windowsLayout
            objectName: "windowsLayout"
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? contentHeight : 0
            clip: true
            currentIndex: -1
            interactive: false
            cellWidth: width / 2
            cellHeight: Utils.getSizeWithScreenRatio(112 + 15)
            model: ScreenProxy {
                id: windowsList
                mode: ScreenList.WINDOWS
            }
            onVisibleChanged: visible ? windowsList.update() : currentIndex = -1
            delegate: Item {
                required property int index
                required property var modelData
                width: windowsLayout.cellWidth
                height: windowsLayout.cellHeight
                ScreenPreviewLayout {
                    anchors.fill: parent
                    anchors.margins: Utils.getSizeWithScreenRatio(7)
                    displayScreen: false
                    screenIndex: index
                    row: modelData
                    selected: mainItem.desc ? mainItem.desc.core.windowId === modelData.windowId : windowsLayout.currentIndex === index
                    onClicked: mainItem.chooseWindow(index, modelData.windowId)
                }
            }
        }
    }
    BigButton {
        id: shareButton
        objectName: "shareButton"
        Layout.preferredHeight: implicitHeight
        style: ButtonStyle.main
        visible: mainItem.screenSharingAvailable
        enabled: mainItem.isLocalScreenSharing
                 || (mainItem.sharingSupported && (windowsLayout.currentIndex !== -1 || screensLayout.currentIndex !== -1))
        text: mainItem.isLocalScreenSharing ? qsTr("stop") : qsTr("share")
        Accessible.description: unavailableText.visible ? unavailableText.text : ""
        onClicked: mainItem.toggleSharing()
    }
    Text {
        id: unavailableText
        objectName: "shareUnavailableText"
        Layout.fillWidth: true
        visible: shareButton.visible && !mainItem.sharingSupported && !mainItem.isLocalScreenSharing
        wrapMode: Text.WordWrap
        //: "Screen sharing is not available in a conference mixed on this computer."
        text: qsTr("screencast_settings_unavailable_text")
        font.pixelSize: Utils.getSizeWithScreenRatio(12)
        color: DefaultStyle.main2_500_main
    }
}
