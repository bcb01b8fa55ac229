import QtQuick
import Talvio
import UtilsCpp

// One text content of a message: read-only rich text that can be selected, built escaped by the content core with
// its links and mentions as anchors and the searched words in bold. A SIP link calls, a mention opens the person's
// contact, a web link (http or https) opens in the browser when clicked; any other link does nothing. A text of
// emojis only is drawn large.
TextEdit {
    id: mainItem

    property ChatMessageContentGui contentGui: null
    property ChatGui chatGui: null
    property string lastTextSelected: ""
    property string searchedTextPart: ""
    readonly property var contentCore: contentGui && contentGui.core ? contentGui.core : null
    property bool isOnlyEmojis: contentCore ? UtilsCpp.isOnlyEmojis(contentCore.utf8Text) : false

    // What a link leads to: "call", "contact", "web", or "" for a link that is not followed.
    function linkKind(link) {
        var text = String(link)
        var lower = text.toLowerCase()
        if (lower.startsWith("sip:") || lower.startsWith("sips:"))
            return "call"
        if (text.startsWith("mention:") && text.length > 8)
            return "contact"
        if (UtilsCpp.isWebLink(text))
            return "web"
        return ""
    }
    function activateLink(link) {
        var kind = linkKind(link)
        if (kind === "call")
            UtilsCpp.createCall(link)
        else if (kind === "contact")
            UtilsCpp.openContactAtAddress(String(link).substring(8))
        else if (kind === "web")
            Qt.openUrlExternally(link)
        else
            console.info("ChatTextContent: a link that is not followed:", String(link).split(":")[0])
        return kind
    }

    color: DefaultStyle.main2_700
    // The program's text family, behind which the program puts its colour emoji (the system's default family would
    // draw its own black-and-white symbols).
    font.family: Typography.p1.family
    font.pixelSize: contentGui && isOnlyEmojis ? Typography.emoji.pixelSize : Typography.p1.pixelSize
    font.weight: Typography.p1.weight
    visible: !!contentCore && contentCore.isText
    height: visible ? contentHeight : 0
    textMargin: 0
    clip: false
    readOnly: true
    selectByMouse: true
    text: contentCore ? contentCore.richFormatText : ""
    textFormat: Text.RichText
    wrapMode: TextEdit.Wrap

    onLinkActivated: link => activateLink(link)
    onLinkHovered: {
        if (hoveredLink.length > 0)
            UtilsCpp.setGlobalCursor(Qt.PointingHandCursor)
        else
            UtilsCpp.restoreGlobalCursor()
    }
    onVisibleChanged: if (!visible) UtilsCpp.restoreGlobalCursor()
    onActiveFocusChanged: if (activeFocus) lastTextSelected = ""
    // The selection is kept once made: the bubble's menu copies it even after the text lost the focus (and with it
    // the selection itself).
    onSelectedTextChanged: if (selectedText.length > 0) lastTextSelected = selectedText
    onSearchedTextPartChanged: if (contentCore) contentCore.setSearchedTextPart(searchedTextPart)
    onContentCoreChanged: if (contentCore && searchedTextPart.length > 0) contentCore.setSearchedTextPart(searchedTextPart)

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        propagateComposedEvents: true
        scrollGestureEnabled: false
        acceptedButtons: Qt.LeftButton
        cursorShape: mainItem.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
        onPressed: mouse => mouse.accepted = false
        onContainsMouseChanged: {
            if (containsMouse)
                UtilsCpp.setGlobalCursor(Qt.IBeamCursor)
            else
                UtilsCpp.restoreGlobalCursor()
        }
    }
}
