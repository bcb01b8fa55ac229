import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The first page of a first start: a welcome and the way on to the sign-in.
LoginLayout {
    id: mainItem

    signal startButtonPressed

    titleText: qsTr("welcome_page_title")

    BigButton {
        objectName: "startButton"
        style: ButtonStyle.main
        text: qsTr("start")
        onClicked: mainItem.startButtonPressed()
    }
    Item {
        Layout.fillHeight: true
    }
}
