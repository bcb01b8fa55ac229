import QtQuick

// A faint rectangle in colours drawn at random, to see where items lie.
Rectangle {
    function genRandomColor() {
        var part = function () {
            return Math.floor(Math.random() * 255).toString(16)
        }
        return "#" + part() + part() + part()
    }

    color: genRandomColor()
    border.color: genRandomColor()
    border.width: 2
    opacity: 0.2
}
