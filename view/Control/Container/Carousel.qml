import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Slides shown one at a time, with dot buttons below and a marker over the
// current slide's dot; a new slide fades in while sliding into place.
ColumnLayout {
    id: mainItem

    required property list<Item> itemsList
    required property int itemsCount
    property int currentIndex: carouselStackLayout.currentIndex
    property var currentItem: carouselButton.count > currentIndex ? carouselButton.itemAt(currentIndex) : null

    spacing: Utils.getSizeWithScreenRatio(61)

    function goToSlide(index) {
        carouselStackLayout.goToSlideAtIndex(index)
    }

    StackLayout {
        id: carouselStackLayout

        property int previousIndex: currentIndex

        children: mainItem.itemsList
        currentIndex: 0

        function goToSlideAtIndex(index) {
            previousIndex = currentIndex
            currentIndex = index
        }

        component CrossFader: ParallelAnimation {
            id: anim
            property bool mirrored: false
            property Item fadeInTarget
            NumberAnimation {
                target: anim.fadeInTarget
                property: "opacity"
                from: 0
                to: 1
                duration: 300
                easing.type: Easing.Linear
            }
            XAnimator {
                target: anim.fadeInTarget
                from: (anim.mirrored ? -1 : 1) * (anim.fadeInTarget ? anim.fadeInTarget.width / 3 : 0)
                to: 0
                duration: 300
                easing.type: Easing.OutCubic
            }
            // Each change makes one; it goes once it has run.
            onFinished: destroy()
        }
        Component {
            id: crossFader
            CrossFader {}
        }

        onCurrentIndexChanged: {
            var slide = children[currentIndex]
            if (slide) {
                var fader = crossFader.createObject(parent, { fadeInTarget: slide, mirrored: previousIndex > currentIndex })
                fader.start()
            }
            mainItem.currentIndex = currentIndex
        }
    }

    Item {
        Rectangle {
            id: currentIndicator
            width: Utils.getSizeWithScreenRatio(13)
            height: Utils.getSizeWithScreenRatio(8)
            radius: Utils.getSizeWithScreenRatio(30)
            color: DefaultStyle.main1_500_main
            z: 1
            y: 0
            x: mainItem.currentIndex >= 0 && mainItem.currentItem ? mainItem.currentItem.x - width / 2 + mainItem.currentItem.width / 2 : 0
            Behavior on x {
                NumberAnimation {
                    duration: 100
                }
            }
        }
        RowLayout {
            id: carouselButtonsLayout
            x: 0
            y: 0
            spacing: Utils.getSizeWithScreenRatio(7.5)
            Repeater {
                id: carouselButton
                model: mainItem.itemsCount
                Button {
                    required property int modelData
                    //: "Slide %1 of %2"
                    Accessible.name: qsTr("carousel_slide_accessible_name").arg(modelData + 1).arg(mainItem.itemsCount)
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(8)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(8)
                    padding: 0
                    background: Rectangle {
                        anchors.fill: parent
                        color: DefaultStyle.main2_200
                        radius: Utils.getSizeWithScreenRatio(30)
                    }
                    onClicked: mainItem.goToSlide(modelData)
                }
            }
        }
    }
}
