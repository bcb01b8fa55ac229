import QtQuick
import QtQuick.Layouts
import Talvio
import ConstantsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The frame of the account assistant's pages: an "About" row, the page's title row,
// its centre area and the brand artwork along the bottom. The top margins shrink
// with the main window, down to a floor at its minimum size.
Rectangle {
    id: mainItem

    property alias titleContent: titleLayout.children
    property alias centerContent: centerLayout.children
    property bool showTitleContent: true
    property bool showBottomArtwork: true

    // The main window whose size drives the margins; the design size stands in for it elsewhere.
    readonly property var hostWindow: typeof mainWindow !== "undefined" ? mainWindow : null

    // The margin d (never below the floor f) at the design size, falling to 0 at the
    // window's minimum size and growing beyond d in a larger window.
    function shrinkingMargin(d, f, vertical) {
        var design = vertical ? DefaultStyle.defaultHeight : DefaultStyle.defaultWidth
        var minimum = hostWindow ? (vertical ? hostWindow.minimumHeight : hostWindow.minimumWidth) : 0
        var current = hostWindow ? (vertical ? hostWindow.height : hostWindow.width) : design
        var span = design - minimum
        var value = span === 0 ? d : d - (d / span) * (design - current)
        return Math.max(Utils.getSizeWithScreenRatio(f), Utils.getSizeWithScreenRatio(value))
    }
    function verticalMargin(d, f) {
        return shrinkingMargin(d, f, true)
    }
    function horizontalMargin(d, f) {
        return shrinkingMargin(d, f, false)
    }

    color: DefaultStyle.grey_0

    component AboutLine: RowLayout {
        id: line

        property var imageSource
        property string title
        property string text
        property bool enableMouseArea: false

        signal contentClicked

        spacing: Utils.getSizeWithScreenRatio(20)
        EffectImage {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
            imageSource: line.imageSource
            colorizationColor: DefaultStyle.main1_500_main
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: line.title
                color: DefaultStyle.main2_600
                font.pixelSize: Typography.b2.pixelSize
                font.weight: Typography.b2.weight
            }
            Text {
                id: content
                objectName: "aboutLineContent"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: line.text
                color: DefaultStyle.main2_500_main
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                activeFocusOnTab: line.enableMouseArea
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                        line.contentClicked()
                        event.accepted = true
                    }
                }
                MouseArea {
                    id: privateMouseArea
                    objectName: "aboutLineMouseArea"
                    anchors.fill: parent
                    enabled: line.enableMouseArea
                    hoverEnabled: true
                    cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: line.contentClicked()
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: mainItem.verticalMargin(25, 5)
            Layout.rightMargin: mainItem.horizontalMargin(42, 5)
            spacing: 0
            Item {
                Layout.fillWidth: true
            }
            BigButton {
                id: aboutButton
                objectName: "aboutButton"
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                icon.source: AppIcons.info
                text: qsTr("help_about_title").arg(applicationName)
                textSize: Typography.p1.pixelSize
                textWeight: Typography.p1.weight
                textColor: DefaultStyle.main2_500_main
                style: ButtonStyle.noBackground
                onClicked: aboutPopup.open()
            }
        }
        RowLayout {
            id: titleLayout
            objectName: "titleLayout"
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? -1 : 0
            Layout.topMargin: visible ? mainItem.verticalMargin(40, 10) : 0
            visible: mainItem.showTitleContent
            spacing: 0
        }
        Item {
            id: centerLayout
            objectName: "centerLayout"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignBottom
            Layout.topMargin: mainItem.verticalMargin(70, 15)
        }
        Image {
            id: bottomMountains
            objectName: "bottomArtwork"
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? Utils.getSizeWithScreenRatio(108) : 0
            visible: mainItem.showBottomArtwork
            source: "image://internal/brand-logo-light.svg"
            sourceSize.height: Utils.getSizeWithScreenRatio(108)
            fillMode: Image.PreserveAspectFit
        }
    }

    Dialog {
        id: aboutPopup
        objectName: "aboutPopup"
        anchors.centerIn: parent
        preferredWidth: Utils.getSizeWithScreenRatio(637)
        title: qsTr("help_about_title").arg(applicationName)
        bottomPadding: Utils.getSizeWithScreenRatio(10)
        buttons: []
        content: RowLayout {
            ColumnLayout {
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                spacing: Utils.getSizeWithScreenRatio(17)
                AboutLine {
                    objectName: "privacyLine"
                    imageSource: AppIcons.detective
                    title: qsTr("help_about_privacy_policy_title")
                    text: qsTr("help_about_privacy_policy_link")
                    enableMouseArea: true
                    onContentClicked: {
                        if (UtilsCpp.isWebLink(ConstantsCpp.PrivatePolicyUrl))
                            Qt.openUrlExternally(ConstantsCpp.PrivatePolicyUrl)
                    }
                }
                AboutLine {
                    objectName: "versionLine"
                    imageSource: AppIcons.info
                    title: qsTr("help_about_version_title")
                    text: Qt.application.version
                }
                AboutLine {
                    objectName: "licenceLine"
                    imageSource: AppIcons.checkSquareOffset
                    title: qsTr("help_about_licence_title")
                    text: typeof applicationLicence !== "undefined" ? applicationLicence : ""
                }
                AboutLine {
                    objectName: "vendorLine"
                    imageSource: AppIcons.copyright
                    title: qsTr("help_about_copyright_title")
                    text: typeof applicationVendor !== "undefined" ? applicationVendor : ""
                }
                Item {
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
                }
            }
            MediumButton {
                objectName: "aboutCloseButton"
                Layout.alignment: Qt.AlignBottom | Qt.AlignRight
                text: qsTr("close")
                style: ButtonStyle.main
                onClicked: aboutPopup.close()
            }
        }
    }
}
