import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtQml.Models
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A developer window showing the module's controls side by side with sample values.
Window {
    id: mainItem

    width: 960
    height: 600
    visible: true
    title: "Test"
    color: DefaultStyle.grey_100

    Flickable {
        anchors.fill: parent
        anchors.margins: 10

        ColumnLayout {
            objectName: "itemsColumn"
            width: mainItem.width - 20

            RowLayout {
                ColumnLayout {
                    Text { text: "Combobox with image" }
                    ComboBox {
                        Layout.preferredWidth: 200
                        Layout.preferredHeight: 40
                        model: [{ text: "item 1", img: AppIcons.info }, { text: "item 2", img: AppIcons.info }, { text: "item 3", img: AppIcons.info }]
                    }
                }
                ColumnLayout {
                    Text { text: "Calendar combobox" }
                    CalendarComboBox {
                        id: dateField
                        Layout.preferredWidth: 200
                        Layout.preferredHeight: 40
                    }
                }
                ColumnLayout {
                    Text { text: "Country code" }
                    CountryIndicatorCombobox {
                        Layout.preferredWidth: 110
                        Layout.preferredHeight: 40
                        leftPadding: 16
                        defaultCallingCode: "33"
                    }
                }
                ColumnLayout {
                    Text { text: "Combobox without image" }
                    ComboBox {
                        Layout.preferredWidth: 200
                        Layout.preferredHeight: 40
                        model: [{ text: "item 1" }, { text: "item 2" }, { text: "item 3" }]
                    }
                }
            }

            RowLayout {
                Button { text: "button" }
                Button { text: "capital button"; capitalization: Font.AllUppercase }
                Button {
                    id: tooltipButton
                    text: "button with long tooltip"
                    hoverEnabled: true
                    ToolTip {
                        visible: tooltipButton.hovered
                        delay: 1000
                        text: " Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla pariatur. Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt mollit anim id est laborum. Sed ut perspiciatis unde omnis iste natus error sit voluptatem accusantium doloremque laudantium, totam rem aperiam, eaque ipsa quae ab illo inventore veritatis et quasi architecto beatae vitae dicta sunt explicabo. Nemo enim ipsam voluptatem quia voluptas sit aspernatur aut odit aut fugit, sed quia consequuntur magni dolores eos qui ratione voluptatem sequi nesciunt. Neque porro quisquam est, qui dolorem ipsum quia dolor sit amet, consectetur, adipisci velit, sed quia non numquam eius modi tempora incidunt ut labore et dolore magnam aliquam quaerat voluptatem. Ut enim ad minima veniam, quis nostrum exercitationem ullam corporis suscipit laboriosam, nisi ut aliquid ex ea commodi consequatur? Quis autem vel eum iure reprehenderit qui in ea voluptate velit esse quam nihil molestiae consequatur, vel illum qui dolorem eum fugiat quo voluptas nulla pariatur? At vero eos et accusamus et iusto odio dignissimos ducimus qui blanditiis praesentium voluptatum deleniti atque corrupti quos dolores et quas molestias excepturi sint occaecati cupiditate non provident, similique sunt in culpa. "
                    }
                }
            }

            Carousel {
                itemsCount: 4
                itemsList: [slide1, slide2, slide3, slide4]
                ColumnLayout {
                    id: slide1
                    Text { text: "item 1" }
                    Text { text: "item 1" }
                }
                RowLayout {
                    id: slide2
                    Text { text: "item 2" }
                    Text { text: "item 2" }
                }
                Text { id: slide3; text: "item 3" }
                Text { id: slide4; text: "item 4" }
            }
            Item { Layout.preferredHeight: 10 }

            Text { text: "default text" }
            Text {
                id: testText
                text: "scaled text"
                scaleLettersFactor: 2
            }
            Item { Layout.preferredHeight: 10 }

            RowLayout {
                TextField {
                    property string label: "mandatory text input"
                    placeholderText: "default text"
                }
                TextField {
                    property string label: "password text input"
                    placeholderText: "default text"
                    hidden: true
                }
                TextField {
                    id: next
                    property string label: "text input with long long looooooooooooooooooooooooooooooooooooooooooooooooooooooooong label"
                    placeholderText: "long long long default text"
                }
                TextField {
                    property string label: "number text input"
                    validator: IntValidator {}
                }
            }

            RowLayout {
                spacing: 20
                InCallKeypad {
                    mode: "transfer"
                    callAvailable: true
                }
                ColumnLayout {
                    TimeComboBox {
                        Layout.preferredWidth: 94
                        Layout.preferredHeight: 30
                        selectedDateTime: new Date()
                    }
                    PhoneNumberInput {
                        Layout.preferredWidth: 346
                        label: "Phone number"
                        defaultCallingCode: "33"
                    }
                    DecoratedTextField {
                        Layout.preferredWidth: 346
                        title: "Display name"
                    }
                    ChatDroppableTextArea {
                        Layout.preferredWidth: 346
                    }
                }
            }

            ColumnLayout {
                Text { text: "4 digit inputs" }
                RowLayout {
                    Repeater {
                        model: 4
                        DigitInput {}
                    }
                }
            }

            TabBar {
                spacing: 10
                contentWidth: 400
                model: ["A", "Lot", "Of", "Tab", "Buttons (which one has a very long label)", "For", "The", "Tab", "Bar", "To", "Not", "Have", "Enough", "Space", "To", "Display", "Them", "All"]
            }

            // Every control family of the module with its usual settings.
            Flow {
                Layout.fillWidth: true
                spacing: 12

                BigButton { text: "Big"; style: ButtonStyle.main }
                MediumButton { text: "Secondary"; style: ButtonStyle.secondary }
                SmallButton { text: "Tertiary"; style: ButtonStyle.tertiary }
                MediumButton { text: "Call"; icon.source: AppIcons.phone; style: ButtonStyle.phoneGreen }
                MediumButton { text: "Hang up"; style: ButtonStyle.phoneRed }
                MediumButton { text: "Grey"; style: ButtonStyle.grey }
                MediumButton { text: "Disabled"; style: ButtonStyle.main; enabled: false }
                RoundButton { icon.source: AppIcons.magnifier; style: ButtonStyle.noBackground }
                RoundButton { icon.source: AppIcons.playFill; style: ButtonStyle.player; icon.width: Utils.getSizeWithScreenRatio(14); icon.height: Utils.getSizeWithScreenRatio(14) }
                CheckableButton { width: 55; height: 55; iconUrl: AppIcons.microphone; checkedIconUrl: AppIcons.microphoneSlash }
                CheckableButton { width: 55; height: 55; iconUrl: AppIcons.videoCamera; checked: true }
                IconButton { width: 45; height: 45; radius: 40; icon.source: AppIcons.chatTeardropText; style: ButtonStyle.grey }
                IconLabelButton { text: "Copy"; icon.source: AppIcons.copy; width: 140; height: 40 }
                IconLabelButton { text: "Delete"; icon.source: AppIcons.trashCan; style: ButtonStyle.hoveredBackgroundRed; width: 140; height: 40 }
                PopupButton {
                    popUpTitle: "Options"
                    popup.contentItem: ColumnLayout {
                        IconLabelButton { text: "Copy"; icon.source: AppIcons.copy }
                    }
                }
                LabelButton { label: "Video"; button.icon.source: AppIcons.videoCamera; button.icon.width: Utils.getSizeWithScreenRatio(24); button.icon.height: Utils.getSizeWithScreenRatio(24) }
                CheckBox { checked: true }
                CheckBox {}
                RadioButton { color: DefaultStyle.main1_500_main; checked: true; text: "Grid"; leftPadding: indicatorSize + spacing; spacing: 8 }
                RadioButton { color: DefaultStyle.main1_500_main; text: "Speaker"; leftPadding: indicatorSize + spacing; spacing: 8 }
                Switch { text: "On"; checked: true }
                Switch { text: "Off" }
                Slider { width: 160; value: 0.6 }
                ProgressBar { width: 160; height: Utils.getSizeWithScreenRatio(28); value: 0.42 }
                RoundProgressBar { value: 64 }
                BusyIndicator { indicatorWidth: Utils.getSizeWithScreenRatio(30) }
                UnreadNotification { unread: 7 }
                UnreadNotification { unread: 120; width: Utils.getSizeWithScreenRatio(24); height: Utils.getSizeWithScreenRatio(24) }
                EffectImage { width: 32; height: 32; imageSource: AppIcons.logo }
                EffectImage { width: 32; height: 32; imageSource: AppIcons.heartFill; colorizationColor: DefaultStyle.danger_500_main }
                EffectImage { width: 32; height: 32; imageSource: AppIcons.presenceOnline }
                RoundedPane {
                    contentItem: Text { text: "Rounded pane" }
                }
                GradientRectangle {
                    width: 140
                    height: 40
                    radius: Utils.getSizeWithScreenRatio(15)
                    color: DefaultStyle.grey_100
                    Text { anchors.centerIn: parent; text: "Gradient border" }
                }
                TemporaryText { text: "An error that clears itself" }
                MediaProgressBar {
                    width: 269
                    height: 48
                    progressDuration: 65000
                    value: 40
                }
                HelpIconLabelButton {
                    title: "User manual"
                    subTitle: "Read the guide"
                    iconSource: AppIcons.filePdf
                    arrowImageVisible: true
                }
                Row {
                    spacing: 20
                    SecurityRadioButton {
                        title: "End to end encryption"
                        contentText: "Every communication stays between you and the people you call."
                        imgUrl: AppIcons.chiffrement
                        color: DefaultStyle.info_500_main
                        checked: true
                    }
                    SecurityRadioButton {
                        title: "Interoperable"
                        contentText: "Every feature, with any other SIP service."
                        imgUrl: AppIcons.interoperable
                        color: DefaultStyle.main1_500_main
                    }
                }
                FormItemLayout {
                    width: 220
                    label: "Form item"
                    mandatory: true
                    tooltip: "A short explanation"
                    labelIndication: "Required"
                    contentItem: TextField { width: parent.width; placeholderText: "field" }
                }
            }
            HorizontalBar {}

            // The new-call form body, with team results on and a dial pad.
            CreationFormLayout {
                Layout.preferredWidth: 520
                Layout.preferredHeight: 360
                startGroupButtonText: "Group call"
                showTeamResults: true
                numPadPopup: creationPad
                NumericPadPopup { id: creationPad }
            }
            // Tall enough for the grid of chosen people (a third of the picker) and the contact list under it.
            GroupCreationFormLayout {
                Layout.preferredWidth: 520
                Layout.preferredHeight: 600
                formTitle: "Group call"
                createGroupButtonText: "Start"
                addParticipantsLayout.placeHolderText: "Find contact"
                addParticipantsLayout.selectedParticipants: ["sip:alice@127.0.0.1", "sip:bob@127.0.0.1"]
            }
            HorizontalBar {}

            // Parties: avatars and participant tiles.
            RowLayout {
                spacing: 20
                Avatar { Layout.preferredWidth: 60; Layout.preferredHeight: 60; displayNameVal: "Alice Martin" }
                Avatar { Layout.preferredWidth: 60; Layout.preferredHeight: 60; displayNameVal: "+33612345678" }
                Avatar { Layout.preferredWidth: 60; Layout.preferredHeight: 60; isConference: true }
                // A picture cut to its disc, by its shader where one runs.
                RoundPicture { Layout.preferredWidth: 60; Layout.preferredHeight: 60; source: AppIcons.avatar }
                Avatar {
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 60
                    displayNameVal: "Bob"
                    secured: true
                    account: QtObject {
                        property QtObject core: QtObject {
                            property string identityAddress: "sip:bob@127.0.0.1"
                            property string displayName: "Bob Stone"
                            property string pictureUri: ""
                            property int registrationState: TalvioEnums.RegistrationState.Ok
                            property string registrationIcon: AppIcons.registrationProgress
                            property string presenceIcon: AppIcons.presenceOnline
                        }
                    }
                }
                Avatar { Layout.preferredWidth: 40; Layout.preferredHeight: 40; displayNameVal: "Eve"; securityBreach: true }
                // High enough for the avatar and the name block under it.
                Sticker {
                    Layout.preferredWidth: 300
                    Layout.preferredHeight: 330
                    displayAll: true
                    mutedStatus: true
                    account: QtObject {
                        property QtObject core: QtObject {
                            property string identityAddress: "sip:carol@127.0.0.1"
                            property string displayName: "Carol Smith"
                            property string pictureUri: ""
                            property int registrationState: TalvioEnums.RegistrationState.Ok
                            property string registrationIcon: AppIcons.registrationProgress
                            property string presenceIcon: AppIcons.presenceBusy
                        }
                    }
                }
            }

            ChatFilesGridLayout {
                proxyModel: [fileA, fileB, fileC, fileD]
                property QtObject fileA: QtObject { property QtObject core: QtObject { property string name: "report.pdf"; property string filePath: ""; property string thumbnail: ""; property bool wasDownloaded: false; property int fileSize: 120400; property int fileOffset: 0 } }
                property QtObject fileB: QtObject { property QtObject core: QtObject { property string name: "notes.txt"; property string filePath: ""; property string thumbnail: ""; property bool wasDownloaded: true; property int fileSize: 2048; property int fileOffset: 0 } }
                property QtObject fileC: QtObject { property QtObject core: QtObject { property string name: "a-very-long-file-name-for-the-tile.zip"; property string filePath: ""; property string thumbnail: ""; property bool wasDownloaded: false; property int fileSize: 5000000; property int fileOffset: 0 } }
                property QtObject fileD: QtObject { property QtObject core: QtObject { property string name: "song.ogg"; property string filePath: ""; property string thumbnail: ""; property bool wasDownloaded: false; property int fileSize: 300; property int fileOffset: 0 } }
            }

            ContactLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 330
                contact: QtObject {
                    property QtObject core: QtObject {
                        property string defaultAddress: "sip:dana@127.0.0.1"
                        property string fullName: "Dana Weber"
                        property string pictureUri: ""
                        property var devices: []
                        property int verifiedDeviceCount: 0
                        property string presenceIcon: AppIcons.presenceAway
                        property string presenceNote: "Back at two"
                    }
                }
                button.text: "Edit"
                button.icon.source: AppIcons.pencil
                button.style: ButtonStyle.tertiary
                bannerContent: Text { text: "Dana Weber"; font: Typography.h3 }
                content: Rectangle { color: DefaultStyle.grey_0; radius: 15 }
            }

            RowLayout {
                spacing: 20
                VerticalTabBar {
                    id: navigation
                    Layout.preferredWidth: 82
                    Layout.preferredHeight: 560
                    bottomActionVisible: true
                    bottomActionIcon: AppIcons.settings
                    bottomActionLabel: "Settings"
                    bottomActionAccessibilityLabel: "Settings"
                    currentIndex: 0
                    Component.onCompleted: {
                        model = [{ icon: AppIcons.phone, selectedIcon: AppIcons.phoneSelected, label: "Calls", accessibilityLabel: "Calls" },
                                 { icon: AppIcons.adressBook, selectedIcon: AppIcons.adressBookSelected, label: "Contacts", accessibilityLabel: "Contacts" },
                                 { icon: AppIcons.usersThree, selectedIcon: AppIcons.usersThreeSelected, label: "Team", accessibilityLabel: "Team" },
                                 { icon: AppIcons.chatTeardropText, selectedIcon: AppIcons.chatTeardropTextSelected, label: "Chat", accessibilityLabel: "Chat" }]
                        initButtons()
                        updateVisibleCount()
                    }
                }
                Rectangle {
                    color: "#303641"
                    radius: 10
                    Layout.preferredWidth: pad.width + 36
                    Layout.preferredHeight: pad.height + 36
                    NumericPad {
                        id: pad
                        anchors.centerIn: parent
                    }
                }
                Mosaic {
                    Layout.fillWidth: false
                    Layout.fillHeight: false
                    Layout.preferredWidth: 400
                    Layout.preferredHeight: 300
                    margins: 0
                    delegateModel: DelegateModel {
                        model: 5
                        delegate: RectangleTest {
                            width: 120
                            height: 120
                        }
                    }
                }
            }
        }
    }
}
