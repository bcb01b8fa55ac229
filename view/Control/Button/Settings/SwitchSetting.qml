import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A row with a title, an optional subtitle and a switch mirroring a boolean
// property of a settings object, written back once the user toggles it.
RowLayout {
    id: mainItem

    property string titleText
    property string subTitleText
    property string propertyName
    property var propertyOwner
    property var propertyOwnerGui
    property bool enabled: true
    property alias checked: switchButton.checked
    readonly property var owner: propertyOwnerGui ? propertyOwnerGui.core : propertyOwner

    signal toggled

    spacing: Utils.getSizeWithScreenRatio(20)

    // The texts wrap at the width the row leaves beside the switch, and the row is as tall as the lines they make (a
    // positioner measures them after the wrapping; a layout would take their one-line height).
    Column {
        Layout.fillWidth: true
        Layout.minimumHeight: Utils.getSizeWithScreenRatio(32)
        Layout.preferredHeight: implicitHeight
        spacing: Utils.getSizeWithScreenRatio(4)
        Text {
            width: parent.width
            text: mainItem.titleText
            font: Typography.p2l
            wrapMode: Text.WordWrap
            color: DefaultStyle.main2_600
        }
        Text {
            width: parent.width
            text: mainItem.subTitleText
            font: Typography.p1
            wrapMode: Text.WordWrap
            visible: mainItem.subTitleText.length > 0
            color: DefaultStyle.main2_600
        }
    }

    Switch {
        id: switchButton
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        implicitHeight: Utils.getSizeWithScreenRatio(30)
        checked: mainItem.owner && mainItem.propertyName.length > 0 ? mainItem.owner[mainItem.propertyName] : false
        enabled: mainItem.enabled
        Accessible.name: "%1 %2".arg(mainItem.titleText).arg(mainItem.subTitleText)
        onToggled: {
            binding.when = true
            mainItem.toggled()
        }
    }

    Binding {
        id: binding
        target: mainItem.owner ? mainItem.owner : null
        property: mainItem.propertyName
        value: switchButton.checked
        when: false
        restoreMode: Binding.RestoreNone
    }
}
