import QtQuick
import Talvio

// An error line that clears itself 5000 ms after its text last changed.
Text {
    id: mainItem

    property bool isVisible: text.length > 0

    color: DefaultStyle.danger_500_main
    font.pixelSize: Typography.b3.pixelSize
    font.weight: Typography.b3.weight

    function clear() {
        autoHideErrorMessage.stop()
        text = ""
    }

    function setText(text) {
        if (text.length === 0)
            clear()
        else
            mainItem.text = text
    }

    onTextChanged: {
        if (mainItem.text.length > 0)
            autoHideErrorMessage.restart()
    }

    Timer {
        id: autoHideErrorMessage
        objectName: "autoHideTimer"
        interval: 5000
        repeat: false
        running: false
        onTriggered: mainItem.clear()
    }
}
