import QtQuick
import QtQuick.Shapes
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A small ring filling from the top, with the value and "%" in its centre.
ProgressBar {
    id: mainItem

    property string text: value + "%"

    implicitHeight: 35
    implicitWidth: 35
    to: 100
    value: 0
    background: Item {}

    contentItem: Item {
        Shape {
            id: shape
            anchors.fill: parent
            anchors.margins: Utils.getSizeWithScreenRatio(2)
            property real progressionRadius: Math.round(Math.min(shape.width / 2, shape.height / 2) - Utils.getSizeWithScreenRatio(3) / 2)
            layer.enabled: true
            // Four samples: more are not offered by every graphics driver.
            layer.samples: 4
            layer.smooth: true
            vendorExtensionsEnabled: false
            ShapePath {
                id: pathDial
                fillColor: "transparent"
                strokeColor: DefaultStyle.main1_100
                strokeWidth: Utils.getSizeWithScreenRatio(3)
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    radiusX: shape.progressionRadius
                    radiusY: shape.progressionRadius
                    centerX: Math.round(shape.width / 2)
                    centerY: Math.round(shape.height / 2)
                    startAngle: -90
                    sweepAngle: 360
                }
            }
            ShapePath {
                id: pathProgress
                fillColor: "transparent"
                strokeColor: DefaultStyle.main1_500_main
                strokeWidth: Utils.getSizeWithScreenRatio(3)
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    radiusX: shape.progressionRadius
                    radiusY: shape.progressionRadius
                    centerX: Math.round(shape.width / 2)
                    centerY: Math.round(shape.height / 2)
                    startAngle: -90
                    sweepAngle: mainItem.to !== 0 ? (360 / mainItem.to) * mainItem.value : 0
                }
            }
        }
        Text {
            anchors.centerIn: parent
            text: mainItem.text
            wrapMode: Text.NoWrap
            color: DefaultStyle.main1_500_main
            font.pixelSize: Typography.p4.pixelSize
            font.weight: Typography.p2.weight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
