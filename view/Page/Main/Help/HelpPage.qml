import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import ConstantsCpp
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Help: the version and the update check, the legal notice, the user manual,
// the translations and the troubleshooting settings.
AbstractMainPage {
    id: mainItem

    signal goBack

    // Where no program of the desktop opens the guide or the licence, the page names the file; a guide that is there
    // is not to be reinstalled.
    function userGuideNotOpened() {
        var file = AppCpp.userGuideFile()
        UtilsCpp.showInformationPopup(qsTr("User manual unavailable"),
                                      file.length > 0
                                      ? qsTr("No program of your desktop could open the customer guide. It is the file %1.").arg(file)
                                      : qsTr("The customer guide could not be opened. Please reinstall the application or contact support."),
                                      false)
    }
    // The licence is asked for from the legal notice: the dialog says it above its buttons, until it closes, where a
    // window notice would lie over them.
    property string licenceNotice: ""
    function licenceNotOpened() {
        var file = AppCpp.licenceFile()
        var message = file.length > 0
                ? qsTr("No program of your desktop could open the licence. It is the file %1.").arg(file)
                : qsTr("The licence text is not installed. It is published at %1.").arg("https://www.gnu.org/licenses/gpl-3.0.html")
        if (legalNoticeDialog.visible)
            licenceNotice = message
        else
            UtilsCpp.showInformationPopup(qsTr("Licence unavailable"), message, false)
    }
    // The desktop's opener found no program for the file after it started.
    Connections {
        target: AppCpp
        function onDocumentNotOpened(path) {
            if (path === AppCpp.userGuideFile())
                mainItem.userGuideNotOpened()
            else if (path === AppCpp.licenceFile())
                mainItem.licenceNotOpened()
        }
    }

    showDefaultItem: false
    takesTurnsWhenNarrow: false
    leftPanelContent: ColumnLayout {
        id: leftPanel
        property real leftMargin: Utils.getSizeWithScreenRatio(45)
        property real rightMargin: Utils.getSizeWithScreenRatio(29)
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: Utils.getSizeWithScreenRatio(5)

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: leftPanel.leftMargin
            Layout.rightMargin: leftPanel.rightMargin
            spacing: Utils.getSizeWithScreenRatio(8)
            RoundButton {
                objectName: "helpBackButton"
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                style: ButtonStyle.noBackground
                Accessible.name: qsTr("return_to_previous_page")
                onClicked: mainItem.goBack()
            }
            Text {
                text: qsTr("help_title")
                color: DefaultStyle.main2_700
                font: Typography.h2
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Image {
            id: aboutImage
            objectName: "aboutImage"
            property bool failed: false
            Layout.fillWidth: true
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
            Layout.topMargin: Utils.getSizeWithScreenRatio(41)
            Layout.leftMargin: leftPanel.leftMargin
            Layout.rightMargin: leftPanel.rightMargin
            fillMode: Image.PreserveAspectFit
            source: SettingsCpp.themeAboutPictureUrl
            visible: !failed && String(source).length > 0 && status === Image.Ready
            onStatusChanged: if (status === Image.Error) failed = true
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(24)
            Layout.leftMargin: leftPanel.leftMargin
            Layout.rightMargin: leftPanel.rightMargin
            spacing: Utils.getSizeWithScreenRatio(32)
            RowLayout {
                Layout.fillWidth: true
                HelpIconLabelButton {
                    objectName: "versionTile"
                    Layout.preferredWidth: implicitWidth
                    Layout.minimumWidth: implicitWidth
                    iconSource: AppIcons.info
                    title: qsTr("help_about_version_title")
                    subTitle: AppCpp.shortApplicationVersion
                }
                Item {
                    Layout.fillWidth: true
                }
                MediumButton {
                    objectName: "checkForUpdateButton"
                    Layout.fillWidth: true
                    style: ButtonStyle.tertiary
                    text: qsTr("help_check_for_update_button_label")
                    onClicked: AppCpp.checkForUpdate(true)
                }
            }
            HelpIconLabelButton {
                objectName: "legalNoticeTile"
                Layout.fillWidth: true
                iconSource: AppIcons.license
                title: qsTr("Legal Notice")
                subTitle: qsTr("Copyright and open-source licences")
                onClicked: {
                    mainItem.rightPanelStackView.clear()
                    legalNoticeDialog.open()
                }
            }
            HelpIconLabelButton {
                objectName: "userManualTile"
                Layout.fillWidth: true
                iconSource: AppIcons.fileText
                title: qsTr("User manual")
                subTitle: qsTr("Open the complete customer guide")
                onClicked: {
                    if (!AppCpp.openUserGuide())
                        mainItem.userGuideNotOpened()
                }
            }
            HelpIconLabelButton {
                objectName: "translationsTile"
                Layout.fillWidth: true
                visible: ConstantsCpp.publicTalvioServiceLinks
                iconSource: AppIcons.world
                titleLineCount: 2
                title: qsTr("help_about_contribute_translations_title").arg(applicationName)
                onClicked: {
                    mainItem.rightPanelStackView.clear()
                    Qt.openUrlExternally(ConstantsCpp.TranslationUrl)
                }
            }
        }
        HelpIconLabelButton {
            id: troubleShooting
            objectName: "troubleshootingTile"
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(24)
            Layout.leftMargin: leftPanel.leftMargin
            Layout.rightMargin: leftPanel.rightMargin
            iconSource: AppIcons.debug
            arrowImageVisible: true
            title: qsTr("help_troubleshooting_title")
            onClicked: {
                mainItem.rightPanelStackView.clear()
                mainItem.rightPanelStackView.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/DebugSettingsLayout.qml", {
                                                      "titleText": troubleShooting.title,
                                                      "container": mainItem.rightPanelStackView
                                                  })
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }

    Dialog {
        id: legalNoticeDialog
        objectName: "legalNoticeDialog"
        // Centred in the window (the page is lower than the window by its header).
        parent: mainItem.Window.window ? mainItem.Window.window.contentItem : mainItem
        preferredWidth: Utils.getSizeWithScreenRatio(620)
        title: qsTr("Legal Notice")
        titleColor: "#FFFFFF"
        closePolicy: Control.Popup.CloseOnEscape
        onAboutToShow: mainItem.licenceNotice = ""
        // The notice and the licences scroll inside the dialog, which keeps within the window; the licence's notice
        // stays under them, in view.
        content: [Control.ScrollView {
            id: emojiLicenceView
            objectName: "emojiLicenceView"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(540)
            Layout.preferredHeight: Math.min(legalColumn.implicitHeight,
                                             Math.max(Utils.getSizeWithScreenRatio(160),
                                                      (legalNoticeDialog.parent ? legalNoticeDialog.parent.height : 0)
                                                      - Utils.getSizeWithScreenRatio(300)
                                                      - (licenceNoticeText.visible ? licenceNoticeText.height : 0)))
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                id: legalColumn
                width: emojiLicenceView.availableWidth
                spacing: Utils.getSizeWithScreenRatio(14)
                Repeater {
                    model: [qsTr("Copyright © 2026 Brevane Communications Ltd.\n\nBrevane PBX, including its branding, its user interface and the software developed by Brevane Communications, is the copyright of Brevane Communications Ltd."),
                        qsTr("Brevane PBX includes open-source software: the open-source desktop softphone project it is built on, that project's SIP SDK and other open-source components. The copyright in those components remains with their authors and contributors."),
                        qsTr("Brevane PBX includes software licensed under the GNU GPLv3, the GNU AGPLv3 and other open-source licences. Nothing in this copyright notice restricts the rights and obligations under those licences. The software is provided without warranty, to the extent permitted by law."),
                        qsTr("Licence texts, attribution notices, and corresponding-source information must remain available with distributed copies.")]
                    delegate: Text {
                        required property string modelData
                        Layout.fillWidth: true
                        text: modelData
                        color: DefaultStyle.main2_700
                        font: Typography.p1
                        wrapMode: Text.WordWrap
                    }
                }
                // The emoji drawings' attribution, and the licences of the emoji catalogue shipped with the program.
                Text {
                    objectName: "emojiAttributionText"
                    Layout.fillWidth: true
                    text: qsTr("help_legal_notice_emoji_attribution")
                    color: DefaultStyle.main2_700
                    font: Typography.p1
                    wrapMode: Text.WordWrap
                }
                Text {
                    id: emojiLicenceText
                    objectName: "emojiLicenceText"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: UtilsCpp.getEmojiLicenceText()
                    color: DefaultStyle.main2_700
                    font: Typography.p3
                    wrapMode: Text.WordWrap
                }
            }
        }, Text {
            id: licenceNoticeText
            objectName: "licenceNotice"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(540)
            visible: text.length > 0
            text: mainItem.licenceNotice
            color: DefaultStyle.danger_500_main
            font: Typography.p1
            wrapMode: Text.Wrap
        }]
        buttons: RowLayout {
            spacing: Utils.getSizeWithScreenRatio(12)
            MediumButton {
                objectName: "gplLicenceButton"
                text: qsTr("View GPLv3 licence")
                color: "#34373B"
                hoveredColor: "#4A4E54"
                pressedColor: "#23262A"
                borderColor: "#8B9198"
                textColor: "#FFFFFF"
                hoveredTextColor: "#FFFFFF"
                pressedTextColor: "#FFFFFF"
                // The text shipped with the program, opened by the desktop; where it cannot be, the user is told.
                onClicked: {
                    // A notice is of one attempt: this one says its own, or nothing when the licence opens.
                    mainItem.licenceNotice = ""
                    if (!AppCpp.openLicence())
                        mainItem.licenceNotOpened()
                }
            }
            MediumButton {
                objectName: "legalNoticeCloseButton"
                text: qsTr("Close")
                color: "#111214"
                hoveredColor: "#34373B"
                pressedColor: "#050506"
                borderColor: "#111214"
                textColor: "#FFFFFF"
                hoveredTextColor: "#FFFFFF"
                pressedTextColor: "#FFFFFF"
                onClicked: legalNoticeDialog.close()
            }
        }
    }
}
