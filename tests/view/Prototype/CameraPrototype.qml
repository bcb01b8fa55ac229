import QtQuick
import Talvio

// Developer snippet: a video surface over an avatar, made anew each time it
// asks for a new renderer; the red square shows until the surface is ready.
Window {
    id: mainItem

    width: 800
    height: 400
    visible: true

    Rectangle {
        anchors.centerIn: parent
        width: 200
        height: 300
        color: "gray"

        Avatar {
            anchors.centerIn: parent
            width: 100
            height: 100
            _address: "sip:tester@sip.example.org"
        }
        Loader {
            id: cameraLoader
            objectName: "cameraLoader"
            anchors.fill: parent
            active: true
            sourceComponent: cameraComponent
            property int attempt: 0

            Timer {
                id: resetTimer
                interval: 1
                onTriggered: {
                    cameraLoader.active = false
                    cameraLoader.active = true
                }
            }
        }
        Component {
            id: cameraComponent
            Rectangle {
                width: cameraLoader.width
                height: cameraLoader.height
                color: "red"
                CameraGui {
                    id: cameraItem
                    objectName: "cameraItem"
                    anchors.fill: parent
                    visible: isReady
                    attempt: cameraLoader.attempt
                    onVisibleChanged: console.debug("Ready?" + visible)
                    onRequestNewRenderer: {
                        console.debug("Request new renderer")
                        cameraLoader.attempt += 1
                        resetTimer.restart()
                    }
                }
            }
        }
    }
}
