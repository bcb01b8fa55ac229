import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A drop-down list showing a settings object's value and writing the user's
// choice back into it.
ComboBox {
    id: mainItem

    property string propertyName
    property var propertyOwner
    property var propertyOwnerGui
    property alias entries: mainItem.model
    readonly property var owner: propertyOwnerGui ? propertyOwnerGui.core : propertyOwner
    readonly property var ownerValue: owner && propertyName.length > 0 ? owner[propertyName] : undefined

    // Shows the owner's value: the first entry equal to it, or none.
    function selectOwnerValue() {
        currentIndex = model ? Utils.findIndex(model, function (entry) {
            return Utils.equalObject(entry, mainItem.ownerValue)
        }) : -1
    }

    Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
    oneLine: true

    // The selection follows the owner at all times (an undo or a reset of the
    // settings shows), also after the user's picks; a new list resets the
    // selection, so the value is looked for again once it is in place.
    Component.onCompleted: selectOwnerValue()
    onOwnerValueChanged: selectOwnerValue()
    onModelChanged: Qt.callLater(selectOwnerValue)
    onCountChanged: Qt.callLater(selectOwnerValue)

    // Only a pick of the user is written, and only when it differs from the
    // owner's value.
    onActivated: {
        if (owner && propertyName.length > 0 && !Utils.equalObject(currentValue, ownerValue))
            owner[propertyName] = currentValue
    }
}
