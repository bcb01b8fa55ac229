import QtQuick
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The caption of an account: its display name above its identity (only the
// user part while SIP addresses are hidden). An empty line takes no room; a
// single line is centred.
ColumnLayout {
    id: mainItem

    property var account: null
    property string topText: account && account.core ? account.core.displayName : ""
    property string bottomText: !account || !account.core ? ""
                                : SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(account.core.identityAddress)
                                                               : account.core.identityAddress

    spacing: 0

    Text {
        id: topTextItem
        objectName: "accountName"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: text.length > 0
        text: mainItem.topText
        color: DefaultStyle.main2_700
        font.pixelSize: Typography.p1.pixelSize
        font.weight: Typography.p1.weight
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 1
        verticalAlignment: bottomTextItem.visible ? Text.AlignBottom : Text.AlignVCenter
    }
    Text {
        id: bottomTextItem
        objectName: "accountIdentity"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: text.length > 0
        text: mainItem.bottomText
        color: DefaultStyle.main2_400
        font.pixelSize: Utils.getSizeWithScreenRatio(12)
        font.weight: 300
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 1
        verticalAlignment: topTextItem.visible ? Text.AlignTop : Text.AlignVCenter
    }
}
