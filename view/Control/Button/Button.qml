import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The base push button: state colours from a style record, content chosen by
// what is set (icon and text, text, icon or nothing), keyboard-focus ring,
// disabled overlay, optional shadow, hint and elision tooltips.
Control.Button {
    id: mainItem

    property var style
    property bool asynchronous: false
    property color disabledFilterColor: color.hslLightness > 0.5 ? DefaultStyle.grey_0 : DefaultStyle.grey_400
    property bool hasNavigationFocus: enabled && (activeFocus || hovered)
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property color color: style && style.color && style.color.normal ? style.color.normal : DefaultStyle.main1_500_main
    property color hoveredColor: style && style.color && style.color.hovered ? style.color.hovered : Qt.darker(color, 1.05)
    property color pressedColor: style && style.color && style.color.pressed ? style.color.pressed : Qt.darker(color, 1.1)
    property color checkedColor: style && style.color && style.color.checked ? style.color.checked
                                                                            : style && style.color && style.color.pressed ? style.color.pressed
                                                                                                                         : Qt.darker(color, 1.1)
    property bool shadowEnabled: false
    property int capitalization: Font.MixedCase
    property color backgroundColor: checkable && checked ? checkedColor : pressed ? pressedColor : hovered ? hoveredColor : color
    property bool underline: false
    property real textSize: Utils.getSizeWithScreenRatio(18)
    property real textWeight: Typography.b1.weight
    property color textColor: style && style.text && style.text.normal ? style.text.normal : DefaultStyle.grey_0
    property color hoveredTextColor: style && style.text && style.text.hovered ? style.text.hovered : Qt.darker(textColor, 1.05)
    property color pressedTextColor: style && style.text && style.text.pressed ? style.text.pressed : Qt.darker(textColor, 1.1)
    // Plain by default: button texts may carry names that other people choose.
    property var textFormat: Text.PlainText
    property var textHAlignment: Text.AlignHCenter
    property color borderColor: style && style.borderColor && style.borderColor.normal ? style.borderColor.normal : "transparent"
    property color keyboardFocusedBorderColor: style && style.borderColor && style.borderColor.keybaordFocused
                                               ? style.borderColor.keybaordFocused : DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    property var contentImageColor: style && style.image ? style.image.normal : DefaultStyle.main2_600
    property var hoveredImageColor: style && style.image && style.image.hovered ? style.image.hovered : Qt.darker(contentImageColor, 1.05)
    property var checkedImageColor: style && style.image && style.image.checked ? style.image.checked : Qt.darker(contentImageColor, 1.1)
    property var pressedImageColor: style && style.image && style.image.pressed ? style.image.pressed : Qt.darker(contentImageColor, 1.1)
    property var colorizationColor: checkable && checked ? checkedImageColor : pressed ? pressedImageColor : hovered ? hoveredImageColor
                                                                                                                   : contentImageColor
    property real radius: Math.ceil(height / 2)
    readonly property bool canBeBold: style === ButtonStyle.noBackground || style === ButtonStyle.noBackgroundRed
    readonly property bool boldOnHover: canBeBold && (hovered || pressed)

    hoverEnabled: enabled
    activeFocusOnTab: true
    ToolTip.visible: false
    ToolTip.delay: 500
    icon.source: style && style.iconSource ? style.iconSource : ""
    spacing: Utils.getSizeWithScreenRatio(5)

    background: Loader {
        asynchronous: mainItem.asynchronous
        anchors.fill: parent
        sourceComponent: Item {
            width: mainItem.width
            height: mainItem.height
            Rectangle {
                id: buttonBackground
                anchors.fill: parent
                color: mainItem.backgroundColor
                radius: mainItem.radius
                border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor : mainItem.borderColor
                border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
            }
            MultiEffect {
                enabled: mainItem.shadowEnabled
                visible: mainItem.shadowEnabled
                anchors.fill: buttonBackground
                source: buttonBackground
                shadowEnabled: true
                shadowColor: DefaultStyle.grey_1000
                shadowBlur: 0.1
                shadowOpacity: mainItem.shadowEnabled ? 0.5 : 0.0
            }
        }
    }

    // The width of the label in bold, for the buttons whose label turns bold under the pointer (a button that lays its
    // label out itself sets the size it draws it at).
    property alias boldLabelMetrics: boldMetrics
    TextMetrics {
        id: boldMetrics
        text: mainItem.canBeBold ? mainItem.text : ""
        font.pixelSize: mainItem.textSize
        font.family: DefaultStyle.defaultFont
        font.capitalization: mainItem.capitalization
        font.weight: Font.Bold
    }

    component ButtonText: Text {
        id: buttonText

        // The width the whole text takes on one line in its own font, in whole
        // pixels (the advance alone can leave out the last glyph's overhang):
        // the label's implicit size, and the height of its single line. One
        // line, never wrapped: a wrapped label's implicit width moves with its
        // width, and the row that lays it out by that width would loop. A text
        // too long is elided at the right.
        // A label that turns bold while hovered takes its bold width all the time, so that the button does not
        // widen under the pointer and move its neighbours.
        readonly property real naturalWidth: Math.ceil(mainItem.canBeBold ? Math.max(implicitWidth, boldMetrics.advanceWidth)
                                                                           : implicitWidth)
        readonly property real naturalHeight: implicitHeight

        horizontalAlignment: mainItem.textHAlignment
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        elide: Text.ElideRight
        text: mainItem.text
        textFormat: mainItem.textFormat
        color: (mainItem.checkable && mainItem.checked) || mainItem.pressed ? mainItem.pressedTextColor
                                                                            : mainItem.hovered ? mainItem.hoveredTextColor : mainItem.textColor
        font.pixelSize: mainItem.textSize
        // One weight binding: a bold flag beside it would set the weight to normal whenever it turns off.
        font.weight: mainItem.boldOnHover ? Font.Bold : mainItem.textWeight
        font.family: DefaultStyle.defaultFont
        font.capitalization: mainItem.capitalization
        font.underline: mainItem.underline

        // The whole label of an elided one, while it shows (a button that draws a content of its own, a menu entry,
        // keeps this label hidden, at no width: no tip of it).
        ToolTip {
            parent: mainItem
            text: mainItem.text
            delay: 500
            visible: mainItem.hovered && buttonText.visible && buttonText.naturalWidth > buttonText.width
        }
    }

    component ButtonImage: EffectImage {
        imageSource: mainItem.icon.source
        imageWidth: mainItem.icon.width
        imageHeight: mainItem.icon.height
        colorizationColor: mainItem.colorizationColor
    }

    Component {
        id: imageTextComponent
        // A plain item carries the implicit size (a layout would replace it by
        // its own) so the button is as wide as icon, spacing and whole text.
        Item {
            id: content
            width: stacklayout.width
            height: stacklayout.height
            implicitWidth: mainItem.icon.width + mainItem.spacing + contentText.naturalWidth
            implicitHeight: Math.max(mainItem.icon.height, contentText.naturalHeight)
            RowLayout {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, content.width)
                spacing: mainItem.spacing
                ButtonImage {
                    id: image
                    Layout.preferredWidth: mainItem.icon.width
                    Layout.preferredHeight: mainItem.icon.height
                }
                ButtonText {
                    id: contentText
                    Layout.preferredWidth: naturalWidth
                    Layout.maximumWidth: Math.max(0, content.width - mainItem.icon.width - mainItem.spacing)
                }
            }
        }
    }

    Component {
        id: textComponent
        ButtonText {
            width: stacklayout.width
            height: stacklayout.height
        }
    }

    Component {
        id: imageComponent
        Item {
            width: stacklayout.width
            height: stacklayout.height
            ButtonImage {
                id: buttonIcon
                anchors.fill: parent
            }
            ButtonImage {
                anchors.fill: parent
                z: buttonIcon.z + 1
                colorizationColor: DefaultStyle.grey_0
                opacity: 0.5
                visible: !mainItem.enabled
            }
        }
    }

    Component {
        id: emptyComponent
        Item {
            width: stacklayout.width
            height: stacklayout.height
        }
    }

    contentItem: Control.StackView {
        id: stacklayout

        property Component currentComponent: null

        anchors.centerIn: parent

        function updateComponent() {
            var iconSource = mainItem.icon.source.toString()
            var chosen = mainItem.text.length > 0 ? (iconSource.length > 0 ? imageTextComponent : textComponent)
                                                  : iconSource.length > 0 ? imageComponent : emptyComponent
            var item = null
            if (depth === 0)
                item = push(chosen, {}, Control.StackView.Immediate)
            else if (chosen !== currentComponent)
                item = replace(chosen, {}, Control.StackView.Immediate)
            if (item) {
                currentComponent = chosen
                implicitWidth = Qt.binding(function () { return item.naturalWidth !== undefined ? item.naturalWidth : item.implicitWidth })
                implicitHeight = Qt.binding(function () { return item.naturalHeight !== undefined ? item.naturalHeight : item.implicitHeight })
            }
        }

        Component.onCompleted: updateComponent()
        Connections {
            target: mainItem
            function onTextChanged() { stacklayout.updateComponent() }
            function onIconChanged() { stacklayout.updateComponent() }
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        z: stacklayout.z + 1
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    Rectangle {
        id: disableShadow
        z: 1
        x: 0
        y: 0
        width: mainItem.width
        height: mainItem.height
        radius: mainItem.radius
        color: mainItem.disabledFilterColor
        opacity: 0.5
        visible: !mainItem.enabled && mainItem.color.a !== 0
    }

    ToolTip {
        text: mainItem.ToolTip.text
        delay: mainItem.ToolTip.delay
        visible: mainItem.hovered && mainItem.ToolTip.text !== ""
    }
}
