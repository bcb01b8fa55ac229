import QtQuick
import QtQuick.Controls.Basic as Control

// Developer snippet: a stack view that swaps two squares every second, to see
// its replace transition at work.
Rectangle {
    id: mainItem

    property Component component1: comp1
    property Component component2: comp2
    property bool step: false

    color: "black"

    onStepChanged: stack.replace(stack.currentItem, step ? component1 : component2)

    Timer {
        id: delay
        interval: 1000
        repeat: true
        running: true
        onTriggered: mainItem.step = !mainItem.step
    }
    Control.StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        initialItem: Rectangle {
            width: 100
            height: width
            color: "orange"
        }
    }
    Component {
        id: comp1
        Rectangle {
            width: 100
            height: width
            color: "red"
        }
    }
    Component {
        id: comp2
        Rectangle {
            width: 100
            height: width
            color: "green"
        }
    }
}
