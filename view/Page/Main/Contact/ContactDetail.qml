import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import UtilsCpp
import SettingsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The details of the contacts page's selected contact: header with the call, message and video-call buttons, the
// addresses and numbers, company and job, the shared media and documents, the devices with their trust, and the other
// actions. Every element binds to the contact, so a new selection shows in the same panel.
Item {
    id: mainItem
    objectName: "contactDetail"

    // The contacts page: its dialogs and contact operations.
    property var page: null
    property var contact: null
    readonly property var core: contact ? contact.core : null

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    function focusEditButton() {
        contactDetailHeader.button.forceActiveFocus(Qt.TabFocusReason)
    }

    component ContactDetailLayout: ColumnLayout {
        id: sectionLayout
        property string label
        property var icon
        property alias content: contentControl.contentItem
        property alias expandButton: expandButton
        signal titleIconClicked
        spacing: Utils.getSizeWithScreenRatio(15)
        RowLayout {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(10)
            Text {
                text: sectionLayout.label
                color: DefaultStyle.main2_700
                font.pixelSize: Typography.h4.pixelSize
                font.weight: Typography.h4.weight
            }
            RoundButton {
                visible: sectionLayout.icon !== undefined
                icon.source: sectionLayout.icon !== undefined ? sectionLayout.icon : ""
                style: ButtonStyle.noBackgroundOrange
                Accessible.name: qsTr("more_info_accessible_name").arg(sectionLayout.label)
                onClicked: sectionLayout.titleIconClicked()
            }
            Item {
                Layout.fillWidth: true
            }
            RoundButton {
                id: expandButton
                objectName: "expandButton"
                style: ButtonStyle.noBackground
                checkable: true
                checked: true
                icon.source: checked ? AppIcons.upArrow : AppIcons.downArrow
                contentImageColor: "#FFFFFF"
                hoveredImageColor: "#FFFFFF"
                pressedImageColor: "#FFFFFF"
                checkedImageColor: "#FFFFFF"
                Accessible.name: checked ? qsTr("shrink_accessible_name").arg(sectionLayout.label)
                                         : qsTr("expand_accessible_name").arg(sectionLayout.label)
                KeyNavigation.down: contentControl
            }
        }
        RoundedPane {
            id: contentControl
            Layout.fillWidth: true
            visible: expandButton.checked
            leftPadding: Utils.getSizeWithScreenRatio(20)
            rightPadding: Utils.getSizeWithScreenRatio(20)
            topPadding: Utils.getSizeWithScreenRatio(17)
            bottomPadding: Utils.getSizeWithScreenRatio(17)
        }
    }

    // An entry of the media section: icon, text and an arrow to the shared-files panel.
    component SharedFilesEntry: Button {
        id: entry
        property string iconSource
        Layout.fillWidth: true
        style: ButtonStyle.noBackground
        Accessible.name: text
        contentItem: RowLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                imageSource: entry.iconSource
                colorizationColor: DefaultStyle.main2_600
            }
            Text {
                text: entry.text
                color: DefaultStyle.main2_600
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
            }
            Item {
                Layout.fillWidth: true
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                imageSource: AppIcons.rightArrow
                colorizationColor: DefaultStyle.main2_600
            }
        }
    }

    component ActionsButtons: RowLayout {
        spacing: Utils.getSizeWithScreenRatio(58)
        LabelButton {
            objectName: "callAction"
            button.icon.source: AppIcons.phone
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            label: qsTr("contact_call_action")
            button.onClicked: UtilsCpp.getMainWindow().startCallWithContact(mainItem.contact, false, mainItem.page)
        }
        LabelButton {
            objectName: "messageAction"
            visible: !SettingsCpp.disableChatFeature
            button.icon.source: AppIcons.chatTeardropText
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            label: qsTr("contact_message_action")
            button.onClicked: {
                console.debug("[ContactDetail] message to the selected contact")
                UtilsCpp.getMainWindow().sendMessageToContact(mainItem.contact)
            }
        }
        LabelButton {
            objectName: "videoCallAction"
            visible: SettingsCpp.videoEnabled
            button.icon.source: AppIcons.videoCamera
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            label: qsTr("contact_video_call_action")
            button.onClicked: UtilsCpp.getMainWindow().startCallWithContact(mainItem.contact, true, mainItem.page)
        }
    }

    ContactLayout {
        id: contactDetailHeader
        anchors.fill: parent
        contact: mainItem.contact
        stackedHeaderHolder: detailHeaderHolder
        readonly property string contactAddress: mainItem.core ? mainItem.core.defaultAddress : ""
        readonly property var computedContactNameObj: UtilsCpp.getDisplayName(contactAddress)
        readonly property string computedContactName: computedContactNameObj ? computedContactNameObj.value : ""
        readonly property string contactName: mainItem.core ? mainItem.core.fullName : computedContactName

        button.objectName: "editButton"
        button.text: qsTr("contact_details_edit")
        button.icon.source: AppIcons.pencil
        button.style: ButtonStyle.tertiary
        button.color: DefaultStyle.main1_100
        button.visible: !!mainItem.core && mainItem.core.isStored && !mainItem.core.readOnly
        button.onClicked: mainItem.page.editContact(mainItem.contact)

        bannerContent: [
            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true
                Text {
                    objectName: "contactNameText"
                    Layout.fillWidth: true
                    // Names come from directories and address books: shown as written, never as markup.
                    textFormat: Text.PlainText
                    text: contactDetailHeader.contactName
                    color: DefaultStyle.main2_700
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    font.pixelSize: Typography.h3.pixelSize
                    font.weight: Typography.h3.weight
                    font.capitalization: Font.Capitalize
                }
                Text {
                    objectName: "presenceText"
                    visible: !!mainItem.contact
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: mainItem.core ? mainItem.core.presenceStatus : ""
                    color: mainItem.core ? mainItem.core.presenceColor : "transparent"
                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                }
            },
            ActionsButtons {
                visible: !contactDetailHeader.useVerticalLayout
            }
        ]
        secondLineContent: ActionsButtons {}

        // Qt's own flickable, sized here (the program's one takes the size of what it holds, which kept the details
        // as wide as they had first been laid out, cut at the right once the area narrowed).
        content: Quick.Flickable {
            id: contactDetailFlickable
            objectName: "contactDetailFlickable"
            width: parent ? parent.width : 0
            clip: true
            flickableDirection: Quick.Flickable.VerticalFlick
            // A wheel's notch moves it about a field's height: in a low window the default fling went past more than
            // the whole area, so that no field could be stopped at in sight.
            flickDeceleration: Utils.getSizeWithScreenRatio(5000)
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: detailColumn.height
            Connections {
                target: FocusNavigator
                function onFocusChanged(item, keyboardFocus) {
                    if (keyboardFocus && item && Utils.isDescendant(item, contactDetailFlickable))
                        Utils.ensureVisibleY(item, contactDetailFlickable)
                }
            }
            ColumnLayout {
                id: detailColumn
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: Utils.getSizeWithScreenRatio(32)

                // The stacked header, scrolled with the details.
                ColumnLayout {
                    id: detailHeaderHolder
                    visible: contactDetailHeader.headerScrolls
                    Layout.fillWidth: true
                    spacing: 0
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(15)
                    ContactDetailLayout {
                        id: infoLayout
                        objectName: "infoLayout"
                        Layout.fillWidth: true
                        label: qsTr("contact_details_numbers_and_addresses_title")
                        content: ListView {
                            id: addrList
                            objectName: "addrList"
                            height: contentHeight
                            implicitHeight: contentHeight
                            width: parent ? parent.width : 0
                            clip: true
                            interactive: false
                            spacing: Utils.getSizeWithScreenRatio(9)
                            model: VariantList {
                                model: mainItem.core ? UtilsCpp.append(mainItem.core.addresses, mainItem.core.phoneNumbers)
                                                     : []
                            }
                            delegate: Item {
                                id: addrRow
                                required property var modelData
                                required property int index
                                width: addrList.width
                                height: Utils.getSizeWithScreenRatio(46)
                                RowLayout {
                                    anchors.fill: parent
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 0
                                        Text {
                                            Layout.fillWidth: true
                                            text: addrRow.modelData.label
                                            color: DefaultStyle.main2_600
                                            font.pixelSize: Typography.p2.pixelSize
                                            font.weight: Typography.p2.weight
                                        }
                                        Text {
                                            objectName: "addressText"
                                            Layout.fillWidth: true
                                            text: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(addrRow.modelData.address)
                                                                               : addrRow.modelData.address
                                            color: DefaultStyle.main2_700
                                            font.pixelSize: Typography.p1.pixelSize
                                            font.weight: Typography.p1.weight
                                        }
                                    }
                                    RoundButton {
                                        objectName: "callAddressButton"
                                        style: ButtonStyle.noBackground
                                        icon.source: AppIcons.phone
                                        Accessible.name: qsTr("call_adress_accessible_name").arg(addrRow.modelData.address)
                                        onClicked: UtilsCpp.createCall(addrRow.modelData.address)
                                    }
                                }
                                Rectangle {
                                    visible: addrRow.index !== addrList.count - 1
                                    anchors.bottom: parent.bottom
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.leftMargin: 3
                                    anchors.rightMargin: 3
                                    height: 1
                                    color: DefaultStyle.main2_200
                                }
                            }
                        }
                    }
                    RoundedPane {
                        id: companyPane
                        objectName: "companyPane"
                        Layout.fillWidth: true
                        readonly property string companyText: mainItem.core ? mainItem.core.organization : ""
                        readonly property string jobText: mainItem.core ? mainItem.core.job : ""
                        visible: companyText.length > 0 || jobText.length > 0
                        topPadding: Utils.getSizeWithScreenRatio(17)
                        bottomPadding: Utils.getSizeWithScreenRatio(17)
                        leftPadding: Utils.getSizeWithScreenRatio(20)
                        rightPadding: Utils.getSizeWithScreenRatio(20)
                        contentItem: ColumnLayout {
                            RowLayout {
                                visible: companyPane.companyText.length > 0
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
                                Text {
                                    text: qsTr("contact_details_company_name")
                                    color: DefaultStyle.main2_600
                                    font.pixelSize: Typography.p2.pixelSize
                                    font.weight: Typography.p2.weight
                                }
                                Text {
                                    objectName: "companyText"
                                    Layout.fillWidth: true
                                    text: companyPane.companyText
                                    color: DefaultStyle.main2_700
                                    font.pixelSize: Typography.p1.pixelSize
                                    font.weight: Typography.p1.weight
                                }
                            }
                            RowLayout {
                                visible: companyPane.jobText.length > 0
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
                                Text {
                                    text: qsTr("contact_details_job_title")
                                    color: DefaultStyle.main2_600
                                    font.pixelSize: Typography.p2.pixelSize
                                    font.weight: Typography.p2.weight
                                }
                                Text {
                                    objectName: "jobText"
                                    Layout.fillWidth: true
                                    text: companyPane.jobText
                                    color: DefaultStyle.main2_700
                                    font.pixelSize: Typography.p1.pixelSize
                                    font.weight: Typography.p1.weight
                                }
                            }
                        }
                    }
                }

                ContactDetailLayout {
                    id: mediaLayout
                    objectName: "mediaLayout"
                    Layout.fillWidth: true
                    visible: !SettingsCpp.disableChatFeature && !!mainItem.core && !mainItem.core.readOnly
                    label: qsTr("contact_details_medias_and_documents_title")
                    content: ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(10)
                        SharedFilesEntry {
                            objectName: "sharedMediasEntry"
                            iconSource: AppIcons.shareNetwork
                            text: qsTr("contact_details_medias_subtitle")
                            onClicked: mainItem.page.showSharedFiles(ChatMessageFileProxy.FilterContentType.Medias)
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: DefaultStyle.main2_200
                        }
                        SharedFilesEntry {
                            objectName: "sharedDocumentsEntry"
                            iconSource: AppIcons.pdf
                            text: qsTr("contact_details_documents_subtitle")
                            onClicked: mainItem.page.showSharedFiles(ChatMessageFileProxy.FilterContentType.Documents)
                        }
                    }
                }

                ContactDetailLayout {
                    id: trustLayout
                    objectName: "trustLayout"
                    Layout.fillWidth: true
                    visible: !!mainItem.core && !mainItem.core.readOnly
                    label: qsTr("contact_details_trust_title")
                    icon: AppIcons.question
                    onTitleIconClicked: mainItem.page.trustInfoDialog.open()
                    content: ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(13)
                        Text {
                            text: qsTr("contact_dialog_devices_trust_title")
                            color: DefaultStyle.main2_700
                            font.pixelSize: Typography.p2.pixelSize
                            font.weight: Typography.p2.weight
                        }
                        Text {
                            objectName: "noDeviceText"
                            visible: deviceList.count === 0
                            text: qsTr("contact_details_no_device_found")
                            font: Typography.p1
                        }
                        ProgressBar {
                            objectName: "trustProgress"
                            visible: deviceList.count > 0
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                            value: mainItem.core && deviceList.count > 0
                                   ? mainItem.core.verifiedDeviceCount / deviceList.count : 0
                        }
                        ListView {
                            id: deviceList
                            objectName: "deviceList"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Math.min(Utils.getSizeWithScreenRatio(200), contentHeight)
                            clip: true
                            spacing: Utils.getSizeWithScreenRatio(16)
                            model: mainItem.core ? mainItem.core.devices : []
                            delegate: Item {
                                id: deviceDelegate
                                required property var modelData
                                readonly property var listViewModelData: modelData
                                readonly property string deviceName: modelData.name && modelData.name.length > 0
                                                                     ? modelData.name
                                                                     : qsTr("contact_device_without_name")
                                readonly property bool verified: modelData.securityLevel
                                                                 === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
                                width: deviceList.width
                                height: Utils.getSizeWithScreenRatio(30)
                                RowLayout {
                                    anchors.fill: parent
                                    Text {
                                        text: deviceDelegate.deviceName
                                        color: DefaultStyle.main2_700
                                        font.pixelSize: Utils.getSizeWithScreenRatio(14)
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                    Image {
                                        objectName: "trustedBadge"
                                        visible: deviceDelegate.verified
                                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(22)
                                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(22)
                                        sourceSize.width: width
                                        sourceSize.height: height
                                        source: AppIcons.trusted
                                    }
                                    SmallButton {
                                        objectName: "verifyDeviceButton"
                                        visible: !deviceDelegate.verified
                                        icon.source: AppIcons.warningCircle
                                        style: ButtonStyle.tertiary
                                        text: qsTr("contact_make_call_check_device_trust")
                                        Accessible.name: qsTr("verify_device_accessible_name").arg(deviceDelegate.deviceName)
                                        onKeyboardFocusChanged: if (keyboardFocus) Utils.ensureVisibleY(this, deviceList)
                                        onClicked: {
                                            if (SettingsCpp.getDisplayDeviceCheckConfirmation()) {
                                                mainItem.page.verifyDevicePopup.deviceName = deviceDelegate.deviceName
                                                mainItem.page.verifyDevicePopup.deviceAddress = deviceDelegate.modelData.address
                                                mainItem.page.verifyDevicePopup.open()
                                            } else {
                                                UtilsCpp.createCall(deviceDelegate.modelData.address, {},
                                                                    TalvioEnums.MediaEncryption.Zrtp)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                ContactDetailLayout {
                    id: actionsLayout
                    objectName: "actionsLayout"
                    Layout.fillWidth: true
                    visible: !!mainItem.core && !mainItem.core.readOnly
                    readonly property bool editable: !!mainItem.core && mainItem.core.isStored && !mainItem.core.readOnly
                    label: qsTr("contact_details_actions_title")
                    content: ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(10)
                        IconLabelButton {
                            objectName: "editAction"
                            visible: actionsLayout.editable
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
                            icon.source: AppIcons.pencil
                            text: qsTr("contact_details_edit")
                            style: ButtonStyle.noBackground
                            onClicked: mainItem.page.editContact(mainItem.contact)
                        }
                        Rectangle {
                            visible: actionsLayout.editable
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: DefaultStyle.main2_200
                        }
                        IconLabelButton {
                            objectName: "favouriteAction"
                            visible: actionsLayout.editable
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
                            readonly property bool starred: !!mainItem.core && mainItem.core.starred
                            icon.source: starred ? AppIcons.heartFill : AppIcons.heart
                            text: starred ? qsTr("contact_details_remove_from_favourites")
                                          : qsTr("contact_details_add_to_favourites")
                            style: ButtonStyle.noBackground
                            onClicked: {
                                if (mainItem.core)
                                    mainItem.core.lSetStarred(!mainItem.core.starred)
                            }
                        }
                        Rectangle {
                            visible: actionsLayout.editable
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: DefaultStyle.main2_200
                        }
                        IconLabelButton {
                            objectName: "shareAction"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
                            icon.source: AppIcons.shareNetwork
                            text: qsTr("contact_details_share")
                            style: ButtonStyle.noBackground
                            onClicked: mainItem.shareVCard()
                        }
                        Rectangle {
                            visible: actionsLayout.editable
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: DefaultStyle.main2_200
                        }
                        IconLabelButton {
                            objectName: "deleteAction"
                            visible: actionsLayout.editable
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
                            icon.source: AppIcons.trashCan
                            text: qsTr("contact_details_delete")
                            style: ButtonStyle.noBackgroundRed
                            onClicked: mainItem.page.deleteContact(mainItem.contact)
                        }
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }

    // The contact as a vCard file of its own in the vCard folder (its name made safe there), then a new mail with
    // the vCard.
    function shareVCard() {
        if (!core)
            return
        var vcard = core.getVCard()
        var username = core.fullName || core.givenName + core.familyName
        var numbers = core.phoneNumbers || []
        var contactKey = core.defaultAddress || (numbers.length > 0 ? numbers[0].address : "")
        var filepath = UtilsCpp.createVCardFile(username, vcard, contactKey)
        if (filepath.length === 0)
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("contact_details_share_error_mesage"), false)
        else
            UtilsCpp.getMainWindow().showInformationPopup(qsTr("contact_details_share_success_title"),
                                                          qsTr("contact_details_share_success_mesage").arg(filepath),
                                                          true)
        UtilsCpp.shareByEmail(qsTr("contact_details_share_email_title"), vcard, filepath)
    }
}
