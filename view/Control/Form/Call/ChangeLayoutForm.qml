import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// How the meeting of the call is shown: grid, active speaker or audio only. The
// mark follows the layout that the call reports; a click only asks for a change.
FocusScope {
    id: mainItem

    property var call
    property int conferenceLayout: call && call.core && call.core.conferenceVideoLayout ? call.core.conferenceVideoLayout : 0

    signal changeLayoutRequested(int index)

    implicitHeight: pane.implicitHeight

    RoundedPane {
        id: pane
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Utils.getSizeWithScreenRatio(16)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(16)
        padding: Utils.getSizeWithScreenRatio(10)
        backgroundColor: DefaultStyle.grey_0
        contentItem: ColumnLayout {
            spacing: 0
            Repeater {
                model: [{ "text": qsTr("conference_layout_grid"), "icon": AppIcons.layout,
                          "layout": TalvioEnums.ConferenceLayout.Grid },
                        { "text": qsTr("conference_layout_active_speaker"), "icon": AppIcons.pip,
                          "layout": TalvioEnums.ConferenceLayout.ActiveSpeaker },
                        { "text": qsTr("conference_layout_audio_only"), "icon": AppIcons.waveform,
                          "layout": TalvioEnums.ConferenceLayout.AudioOnly }]
                delegate: RadioButton {
                    id: radiobutton
                    required property var modelData
                    required property int index
                    objectName: "layoutEntry" + index
                    Layout.fillWidth: true
                    color: DefaultStyle.main1_500_main
                    indicatorSize: Utils.getSizeWithScreenRatio(20)
                    spacing: Utils.getSizeWithScreenRatio(8)
                    leftPadding: indicator.width + spacing
                    checkable: false
                    checked: mainItem.conferenceLayout === modelData.layout
                    enabled: !!(mainItem.call && mainItem.call.core && !mainItem.call.core.paused)
                    onClicked: mainItem.changeLayoutRequested(index)
                    contentItem: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(5)
                        EffectImage {
                            id: radioButtonImg
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
                            imageSource: radiobutton.modelData.icon
                            colorizationColor: DefaultStyle.main2_500_main
                        }
                        Text {
                            Layout.fillWidth: true
                            text: radiobutton.modelData.text
                            color: DefaultStyle.main2_500_main
                            font.pixelSize: Utils.getSizeWithScreenRatio(14)
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
        }
    }
}
