import QtQuick
import QtQuick.Window

// A bare top-level window with a transparent background, sized by its first
// child unless a derived window sizes it; shown by the code that creates it.
Window {
    id: mainItem

    property bool requestActivate: false
    default property alias _content: content.data
    property bool _isOpen: false

    signal isOpened
    signal isClosed
    signal dataChanged

    function open() {
        _isOpen = true
        isOpened()
    }

    objectName: "__internalWindow"
    color: "transparent"
    opacity: 1.0
    transientParent: null
    width: content.children.length > 0 ? content.children[0].width : 0
    height: content.children.length > 0 ? content.children[0].height : 0

    on_ContentChanged: dataChanged()

    Item {
        id: content
        property var $parent: mainItem
        anchors.fill: parent
        focus: false
    }
}
