pragma Singleton
import QtQml
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Measures, icons and colours of the file tiles of conversations.
QtObject {
    id: mainItem

    // The icon catalogue and the palette, reached once this singleton exists.
    readonly property QtObject link: Qt.createComponent("qrc:/qt/qml/Talvio/view/Control/Tool/Helper/ModuleLink.qml").createObject(mainItem)

    // A picture of the catalogue (none while the catalogue is gone, at the end).
    function iconOf(name) {
        return link && link.icons ? link.icons[name] : ""
    }

    // The palette's surface colour, shared by the badge and the bar.
    readonly property var surfaceColor: link && link.palette ? link.palette.grey_0 : undefined

    property string sectionName: "FileView"
    property int height: 120
    property int heightbetter: 200
    property int iconSize: 18
    property int margins: 8
    property int spacing: 8
    property int width: 100

    property QtObject name: QtObject {
        property int pointSize: Utils.getSizeWithScreenRatio(7)
    }
    property QtObject download: QtObject {
        property string icon: mainItem.iconOf("download")
        property int height: 20
        property int pointSize: Utils.getSizeWithScreenRatio(8)
        property int iconSize: 30
    }
    property QtObject thumbnailVideoIcon: QtObject {
        property int iconSize: 40
        property string name: "play"
        property string icon: mainItem.iconOf("playFill")
    }
    property QtObject animation: QtObject {
        property int duration: 300
        property real to: 1.7
        property real thumbnailTo: 2
    }
    property QtObject extension: QtObject {
        property string icon: mainItem.iconOf("file")
        property string imageIcon: mainItem.iconOf("fileImage")
        property int iconSize: 60
        property int internalSize: 37
        property int radius: Utils.getSizeWithScreenRatio(5)
        property QtObject background: QtObject {
            property var color: mainItem.surfaceColor
            property var borderColor: mainItem.surfaceColor
        }
        property QtObject text: QtObject {
            property var color: mainItem.surfaceColor
            property int pointSize: Utils.getSizeWithScreenRatio(9)
        }
    }
    property QtObject status: QtObject {
        property int spacing: 4
        property QtObject bar: QtObject {
            property int height: 6
            property int radius: 3
            property QtObject background: QtObject {
                property var color: mainItem.surfaceColor
            }
            property QtObject contentItem: QtObject {
                property var color: mainItem.surfaceColor
            }
        }
    }
}
