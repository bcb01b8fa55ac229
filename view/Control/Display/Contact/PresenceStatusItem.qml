import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/contrast.js" as Contrast

// One entry of the presence menu: the icon and label of one presence value in
// its colours. A click makes the value the account's presence, as chosen by the
// user, then reports it. An account that publishes no presence cannot take it:
// the user is told so, and nothing is reported.
IconLabelButton {
    id: mainItem

    property var accountGui
    property var presence

    signal click

    Layout.fillWidth: true
    height: Utils.getSizeWithScreenRatio(22)
    implicitHeight: Utils.getSizeWithScreenRatio(22)
    radius: Utils.getSizeWithScreenRatio(5)
    padding: 0
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    shadowEnabled: false
    icon.source: UtilsCpp.getPresenceIcon(presence)
    icon.width: Utils.getSizeWithScreenRatio(11)
    icon.height: Utils.getSizeWithScreenRatio(11)
    text: UtilsCpp.getPresenceStatus(presence)
    textSize: Typography.p1.pixelSize
    textWeight: Typography.p1.weight
    // The icon keeps its own colours.
    contentImageColor: undefined
    hoveredImageColor: undefined
    pressedImageColor: undefined
    // The presence colours are made for the light background of the hovered entry; on the menu's dark panel the
    // same hue, lightened to be read.
    textColor: Contrast.readable(UtilsCpp.getPresenceColor(presence).toString(), DefaultStyle.grey_0)
    hoveredTextColor: UtilsCpp.getPresenceColor(presence)
    pressedTextColor: UtilsCpp.getPresenceColor(presence)
    color: "#00000000"
    hoveredColor: UtilsCpp.getPresenceBackgroundColor(presence)
    pressedColor: UtilsCpp.getPresenceBackgroundColor(presence)

    onClicked: {
        var core = accountGui ? accountGui.core : null
        if (!core)
            return
        if (!core.publishEnabled) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("contact_presence_status_not_published_toast"), false)
            return
        }
        core.presence = presence
        click()
    }
}
