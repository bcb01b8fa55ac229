import QtQuick
import Talvio

// A form item that edits one text property of an object in place: a label, the
// styled text field showing the property's value, and an error line when what
// was typed does not pass. The error shows once the user has left the field, or
// when the form asks for it (revealError, as Save does): not under a field the
// user has not reached yet, nor while they are still typing in it.
FormItemLayout {
    id: mainItem

    property string propertyName: "value"
    property var propertyOwner: []
    property var propertyOwnerGui
    property var title
    property var placeHolder: ""
    property bool useTitleAsPlaceHolder: true
    property bool canBeEmpty: true
    property bool toValidate: false
    property var isValid: function (text) { return true }
    property alias text: textField.text
    property alias hidden: textField.hidden
    property alias validator: textField.validator
    property alias customButtonIcon: textField.customButtonIcon
    property alias customCallback: textField.customCallback
    property alias customButtonAccessibleName: textField.customButtonAccessibleName

    // Empties the field; the owner is written only by a later validation.
    function empty() {
        textField.text = ""
    }

    // The error of the last check, and whether it shows: once the field was left or the form asked.
    property string pendingError: ""
    property bool errorRevealed: false
    function revealError() {
        errorRevealed = true
        if (pendingError.length > 0)
            errorMessage = pendingError
    }

    label: title !== undefined && title !== null ? String(title) : ""
    mandatory: false

    contentItem: TextField {
        id: textField
        objectName: "decoratedTextField"
        // A stored 0 or false is a value too: only a missing value shows as empty.
        readonly property var ownerValue: mainItem.propertyOwnerGui ? (mainItem.propertyOwnerGui.core
                                                                       ? mainItem.propertyOwnerGui.core[mainItem.propertyName] : undefined)
                                                                    : mainItem.propertyOwner ? mainItem.propertyOwner[mainItem.propertyName] : undefined
        placeholderText: mainItem.useTitleAsPlaceHolder ? (mainItem.title || "") : mainItem.placeHolder
        initialText: ownerValue === undefined || ownerValue === null ? "" : String(ownerValue)
        width: mainItem.parent ? mainItem.parent.width : mainItem.width
        propertyName: mainItem.propertyName
        propertyOwner: mainItem.propertyOwner
        propertyOwnerGui: mainItem.propertyOwnerGui
        canBeEmpty: mainItem.canBeEmpty
        isValid: mainItem.isValid
        toValidate: mainItem.toValidate
        Accessible.name: mainItem.title || ""
        onTextChanged: mainItem.clearErrorText()
        onValidationChecked: valid => {
            if (valid)
                mainItem.pendingError = ""
            else if (!canBeEmpty && empty)
                mainItem.pendingError = qsTr("textfield_error_message_cannot_be_empty")
            else
                mainItem.pendingError = qsTr("textfield_error_message_unknown_format")
            if (mainItem.errorRevealed)
                mainItem.revealError()
        }
        // Left: what was typed is checked at once (not after the pause), and its error shows.
        onActiveFocusChanged: {
            if (activeFocus)
                return
            if (toValidate)
                accepted()
            mainItem.revealError()
        }
    }
}
