import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The horizontal value slider: a thin track filled with a gradient up to a
// round handle. A disabled slider is dimmed as a disabled switch is (a form that
// draws its own track, as the microphone level meter does, keeps its look).
Control.Slider {
    id: mainItem

    property bool keyboardFocus: FocusHelper.keyboardFocus
    property bool shadowEnabled: hovered || (activeFocus && !keyboardFocus)
    property color borderColor: "transparent"
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: 0
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)

    hoverEnabled: true

    background: Item {
        opacity: mainItem.enabled ? 1.0 : 0.3
        x: mainItem.leftPadding
        y: mainItem.topPadding + mainItem.availableHeight / 2 - height / 2
        implicitWidth: Utils.getSizeWithScreenRatio(200)
        implicitHeight: Utils.getSizeWithScreenRatio(4)
        width: mainItem.availableWidth
        height: implicitHeight
        Rectangle {
            id: sliderBackground
            anchors.fill: parent
            radius: Math.round(height / 2)
            color: DefaultStyle.grey_850
            Rectangle {
                width: mainItem.visualPosition * parent.width
                height: parent.height
                radius: Math.round(height / 2)
                anchors.left: parent.left
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0.0
                        color: DefaultStyle.main1_300
                    }
                    GradientStop {
                        position: 1.0
                        color: DefaultStyle.main1_500_main
                    }
                }
            }
        }
        MultiEffect {
            anchors.fill: sliderBackground
            source: sliderBackground
            enabled: mainItem.shadowEnabled
            visible: mainItem.shadowEnabled
            shadowEnabled: true
            shadowColor: DefaultStyle.grey_1000
            shadowBlur: 0.1
            shadowOpacity: mainItem.shadowEnabled ? 0.5 : 0.0
        }
    }

    handle: Item {
        opacity: mainItem.enabled ? 1.0 : 0.3
        implicitWidth: Utils.getSizeWithScreenRatio(16)
        implicitHeight: Utils.getSizeWithScreenRatio(16)
        x: mainItem.leftPadding + mainItem.visualPosition * (mainItem.availableWidth - width)
        y: mainItem.topPadding + mainItem.availableHeight / 2 - height / 2
        Rectangle {
            id: handleRect
            anchors.fill: parent
            radius: Math.round(height / 2)
            color: DefaultStyle.grey_0
            border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor : mainItem.borderColor
            border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
        }
        MultiEffect {
            anchors.fill: handleRect
            source: handleRect
            shadowEnabled: true
            shadowColor: DefaultStyle.grey_1000
            shadowBlur: 0.1
            shadowOpacity: 0.5
        }
    }
}
