import QtQuick
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The base of the desktop notification windows: a card of the derived
// window's colour with a faint shadow built in the background, and a request
// to the owner to delete the window.
DesktopPopup {
    id: mainItem

    property var notificationData: ({ "timelineModel": null })
    property real overriddenWidth: Utils.getSizeWithScreenRatio(300)
    property real overriddenHeight: Utils.getSizeWithScreenRatio(120)
    property double radius: 0
    property color backgroundColor: DefaultStyle.grey_0
    property double backgroundOpacity: 1

    signal deleteNotification(var notification)

    function deleteNotificationSlot() {
        deleteNotification(mainItem)
    }
    function _close(cb) {
        if (cb)
            cb()
        deleteNotificationSlot()
    }

    width: overriddenWidth | 0
    height: overriddenHeight | 0

    Rectangle {
        anchors.fill: parent
        visible: backgroundLoader.status !== Loader.Ready
        color: mainItem.backgroundColor
        radius: mainItem.radius
        opacity: mainItem.backgroundOpacity
    }
    Loader {
        id: backgroundLoader
        x: 0
        y: 0
        asynchronous: true
        sourceComponent: Item {
            width: mainItem.overriddenWidth
            height: mainItem.overriddenHeight
            Rectangle {
                id: background
                anchors.fill: parent
                visible: backgroundLoader.status !== Loader.Ready
                color: mainItem.backgroundColor
                radius: mainItem.radius
                opacity: mainItem.backgroundOpacity
            }
            MultiEffect {
                anchors.fill: background
                source: background
                shadowEnabled: true
                shadowColor: DefaultStyle.grey_1000
                shadowOpacity: 0.1
                shadowBlur: 0.1
            }
        }
    }
}
