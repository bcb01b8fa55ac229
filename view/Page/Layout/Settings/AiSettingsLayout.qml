import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The AI processing of the PBX's call recordings: transcripts and summaries, offered
// while the provider has set up the AI service. A toggle applies at once; Save keeps
// the choice for the next runs.
AbstractSettingsLayout {
    id: mainItem

    readonly property var recordings: AppCpp.pbxRecordings
    readonly property bool aiConfigured: !!recordings && recordings.aiConfigured

    titleText: qsTr("settings_ai_title")
    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("settings_ai_openai_features_title"),
            "subTitle": mainItem.aiConfigured ? qsTr("settings_ai_configured_subtitle") : qsTr("settings_ai_not_configured_subtitle"),
            "contentComponent": aiComponent
        }]

    onSave: if (recordings) recordings.saveAiSettings()

    Component {
        id: aiComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                id: transcripts
                objectName: "transcriptsSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_ai_transcripts_title")
                subTitleText: qsTr("settings_ai_transcripts_subtitle")
                enabled: mainItem.aiConfigured
                checked: !!mainItem.recordings && mainItem.recordings.aiTranscriptionEnabled
                onToggled: {
                    var wanted = checked
                    checked = Qt.binding(function () {
                        return !!mainItem.recordings && mainItem.recordings.aiTranscriptionEnabled
                    })
                    mainItem.recordings.setAiTranscriptionEnabled(wanted)
                }
            }
            SwitchSetting {
                id: summaries
                objectName: "summariesSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_ai_summaries_title")
                subTitleText: qsTr("settings_ai_summaries_subtitle")
                enabled: mainItem.aiConfigured
                checked: !!mainItem.recordings && mainItem.recordings.aiSummaryEnabled
                onToggled: {
                    var wanted = checked
                    checked = Qt.binding(function () {
                        return !!mainItem.recordings && mainItem.recordings.aiSummaryEnabled
                    })
                    mainItem.recordings.setAiSummaryEnabled(wanted)
                }
            }
            Text {
                objectName: "aiUnavailableNotice"
                Layout.fillWidth: true
                visible: !mainItem.aiConfigured
                text: qsTr("settings_ai_unavailable_notice")
                color: DefaultStyle.warning_500_main
                font: Typography.p1b
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "aiDisclaimer"
                Layout.fillWidth: true
                text: qsTr("settings_ai_disclaimer")
                color: DefaultStyle.main2_600
                font: Typography.p1
                wrapMode: Text.WordWrap
            }
        }
    }
}
