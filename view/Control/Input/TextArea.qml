import QtQuick
import QtQuick.Window
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The multi-line text editor: a placeholder hint, a slot for background items,
// hover tracking with an I-beam cursor and, when asked, its text drawn as rich
// text with clickable links. The text stays the user's or another person's own:
// links open only for web and mail addresses, and a call address asks first.
TextEdit {
    id: mainItem

    property string placeholderText
    property real placeholderPixelSize: Typography.p1.pixelSize
    property real placeholderWeight: Typography.p1.weight
    property color placeholderTextColor: color
    property alias background: background.data
    property bool hoverEnabled: true
    property bool hovered: mouseArea.hoverEnabled && mouseArea.containsMouse
    property bool displayAsRichText: false
    // The rich form is asked for only while it is shown.
    property var encodeTextObj: displayAsRichText ? UtilsCpp.encodeTextToQmlRichFormat(text) : null
    property string richFormatText: encodeTextObj && encodeTextObj.value ? encodeTextObj.value : ""
    property color textAreaColor

    // Runs a link of the rich text: see Utils.linkAction.
    function activateLink(link) {
        var action = Utils.linkAction(link)
        if (action === "open") {
            Qt.openUrlExternally(link)
        } else if (action === "call") {
            var window = mainItem.Window.window
            if (window && typeof window.showConfirmationLambdaPopup === "function")
                window.showConfirmationLambdaPopup(qsTr("Call this address?"), link, "", function (confirmed) {
                    if (confirmed)
                        UtilsCpp.createCall(link)
                })
        } else {
            console.warn("Link with an unsupported scheme left alone")
        }
    }

    topPadding: Utils.getSizeWithScreenRatio(5)
    bottomPadding: Utils.getSizeWithScreenRatio(5)
    leftPadding: Utils.getSizeWithScreenRatio(5)
    rightPadding: Utils.getSizeWithScreenRatio(5)
    activeFocusOnTab: true
    KeyNavigation.priority: KeyNavigation.BeforeItem

    Component.onCompleted: {
        textAreaColor = color
        if (displayAsRichText)
            color = "transparent"
    }

    Item {
        id: background
        anchors.fill: parent
        z: -1
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        enabled: mainItem.hoverEnabled
        hoverEnabled: mainItem.hoverEnabled
        acceptedButtons: Qt.NoButton
        cursorShape: mainItem.hovered ? Qt.IBeamCursor : Qt.ArrowCursor
    }
    Text {
        objectName: "placeholder"
        x: mainItem.leftPadding
        // Within the editor, which may lie in a clipping area of its width: a hint too long for it is elided, never
        // cut at the area's edge.
        width: Math.max(0, mainItem.width - mainItem.leftPadding - mainItem.rightPadding)
        elide: Text.ElideRight
        anchors.verticalCenter: parent.verticalCenter
        text: mainItem.placeholderText
        color: mainItem.placeholderTextColor
        font.pixelSize: Math.trunc(mainItem.placeholderPixelSize)
        font.weight: Math.trunc(mainItem.placeholderWeight)
        // While nothing is written, focused or not (the composer keeps the focus after a send), as single-line fields
        // show theirs.
        visible: mainItem.text.length === 0 && mainItem.preeditText.length === 0
    }
    Text {
        id: formattedText
        objectName: "formattedText"
        anchors.fill: parent
        text: mainItem.richFormatText
        textFormat: Text.RichText
        wrapMode: mainItem.wrapMode
        elide: Text.ElideRight
        font: mainItem.font
        color: mainItem.textAreaColor
        focus: false
        visible: mainItem.displayAsRichText && mainItem.richFormatText.length > 0
        onHoveredLinkChanged: mainItem.hovered = mainItem.displayAsRichText && hoveredLink.length > 0
        onLinkActivated: link => mainItem.activateLink(link)
    }
}
