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
// Where the desktop itself lets the user pick what to share (a Wayland desktop, through its
// screen-cast portal), each tab offers the desktop's picker instead of a list: Share opens
// the desktop's dialog, and the pick is shared once the desktop streams it; Stop lets the
// desktop's pick go. The desktop may keep the pick for the next share.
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
    // The desktop picks what is shared, in a dialog of its own.
    readonly property bool desktopPicker: screensList.desktopPicker
    readonly property bool desktopPicking: !!(desc && desc.core.desktopPicking)
    // Why the desktop shares nothing, after a failed pick.
    property string desktopFailure: ""

    function startSharing() {
        if (conference)
            conference.core.lToggleScreenSharing()
        else
            call.core.videoSourceDescriptor = desc
    }
    function toggleSharing() {
        if (isLocalScreenSharing) {
            if (conference)
                conference.core.lToggleScreenSharing()
            else
                call.core.videoSourceDescriptor = null
            // The call sends the camera again; the desktop stops streaming its pick.
            if (desktopPicker && !conference && desc)
                desc.core.releaseDesktopPick()
        } else if (desktopPicker) {
            desktopFailure = ""
            if (desc)
                desc.core.pickWithDesktop(bar.currentIndex === 0 ? ScreenList.SCREENS : ScreenList.WINDOWS)
        } else {
            startSharing()
        }
    }

    Connections {
        target: mainItem.desktopPicker && mainItem.desc ? mainItem.desc.core : null
        // The desktop streams the pick: it is shared now.
        function onDesktopPicked() {
            mainItem.startSharing()
        }
        function onDesktopPickFailed(reason) {
            mainItem.desktopFailure = reason
        }
    }
    // A conference's share that ends lets the desktop's pick go.
    onIsLocalScreenSharingChanged: {
        if (conference && isLocalScreenSharing && desc)
            call.core.videoSourceDescriptor = desc
        else if (conference && !isLocalScreenSharing && desktopPicker && desc && desc.core.desktopStream)
            desc.core.releaseDesktopPick()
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
                    visible: !preview.row.desktopPicker
                    source: preview.row.desktopPicker ? ""
                                                      : preview.row.windowId ? "image://window/" + preview.row.windowId
                                                                             : "image://screen/" + preview.screenIndex
                    sourceSize.width: parent.width
                    sourceSize.height: parent.height
                    cache: false
                }
                // The desktop's picker: no picture of the screens, which only the desktop sees.
                ColumnLayout {
                    anchors.centerIn: parent
                    width: parent.width
                    visible: !!preview.row.desktopPicker
                    spacing: Utils.getSizeWithScreenRatio(10)
                    EffectImage {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(preview.displayScreen ? 64 : 40)
                        Layout.preferredHeight: Layout.preferredWidth
                        imageSource: preview.displayScreen ? AppIcons.desktop : AppIcons.appWindow
                        colorizationColor: DefaultStyle.main2_500_main
                    }
                    Text {
                        objectName: "desktopPickerText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        //: "Share opens your desktop's window, where you choose the screen to share."
                        text: preview.displayScreen ? qsTr("screencast_settings_desktop_screen_text")
                        //: "Share opens your desktop's window, where you choose the window to share."
                                                    : qsTr("screencast_settings_desktop_window_text")
                        font.pixelSize: Utils.getSizeWithScreenRatio(preview.displayScreen ? 13 : 11)
                        color: DefaultStyle.main2_500_main
                    }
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
                    //: "Chosen in your desktop"
                    text: preview.row.desktopPicker ? qsTr("screencast_settings_desktop_caption")
                                                    : preview.row.windowId ? preview.row.name
                                                                           : qsTr("screencast_settings_screen").arg(preview.screenIndex + 1)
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
                // The desktop's picker is the tab's one choice.
                selected: mainItem.desktopPicker
                          || (mainItem.desc ? mainItem.desc.core.screenSharingIndex === index : screensLayout.currentIndex === index)
                onClicked: if (!mainItem.desktopPicker) mainItem.chooseScreen(index)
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
            cellWidth: mainItem.desktopPicker ? width : width / 2
            cellHeight: Utils.getSizeWithScreenRatio(mainItem.desktopPicker ? 219 : 112 + 15)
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
                    objectName: "windowTile" + index
                    anchors.fill: parent
                    anchors.margins: Utils.getSizeWithScreenRatio(7)
                    displayScreen: false
                    screenIndex: index
                    row: modelData
                    selected: mainItem.desktopPicker
                              || (mainItem.desc ? mainItem.desc.core.windowId === modelData.windowId : windowsLayout.currentIndex === index)
                    onClicked: if (!mainItem.desktopPicker) mainItem.chooseWindow(index, modelData.windowId)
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
                 || (mainItem.sharingSupported
                     && (mainItem.desktopPicker ? !mainItem.desktopPicking && (bar.currentIndex === 0 ? screensLayout.count
                                                                                                    : windowsLayout.count) > 0
                                                : windowsLayout.currentIndex !== -1 || screensLayout.currentIndex !== -1))
        text: mainItem.isLocalScreenSharing ? qsTr("stop") : qsTr("share")
        Accessible.description: unavailableText.visible ? unavailableText.text : ""
        onClicked: mainItem.toggleSharing()
    }
    Text {
        objectName: "desktopPickerStatus"
        Layout.fillWidth: true
        // What the desktop offers stays said while a share runs: a tab it cannot share from explains itself beside
        // Stop.
        visible: mainItem.desktopPicker && text.length > 0
        wrapMode: Text.WordWrap
        text: mainItem.desktopPicking && !mainItem.isLocalScreenSharing ? qsTr("screencast_settings_desktop_waiting")
            : mainItem.desktopFailure.length > 0 && !mainItem.isLocalScreenSharing ? mainItem.desktopFailure
            : bar.currentIndex === 1 && windowsLayout.count === 0 ? qsTr("screencast_settings_desktop_no_window")
            : bar.currentIndex === 0 && screensLayout.count === 0 ? qsTr("screencast_settings_desktop_no_screen")
            : ""
        font.pixelSize: Utils.getSizeWithScreenRatio(12)
        color: mainItem.desktopFailure.length > 0 && !mainItem.desktopPicking ? DefaultStyle.danger_500_main
                                                                             : DefaultStyle.main2_500_main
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
