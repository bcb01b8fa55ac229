import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import UtilsCpp
import SettingsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The team tab: the members of the PBX tenant (the busy-lamp directory) as cards with their live call state, a
// search that also calls what was typed (Return), a state filter and a refresh. The members, their filtering and
// their refresh belong to the phonebook service (AppCpp.blfPresence); the page hands it the filter 150 ms after the
// last change.
FocusScope {
    id: mainItem

    readonly property string searchText: searchField.text.trim().toLowerCase()
    property string statusFilter: "all"
    readonly property var currentAccount: accountProxy.defaultAccount
    readonly property string currentUsername: currentAccount && currentAccount.core
                                              ? UtilsCpp.getUsername(currentAccount.core.identityAddress) : ""
    readonly property string currentPictureUri: currentAccount && currentAccount.core
                                                ? currentAccount.core.pictureUri : ""
    readonly property var directory: typeof AppCpp !== "undefined" && AppCpp ? AppCpp.blfPresence : null
    // The members' pictures: the pictures the user keeps for their own accounts (a member with such an account's
    // extension), then those that the team directory names, downloaded and kept by the phonebook service. The
    // revision changes whenever either changes.
    readonly property var teamPictures: directory && directory.teamPictures ? directory.teamPictures : null
    readonly property int avatarRevision: ProfileAvatarsCpp.revision + (teamPictures ? teamPictures.revision : 0)
    function storedPicture(key) {
        if (!key)
            return ""
        var own = ProfileAvatarsCpp.lookup(key)
        if (own.length > 0)
            return own
        return teamPictures ? teamPictures.lookup(key) : ""
    }
    // The members' pictures read again, and downloaded again from the directory's addresses.
    function refreshPictures() {
        ProfileAvatarsCpp.refresh()
        if (teamPictures)
            teamPictures.refresh()
    }

    signal chatRequested(string address)

    // The filter rule of the team view for one member.
    function matches(name, extension, status) {
        if (searchText.length > 0 && String(name || "").toLowerCase().indexOf(searchText) < 0
                && String(extension || "").toLowerCase().indexOf(searchText) < 0)
            return false
        if (statusFilter === "all")
            return true
        if (statusFilter === "available")
            return status === "available"
        if (statusFilter === "busy")
            return status === "busy" || status === "ringing"
        return false
    }
    // A directory picture is shown only from a web address: a directory may not make the program read local files.
    function webPicture(source) {
        var text = String(source || "")
        return /^https?:\/\//i.test(text) ? text : ""
    }
    function _handFilter() {
        if (directory)
            directory.setTeamFilter(searchText, statusFilter)
    }

    onSearchTextChanged: filterTimer.restart()
    onStatusFilterChanged: filterTimer.restart()
    Component.onCompleted: _handFilter()

    AccountProxy {
        id: accountProxy
    }
    Timer {
        id: filterTimer
        interval: 150
        repeat: false
        onTriggered: mainItem._handFilter()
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
        spacing: Utils.getSizeWithScreenRatio(20)

        Text {
            objectName: "teamTitle"
            text: qsTr("Team")
            color: "#FFFFFF"
            font.pixelSize: Typography.h1.pixelSize
            font.weight: Typography.h1.weight
        }
        // The field and the filters beside it, or in a narrow page (a call docked beside it) the field on a line of its
        // own and the filters under it. Placed by their own bindings: a layout whose items move between its rows
        // was left as it was first laid out when the page's width changed.
        Item {
            id: searchRow
            readonly property bool narrow: width > 0 && width < Utils.getSizeWithScreenRatio(480)
            readonly property real spacing: Utils.getSizeWithScreenRatio(10)
            Layout.fillWidth: true
            implicitHeight: narrow ? searchField.height + spacing + filterRow.implicitHeight
                                   : Math.max(searchField.height, filterRow.implicitHeight)
            Item {
                id: fieldRow
                width: searchRow.width
                height: searchField.height
                Control.TextField {
                    id: searchField
                    objectName: "teamSearchField"
                    y: searchRow.narrow ? 0 : (searchRow.height - height) / 2
                    width: searchRow.narrow ? searchRow.width : searchRow.width - filterRow.implicitWidth - searchRow.spacing
                    height: Utils.getSizeWithScreenRatio(48)
                    leftPadding: Utils.getSizeWithScreenRatio(18)
                    rightPadding: Utils.getSizeWithScreenRatio(18)
                    placeholderText: qsTr("Search people or enter number…")
                    placeholderTextColor: "#C7CDD3"
                    color: "#FFFFFF"
                    font.pixelSize: Typography.p1.pixelSize
                    background: Rectangle {
                        color: "#424447"
                        radius: Utils.getSizeWithScreenRatio(10)
                        border.width: 1
                        border.color: searchField.activeFocus ? "#4896D2" : "#55585C"
                    }
                    // The main Return key only: the keypad's Enter does nothing here.
                    Keys.onPressed: event => {
                        if (event.key !== Qt.Key_Return || (event.modifiers & Qt.KeypadModifier))
                            return
                        event.accepted = true
                        var number = text.trim()
                        if (number.length > 0)
                            UtilsCpp.createCall(number)
                    }
                }
            }
            RowLayout {
                id: filterRow
                x: searchRow.narrow ? 0 : searchRow.width - width
                y: searchRow.narrow ? searchField.height + searchRow.spacing : (searchRow.height - height) / 2
                width: implicitWidth
                height: implicitHeight
                spacing: searchRow.spacing
                // Three buttons of their own: delegates of a Repeater were left at the row's start when the page is
                // made at its first showing, since the row had laid itself out before they came.
                TeamFilterButton {
                    label: qsTr("All")
                    value: "all"
                }
                TeamFilterButton {
                    label: qsTr("Available")
                    value: "available"
                }
                TeamFilterButton {
                    label: qsTr("Busy")
                    value: "busy"
                }
                Control.Button {
                    id: refreshButton
                    objectName: "refreshButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(48)
                    Layout.preferredHeight: width
                    hoverEnabled: true
                    Accessible.name: qsTr("Refresh team presence")
                    contentItem: Item {
                        EffectImage {
                            anchors.centerIn: parent
                            width: Utils.getSizeWithScreenRatio(22)
                            height: Utils.getSizeWithScreenRatio(22)
                            imageSource: AppIcons.reloadArrow
                            colorizationColor: "#FFFFFF"
                        }
                    }
                    background: Rectangle {
                        radius: Utils.getSizeWithScreenRatio(10)
                        border.width: 1
                        border.color: "#55585C"
                        color: refreshButton.hovered ? "#505358" : "#424447"
                    }
                    onClicked: {
                        if (mainItem.directory)
                            mainItem.directory.refreshBlf()
                        mainItem.refreshPictures()
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#55585C"
        }
        GridView {
            id: teamGrid
            objectName: "teamGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: mainItem.directory ? mainItem.directory.teamView : null
            cellWidth: Math.min(Utils.getSizeWithScreenRatio(208), width)
            cellHeight: Utils.getSizeWithScreenRatio(206)
            cacheBuffer: cellHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flow: GridView.FlowLeftToRight
            Control.ScrollBar.vertical: Control.ScrollBar {}
            delegate: Rectangle {
                id: teamCard
                required property string name
                required property string extension
                required property string blfAddress
                required property string status
                required property string statusText
                required property color statusColor
                required property string avatarSource
                readonly property bool isCurrentUser: mainItem.currentUsername.length > 0
                                                      && (mainItem.currentUsername === extension
                                                          || mainItem.currentUsername === UtilsCpp.getUsername(blfAddress))
                readonly property string portalAvatarSource: {
                    var revision = mainItem.avatarRevision
                    var found = mainItem.storedPicture(extension)
                    return found.length > 0 ? found : mainItem.storedPicture(UtilsCpp.getUsername(blfAddress))
                }
                // A directory that keeps its members' pictures is their only source: the card loads no web address
                // itself, which would take what the store refuses (too large, not a picture, or redirected to another
                // server).
                readonly property string effectiveAvatarSource: portalAvatarSource.length > 0
                                                                ? portalAvatarSource
                                                                : isCurrentUser && mainItem.currentPictureUri.length > 0
                                                                  ? mainItem.currentPictureUri
                                                                  : mainItem.teamPictures
                                                                    ? "" : mainItem.webPicture(avatarSource)
                objectName: "teamCard_" + extension
                width: teamGrid.cellWidth - Utils.getSizeWithScreenRatio(12)
                height: Utils.getSizeWithScreenRatio(190)
                color: cardHoverHandler.hovered ? "#47494C" : "#353638"
                border.width: 1
                border.color: "#55585C"
                radius: Utils.getSizeWithScreenRatio(12)

                HoverHandler {
                    id: cardHoverHandler
                }
                Control.ToolTip.visible: cardHoverHandler.hovered && teamName.truncated
                Control.ToolTip.delay: 600
                Control.ToolTip.text: name + "  " + extension

                ColumnLayout {
                    anchors.fill: parent
                    anchors.topMargin: Utils.getSizeWithScreenRatio(18)
                    anchors.bottomMargin: Utils.getSizeWithScreenRatio(18)
                    anchors.leftMargin: Utils.getSizeWithScreenRatio(8)
                    anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
                    spacing: Utils.getSizeWithScreenRatio(8)
                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(62)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(62)
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: "#657083"
                        }
                        Text {
                            objectName: "teamInitial"
                            anchors.centerIn: parent
                            visible: teamAvatar.status !== Image.Ready
                            text: teamCard.name.length > 0 ? teamCard.name.charAt(0).toUpperCase() : "?"
                            color: "#FFFFFF"
                            font.pixelSize: Typography.h2.pixelSize
                            font.weight: Typography.h2.weight
                        }
                        RoundPicture {
                            id: teamAvatar
                            objectName: "teamAvatar"
                            anchors.fill: parent
                            source: teamCard.effectiveAvatarSource
                            pictureSize: Qt.size(124, 124)
                            asynchronous: true
                            cache: true
                        }
                        Rectangle {
                            objectName: "presenceDot"
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            width: Utils.getSizeWithScreenRatio(15)
                            height: width
                            radius: width / 2
                            color: teamCard.statusColor
                            border.width: 2
                            border.color: "#353638"
                        }
                    }
                    Text {
                        id: teamName
                        objectName: "teamName"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: teamCard.name + "  " + teamCard.extension
                        maximumLineCount: 1
                        wrapMode: Text.NoWrap
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        color: "#FFFFFF"
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.h2.weight
                    }
                    Text {
                        objectName: "teamState"
                        Layout.fillWidth: true
                        text: teamCard.statusText
                        maximumLineCount: 1
                        wrapMode: Text.NoWrap
                        elide: Text.ElideNone
                        horizontalAlignment: Text.AlignHCenter
                        color: teamCard.statusColor
                        font.pixelSize: Typography.p2.pixelSize
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Utils.getSizeWithScreenRatio(8)
                        TeamCardButton {
                            objectName: "callButton"
                            iconSource: AppIcons.phone
                            Accessible.name: qsTr("Call %1").arg(teamCard.name)
                            toolTipText: qsTr("Call")
                            onClicked: UtilsCpp.createCall(teamCard.extension)
                        }
                        TeamCardButton {
                            objectName: "chatButton"
                            visible: !SettingsCpp.disableChatFeature
                            iconSource: AppIcons.chatTeardropText
                            Accessible.name: qsTr("Chat with %1").arg(teamCard.name)
                            toolTipText: qsTr("Chat")
                            onClicked: mainItem.chatRequested(teamCard.extension)
                        }
                    }
                    Item {
                        Layout.fillHeight: true
                    }
                }
            }
            // With no card to show, why: the directory still loading, a search or state that no member matches, or
            // no team directory set up by the PBX's provisioning.
            Text {
                objectName: "teamStateText"
                anchors.centerIn: parent
                width: parent.width
                visible: teamGrid.count === 0
                text: mainItem.directory && mainItem.directory.blfLoading ? qsTr("Loading the team…")
                      : mainItem.searchText.length > 0 || mainItem.statusFilter !== "all"
                        ? qsTr("No team member matches the search")
                      : mainItem.directory && mainItem.directory.blfEnabled ? qsTr("The team directory lists no one")
                      : qsTr("The team directory is not configured")
                color: "#FFFFFF"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: Typography.h4
            }
        }
    }

    component TeamCardButton: Control.Button {
        id: cardButton
        property url iconSource
        property string toolTipText
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(42)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(42)
        hoverEnabled: true
        contentItem: Item {
            EffectImage {
                anchors.centerIn: parent
                width: Utils.getSizeWithScreenRatio(21)
                height: Utils.getSizeWithScreenRatio(21)
                imageSource: cardButton.iconSource
                colorizationColor: "#FFFFFF"
            }
        }
        background: Rectangle {
            color: cardButton.hovered ? "#4896D2" : "#424447"
            border.width: 1
            border.color: "#606368"
            radius: Utils.getSizeWithScreenRatio(8)
        }
        MouseArea {
            id: hoverArea
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
        ToolTip {
            delay: 500
            visible: hoverArea.containsMouse
            text: cardButton.toolTipText
        }
    }

    component TeamFilterButton: Control.Button {
        id: stateButton
        required property string label
        required property string value
        objectName: "teamFilter_" + value
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(48)
        text: label
        hoverEnabled: true
        font.pixelSize: Typography.p1.pixelSize
        contentItem: Text {
            text: stateButton.text
            color: "#FFFFFF"
            font: stateButton.font
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Utils.getSizeWithScreenRatio(10)
            border.width: 1
            border.color: "#55585C"
            color: mainItem.statusFilter === stateButton.value ? "#4896D2" : stateButton.hovered ? "#505358" : "#424447"
        }
        onClicked: mainItem.statusFilter = value
    }
}
