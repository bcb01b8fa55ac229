import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The reporting tab: a catalogue of tenant-wide call, extension and queue reports; a chosen report shows the
// reporting model's figures (AppCpp.pbxReporting), its filters and its rows, and exports them as a CSV file. The
// content keeps its normal-window design and grows with wide windows (responsiveScale).
FocusScope {
    id: mainItem

    readonly property QtObject reporting: AppCpp.pbxReporting ? AppCpp.pbxReporting : null
    // Reporting set up by the provider (the PBX's address, key and tenant): without it there is nothing to fetch, so
    // the page says so once and its filters, reload and export stay disabled.
    readonly property bool configured: !!reporting && reporting.available
    property bool catalogueVisible: true
    property string reportTitle: qsTr("Call Log")
    readonly property real responsiveScale: Math.min(1.8, Math.max(1.0, width / Utils.getSizeWithScreenRatio(1400)))
    readonly property var catalogue: [{
            "title": qsTr("Call Reports"),
            "icon": AppIcons.phone,
            "links": [[qsTr("Call Log"), "All", "All", "All"], [qsTr("Inbound Calls"), "All", "IN", "All"],
                [qsTr("Outbound Calls"), "All", "OUT", "All"], [qsTr("Internal Calls"), "All", "LOCAL", "All"],
                [qsTr("Answered Calls"), "All", "All", "ANSWERED"], [qsTr("No Answer Calls"), "All", "All", "NO ANSWER"],
                [qsTr("Abandoned Calls"), "All", "All", "ABANDONED"],
                [qsTr("Congestion / Failed Calls"), "All", "All", "CONGESTION"]]
        }, {
            "title": qsTr("Extension Statistics"),
            "icon": AppIcons.usersThree,
            "links": [[qsTr("Extension Activity"), "Extensions", "All", "All"],
                [qsTr("Extension Answered Calls"), "Extensions", "All", "ANSWERED"],
                [qsTr("Extension Unanswered Calls"), "Extensions", "All", "NO ANSWER"]]
        }, {
            "title": qsTr("Queue Statistics"),
            "icon": AppIcons.usersThree,
            "links": [[qsTr("Queue Call History"), "Queues", "All", "All"],
                [qsTr("Answered Queue Calls"), "Queues", "All", "ANSWERED"],
                [qsTr("Abandoned Queue Calls"), "Queues", "All", "ABANDONED"]]
        }]

    function openReport(title, scope, direction, status) {
        reportTitle = title
        if (reporting) {
            reporting.scope = scope
            reporting.directionFilter = direction
            reporting.statusFilter = status
            reporting.filterText = ""
        }
        searchField.text = ""
        catalogueVisible = false
        if (reporting)
            reporting.refresh()
    }
    // Hours and minutes of a number of seconds: 2h 5m, 45m.
    function duration(seconds) {
        var hours = Math.floor(seconds / 3600)
        var minutes = Math.floor((seconds % 3600) / 60)
        return hours > 0 ? hours + "h " + minutes + "m" : minutes + "m"
    }

    Connections {
        target: mainItem.reporting
        function onExportCompleted(path) {
            UtilsCpp.showInformationPopup(qsTr("CSV report exported"), path, true)
        }
        function onExportFailed(message) {
            UtilsCpp.showInformationPopup(qsTr("CSV export failed"), message, false)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#3C3D3F"
    }

    Item {
        id: responsiveContent
        width: mainItem.width / mainItem.responsiveScale
        height: mainItem.height / mainItem.responsiveScale
        transform: Scale {
            xScale: mainItem.responsiveScale
            yScale: mainItem.responsiveScale
        }

        // --- The catalogue ---------------------------------------------------------------------------------------
        Quick.Flickable {
            id: catalogueFlickable
            objectName: "catalogueFlickable"
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(32)
            anchors.topMargin: Utils.getSizeWithScreenRatio(32)
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(32)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(58)
            visible: mainItem.catalogueVisible
            flickableDirection: Quick.Flickable.VerticalFlick
            boundsBehavior: Quick.Flickable.StopAtBounds
            contentWidth: width
            contentHeight: catalogueContent.implicitHeight
            clip: true
            Control.ScrollBar.vertical: Control.ScrollBar {
                id: catalogueScrollBar
                policy: Control.ScrollBar.AlwaysOn
                interactive: true
                width: Utils.getSizeWithScreenRatio(10)
            }

            ColumnLayout {
                id: catalogueContent
                width: catalogueFlickable.width
                spacing: Utils.getSizeWithScreenRatio(20)
                Text {
                    text: qsTr("Reporting")
                    color: "#FFFFFF"
                    font: Typography.h1
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Select a report to review tenant-wide call performance and export the results.")
                    wrapMode: Text.WordWrap
                    color: "#C7CDD3"
                    font: Typography.p1
                }
                Text {
                    objectName: "catalogueNotConfigured"
                    Layout.fillWidth: true
                    visible: !mainItem.configured
                    text: qsTr("Reporting is not configured")
                    wrapMode: Text.WordWrap
                    color: "#FFFFFF"
                    font: Typography.h4
                }
                GridLayout {
                    id: reportCatalogueGrid
                    objectName: "reportCatalogueGrid"
                    readonly property bool twoColumns: catalogueContent.width >= Utils.getSizeWithScreenRatio(678)
                    Layout.fillWidth: true
                    Layout.maximumWidth: Utils.getSizeWithScreenRatio(660)
                    Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(18)
                    columns: twoColumns ? 2 : 1
                    columnSpacing: Utils.getSizeWithScreenRatio(20)
                    rowSpacing: Utils.getSizeWithScreenRatio(20)

                    Repeater {
                        model: mainItem.catalogue
                        delegate: Rectangle {
                            id: card
                            required property var modelData
                            required property int index
                            objectName: "reportCard"
                            Layout.row: reportCatalogueGrid.twoColumns ? (index === 2 ? 1 : 0) : index
                            Layout.column: reportCatalogueGrid.twoColumns && index > 0 ? 1 : 0
                            Layout.rowSpan: reportCatalogueGrid.twoColumns && index === 0 ? 2 : 1
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(320)
                            Layout.alignment: Qt.AlignTop
                            Layout.minimumHeight: Utils.getSizeWithScreenRatio(225)
                            // Tall enough for its links too, which keep their size where the screen's ratio
                            // scales the card down.
                            Layout.preferredHeight: Math.max(Utils.getSizeWithScreenRatio(225),
                                                             Utils.getSizeWithScreenRatio(90 + 42 * modelData.links.length),
                                                             cardContent.implicitHeight + 2 * cardContent.anchors.margins)
                            color: "#353638"
                            border.color: "#55585C"
                            radius: 10
                            ColumnLayout {
                                id: cardContent
                                anchors.fill: parent
                                anchors.margins: Utils.getSizeWithScreenRatio(20)
                                spacing: 10
                                RowLayout {
                                    EffectImage {
                                        Layout.preferredWidth: 22
                                        Layout.preferredHeight: 22
                                        imageSource: card.modelData.icon
                                        colorizationColor: "#FFFFFF"
                                    }
                                    Text {
                                        text: card.modelData.title
                                        color: "#FFFFFF"
                                        font: Typography.h4
                                    }
                                }
                                Rectangle {
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 1
                                    color: "#4B4D50"
                                }
                                Repeater {
                                    model: card.modelData.links
                                    delegate: Control.Button {
                                        id: reportLink
                                        required property var modelData
                                        objectName: "reportLink"
                                        // Read by the report's name, without the arrow drawn before it.
                                        Accessible.name: modelData[0]
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: 32
                                        text: "›  " + modelData[0]
                                        contentItem: Text {
                                            text: reportLink.text
                                            color: reportLink.hovered ? "#7CC5F5" : "#55A9E5"
                                            font: Typography.p1
                                            verticalAlignment: Text.AlignVCenter
                                        }
                                        background: Rectangle {
                                            color: reportLink.hovered ? "#404347" : "transparent"
                                            radius: 5
                                        }
                                        onClicked: mainItem.openReport(modelData[0], modelData[1], modelData[2],
                                                                       modelData[3])
                                    }
                                }
                                Item {
                                    Layout.fillHeight: true
                                }
                            }
                        }
                    }
                }
            }
        }
        readonly property real catalogueEnd: Math.max(0, catalogueFlickable.contentHeight - catalogueFlickable.height)
        ScrollButton {
            id: catalogueScrollUp
            objectName: "catalogueScrollUp"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: Utils.getSizeWithScreenRatio(30)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(14)
            text: "▲"
            enabled: catalogueFlickable.contentY > 0
            onClicked: catalogueFlickable.contentY = Math.max(0, catalogueFlickable.contentY
                                                              - Utils.getSizeWithScreenRatio(180))
        }
        ScrollButton {
            id: catalogueScrollDown
            objectName: "catalogueScrollDown"
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(30)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(14)
            text: "▼"
            enabled: catalogueFlickable.contentY < responsiveContent.catalogueEnd
            onClicked: catalogueFlickable.contentY = Math.min(responsiveContent.catalogueEnd, catalogueFlickable.contentY
                                                              + Utils.getSizeWithScreenRatio(180))
        }

        // --- The report ------------------------------------------------------------------------------------------
        Quick.Flickable {
            id: detailScroll
            objectName: "detailScroll"
            anchors.fill: parent
            anchors.margins: Utils.getSizeWithScreenRatio(28)
            visible: !mainItem.catalogueVisible
            clip: true
            contentWidth: width
            contentHeight: detailContent.height
            flickableDirection: Quick.Flickable.VerticalFlick
            Control.ScrollBar.vertical: Control.ScrollBar {}

            ColumnLayout {
                id: detailContent
                width: detailScroll.width
                height: Math.max(implicitHeight, detailScroll.height)
                spacing: Utils.getSizeWithScreenRatio(16)

                RowLayout {
                    Layout.fillWidth: true
                    Control.Button {
                        id: backButton
                        objectName: "backButton"
                        Accessible.name: qsTr("Back to the reports")
                        Layout.preferredWidth: 44
                        Layout.preferredHeight: 42
                        contentItem: Text {
                            text: "‹"
                            color: "#FFFFFF"
                            font.pixelSize: 30
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            color: backButton.hovered ? "#505358" : "#424447"
                            border.color: "#55585C"
                            radius: 8
                        }
                        onClicked: mainItem.catalogueVisible = true
                    }
                    Text {
                        objectName: "reportTitle"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: mainItem.reportTitle
                        color: "#FFFFFF"
                        font: Typography.h1
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    // Why there is nothing to export; without reporting, the report's one line that says so.
                    Text {
                        objectName: "exportUnavailableText"
                        Layout.maximumWidth: Utils.getSizeWithScreenRatio(260)
                        visible: !exportButton.enabled
                        text: mainItem.configured ? qsTr("No calls to export") : qsTr("Reporting is not configured")
                        color: "#C7CDD3"
                        font: Typography.p2
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.WordWrap
                    }
                    Control.Button {
                        id: exportButton
                        objectName: "exportButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(130)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(42)
                        text: qsTr("Export CSV")
                        enabled: !!mainItem.reporting && mainItem.reporting.available && mainItem.reporting.totalCalls > 0
                        contentItem: Text {
                            text: exportButton.text
                            color: exportButton.enabled ? "#FFFFFF" : "#8B9198"
                            font: Typography.p1b
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        // Disabled, it is grey, not the blue of an action that can be taken.
                        background: Rectangle {
                            objectName: "exportButtonBackground"
                            color: !exportButton.enabled ? "#4A4C4F" : exportButton.hovered ? "#56A7E2" : "#4896D2"
                            border.width: exportButton.enabled ? 0 : 1
                            border.color: "#55585C"
                            radius: 8
                        }
                        onClicked: mainItem.reporting.exportCsv()
                    }
                    Control.Button {
                        id: refreshButton
                        objectName: "refreshButton"
                        Accessible.name: qsTr("Refresh the report")
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(44)
                        Layout.preferredHeight: Layout.preferredWidth
                        enabled: !!mainItem.reporting && mainItem.reporting.available && !mainItem.reporting.loading
                        opacity: enabled ? 1 : 0.45
                        contentItem: EffectImage {
                            imageSource: AppIcons.reloadArrow
                            colorizationColor: "#FFFFFF"
                            imageWidth: 22
                            imageHeight: 22
                        }
                        background: Rectangle {
                            color: refreshButton.hovered && refreshButton.enabled ? "#505358" : "#424447"
                            border.color: "#55585C"
                            radius: 8
                        }
                        onClicked: mainItem.reporting.refresh()
                    }
                }

                GridLayout {
                    id: statisticsGrid
                    objectName: "statisticsGrid"
                    Layout.fillWidth: true
                    columns: width >= 900 ? 5 : 3
                    columnSpacing: 10
                    rowSpacing: 10
                    // One tile per figure, made once: a new report changes only the texts. (Tiles made anew with
                    // each report crashed Qt 6.4's layout, which measured a destroyed one while it polished.)
                    Repeater {
                        id: statisticsRepeater
                        readonly property var figures: [{
                                "label": qsTr("Total calls"),
                                "value": mainItem.configured ? String(mainItem.reporting.totalCalls) : "–"
                            }, {
                                "label": qsTr("Answered"),
                                "value": mainItem.configured ? String(mainItem.reporting.answeredCalls) : "–"
                            }, {
                                "label": qsTr("Not answered"),
                                "value": mainItem.configured ? String(mainItem.reporting.unansweredCalls) : "–"
                            }, {
                                "label": !mainItem.reporting ? qsTr("Inbound answer rate")
                                         : mainItem.reporting.scope === "Queues" ? qsTr("Queue answer rate")
                                         : mainItem.reporting.directionFilter === "OUT" ? qsTr("Connection rate")
                                         : mainItem.reporting.directionFilter === "LOCAL" ? qsTr("Completion rate")
                                         : qsTr("Inbound answer rate"),
                                "value": mainItem.configured ? mainItem.reporting.answerRate.toFixed(1) + "%" : "–"
                            }, {
                                "label": qsTr("Talk time"),
                                "value": mainItem.configured ? mainItem.duration(mainItem.reporting.totalTalkSeconds) : "–"
                            }]
                        model: figures.length
                        delegate: Rectangle {
                            id: tile
                            required property int index
                            readonly property var modelData: statisticsRepeater.figures[index]
                            objectName: "statisticsTile"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.preferredWidth: (statisticsGrid.width - statisticsGrid.columnSpacing
                                                    * (statisticsGrid.columns - 1)) / statisticsGrid.columns
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(94)
                            color: "#353638"
                            border.color: "#55585C"
                            radius: 10
                            ColumnLayout {
                                anchors.centerIn: parent
                                spacing: 6
                                Text {
                                    objectName: "tileValue"
                                    Layout.alignment: Qt.AlignHCenter
                                    text: tile.modelData.value
                                    color: "#FFFFFF"
                                    font: Typography.h2
                                }
                                Text {
                                    objectName: "tileLabel"
                                    Layout.alignment: Qt.AlignHCenter
                                    text: tile.modelData.label
                                    color: "#C7CDD3"
                                    font: Typography.p2
                                }
                            }
                        }
                    }
                }

                // The filters narrow rows that a configured reporting fetches; without it they have nothing to act on.
                ColumnLayout {
                    objectName: "filterBlock"
                    Layout.fillWidth: true
                    spacing: 10
                    enabled: mainItem.configured
                    opacity: enabled ? 1 : 0.45
                    Control.TextField {
                        id: searchField
                        objectName: "searchField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 44
                        placeholderText: qsTr("Search number, caller, extension or queue…")
                        color: "#FFFFFF"
                        placeholderTextColor: "#C7CDD3"
                        leftPadding: 16
                        rightPadding: 16
                        background: Rectangle {
                            color: "#424447"
                            border.color: searchField.activeFocus ? "#4896D2" : "#55585C"
                            radius: 8
                        }
                        onTextChanged: {
                            if (mainItem.reporting)
                                mainItem.reporting.filterText = text
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        spacing: 10
                        Repeater {
                            model: ["All", "Extensions", "Queues"]
                            delegate: Control.Button {
                                id: scopeButton
                                required property string modelData
                                objectName: "scopeButton"
                                Accessible.name: modelData
                                height: 44
                                width: Math.max(66, scopeText.implicitWidth + 24)
                                contentItem: Text {
                                    id: scopeText
                                    text: scopeButton.modelData
                                    color: "#FFFFFF"
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                                background: Rectangle {
                                    color: mainItem.reporting && mainItem.reporting.scope === scopeButton.modelData
                                           ? "#4896D2" : scopeButton.hovered ? "#505358" : "#424447"
                                    border.color: "#55585C"
                                    radius: 8
                                }
                                onClicked: {
                                    if (mainItem.reporting)
                                        mainItem.reporting.scope = modelData
                                }
                            }
                        }
                        FilterBox {
                            id: directionBox
                            objectName: "directionBox"
                            width: 190
                            filterValues: ["All", "IN", "OUT", "LOCAL"]
                            model: [qsTr("All directions"), qsTr("Inbound"), qsTr("Outbound"), qsTr("Internal")]
                            modelValue: mainItem.reporting ? mainItem.reporting.directionFilter : "All"
                            onValueChosen: value => mainItem.reporting.directionFilter = value
                        }
                        FilterBox {
                            id: statusBox
                            objectName: "statusBox"
                            width: 260
                            filterValues: ["All", "ANSWERED", "NO ANSWER", "ABANDONED", "CONGESTION"]
                            model: [qsTr("All outcomes"), qsTr("Answered"), qsTr("No answer"), qsTr("Abandoned"),
                                qsTr("Congestion")]
                            modelValue: mainItem.reporting ? mainItem.reporting.statusFilter : "All"
                            onValueChosen: value => mainItem.reporting.statusFilter = value
                        }
                        Control.ComboBox {
                            id: rangeBox
                            objectName: "rangeBox"
                            readonly property var days: [1, 7, 30, 90]
                            width: 150
                            height: 44
                            currentIndex: 1
                            model: [qsTr("Today"), qsTr("7 days"), qsTr("30 days"), qsTr("90 days")]
                            contentItem: Text {
                                leftPadding: 14
                                rightPadding: 8
                                text: rangeBox.displayText
                                color: "#FFFFFF"
                                verticalAlignment: Text.AlignVCenter
                                wrapMode: Text.NoWrap
                                elide: Text.ElideNone
                            }
                            background: Rectangle {
                                color: "#424447"
                                border.color: "#55585C"
                                radius: 8
                            }
                            onCurrentIndexChanged: {
                                if (currentIndex >= 0 && mainItem.reporting
                                        && mainItem.reporting.historyDays !== days[currentIndex])
                                    mainItem.reporting.historyDays = days[currentIndex]
                            }
                        }
                    }
                }

                // The table of the report's calls, under its divider; without reporting no call can come, so neither
                // shows (an empty frame would stand where no row comes).
                Rectangle {
                    objectName: "resultsDivider"
                    visible: mainItem.configured
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: "#55585C"
                }
                Rectangle {
                    id: resultsPanel
                    objectName: "resultsPanel"
                    visible: mainItem.configured
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumWidth: 0
                    Layout.minimumHeight: 240
                    color: "#353638"
                    border.width: 1
                    border.color: "#55585C"
                    radius: 10

                    Quick.Flickable {
                        id: tableScroll
                        objectName: "tableScroll"
                        readonly property bool scrolls: contentWidth > width
                        anchors.fill: parent
                        anchors.margins: 12
                        clip: true
                        contentWidth: mainItem.configured ? Math.max(width, 1180) : width
                        contentHeight: height
                        flickableDirection: Quick.Flickable.HorizontalFlick
                        Control.ScrollBar.horizontal: Control.ScrollBar {
                            id: reportHorizontalScroll
                            objectName: "reportHorizontalScroll"
                            policy: tableScroll.scrolls ? Control.ScrollBar.AlwaysOn : Control.ScrollBar.AlwaysOff
                            height: 20
                            padding: 3
                            minimumSize: 0.12
                            contentItem: Rectangle {
                                implicitHeight: 14
                                radius: 7
                                color: reportHorizontalScroll.pressed ? "#8DD2FF"
                                       : reportHorizontalScroll.hovered ? "#73BEEE" : "#55A9E5"
                            }
                            background: Rectangle {
                                color: "#24282D"
                                border.color: "#646B73"
                                radius: 8
                            }
                        }

                        ColumnLayout {
                            id: tableColumn
                            visible: mainItem.configured
                            width: tableScroll.contentWidth
                            height: tableScroll.height - (tableScroll.scrolls ? 26 : 0)
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 38
                                spacing: 8
                                Repeater {
                                    model: [[qsTr("Date"), 160], [qsTr("Direction"), 90], [qsTr("Caller"), 150],
                                        [qsTr("Destination / queue"), 150], [qsTr("Status"), 100], [qsTr("Source"), 110],
                                        [qsTr("Extension / queue"), 180], [qsTr("Talk"), 70]]
                                    delegate: Text {
                                        required property var modelData
                                        objectName: "columnHead"
                                        Layout.preferredWidth: modelData[1]
                                        Layout.maximumHeight: 38
                                        text: modelData[0]
                                        color: "#FFFFFF"
                                        font: Typography.p2
                                    }
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 1
                                color: "#55585C"
                            }
                            ListView {
                                id: reportList
                                objectName: "reportList"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                clip: true
                                model: mainItem.reporting
                                delegate: Rectangle {
                                    id: reportRow
                                    required property int index
                                    required property string started
                                    required property string direction
                                    required property string caller
                                    required property string dialed
                                    required property string status
                                    required property string resourceType
                                    required property string resource
                                    required property int talk
                                    width: reportList.width
                                    height: 42
                                    color: index % 2 === 1 ? "#393A3C" : "transparent"
                                    RowLayout {
                                        anchors.fill: parent
                                        spacing: 8
                                        Cell {
                                            columnWidth: 160
                                            text: reportRow.started
                                        }
                                        Cell {
                                            columnWidth: 90
                                            text: reportRow.direction
                                            color: "#C7CDD3"
                                        }
                                        Cell {
                                            columnWidth: 150
                                            text: reportRow.caller
                                        }
                                        Cell {
                                            columnWidth: 150
                                            text: reportRow.dialed
                                        }
                                        Cell {
                                            columnWidth: 100
                                            text: reportRow.status
                                            color: reportRow.status === "ANSWERED" ? "#55CC8A" : "#F07A7A"
                                        }
                                        Cell {
                                            columnWidth: 110
                                            text: reportRow.resourceType
                                            color: "#C7CDD3"
                                        }
                                        Cell {
                                            columnWidth: 180
                                            text: reportRow.resource
                                        }
                                        Cell {
                                            columnWidth: 70
                                            text: reportRow.talk + "s"
                                            color: "#C7CDD3"
                                        }
                                        Item {
                                            Layout.fillWidth: true
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Text {
                        objectName: "stateText"
                        anchors.centerIn: parent
                        visible: reportList.count === 0 && mainItem.configured
                        readonly property bool failed: !!mainItem.reporting && mainItem.reporting.errorMessage.length > 0
                        text: mainItem.reporting && mainItem.reporting.loading ? qsTr("Loading tenant report…")
                              : failed ? mainItem.reporting.errorMessage : qsTr("No calls match these filters")
                        color: failed ? "#F07A7A" : "#FFFFFF"
                        wrapMode: Text.NoWrap
                        font: Typography.h4
                    }
                }
                // In place of the table: the report's figures and filters keep their places at the top.
                Item {
                    visible: !mainItem.configured
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }
        }
    }

    // The catalogue's scroll buttons.
    component ScrollButton: Control.Button {
        id: scrollButton
        width: Utils.getSizeWithScreenRatio(34)
        height: width
        visible: mainItem.catalogueVisible
        contentItem: Text {
            text: scrollButton.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Utils.getSizeWithScreenRatio(14)
            color: scrollButton.enabled ? "#FFFFFF" : "#777A7E"
        }
        background: Rectangle {
            color: scrollButton.hovered && scrollButton.enabled ? "#505358" : "#424447"
            border.color: "#62656A"
            radius: 7
        }
    }
    // A combo box of the filter bar: it follows the model's value and writes the user's choice only.
    component FilterBox: Control.ComboBox {
        id: box
        property var filterValues: []
        property string modelValue: "All"
        signal valueChosen(string value)
        height: 44
        contentItem: Text {
            leftPadding: 14
            rightPadding: 8
            text: box.displayText
            color: "#FFFFFF"
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.NoWrap
            elide: Text.ElideNone
        }
        background: Rectangle {
            color: "#424447"
            border.color: "#55585C"
            radius: 8
        }
        Binding on currentIndex {
            value: Math.max(0, box.filterValues.indexOf(box.modelValue))
        }
        onCurrentIndexChanged: {
            if (currentIndex >= 0 && filterValues[currentIndex] !== modelValue)
                valueChosen(filterValues[currentIndex])
        }
    }
    // A table cell: the model's value as plain text, wrapped within the row and elided.
    component Cell: Text {
        property real columnWidth: 0
        Layout.preferredWidth: columnWidth
        Layout.maximumHeight: 42
        Layout.alignment: Qt.AlignVCenter
        color: "#FFFFFF"
    }
}
