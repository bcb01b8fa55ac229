import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A short notice at the window's bottom-right: how an action went, closed
// 5000 ms after it opens unless the pointer is moved onto it and kept there.
Popup {
    id: mainItem

    property bool isSuccess: true
    property string title
    property string description
    // Titles and descriptions may carry texts of remote services: they are shown
    // as plain text unless a caller builds the description itself as rich text.
    property bool richDescription: false
    property int index: 0

    signal closePopup(int index)

    underlineColor: isSuccess ? DefaultStyle.success_500_main : DefaultStyle.danger_500_main
    radius: 0
    padding: Utils.getSizeWithScreenRatio(20)
    rightMargin: Utils.getSizeWithScreenRatio(20)
    bottomMargin: Utils.getSizeWithScreenRatio(20)
    closePolicy: Control.Popup.NoAutoClose
    x: parent ? parent.x + parent.width - width : 0
    // Never wider than the window, less a margin on each side: in a narrow window (the calls window) the text wraps.
    width: parent ? Math.min(implicitWidth, parent.width - 2 * rightMargin) : implicitWidth
    // A notice comes unasked (a message, a finished upload): it takes no keyboard focus, so the user's typing stays
    // where it was, before and after the notice.
    focus: false

    // Links open only for web addresses.
    function openLink(link) {
        if (/^https?:\/\//i.test(link))
            Qt.openUrlExternally(link)
    }

    // The pointer holds the notice once it has moved over it: one resting where the notice opened (on the button
    // that sent a message, under which the notice comes) holds it not, and the notice goes in its time.
    property bool _held: false
    property var _restingAt: null
    // Over the notice's content, whose handler takes the pointer from the card under it.
    hovered: pointerOver.hovered
    function _pointerAt(position) {
        if (!hovered)
            return
        if (_restingAt === null) {
            _restingAt = position
        } else if (!_held && (Math.abs(position.x - _restingAt.x) > 2 || Math.abs(position.y - _restingAt.y) > 2)) {
            _held = true
            autoClosePopup.stop()
        }
    }
    onAboutToShow: {
        _held = false
        _restingAt = null
        autoClosePopup.restart()
    }
    onHoveredChanged: {
        if (hovered)
            return
        _restingAt = null
        if (_held) {
            _held = false
            autoClosePopup.restart()
        }
    }
    onClosed: closePopup(index)

    Timer {
        id: autoClosePopup
        objectName: "autoCloseTimer"
        interval: 5000
        repeat: false
        onTriggered: mainItem.close()
    }

    contentItem: RowLayout {
        spacing: Utils.getSizeWithScreenRatio(24)
        HoverHandler {
            id: pointerOver
            onPointChanged: mainItem._pointerAt(point.scenePosition)
        }
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "%1, %2".arg(mainItem.title).arg(mainItem.description)

        EffectImage {
            width: Utils.getSizeWithScreenRatio(32)
            height: Utils.getSizeWithScreenRatio(32)
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
            imageSource: mainItem.isSuccess ? AppIcons.smiley : AppIcons.smileySad
            colorizationColor: mainItem.isSuccess ? DefaultStyle.success_500_main : DefaultStyle.danger_500_main
        }
        Rectangle {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(1)
            Layout.preferredHeight: parent.height
            color: DefaultStyle.main2_200
        }
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(2)
            RowLayout {
                spacing: 0
                Text {
                    Layout.fillWidth: true
                    text: mainItem.title
                    color: mainItem.isSuccess ? DefaultStyle.success_500_main : DefaultStyle.danger_500_main
                    font.pixelSize: Typography.h4.pixelSize
                    font.weight: Typography.h4.weight
                }
                Button {
                    id: closeButton
                    //: "Close the notice"
                    Accessible.name: qsTr("information_popup_close_accessible_name")
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                    Layout.alignment: Qt.AlignTop | Qt.AlignRight
                    icon.width: Utils.getSizeWithScreenRatio(20)
                    icon.height: Utils.getSizeWithScreenRatio(20)
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.closeX
                    // Its place is kept while it is hidden: the notice does not grow, moving its text (and a link
                    // the pointer goes to), as the pointer reaches it.
                    opacity: mainItem.hovered || hovered ? 1 : 0
                    enabled: opacity > 0
                    onClicked: mainItem.close()
                }
            }
            Text {
                objectName: "informationPopupDescription"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: Utils.getSizeWithScreenRatio(300)
                text: mainItem.description
                textFormat: mainItem.richDescription ? Text.RichText : Text.PlainText
                wrapMode: Text.WordWrap
                color: DefaultStyle.main2_500_main
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: 300
                onLinkActivated: link => mainItem.openLink(link)
            }
        }
    }
}
