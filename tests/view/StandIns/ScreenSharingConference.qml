import QtQuick

// Stands in for the conference of a call whose screen can be shared (ConferenceGui).
QtObject {
    property QtObject core: QtObject {
        property bool isHostedByServer: false
        property bool isLocalScreenSharing: false
        property bool isScreenSharingEnabled: false
        signal lToggleScreenSharing
    }
}
