import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Talvio

// The compact dark keypad of a call in progress: DTMF digits in "keypad" mode,
// the destination of a blind transfer ("transfer"), an attended transfer
// ("consult"), a second call ("addcall") or a person to bring into a conference
// ("conference"). It only checks the entry and emits; the embedding page acts.
// In the editable modes the field also searches the PBX staff directory and the user's contacts, as the other fields
// where a person is typed do.
Rectangle {
    id: keypad

    property string mode: "keypad"
    property real uiScale: 1
    property bool callAvailable: false
    property var staffDirectory: null
    readonly property string digits: destination.text
    readonly property bool editable: mode !== "keypad"

    signal toneRequested(string digit)
    signal transferRequested(string destination)
    signal consultRequested(string destination)
    signal addCallRequested(string destination)
    signal conferenceRequested(string destination)
    signal closeRequested

    readonly property var _digitPattern: /^[0-9*#]$/

    function s(value) {
        return value * uiScale
    }

    function promptText() {
        switch (mode) {
        case "keypad":
            return qsTr("Press a digit to send a tone")
        case "transfer":
            return qsTr("Blind transfer to extension or number")
        case "addcall":
            return qsTr("Call a colleague; the original caller stays on hold")
        case "conference":
            return qsTr("Add person to conference")
        default:
            return qsTr("Attended transfer to extension or number")
        }
    }

    function clear() {
        destination.clear()
    }

    // A destination picked among the results: into the field, the keyboard with it.
    function takeDestination(address) {
        destination.text = address
        destination.forceActiveFocus()
        staffResults.model = []
    }

    function pressDigit(digit) {
        if (!callAvailable || typeof digit !== "string" || !_digitPattern.test(digit))
            return
        if (mode === "keypad") {
            destination.text = destination.text + digit
            _asked.push(digit)
            toneRequested(digit)
        } else {
            if (destination.selectedText.length > 0)
                destination.remove(destination.selectionStart, destination.selectionEnd)
            destination.insert(destination.cursorPosition, digit)
        }
        destination.forceActiveFocus()
    }

    // The tones asked for whose outcome is not known yet, oldest first: a refusal takes back only a key that this
    // keypad asked for (another window's keypad may send into the same call).
    property var _asked: []

    // The call sent a tone (this keypad's or another's).
    function toneSent(digit) {
        const at = _asked.indexOf(digit)
        if (at >= 0)
            _asked.splice(at, 1)
    }

    // The call did not send a tone (a notice says why): a key this keypad asked for goes from the keys shown (its
    // last one).
    function toneRefused(digit) {
        const asked = _asked.indexOf(digit)
        if (asked < 0)
            return
        _asked.splice(asked, 1)
        if (mode !== "keypad")
            return
        const at = destination.text.lastIndexOf(digit)
        if (at >= 0)
            destination.remove(at, at + digit.length)
    }

    function submit() {
        var text = destination.text.trim()
        if (!callAvailable || text.length === 0)
            return
        switch (mode) {
        case "transfer":
            transferRequested(text)
            break
        case "consult":
            consultRequested(text)
            break
        case "addcall":
            addCallRequested(text)
            break
        case "conference":
            conferenceRequested(text)
            break
        }
    }

    function focusFieldLater() {
        if (keypad.visible && keypad.callAvailable)
            destination.forceActiveFocus()
    }

    implicitWidth: s(332)
    implicitHeight: content.implicitHeight + s(20)
    color: "#282e36"
    radius: s(8)
    border.width: 1
    border.color: "#4d5866"
    enabled: callAvailable

    onModeChanged: {
        clear()
        if (mode.length > 0)
            Qt.callLater(focusFieldLater)
    }
    onCallAvailableChanged: if (!callAvailable) clear()
    onVisibleChanged: if (!visible) clear()

    Keys.onPressed: event => {
        if (keypad.mode === "keypad" && keypad._digitPattern.test(event.text)) {
            keypad.pressDigit(event.text)
            event.accepted = true
        } else if (event.key === Qt.Key_Escape) {
            keypad.closeRequested()
            event.accepted = true
        }
    }

    component KeyBackground: Rectangle {
        property var button
        color: button.pressed ? "#2878b5" : button.hovered ? "#465565" : "#39414c"
        border.width: 1
        border.color: button.activeFocus ? "#7ec7ff" : "#566170"
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: keypad.s(10)
        spacing: keypad.s(8)

        Text {
            Layout.fillWidth: true
            text: keypad.promptText()
            color: "#dce2e8"
            font.pixelSize: keypad.s(12)
            // A longer hint (another language's, a narrow panel) goes on a second line, whole.
            wrapMode: Text.WordWrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: keypad.s(8)

            Control.TextField {
                id: destination
                objectName: "callKeypadDestination"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredHeight: keypad.s(36)
                leftPadding: keypad.s(10)
                readOnly: !keypad.editable
                selectByMouse: keypad.editable
                placeholderText: keypad.editable ? qsTr("Staff name, extension or number") : qsTr("Digits sent")
                Accessible.name: placeholderText
                color: "#ffffff"
                placeholderTextColor: "#aab2bd"
                // The digits large; the hint, in the same font as the field's text, smaller, down to what keeps it
                // whole in the field's width (the call panel's narrowest).
                font.pixelSize: length > 0 || preeditText.length > 0 ? keypad.s(18) : placeholderSize
                readonly property real placeholderSize: {
                    var room = width - leftPadding - rightPadding
                    var wanted = placeholderMetrics.advanceWidth
                    var size = keypad.s(14)
                    return room > 0 && wanted > room ? Math.max(keypad.s(9), Math.floor(size * room / wanted)) : size
                }
                TextMetrics {
                    id: placeholderMetrics
                    font.family: destination.font.family
                    font.pixelSize: keypad.s(14)
                    text: destination.placeholderText
                }
                Keys.priority: Keys.BeforeItem
                Keys.onPressed: event => {
                    if (keypad.mode === "keypad" && keypad._digitPattern.test(event.text)) {
                        keypad.pressDigit(event.text)
                        event.accepted = true
                    }
                }
                onAccepted: keypad.submit()
                background: Rectangle {
                    color: "#353e49"
                    radius: keypad.s(5)
                    border.width: 1
                    border.color: destination.activeFocus ? "#7ec7ff" : "#566170"
                }
            }

            Control.Button {
                id: erase
                objectName: "callKeypadErase"
                Layout.preferredWidth: keypad.s(46)
                Layout.preferredHeight: keypad.s(36)
                // The glyph centred in the whole key: the style's paddings, the same at every scale, left it less
                // room than its width in a smaller keypad.
                padding: 0
                enabled: keypad.digits.length > 0
                opacity: enabled ? 1 : 0.45
                Accessible.name: qsTr("Delete last digit")
                onClicked: destination.text = destination.text.slice(0, -1)
                contentItem: Text {
                    text: "\u232B"
                    color: "#ffffff"
                    font.pixelSize: keypad.s(20)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: KeyBackground {
                    button: erase
                    radius: 5
                }
            }
        }

        ListView {
            id: staffResults
            objectName: "callStaffResults"

            property string query: keypad.editable && keypad.visible ? destination.text : ""

            Layout.fillWidth: true
            // Four rows shown, the others scrolled to.
            Layout.preferredHeight: Math.min(contentHeight, 4 * keypad.s(42))
            visible: count > 0
            clip: true
            model: []
            Control.ScrollBar.vertical: Control.ScrollBar {}

            onQueryChanged: staffDebounce.restart()

            Timer {
                id: staffDebounce
                interval: 150
                repeat: false
                onTriggered: {
                    var directory = keypad.staffDirectory
                    var found = directory && typeof directory.searchTeam === "function"
                              ? directory.searchTeam(staffResults.query) : []
                    staffResults.model = found ? found : []
                }
            }

            delegate: Control.Button {
                id: staffButton
                required property var modelData
                width: staffResults.width
                // A name too long for the row goes on a second line, whole.
                height: Math.max(keypad.s(42), implicitHeight)
                onClicked: {
                    destination.text = modelData.address
                    destination.forceActiveFocus()
                    staffResults.model = []
                }
                contentItem: Text {
                    text: staffButton.modelData.name + " \u00B7 " + staffButton.modelData.extension
                    color: "#ffffff"
                    font.pixelSize: keypad.s(14)
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                }
                background: Rectangle {
                    color: staffButton.hovered || staffButton.activeFocus ? "#465565" : "#39414c"
                    radius: 5
                }
            }
        }

        // The contacts whose name, address or number holds what is typed (the address books and directories the other
        // fields search): a row for each address of each contact, as the address chooser of the other fields offers
        // them, none for a contact without any; four rows shown, the others scrolled to. The one picked goes into
        // the field.
        ListView {
            id: contactResults
            objectName: "callContactResults"

            readonly property string query: staffResults.query.trim()
            // The address a row put into the field: not searched again.
            property string picked: ""
            // A row's height: the contact's name over the address, each on a line; a row whose name or address needs
            // more lines is higher.
            readonly property real rowPadding: keypad.s(4)
            readonly property real rowHeight: Math.max(keypad.s(42), Math.ceil(nameMetrics.height)
                                                       + Math.ceil(addressMetrics.height) + 2 * rowPadding)

            FontMetrics {
                id: nameMetrics
                font.pixelSize: keypad.s(14)
            }
            FontMetrics {
                id: addressMetrics
                font.pixelSize: keypad.s(12)
            }

            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 4 * rowHeight)
            visible: count > 0 && contentHeight > 0
            clip: true
            interactive: contentHeight > 4 * rowHeight
            model: MagicSearchProxy {
                id: contactSearch
                // Two characters at least: one would list half the book.
                searchText: contactResults.query.length >= 2 && contactResults.query !== contactResults.picked
                            ? contactResults.query : ""
                aggregationFlag: TalvioEnums.MagicSearchAggregation.Friend
                sourceFlags: TalvioEnums.MagicSearchSource.Friends | TalvioEnums.MagicSearchSource.FavoriteFriends
                             | TalvioEnums.MagicSearchSource.LdapServers | TalvioEnums.MagicSearchSource.RemoteCardDAV
                filterType: MagicSearchProxy.FilteringTypes.App | MagicSearchProxy.FilteringTypes.Ldap
                            | MagicSearchProxy.FilteringTypes.CardDAV
                maxResults: 20
            }
            Control.ScrollBar.vertical: Control.ScrollBar {}

            // A contact's rows, one under the other; its height theirs, whether the list shows yet or not (a
            // positioner would count only the rows shown, none before the list is).
            delegate: Item {
                id: contactRows
                required property var $modelData
                readonly property var contact: $modelData && $modelData.core ? $modelData.core : null
                // Its numbers and SIP addresses, in the order the address chooser lists them; an entry without an
                // address has no row.
                readonly property var addresses: contact && contact.allAddresses
                                                 ? contact.allAddresses.filter(entry => entry && entry.address) : []
                // The rows made so far: each lies under the one before it, and these rows' heights are the
                // contact's.
                property int rowsMade: 0
                width: contactResults.width
                height: {
                    var total = 0
                    for (var i = 0; i < rowsMade; ++i) {
                        var row = addressRows.itemAt(i)
                        total += row ? row.height : 0
                    }
                    return total
                }

                Repeater {
                    id: addressRows
                    model: contactRows.addresses
                    onItemAdded: ++contactRows.rowsMade
                    onItemRemoved: --contactRows.rowsMade
                    delegate: Control.Button {
                        id: contactButton
                        objectName: "callContactAddress"
                        required property var modelData
                        required property int index
                        readonly property string address: modelData.address
                        readonly property string name: contactRows.contact ? contactRows.contact.fullName : ""
                        // The address's label where the contact has several ("Mobile", "SIP address"), then the
                        // address.
                        readonly property string detail: {
                            var parts = []
                            if (contactRows.addresses.length > 1 && modelData && modelData.label)
                                parts.push(modelData.label)
                            parts.push(SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(address) : address)
                            return parts.filter(part => part.length > 0).join(" \u00B7 ")
                        }
                        readonly property string rowText: [name, detail].filter(part => part.length > 0)
                                                                        .join(" \u00B7 ")
                        y: {
                            var above = index > 0 && contactRows.rowsMade > 0 ? addressRows.itemAt(index - 1) : null
                            return above ? above.y + above.height : 0
                        }
                        width: contactRows.width
                        height: Math.max(contactResults.rowHeight, implicitHeight)
                        topPadding: contactResults.rowPadding
                        bottomPadding: contactResults.rowPadding
                        Accessible.name: rowText
                        onClicked: {
                            contactResults.picked = address
                            keypad.takeDestination(address)
                        }
                        // The name over the address, each whole: a name or an address longer than the row goes on
                        // (an address is cut where it must, having no spaces).
                        contentItem: Item {
                            implicitHeight: rowName.height + rowDetail.height
                            Text {
                                id: rowName
                                y: Math.max(0, (parent.height - parent.implicitHeight) / 2)
                                width: parent.width
                                height: text.length > 0 ? implicitHeight : 0
                                text: contactButton.name
                                color: "#ffffff"
                                font.pixelSize: keypad.s(14)
                                wrapMode: Text.Wrap
                            }
                            Text {
                                id: rowDetail
                                anchors.top: rowName.bottom
                                width: parent.width
                                text: contactButton.detail
                                color: "#c3ccd6"
                                font.pixelSize: keypad.s(12)
                                wrapMode: Text.Wrap
                            }
                        }
                        background: Rectangle {
                            color: contactButton.hovered || contactButton.activeFocus ? "#465565" : "#39414c"
                            radius: 5
                        }
                    }
                }
            }
        }

        GridLayout {
            id: digitGrid
            Layout.fillWidth: true
            columns: 3
            columnSpacing: keypad.s(8)
            rowSpacing: keypad.s(8)

            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"]
                delegate: Control.Button {
                    id: digitButton
                    required property string modelData
                    objectName: "callKeypadDigit" + modelData
                    Layout.fillWidth: true
                    Layout.preferredHeight: keypad.s(42)
                    text: modelData
                    Accessible.name: modelData
                    hoverEnabled: true
                    onClicked: keypad.pressDigit(modelData)
                    contentItem: Text {
                        text: digitButton.modelData
                        color: "#f4f7fa"
                        font.pixelSize: keypad.s(22)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: KeyBackground {
                        button: digitButton
                        radius: keypad.s(6)
                    }
                }
            }
        }

        Control.Button {
            id: confirm
            objectName: "callKeypadConfirm"
            Layout.fillWidth: true
            Layout.preferredHeight: keypad.s(34)
            visible: keypad.editable
            enabled: keypad.digits.trim().length > 0
            opacity: enabled ? 1 : 0.45
            onClicked: keypad.submit()
            // Its text is its name for a screen reader too.
            text: keypad.mode === "transfer" ? qsTr("Blind Transfer") : qsTr("Call")
            contentItem: Text {
                text: confirm.text
                color: "#ffffff"
                font.pixelSize: keypad.s(14)
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: confirm.pressed ? "#206597" : confirm.hovered ? "#398ac5" : "#2878b5"
                radius: 6
                border.width: 1
                border.color: confirm.activeFocus ? "#ffffff" : "transparent"
            }
        }
    }
}
