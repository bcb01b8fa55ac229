import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The first page of a first start: three slides that present the product, its
// security and its openness, then the way on to the sign-in.
LoginLayout {
    id: mainItem

    signal startButtonPressed

    readonly property bool _lastSlide: !(carousel.currentIndex < carousel.itemsCount - 1)

    titleContent: [
        Text {
            id: welcome
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: Utils.getSizeWithScreenRatio(132)
            text: qsTr("welcome_page_title")
            color: DefaultStyle.main2_800
            font.pixelSize: Utils.getSizeWithScreenRatio(96)
            font.weight: Typography.h4.weight
            scaleLettersFactor: 1.1
        },
        Text {
            Layout.alignment: Qt.AlignBottom
            Layout.leftMargin: Utils.getSizeWithScreenRatio(29)
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(19)
            text: qsTr("welcome_page_subtitle").arg(applicationName)
            color: DefaultStyle.main2_800
            font.pixelSize: Typography.h1.pixelSize
            font.weight: Typography.h1.weight
            scaleLettersFactor: 1.1
        },
        Item {
            Layout.fillWidth: true
        },
        SmallButton {
            objectName: "skipButton"
            Layout.alignment: Qt.AlignVCenter
            Layout.rightMargin: Utils.getSizeWithScreenRatio(50)
            visible: !mainItem._lastSlide
            flat: true
            style: ButtonStyle.noBackground
            underline: true
            text: qsTr("welcome_carousel_skip")
            onClicked: {
                console.debug("[WelcomePage] User: Click skip")
                mainItem.startButtonPressed()
            }
        }
    ]
    centerContent: ColumnLayout {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: Utils.getSizeWithScreenRatio(308)
        anchors.topMargin: Utils.getSizeWithScreenRatio(166)
        spacing: Utils.getSizeWithScreenRatio(76)
        RowLayout {
            id: carouselLayout
            spacing: Utils.getSizeWithScreenRatio(76)
            Image {
                id: carouselImg
                objectName: "carouselImage"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(153)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(156)
                fillMode: Image.PreserveAspectFit
                sourceSize.width: width
                sourceSize.height: height
                source: carousel.currentIndex === 0 ? AppIcons.welcomeTalvioLogo
                                                    : carousel.currentIndex === 1 ? AppIcons.welcomeLock
                                                                                  : AppIcons.welcomeOpenSource
            }
            Carousel {
                id: carousel
                objectName: "welcomeCarousel"
                Layout.leftMargin: Utils.getSizeWithScreenRatio(76)
                itemsCount: slideRepeater.count
                itemsList: Repeater {
                    id: slideRepeater
                    model: [{
                            "title": applicationName,
                            "text": qsTr("welcome_page_1_message")
                        }, {
                            "title": qsTr("welcome_page_2_title"),
                            "text": qsTr("welcome_page_2_message")
                        }, {
                            "title": qsTr("welcome_page_3_title"),
                            "text": qsTr("welcome_page_3_message")
                        }]
                    ColumnLayout {
                        required property var modelData
                        spacing: Utils.getSizeWithScreenRatio(10)
                        Text {
                            objectName: "slideTitle"
                            text: modelData.title
                            textFormat: Text.RichText
                            wrapMode: Text.NoWrap
                            font.pixelSize: Typography.h2.pixelSize
                            font.weight: Typography.h2.weight
                        }
                        Text {
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(361)
                            text: modelData.text
                            textFormat: Text.RichText
                            wrapMode: Text.WordWrap
                            font.pixelSize: Typography.p1.pixelSize
                            font.weight: Typography.p1.weight
                        }
                    }
                }
            }
        }
        BigButton {
            objectName: "startButton"
            Layout.leftMargin: Utils.getSizeWithScreenRatio(509)
            style: ButtonStyle.main
            text: mainItem._lastSlide ? qsTr("start") : qsTr("next")
            onClicked: {
                if (!mainItem._lastSlide)
                    carousel.goToSlide(carousel.currentIndex + 1)
                else
                    mainItem.startButtonPressed()
            }
        }
    }
}
