import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The main window's page stack, made once the SIP core is on: the sign-in pages, then the main page.
Control.StackView {
    id: mainWindowStackView
    objectName: "mainWindowStackView"

    // The window whose navigation and popups the pages call.
    property var appWindow: null
    // The pages of the sign-in flow, each compiled and made the first time it shows (pushed by its address):
    // the first frame shows one of them only.
    readonly property string welcomePage: Qt.resolvedUrl("MainWindowWelcomePage.qml")
    readonly property string loginPage: Qt.resolvedUrl("MainWindowLoginPage.qml")
    readonly property string sipLoginPage: Qt.resolvedUrl("MainWindowSipLoginPage.qml")
    readonly property string registerPage: Qt.resolvedUrl("MainWindowRegisterPage.qml")
    readonly property string checkingPage: Qt.resolvedUrl("MainWindowRegisterCheckingPage.qml")
    readonly property string securityModePage: Qt.resolvedUrl("MainWindowSecurityModePage.qml")

    // The video codecs that can be downloaded (their list), proposed by proposeH264CodecsDownload.
    readonly property alias downloadableCodecs: downloadableVideoPayloadTypeProxy
    function proposeH264CodecsDownload() {
        codecDownloader.model = downloadableVideoPayloadTypeProxy
    }

    // The video codecs that can be downloaded: each H264 one is proposed
    // once after a sign-in, when the settings give its archive's digest
    // (without one the download is refused anyway).
    PayloadTypeProxy {
        id: downloadableVideoPayloadTypeProxy
        filterType: PayloadTypeProxy.Video | PayloadTypeProxy.Downloadable
    }
    Repeater {
        id: codecDownloader
        model: null
        // Each row holds its codec in the role $modelData.
        delegate: Item {
            readonly property var codec: $modelData
            Component.onCompleted: {
                if (codec && codec.core && codec.core.mimeType === "H264" && codec.core.downloadAllowed)
                    Utils.openCodecOnlineInstallerDialog(mainWindowStackView.appWindow, codec.core)
            }
        }
    }
}
