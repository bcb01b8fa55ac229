import QtQuick

// A vertically scrolling area whose content size follows its content.
Flickable {
    id: mainItem

    width: parent ? parent.width : 0
    clip: true
    flickableDirection: Flickable.VerticalFlick

    // The content's bounding box, taken when it changes (resizing the content
    // item to it notifies the box again, which a binding would see as a loop).
    function fitContent() {
        contentWidth = contentItem.childrenRect.width
        contentHeight = contentItem.childrenRect.height
    }
    Component.onCompleted: fitContent()
    Connections {
        target: mainItem.contentItem
        function onChildrenRectChanged() {
            mainItem.fitContent()
        }
    }
}
