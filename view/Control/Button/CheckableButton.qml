import QtQuick
import Talvio
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A toggle button with an optional second icon while checked; hover shows
// before the checked colour.
Button {
    id: mainItem

    property string iconUrl
    property string checkedIconUrl

    style: ButtonStyle.checkable
    color: style && style.color && style.color.normal ? style.color.normal : DefaultStyle.grey_500
    pressedColor: checkedIconUrl.length > 0 ? color : style && style.color && style.color.pressed ? style.color.pressed : DefaultStyle.grey_500
    hoveredColor: checked ? Qt.darker(pressedColor, 1.05) : style && style.color && style.color.hovered ? style.color.hovered : DefaultStyle.grey_500
    backgroundColor: hovered ? hoveredColor : checked ? pressedColor : color
    checkable: true
    Accessible.role: Accessible.Button
    icon.source: checkedIconUrl.length > 0 && checked ? checkedIconUrl : iconUrl
    icon.width: Math.round(width * 0.58)
    icon.height: Math.round(width * 0.58)
    contentImageColor: style && style.image && style.image.normal ? style.image.normal : DefaultStyle.grey_0
}
