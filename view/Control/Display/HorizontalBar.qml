import QtQuick
import QtQuick.Layouts
import Talvio

// A one-pixel separator spanning its layout's width.
Rectangle {
    height: 1
    Layout.fillWidth: true
    color: DefaultStyle.main2_500_main
}
