import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: mainWindow
    objectName: "mainWindow"
    width: 1200
    height: 800
    minimumWidth: 800
    minimumHeight: 500
    title: typeof applicationName !== "undefined" ? applicationName : "Brevane PBX"

    signal callCreated

    function showInformationPopup(title, description, isSuccess) {
        informationPopup.title = title
        informationPopup.description = description
        informationPopup.open()
    }

    Popup {
        id: informationPopup
        property string title
        property string description
        anchors.centerIn: parent
        Column {
            Label { text: informationPopup.title; font.bold: true }
            Label { text: informationPopup.description }
        }
    }
}
