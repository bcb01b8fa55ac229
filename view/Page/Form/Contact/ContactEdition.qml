import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Dialogs
import QtQuick.Layouts
import QtCore
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The contact editor: picture, names, company, job, SIP addresses and phone
// numbers of a contact, written to its core as they are edited. Save checks the
// form 200 ms after the click (the field being edited commits first); Close asks
// before throwing unsaved changes away. closeEdition tells the page it is done.
MainRightPanel {
    id: mainItem

    property var contact: null
    readonly property var core: contact ? contact.core : null
    property string title: qsTr("contact_editor_title")
    property string saveButtonText: qsTr("save")

    signal closeEdition(var redirectAddress)

    // The pictures chosen in this editor: each is a copy in the avatars folder, and
    // none but the one a save keeps may stay there.
    property var chosenPictures: []
    readonly property var pictureDialog: fileDialog
    function forgetChosenPictures(kept) {
        for (var i = 0; i < chosenPictures.length; ++i)
            if (chosenPictures[i] !== kept)
                UtilsCpp.removeAvatar(chosenPictures[i])
        chosenPictures = []
    }
    Component.onDestruction: forgetChosenPictures(core && core.isSaved ? core.pictureUri : "")

    // Where the editor's questions go: the confirmation popup of the window that shows it (callback(true) when
    // the user confirms).
    property var askConfirmation: function (text, callback) {
        var window = mainItem.Window.window
        if (window && window.showConfirmationLambdaPopup)
            window.showConfirmationLambdaPopup("", text, "", callback)
        else
            callback(false)
    }
    function close() {
        if (!core || core.isSaved) {
            closeEdition("")
            return
        }
        askConfirmation(qsTr("contact_editor_dialog_cancel_change_message"), function (confirmed) {
            if (!confirmed)
                return
            mainItem.core.undo()
            mainItem.forgetChosenPictures("")
            mainItem.closeEdition("")
        })
    }
    function checkAndSave() {
        if (!core)
            return
        if (core.givenName.length === 0 && core.organization.length === 0) {
            givenName.errorMessage = qsTr("contact_editor_mandatory_first_name_or_company_not_filled")
            return
        }
        if (addressesList.count === 0 && phoneNumberList.count === 0) {
            addressesErrorText.setText(qsTr("contact_editor_mandatory_address_or_number_not_filled"))
            return
        }
        core.save()
    }

    Timer {
        id: saveDelay
        interval: 200
        repeat: false
        onTriggered: mainItem.checkAndSave()
    }
    Connections {
        target: mainItem.core ? mainItem.core : null
        ignoreUnknownSignals: true
        function onIsSavedChanged() {
            if (!mainItem.core.isSaved)
                return
            mainItem.forgetChosenPictures(mainItem.core.pictureUri)
            mainItem.closeEdition(mainItem.core.defaultFullAddress)
        }
        // A new contact whose address belongs to a stored one: only the user may let it replace that one.
        function onExistingContactFound(name, address) {
            mainItem.askConfirmation(qsTr("contact_editor_existing_contact_message").arg(name).arg(address),
                                     function (confirmed) {
                                         if (confirmed && mainItem.core)
                                             mainItem.core.confirmOverwrite()
                                     })
        }
    }

    headerContentItem: RowLayout {
        Text {
            objectName: "editorTitle"
            text: mainItem.title
            font.pixelSize: Utils.getSizeWithScreenRatio(20)
            font.weight: Typography.h4.weight
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "closeEditorButton"
            style: ButtonStyle.noBackground
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
            icon.source: AppIcons.closeX
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            Accessible.name: qsTr("close_accessible_name").arg(mainItem.title)
            onClicked: mainItem.close()
        }
    }

    content: ContactLayout {
        id: contactLayoutItem
        anchors.fill: parent
        contact: mainItem.contact
        stackedHeaderHolder: formHeaderHolder
        button.text: mainItem.saveButtonText
        button.objectName: "saveContactButton"
        button.onClicked: {
            contactLayoutItem.button.forceActiveFocus()
            saveDelay.restart()
        }
        button.Keys.onPressed: event => {
            if (event.key === Qt.Key_Up) {
                phoneNumberInputTextField.forceActiveFocus(Qt.BacktabFocusReason)
                event.accepted = true
            }
        }
        bannerContent: [
            IconLabelButton {
                id: addPictureButton
                objectName: "addPictureButton"
                visible: !mainItem.core || mainItem.core.pictureUri.length === 0
                icon.source: AppIcons.camera
                text: qsTr("contact_editor_add_image_label")
                textSize: Typography.h4.pixelSize
                textWeight: Typography.h4.weight
                textColor: DefaultStyle.main2_700
                hoveredTextColor: DefaultStyle.main2_800
                pressedTextColor: DefaultStyle.main2_900
                Layout.preferredWidth: implicitWidth
                KeyNavigation.down: givenNameEdit
                onClicked: Utils.openChooser(fileDialog, UtilsCpp)
            },
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(32)
                visible: !!mainItem.core && mainItem.core.pictureUri.length > 0
                IconLabelButton {
                    id: editButton
                    objectName: "editPictureButton"
                    icon.source: AppIcons.pencil
                    text: qsTr("contact_details_edit")
                    textSize: Typography.h4.pixelSize
                    textWeight: Typography.h4.weight
                    textColor: DefaultStyle.main2_700
                    hoveredTextColor: DefaultStyle.main2_800
                    pressedTextColor: DefaultStyle.main2_900
                    Layout.preferredWidth: implicitWidth
                    Accessible.name: qsTr("edit_contact_image_accessible_name")
                    KeyNavigation.right: removeButton
                    KeyNavigation.down: givenNameEdit
                    onClicked: Utils.openChooser(fileDialog, UtilsCpp)
                }
                IconLabelButton {
                    id: removeButton
                    objectName: "removePictureButton"
                    icon.source: AppIcons.trashCan
                    text: qsTr("contact_details_delete")
                    textSize: Typography.h4.pixelSize
                    textWeight: Typography.h4.weight
                    textColor: DefaultStyle.main2_700
                    hoveredTextColor: DefaultStyle.main2_800
                    pressedTextColor: DefaultStyle.main2_900
                    Layout.preferredWidth: implicitWidth
                    Accessible.name: qsTr("delete_contact_image_accessible_name")
                    KeyNavigation.left: editButton
                    onClicked: if (mainItem.core) mainItem.core.pictureUri = ""
                }
                FileChooser {
                    id: fileDialog
                    objectName: "pictureDialog"
                    //: "Choose a picture for the contact"
                    title: qsTr("contact_picture_chooser_title")
                    fileMode: FileDialog.OpenFile
                    currentFolder: StandardPaths.standardLocations(StandardPaths.PicturesLocation).length > 0
                                   ? StandardPaths.standardLocations(StandardPaths.PicturesLocation)[0] : ""
                    onAccepted: {
                        var avatar = UtilsCpp.createAvatar(selectedFile)
                        if (avatar && avatar.length > 0 && mainItem.core) {
                            // A picture chosen before in this editor and not saved gives way.
                            if (mainItem.chosenPictures.indexOf(mainItem.core.pictureUri) >= 0) {
                                UtilsCpp.removeAvatar(mainItem.core.pictureUri)
                                mainItem.chosenPictures = mainItem.chosenPictures.filter(p => p !== mainItem.core.pictureUri)
                            }
                            mainItem.chosenPictures = mainItem.chosenPictures.concat([avatar])
                            mainItem.core.pictureUri = avatar
                        }
                    }
                }
            },
            Item {
                Layout.fillWidth: true
            }
        ]
        // Qt's own flickable, sized here (the program's one takes the size of what it holds, which kept the form as
        // wide as it had ever been, under the scroll bar once the area narrowed).
        content: Quick.Flickable {
            id: editionLayout
            objectName: "editionLayout"
            clip: true
            flickableDirection: Quick.Flickable.VerticalFlick
            // A wheel's notch moves it about a field's height: in a low window the default fling went past more than
            // the whole area, so that no field could be stopped at in sight.
            flickDeceleration: Utils.getSizeWithScreenRatio(5000)
            // The form keeps clear of its scroll bar, shown at its right while the form is higher than its area.
            readonly property real scrollBarRoom: formScrollBar.visible ? formScrollBar.width
                                                                          + Utils.getSizeWithScreenRatio(8) : 0
            contentWidth: Math.min(width - scrollBarRoom, Utils.getSizeWithScreenRatio(421))
            contentHeight: formColumn.implicitHeight
            contentY: 0

            signal ensureVisibleRequested(var item)

            function ensureVisible(item) {
                var top = item.y
                var bottom = item.y + item.height
                if (contentY >= top)
                    contentY = top
                else if (contentY + height <= bottom)
                    contentY = bottom - height
            }
            function connectOnce(signalToWatch, callback) {
                var handler = function () {
                    signalToWatch.disconnect(handler)
                    callback.apply(null, arguments)
                }
                signalToWatch.connect(handler)
            }

            Control.ScrollBar.vertical: ScrollBar {
                id: formScrollBar
                anchors.right: parent.right
                visible: editionLayout.contentHeight > editionLayout.height
            }
            Control.ScrollBar.horizontal: ScrollBar {
                visible: editionLayout.contentWidth > editionLayout.width
            }

            MouseArea {
                width: formColumn.width
                height: formColumn.height
                onClicked: editionLayout.forceActiveFocus()
            }

            ColumnLayout {
                id: formColumn
                width: editionLayout.contentWidth
                spacing: Utils.getSizeWithScreenRatio(20)

                // The stacked header, scrolled with the form.
                ColumnLayout {
                    id: formHeaderHolder
                    visible: contactLayoutItem.headerScrolls
                    Layout.fillWidth: true
                    spacing: 0
                }
                FormItemLayout {
                    id: givenName
                    objectName: "givenNameItem"
                    Layout.fillWidth: true
                    label: qsTr("contact_editor_first_name")
                    contentItem: TextField {
                        id: givenNameEdit
                        objectName: "givenNameEdit"
                        width: parent.width
                        height: Utils.getSizeWithScreenRatio(49)
                        initialText: mainItem.core ? mainItem.core.givenName : ""
                        backgroundColor: DefaultStyle.grey_0
                        backgroundBorderColor: givenName.errorTextVisible ? DefaultStyle.danger_500_main
                                                                          : DefaultStyle.grey_200
                        Accessible.name: givenName.label
                        onTextEdited: if (mainItem.core) mainItem.core.givenName = text
                        KeyNavigation.up: editButton.visible ? editButton : addPictureButton
                        KeyNavigation.down: nameTextField
                    }
                }
                FormItemLayout {
                    id: familyName
                    Layout.fillWidth: true
                    label: qsTr("contact_editor_last_name")
                    contentItem: TextField {
                        id: nameTextField
                        objectName: "familyNameEdit"
                        width: parent.width
                        initialText: mainItem.core ? mainItem.core.familyName : ""
                        backgroundColor: DefaultStyle.grey_0
                        Accessible.name: familyName.label
                        onTextEdited: if (mainItem.core) mainItem.core.familyName = text
                        KeyNavigation.up: givenNameEdit
                        KeyNavigation.down: companyTextField
                    }
                }
                FormItemLayout {
                    id: company
                    Layout.fillWidth: true
                    label: qsTr("contact_editor_company")
                    contentItem: TextField {
                        id: companyTextField
                        objectName: "companyEdit"
                        width: parent.width
                        initialText: mainItem.core ? mainItem.core.organization : ""
                        backgroundColor: DefaultStyle.grey_0
                        Accessible.name: company.label
                        onTextEdited: if (mainItem.core) mainItem.core.organization = text
                        KeyNavigation.up: nameTextField
                        KeyNavigation.down: jobTextField
                    }
                }
                FormItemLayout {
                    id: job
                    Layout.fillWidth: true
                    label: qsTr("contact_editor_job_title")
                    contentItem: TextField {
                        id: jobTextField
                        objectName: "jobEdit"
                        width: parent.width
                        initialText: mainItem.core ? mainItem.core.job : ""
                        backgroundColor: DefaultStyle.grey_0
                        Accessible.name: job.label
                        onTextEdited: if (mainItem.core) mainItem.core.job = text
                        KeyNavigation.up: companyTextField
                        Keys.onDownPressed: event => {
                            var first = addressesList.itemAt(0)
                            if (first)
                                first.takeFocus(Qt.TabFocusReason)
                            else
                                newAddressTextField.forceActiveFocus(Qt.TabFocusReason)
                            event.accepted = true
                        }
                    }
                }
                Repeater {
                    id: addressesList
                    objectName: "addressesList"
                    model: VariantList {
                        model: mainItem.core ? mainItem.core.addresses : []
                    }
                    delegate: FormItemLayout {
                        id: addressRow
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        label: modelData.label
                        function takeFocus(reason) {
                            addressField.forceActiveFocus(reason)
                        }
                        function updateFocus(event) {
                            if (event.key === Qt.Key_Up) {
                                var previous = addressesList.itemAt(index - 1)
                                if (previous)
                                    previous.takeFocus(Qt.BacktabFocusReason)
                                else
                                    jobTextField.forceActiveFocus(Qt.BacktabFocusReason)
                            } else if (event.key === Qt.Key_Down) {
                                var next = addressesList.itemAt(index + 1)
                                if (next)
                                    next.takeFocus(Qt.TabFocusReason)
                                else
                                    newAddressTextField.forceActiveFocus(Qt.TabFocusReason)
                            } else if (event.key === Qt.Key_Right && addressField.activeFocus) {
                                removeAddressButton.forceActiveFocus(Qt.TabFocusReason)
                            } else if (event.key === Qt.Key_Left && removeAddressButton.activeFocus) {
                                addressField.forceActiveFocus(Qt.BacktabFocusReason)
                            } else {
                                return
                            }
                            event.accepted = true
                        }
                        contentItem: RowLayout {
                            width: parent.width
                            spacing: Utils.getSizeWithScreenRatio(10)
                            TextField {
                                id: addressField
                                objectName: "addressField" + addressRow.index
                                Layout.fillWidth: true
                                focus: true
                                backgroundColor: DefaultStyle.grey_0
                                initialText: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(addressRow.modelData.address)
                                                                          : addressRow.modelData.address
                                Accessible.name: qsTr("sip_address_number_accessible_name").arg(addressRow.index + 1)
                                Keys.onPressed: event => addressRow.updateFocus(event)
                                onEditingFinished: {
                                    // A field only left, its text as shown, keeps its address whole (with SIP
                                    // addresses hidden it shows the user name alone).
                                    if (text === initialText)
                                        return
                                    if (text.length > 0 && mainItem.core)
                                        mainItem.core.setAddressAt(addressRow.index, qsTr("sip_address"), text)
                                    else
                                        resetText() // an emptied row keeps its address: it says so again
                                }
                            }
                            Button {
                                id: removeAddressButton
                                objectName: "removeAddressButton" + addressRow.index
                                style: ButtonStyle.noBackground
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                                Layout.alignment: Qt.AlignVCenter
                                icon.source: AppIcons.closeX
                                icon.width: Utils.getSizeWithScreenRatio(24)
                                icon.height: Utils.getSizeWithScreenRatio(24)
                                Accessible.name: qsTr("remove_sip_address_accessible_name").arg(addressField.text)
                                Keys.onPressed: event => addressRow.updateFocus(event)
                                onClicked: if (mainItem.core) mainItem.core.removeAddress(addressRow.index)
                            }
                        }
                    }
                }
                FormItemLayout {
                    id: newAddressSipTextField
                    Layout.fillWidth: true
                    label: qsTr("sip_address")
                    onYChanged: editionLayout.ensureVisibleRequested(newAddressSipTextField)
                    contentItem: TextField {
                        id: newAddressTextField
                        objectName: "newAddressField"
                        width: parent.width
                        backgroundColor: DefaultStyle.grey_0
                        Accessible.name: qsTr("new_sip_address_accessible_name")
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Up) {
                                var last = addressesList.itemAt(addressesList.count - 1)
                                if (last)
                                    last.takeFocus(Qt.BacktabFocusReason)
                                else
                                    jobTextField.forceActiveFocus(Qt.BacktabFocusReason)
                                event.accepted = true
                            } else if (event.key === Qt.Key_Down) {
                                var first = phoneNumberList.itemAt(0)
                                if (first)
                                    first.takeFocus(Qt.TabFocusReason)
                                else
                                    phoneNumberInputTextField.forceActiveFocus(Qt.TabFocusReason)
                                event.accepted = true
                            }
                        }
                        onEditingFinished: {
                            if (text.length > 0 && mainItem.core)
                                mainItem.core.appendAddress(text)
                            clear()
                            editionLayout.connectOnce(editionLayout.ensureVisibleRequested, editionLayout.ensureVisible)
                        }
                    }
                }
                Repeater {
                    id: phoneNumberList
                    objectName: "phoneNumberList"
                    model: VariantList {
                        model: mainItem.core ? mainItem.core.phoneNumbers : []
                    }
                    delegate: FormItemLayout {
                        id: phoneRow
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        label: modelData.label
                        function takeFocus(reason) {
                            phoneField.forceActiveFocus(reason)
                        }
                        function updateFocus(event) {
                            if (event.key === Qt.Key_Up) {
                                var previous = phoneNumberList.itemAt(index - 1)
                                if (previous)
                                    previous.takeFocus(Qt.BacktabFocusReason)
                                else
                                    newAddressTextField.forceActiveFocus(Qt.BacktabFocusReason)
                            } else if (event.key === Qt.Key_Down) {
                                var next = phoneNumberList.itemAt(index + 1)
                                if (next)
                                    next.takeFocus(Qt.TabFocusReason)
                                else
                                    phoneNumberInputTextField.forceActiveFocus(Qt.TabFocusReason)
                            } else if (event.key === Qt.Key_Right && phoneField.activeFocus) {
                                removePhoneButton.forceActiveFocus(Qt.TabFocusReason)
                            } else if (event.key === Qt.Key_Left && removePhoneButton.activeFocus) {
                                phoneField.forceActiveFocus(Qt.BacktabFocusReason)
                            } else {
                                return
                            }
                            event.accepted = true
                        }
                        contentItem: RowLayout {
                            width: parent.width
                            spacing: Utils.getSizeWithScreenRatio(10)
                            TextField {
                                id: phoneField
                                objectName: "phoneField" + phoneRow.index
                                Layout.fillWidth: true
                                focus: true
                                backgroundColor: DefaultStyle.grey_0
                                initialText: phoneRow.modelData.address
                                Accessible.name: qsTr("phone_number_number_accessible_name").arg(phoneRow.index + 1)
                                Keys.onPressed: event => phoneRow.updateFocus(event)
                                onEditingFinished: {
                                    if (text.length > 0 && mainItem.core)
                                        mainItem.core.setPhoneNumberAt(phoneRow.index, "", text) // its own label kept
                                    else
                                        resetText() // an emptied row keeps its number: it says so again
                                }
                            }
                            Button {
                                id: removePhoneButton
                                objectName: "removePhoneButton" + phoneRow.index
                                style: ButtonStyle.noBackground
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                                Layout.alignment: Qt.AlignVCenter
                                icon.source: AppIcons.closeX
                                icon.width: Utils.getSizeWithScreenRatio(24)
                                icon.height: Utils.getSizeWithScreenRatio(24)
                                Accessible.name: qsTr("remove_phone_number_accessible_name").arg(phoneField.text)
                                Keys.onPressed: event => phoneRow.updateFocus(event)
                                onClicked: if (mainItem.core) mainItem.core.removePhoneNumber(phoneRow.index)
                            }
                        }
                    }
                }
                FormItemLayout {
                    id: phoneNumberInput
                    Layout.fillWidth: true
                    label: qsTr("phone")
                    onYChanged: editionLayout.ensureVisibleRequested(phoneNumberInput)
                    contentItem: TextField {
                        id: phoneNumberInputTextField
                        objectName: "newPhoneField"
                        width: parent.width
                        backgroundColor: DefaultStyle.grey_0
                        Accessible.name: qsTr("new_phone_number_accessible_name")
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Up) {
                                var last = phoneNumberList.itemAt(phoneNumberList.count - 1)
                                if (last)
                                    last.takeFocus(Qt.BacktabFocusReason)
                                else
                                    newAddressTextField.forceActiveFocus(Qt.BacktabFocusReason)
                                event.accepted = true
                            } else if (event.key === Qt.Key_Down) {
                                if (contactLayoutItem.button.enabled)
                                    contactLayoutItem.button.forceActiveFocus(Qt.TabFocusReason)
                                else
                                    givenNameEdit.forceActiveFocus(Qt.TabFocusReason)
                                event.accepted = true
                            }
                        }
                        onEditingFinished: {
                            if (text.length > 0 && mainItem.core)
                                mainItem.core.appendPhoneNumber("", text) // stored without a label, shown as "Phone"
                            clear()
                            editionLayout.connectOnce(editionLayout.ensureVisibleRequested, editionLayout.ensureVisible)
                        }
                    }
                }
                TemporaryText {
                    id: addressesErrorText
                    objectName: "addressesErrorText"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                    onTextChanged: if (addressesErrorText.text.length > 0) editionLayout.ensureVisible(addressesErrorText)
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }
}
