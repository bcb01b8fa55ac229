import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The media statistics of a call as the call composes them: audio, and video
// while the call carries video in either direction.
ColumnLayout {
    id: mainItem

    property var call
    readonly property var core: call && call.core ? call.core : null

    objectName: "statsPanel"
    spacing: Utils.getSizeWithScreenRatio(20)

    component StatsSection: RoundedPane {
        id: section
        property string title
        property var lines: []
        Layout.fillWidth: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
        leftPadding: Utils.getSizeWithScreenRatio(16)
        rightPadding: Utils.getSizeWithScreenRatio(16)
        topPadding: Utils.getSizeWithScreenRatio(13)
        bottomPadding: Utils.getSizeWithScreenRatio(13)
        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(12)
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: section.title
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: Typography.p2.weight
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(8)
                // One row per field, made once: a new record changes only the texts. (Rows made anew with each
                // record crashed Qt 6.4's layout, which measured a destroyed row while it polished.)
                Repeater {
                    model: section.lines.length
                    delegate: Text {
                        required property int index
                        Layout.alignment: Qt.AlignHCenter
                        text: section.lines[index] ?? ""
                        font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        font.weight: 500
                    }
                }
            }
        }
    }

    // The fields of a statistics record, in order; empty texts without a record.
    function fields(record, names) {
        return names.map(function (name) { return record && record[name] ? record[name] : "" })
    }

    StatsSection {
        objectName: "audioStats"
        Layout.topMargin: Utils.getSizeWithScreenRatio(13)
        //: "Audio"
        title: qsTr("call_stats_audio_title")
        lines: mainItem.fields(mainItem.core ? mainItem.core.audioStats : null,
                               ["codec", "bandwidth", "lossRate", "jitterBufferSize"])
    }
    StatsSection {
        objectName: "videoStats"
        visible: !!mainItem.core && (mainItem.core.localVideoEnabled || mainItem.core.remoteVideoEnabled)
        //: "Video"
        title: qsTr("call_stats_video_title")
        lines: mainItem.fields(mainItem.core ? mainItem.core.videoStats : null,
                               ["codec", "bandwidth", "lossRate", "resolution", "fps"])
    }
    Item {
        Layout.fillHeight: true
    }
}
