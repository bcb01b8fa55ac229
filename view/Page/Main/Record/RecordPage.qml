import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The recordings tab: the PBX's recordings of the user's calls (AppCpp.pbxRecordings) with their search, the chosen
// recording played by a player of the page's own, and its AI insights. The chosen recording is held by its unique
// id: the highlight and the AI request follow it when a refresh or the search moves it in the list.
FocusScope {
    id: mainItem

    readonly property QtObject recordings: AppCpp.pbxRecordings ? AppCpp.pbxRecordings : null
    // Recordings set up by the provider: without them the list says so, and search and reload, which would act on
    // nothing, are disabled; the detail invites no choice.
    readonly property bool configured: !!recordings && recordings.available
    property int selectedRow: -1
    property string selectedUniqueId: ""
    property string selectedNumber: ""
    property string selectedDetails: ""
    readonly property bool isPlaying: player.core && player.core.playbackState === TalvioEnums.PlaybackState.PlayingState

    // The label of a party as the PBX writes it: "Name <number>" gives the name and the number (the number alone
    // when the name is the number); anything else, without its outer double quotes.
    function callerLabel(value) {
        var label = String(value || "").trim()
        var match = label.match(/^(.*?)\s*<([^<>]+)>\s*$/)
        if (match) {
            var name = match[1].trim().replace(/^"+|"+$/g, "").trim()
            var number = match[2].trim()
            return name.length > 0 && name !== number ? name + " " + number : number
        }
        return label.replace(/^"+|"+$/g, "").trim()
    }
    // Whether the recording shown in the pane is a row of the list now (a search or a refresh may leave it out): what
    // acts on it through the list, its AI insights, can act only then.
    property bool selectedListed: false
    function updateSelectedListed() {
        selectedListed = !!recordings && selectedUniqueId.length > 0 && recordings.indexOfRecording(selectedUniqueId) >= 0
    }
    onSelectedUniqueIdChanged: updateSelectedListed()
    function selectRecording(row, uniqueId, number, details) {
        player.core.lStop()
        // A new choice asks for the recording anew: a failure of its file is told again.
        player.failedSource = ""
        if (recordings)
            recordings.clearAiInsights()
        selectedRow = row
        selectedUniqueId = uniqueId
        selectedNumber = callerLabel(number)
        selectedDetails = details
        if (recordings)
            recordings.requestPlayback(row)
    }
    function refreshOnEntry() {
        localFolder = AppCpp.localRecordingsFolder()
        if (recordings)
            recordings.refresh()
        delayedEntryRefresh.restart()
    }
    function showFailure(title, message) {
        UtilsCpp.showInformationPopup(title, message, false)
    }
    // The folder of the user's own recordings, read again at each visit (it is made at start, in the background).
    property string localFolder: AppCpp.localRecordingsFolder()
    function folderNotOpened() {
        showFailure(qsTr("Folder not opened"), qsTr("No program of your desktop could open the folder. It is %1.").arg(localFolder))
    }
    Connections {
        target: AppCpp
        function onDocumentNotOpened(path) {
            if (mainItem.visible && path === mainItem.localFolder)
                mainItem.folderNotOpened()
        }
    }

    Component.onCompleted: refreshOnEntry()
    onVisibleChanged: {
        if (visible)
            refreshOnEntry()
    }

    // A call's record can reach the PBX before its audio is complete: a second look a little later lists it.
    Timer {
        id: delayedEntryRefresh
        interval: 12000
        repeat: false
        onTriggered: {
            if (mainItem.visible && mainItem.recordings)
                mainItem.recordings.refresh()
        }
    }
    Connections {
        target: mainItem.recordings
        function onPlaybackError(message) {
            mainItem.showFailure(qsTr("Unable to play recording"), message)
        }
        function onAiError(message) {
            mainItem.showFailure(qsTr("AI processing unavailable"), message)
        }
        function onAiInsightsNotForgotten(message) {
            mainItem.showFailure(qsTr("AI insights not forgotten"), message)
        }
        function onModelReset() {
            mainItem.updateSelectedListed()
        }
        function onRowsInserted() {
            mainItem.updateSelectedListed()
        }
        function onRowsRemoved() {
            mainItem.updateSelectedListed()
        }
    }
    SoundPlayerGui {
        id: player
        objectName: "recordingPlayer"
        source: mainItem.recordings ? mainItem.recordings.playbackSource : ""
        // Only what the user chose on this page plays: a file kept from an earlier visit waits for a choice.
        onSourceChanged: {
            if (source.length > 0 && mainItem.selectedUniqueId.length > 0) {
                core.lOpen()
                core.lPlay()
            }
        }
        onEofReached: core.lStop()
        // An unreadable file fails each time it is opened (as the player takes it, then
        // to play it): the failure is told once for the file, again only when the user
        // asks to play it again.
        property string failedSource: ""
        onErrorChanged: error => {
            if (source === failedSource)
                return
            failedSource = source
            mainItem.showFailure(qsTr("Unable to play recording"), error)
        }
    }
    Timer {
        interval: 250
        repeat: true
        running: mainItem.isPlaying
        onTriggered: player.core.lRefreshPosition()
    }

    Rectangle {
        anchors.fill: parent
        color: "#3C3D3F"
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: Utils.getSizeWithScreenRatio(34)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(34)
        anchors.topMargin: Utils.getSizeWithScreenRatio(28)
        anchors.bottomMargin: Utils.getSizeWithScreenRatio(24)
        spacing: Utils.getSizeWithScreenRatio(18)

        Text {
            text: qsTr("Recordings")
            color: "#FFFFFF"
            font.pixelSize: Typography.h1.pixelSize
            font.weight: Typography.h1.weight
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(10)
            Control.TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(48)
                leftPadding: Utils.getSizeWithScreenRatio(18)
                rightPadding: Utils.getSizeWithScreenRatio(18)
                enabled: mainItem.configured
                opacity: enabled ? 1 : 0.45
                placeholderText: qsTr("Search recordings…")
                color: "#FFFFFF"
                placeholderTextColor: "#C7CDD3"
                font.pixelSize: Typography.p1.pixelSize
                background: Rectangle {
                    color: "#424447"
                    border.width: 1
                    border.color: searchField.activeFocus ? "#4896D2" : "#55585C"
                    radius: Utils.getSizeWithScreenRatio(10)
                }
                // The model keeps its search across visits: the field shows it.
                Component.onCompleted: text = mainItem.recordings ? mainItem.recordings.filterText : ""
                onTextChanged: {
                    if (mainItem.recordings)
                        mainItem.recordings.filterText = text
                }
            }
            Control.Button {
                id: refreshButton
                objectName: "refreshButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(48)
                Layout.preferredHeight: Layout.preferredWidth
                enabled: mainItem.configured && !mainItem.recordings.loading
                opacity: mainItem.configured ? 1 : 0.45
                Accessible.name: qsTr("Refresh recordings")
                contentItem: EffectImage {
                    imageSource: AppIcons.reloadArrow
                    colorizationColor: "#FFFFFF"
                }
                background: Rectangle {
                    color: refreshButton.hovered ? "#505358" : "#424447"
                    border.width: 1
                    border.color: "#55585C"
                    radius: Utils.getSizeWithScreenRatio(10)
                }
                onClicked: mainItem.recordings.refresh()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#55585C"
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Utils.getSizeWithScreenRatio(18)

            Rectangle {
                id: listPanel
                // At most half of a narrow page (a call docked beside it), the details keeping the rest.
                Layout.preferredWidth: Math.min(Utils.getSizeWithScreenRatio(300), mainItem.width * 0.4)
                Layout.maximumWidth: Layout.preferredWidth
                Layout.fillHeight: true
                color: "#353638"
                border.width: 1
                border.color: "#55585C"
                radius: Utils.getSizeWithScreenRatio(10)

                ListView {
                    id: recordingList
                    objectName: "recordingList"
                    anchors.fill: parent
                    anchors.margins: Utils.getSizeWithScreenRatio(10)
                    clip: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    model: mainItem.recordings
                    delegate: Control.Button {
                        id: recordingButton
                        required property int index
                        required property string uniqueId
                        required property string number
                        required property string name
                        required property string directionText
                        required property string startText
                        required property string durationText
                        readonly property bool selected: uniqueId === mainItem.selectedUniqueId
                        readonly property string nameLabel: mainItem.callerLabel(name)
                        objectName: "recordingButton"
                        width: recordingList.width
                        height: Utils.getSizeWithScreenRatio(78)
                        Accessible.name: qsTr("Play %1 recording with %2").arg(directionText).arg(
                                             mainItem.callerLabel(number))
                        contentItem: RowLayout {
                            spacing: Utils.getSizeWithScreenRatio(12)
                            EffectImage {
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                Layout.preferredHeight: Layout.preferredWidth
                                imageSource: AppIcons.recordFill
                                colorizationColor: recordingButton.selected ? "#4896D2" : "#FFFFFF"
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Utils.getSizeWithScreenRatio(3)
                                Text {
                                    Layout.fillWidth: true
                                    text: recordingButton.nameLabel.length > 0 ? recordingButton.nameLabel
                                                                               : mainItem.callerLabel(recordingButton.number)
                                    color: "#FFFFFF"
                                    wrapMode: Text.NoWrap
                                    font.pixelSize: Typography.p1.pixelSize
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: recordingButton.directionText + " · " + recordingButton.startText
                                    color: "#C7CDD3"
                                    wrapMode: Text.NoWrap
                                    font.pixelSize: Typography.p2.pixelSize
                                    font.weight: Font.Normal
                                }
                            }
                        }
                        background: Rectangle {
                            radius: Utils.getSizeWithScreenRatio(8)
                            color: recordingButton.selected ? "#4A4C4F" : recordingButton.hovered ? "#424447"
                                                                                                  : "transparent"
                        }
                        onClicked: mainItem.selectRecording(index, uniqueId, number,
                                                            directionText + " · " + startText + " · " + durationText)
                    }
                }
                ColumnLayout {
                    anchors.centerIn: parent
                    width: listPanel.width - Utils.getSizeWithScreenRatio(40)
                    spacing: Utils.getSizeWithScreenRatio(12)
                    visible: recordingList.count === 0
                    Text {
                        objectName: "statusText"
                        Layout.fillWidth: true
                        text: mainItem.recordings && mainItem.recordings.loading ? qsTr("Checking PBX recordings…")
                              : mainItem.recordings && mainItem.recordings.available ? qsTr("No recordings for this user")
                              : qsTr("Recordings are not configured")
                        color: "#FFFFFF"
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Typography.h4.pixelSize
                        font.weight: Typography.h4.weight
                    }
                    Text {
                        objectName: "errorText"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: mainItem.recordings ? mainItem.recordings.errorMessage : ""
                        color: "#F07A7A"
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Typography.p1.pixelSize
                    }
                }
            }

            Rectangle {
                id: detailPanel
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "#353638"
                border.width: 1
                border.color: "#55585C"
                radius: Utils.getSizeWithScreenRatio(10)

                Control.ScrollView {
                    id: recordingDetailScroll
                    anchors.fill: parent
                    anchors.margins: Utils.getSizeWithScreenRatio(detailPanel.width < Utils.getSizeWithScreenRatio(360) ? 12 : 24)
                    clip: true
                    contentWidth: availableWidth
                    Control.ScrollBar.horizontal.policy: Control.ScrollBar.AlwaysOff

                    ColumnLayout {
                        width: recordingDetailScroll.availableWidth
                        spacing: Utils.getSizeWithScreenRatio(20)

                        EffectImage {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(64)
                            Layout.preferredHeight: Layout.preferredWidth
                            imageSource: AppIcons.recordFill
                            colorizationColor: mainItem.selectedRow >= 0 ? "#4896D2" : mainItem.configured ? "#FFFFFF"
                                                                                                          : "#6A6D71"
                        }
                        Text {
                            objectName: "detailHeading"
                            visible: mainItem.configured || mainItem.selectedRow >= 0
                            Layout.fillWidth: true
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(520)
                            Layout.alignment: Qt.AlignHCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: mainItem.selectedRow >= 0 ? mainItem.selectedNumber : qsTr("Select a recording")
                            color: "#FFFFFF"
                            font.pixelSize: Typography.h2.pixelSize
                            font.weight: Typography.h2.weight
                        }
                        Text {
                            objectName: "detailLine"
                            visible: mainItem.configured || mainItem.selectedRow >= 0
                            Layout.fillWidth: true
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(520)
                            Layout.alignment: Qt.AlignHCenter
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: mainItem.selectedRow >= 0 ? mainItem.selectedDetails
                                                            : qsTr("Choose a call from the list to play its PBX recording.")
                            color: "#C7CDD3"
                            font.pixelSize: Typography.p1.pixelSize
                        }
                        Text {
                            objectName: "downloadNotice"
                            Layout.fillWidth: true
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(520)
                            Layout.alignment: Qt.AlignHCenter
                            horizontalAlignment: Text.AlignHCenter
                            visible: !!mainItem.recordings && mainItem.recordings.playbackLoading
                            text: qsTr("Downloading recording…")
                            color: "#FFFFFF"
                            font.pixelSize: Typography.p1.pixelSize
                        }
                        RowLayout {
                            objectName: "playbackRow"
                            Layout.fillWidth: true
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(520)
                            Layout.alignment: Qt.AlignHCenter
                            spacing: Utils.getSizeWithScreenRatio(12)
                            visible: !!mainItem.recordings && mainItem.recordings.playbackSource.length > 0
                            Control.Button {
                                id: playButton
                                objectName: "playButton"
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(48)
                                Layout.preferredHeight: Layout.preferredWidth
                                Accessible.name: mainItem.isPlaying ? qsTr("Pause recording") : qsTr("Play recording")
                                contentItem: EffectImage {
                                    imageSource: mainItem.isPlaying ? AppIcons.pauseFill : AppIcons.playFill
                                    colorizationColor: "#FFFFFF"
                                }
                                background: Rectangle {
                                    radius: width / 2
                                    color: playButton.hovered ? "#5AA5DD" : "#4896D2"
                                }
                                onClicked: {
                                    if (mainItem.isPlaying)
                                        player.core.lPause()
                                    else {
                                        player.failedSource = ""
                                        player.core.lPlay()
                                    }
                                }
                            }
                            Control.Slider {
                                id: positionSlider
                                objectName: "positionSlider"
                                Layout.fillWidth: true
                                from: 0
                                to: Math.max(1, player.core ? player.core.duration : 0)
                                value: player.core ? player.core.position : 0
                                onMoved: player.core.lSeek(Math.floor(value))
                                background: Rectangle {
                                    x: positionSlider.leftPadding
                                    y: positionSlider.topPadding + positionSlider.availableHeight / 2 - height / 2
                                    width: positionSlider.availableWidth
                                    height: 5
                                    radius: height / 2
                                    color: "#55585C"
                                    Rectangle {
                                        width: positionSlider.visualPosition * parent.width
                                        height: parent.height
                                        radius: height / 2
                                        color: "#4896D2"
                                    }
                                }
                                handle: Rectangle {
                                    x: positionSlider.leftPadding + positionSlider.visualPosition
                                       * (positionSlider.availableWidth - width)
                                    y: positionSlider.topPadding + positionSlider.availableHeight / 2 - height / 2
                                    implicitWidth: 16
                                    implicitHeight: implicitWidth
                                    radius: width / 2
                                    color: "#FFFFFF"
                                }
                            }
                            Text {
                                objectName: "timeText"
                                text: UtilsCpp.formatElapsedTime(Math.floor((player.core ? player.core.position : 0) / 1000))
                                      + " / " + UtilsCpp.formatElapsedTime(
                                          Math.floor((player.core ? player.core.duration : 0) / 1000))
                                color: "#FFFFFF"
                                font.pixelSize: Typography.p2.pixelSize
                                font.weight: Font.Normal
                            }
                        }
                        Control.Button {
                            id: aiButton
                            objectName: "aiButton"
                            Accessible.name: contentItem.text
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(230)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(46)
                            Layout.alignment: Qt.AlignHCenter
                            visible: mainItem.selectedRow >= 0 && !!mainItem.recordings
                                     && mainItem.recordings.aiConfigured && mainItem.recordings.aiTranscriptionEnabled
                            enabled: !!mainItem.recordings && !mainItem.recordings.aiBusy && mainItem.selectedListed
                            opacity: enabled || (mainItem.recordings && mainItem.recordings.aiBusy) ? 1 : 0.45
                            contentItem: Text {
                                text: mainItem.recordings && mainItem.recordings.aiBusy ? qsTr("Processing with AI…")
                                                                                        : qsTr("Generate AI insights")
                                color: "#FFFFFF"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: Typography.p1.pixelSize
                                font.weight: Font.DemiBold
                            }
                            background: Rectangle {
                                radius: height / 2
                                color: aiButton.hovered ? "#5AA5DD" : "#4896D2"
                            }
                            // The recording shown in this pane, wherever the list now holds it.
                            onClicked: mainItem.recordings.generateAiInsights(
                                           mainItem.recordings.indexOfRecording(mainItem.selectedUniqueId))
                        }
                        Text {
                            objectName: "aiUnlistedNote"
                            Layout.fillWidth: true
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(520)
                            Layout.alignment: Qt.AlignHCenter
                            visible: aiButton.visible && !mainItem.selectedListed
                            text: qsTr("This recording is not among those listed now: clear or change the search to generate its AI insights.")
                            color: "#C7CDD3"
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: Typography.p2.pixelSize
                        }
                        ColumnLayout {
                            objectName: "summarySection"
                            Layout.fillWidth: true
                            Layout.leftMargin: Utils.getSizeWithScreenRatio(8)
                            Layout.rightMargin: Utils.getSizeWithScreenRatio(8)
                            visible: !!mainItem.recordings && mainItem.recordings.aiSummary.length > 0
                            Text {
                                text: qsTr("AI summary")
                                color: "#FFFFFF"
                                font.pixelSize: Typography.h4.pixelSize
                                font.weight: Font.DemiBold
                            }
                            Text {
                                Layout.fillWidth: true
                                Layout.preferredWidth: parent.width
                                text: mainItem.recordings ? mainItem.recordings.aiSummary : ""
                                color: "#FFFFFF"
                                wrapMode: Text.Wrap
                                font.pixelSize: Typography.p1.pixelSize
                            }
                        }
                        ColumnLayout {
                            objectName: "transcriptSection"
                            Layout.fillWidth: true
                            Layout.leftMargin: Utils.getSizeWithScreenRatio(8)
                            Layout.rightMargin: Utils.getSizeWithScreenRatio(8)
                            visible: !!mainItem.recordings && mainItem.recordings.aiTranscript.length > 0
                            Text {
                                text: qsTr("Transcript")
                                color: "#FFFFFF"
                                font.pixelSize: Typography.h4.pixelSize
                                font.weight: Font.DemiBold
                            }
                            Text {
                                Layout.fillWidth: true
                                Layout.preferredWidth: parent.width
                                text: mainItem.recordings ? mainItem.recordings.aiTranscript : ""
                                color: "#C7CDD3"
                                wrapMode: Text.Wrap
                                font.pixelSize: Typography.p1.pixelSize
                            }
                        }
                        // The insights shown are kept on this computer until they are a month old: the user may
                        // forget them sooner.
                        ColumnLayout {
                            objectName: "forgetInsightsSection"
                            Layout.fillWidth: true
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(520)
                            Layout.alignment: Qt.AlignHCenter
                            spacing: Utils.getSizeWithScreenRatio(8)
                            visible: !!mainItem.recordings && mainItem.recordings.aiInsightsKept
                                     && !mainItem.recordings.aiBusy
                            Control.Button {
                                id: forgetInsightsButton
                                objectName: "forgetInsightsButton"
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(230)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(40)
                                Layout.alignment: Qt.AlignHCenter
                                Accessible.name: qsTr("Forget AI insights")
                                contentItem: Text {
                                    text: qsTr("Forget AI insights")
                                    color: "#FFFFFF"
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font.pixelSize: Typography.p1.pixelSize
                                    font.weight: Font.DemiBold
                                }
                                background: Rectangle {
                                    radius: height / 2
                                    color: forgetInsightsButton.hovered ? "#424447" : "transparent"
                                    border.color: "#55585C"
                                    border.width: 1
                                }
                                onClicked: mainItem.recordings.forgetAiInsights()
                            }
                            Text {
                                objectName: "forgetInsightsNote"
                                Layout.fillWidth: true
                                text: qsTr("Removes the transcript and summary kept on this computer. What your CRM was given stays there.")
                                color: "#C7CDD3"
                                wrapMode: Text.WordWrap
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: Typography.p2.pixelSize
                            }
                        }
                    }
                }
            }
        }
        // The user's own recordings ("Record call" in a call) are files of this computer, whatever the PBX keeps:
        // their folder, opened by the desktop's file manager where there is one.
        RowLayout {
            objectName: "localRecordingsRow"
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(12)
            Text {
                objectName: "localRecordingsText"
                Layout.fillWidth: true
                text: mainItem.localFolder.length > 0 ? qsTr("Calls you record yourself are saved in %1").arg(mainItem.localFolder)
                                                      : qsTr("No folder for your own recordings is available.")
                textFormat: Text.PlainText
                color: "#C7CDD3"
                // Lines end between words (and between the folder's names): a word is cut only when it cannot fit.
                wrapMode: Text.Wrap
                font.pixelSize: Typography.p1.pixelSize
            }
            MediumButton {
                objectName: "openRecordingsFolderButton"
                visible: mainItem.localFolder.length > 0
                text: qsTr("Open folder")
                style: ButtonStyle.main
                onClicked: {
                    if (!AppCpp.openLocalRecordingsFolder())
                        mainItem.folderNotOpened()
                }
            }
        }
    }
}
