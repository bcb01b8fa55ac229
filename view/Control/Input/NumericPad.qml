import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The dial pad: twelve keys, a long press on "0" for "+" where a number is typed, and a last row with the call and
// erase keys. Each key is sent as DTMF on the current call, or played locally without one. In a call a key gives only
// what the call can send: a long press on "0" sends the "0" ("+" is no tone), and "+" typed on the keyboard goes
// nowhere.
FocusScope {
    id: mainItem

    property var currentCall
    property bool lastRowVisible: true
    // The keys go into a call as tones (not into a number being typed).
    readonly property bool inCall: !!(currentCall && currentCall.core)

    signal buttonPressed(string text)
    // A key pressed whose tone the call did not send (a notice says why): what shows the keys takes it back.
    signal keyRefused(string text)
    signal launchCall
    signal wipe

    width: numPadGrid.width
    height: numPadGrid.height

    // The keys sent into the call whose outcome is not known yet, oldest first: a refusal takes back only a key
    // that this pad asked for (another window's keypad may send into the same call).
    property var _asked: []

    // Into the call when there is one (a call whose core is gone takes no tone: it is played here instead).
    onButtonPressed: text => {
        if (inCall) {
            _asked.push(text)
            currentCall.core.lSendDtmf(text)
        } else {
            UtilsCpp.playDtmf(text)
        }
    }
    onCurrentCallChanged: _asked = []

    Connections {
        target: mainItem.currentCall && mainItem.currentCall.core ? mainItem.currentCall.core : null
        ignoreUnknownSignals: true
        function onDtmfSent(key) {
            const at = mainItem._asked.indexOf(key)
            if (at >= 0)
                mainItem._asked.splice(at, 1)
        }
        function onDtmfRefused(key) {
            const at = mainItem._asked.indexOf(key)
            if (at < 0)
                return
            mainItem._asked.splice(at, 1)
            mainItem.keyRefused(key)
        }
    }

    // Highlights the key at an index and clicks it.
    function keypadKeyPressedAtIndex(index) {
        var button = numPadGrid.getButtonAt(index)
        if (!button)
            return
        button.shadowEnabled = true
        button.clicked()
        removeButtonsShadow.restart()
    }

    function handleKeyPadEvent(event) {
        var digits = [Qt.Key_1, Qt.Key_2, Qt.Key_3, Qt.Key_4, Qt.Key_5, Qt.Key_6, Qt.Key_7, Qt.Key_8, Qt.Key_9]
        var digit = digits.indexOf(event.key)
        if (digit >= 0) {
            keypadKeyPressedAtIndex(digit)
            event.accepted = true
        } else if (event.key === Qt.Key_0) {
            keypadKeyPressedAtIndex(10)
            event.accepted = true
        } else if (event.key === Qt.Key_Asterisk) {
            keypadKeyPressedAtIndex(9)
            event.accepted = true
        } else if (event.key === Qt.Key_Plus && !mainItem.inCall) {
            mainItem.buttonPressed("+")
            event.accepted = true
        } else if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
            mainItem.launchCall()
            event.accepted = true
        }
    }

    Keys.onPressed: event => {
        event.accepted = false
        if ((event.modifiers & Qt.KeypadModifier) || event.key === Qt.Key_Return)
            handleKeyPadEvent(event)
        if (event.key === Qt.Key_Backspace) {
            mainItem.wipe()
            event.accepted = true
        }
    }

    Timer {
        id: removeButtonsShadow
        interval: 250
        repeat: false
        onTriggered: {
            for (var i = 0; i < 15; ++i) {
                var button = numPadGrid.getButtonAt(i)
                if (button)
                    button.shadowEnabled = false
            }
        }
    }

    component PadKey: BigButton {
        implicitWidth: Utils.getSizeWithScreenRatio(76)
        implicitHeight: Utils.getSizeWithScreenRatio(54)
        Layout.alignment: Qt.AlignHCenter
        radius: Utils.getSizeWithScreenRatio(8)
        color: "#39414c"
        hoveredColor: "#465565"
        pressedColor: "#2878b5"
        textColor: "#f4f7fa"
        hoveredTextColor: "#ffffff"
        pressedTextColor: "#ffffff"
        borderColor: "#566170"
    }

    GridLayout {
        id: numPadGrid
        columns: 3
        columnSpacing: Utils.getSizeWithScreenRatio(12)
        rowSpacing: Utils.getSizeWithScreenRatio(10)

        // The keys made so far: the navigation links read it through getButtonAt, so that a link to a key made
        // after the linking one is resolved again once that key exists.
        property int keyCount: 0

        function getButtonAt(index) {
            if (keyCount < 12)
                return null
            index = (index + 15) % 15
            if (index < 0)
                return null
            if (index < 9)
                return numPadRepeater.itemAt(index)
            if (index < 12)
                return digitRepeater.itemAt(index - 9)
            if (index < 14)
                return launchCallButton
            return eraseButton
        }

        Repeater {
            id: numPadRepeater
            model: 9
            onItemAdded: ++numPadGrid.keyCount
            PadKey {
                required property int index
                objectName: "padKey" + text
                text: index + 1
                textSize: Utils.getSizeWithScreenRatio(24)
                textWeight: Font.Medium
                KeyNavigation.left: numPadGrid.getButtonAt(index - 1)
                KeyNavigation.right: numPadGrid.getButtonAt(index + 1)
                KeyNavigation.up: numPadGrid.getButtonAt(index - 3)
                KeyNavigation.down: numPadGrid.getButtonAt(index + 3)
                onClicked: mainItem.buttonPressed(text)
                // The release that ends a long press is no click: the key held gives itself all the same.
                onPressAndHold: mainItem.buttonPressed(text)
            }
        }
        Repeater {
            id: digitRepeater
            model: [{ "pressText": "*" }, { "pressText": "0", "longPressText": "+" }, { "pressText": "#" }]
            onItemAdded: ++numPadGrid.keyCount
            PadKey {
                id: digitButton
                required property int index
                required property var modelData
                objectName: "padKey" + modelData.pressText
                // What a long press gives here: nothing in a call, whose tones have no "+".
                readonly property string longPressText: modelData.longPressText && !mainItem.inCall
                                                        ? modelData.longPressText : ""
                KeyNavigation.left: numPadGrid.getButtonAt(index + 8)
                KeyNavigation.right: numPadGrid.getButtonAt(index + 10)
                KeyNavigation.up: numPadGrid.getButtonAt(index + 6)
                KeyNavigation.down: numPadGrid.getButtonAt(index + 12)
                Accessible.name: longPressText
                                 ? qsTr("numpad_longpress_accessible_name").arg(modelData.pressText).arg(longPressText)
                                 : modelData.pressText
                // The release that ends a long press is no click: a long press on "0" gives "+" alone where a number
                // is typed, and in a call the key's own "0", as a long press on any other key gives that key.
                onPressAndHold: mainItem.buttonPressed(longPressText ? longPressText : modelData.pressText)
                onClicked: mainItem.buttonPressed(modelData.pressText)
                contentItem: Item {
                    anchors.fill: parent
                    Text {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: digitButton.longPressText ? parent.top : undefined
                        anchors.verticalCenter: digitButton.longPressText ? undefined : parent.verticalCenter
                        height: contentHeight
                        horizontalAlignment: Text.AlignHCenter
                        text: digitButton.modelData.pressText
                        font.pixelSize: Utils.getSizeWithScreenRatio(24)
                        color: digitButton.pressed ? "#ffffff" : "#f4f7fa"
                    }
                    Text {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        y: digitButton.height / 2
                        height: contentHeight
                        horizontalAlignment: Text.AlignHCenter
                        visible: text.length > 0
                        text: digitButton.longPressText
                        font.pixelSize: Utils.getSizeWithScreenRatio(14)
                        color: digitButton.pressed ? "#ffffff" : "#f4f7fa"
                    }
                }
            }
        }
        Item {
            visible: mainItem.lastRowVisible
        }
        Button {
            id: launchCallButton
            visible: mainItem.lastRowVisible
            implicitWidth: Utils.getSizeWithScreenRatio(76)
            implicitHeight: Utils.getSizeWithScreenRatio(54)
            Layout.alignment: Qt.AlignHCenter
            radius: Utils.getSizeWithScreenRatio(8)
            icon.width: Utils.getSizeWithScreenRatio(32)
            icon.height: Utils.getSizeWithScreenRatio(32)
            style: ButtonStyle.phoneGreen
            Accessible.name: qsTr("call_accessible_name")
            KeyNavigation.left: eraseButton
            KeyNavigation.right: eraseButton
            KeyNavigation.up: numPadGrid.getButtonAt(10)
            KeyNavigation.down: numPadGrid.getButtonAt(1)
            onClicked: mainItem.launchCall()
        }
        Button {
            id: eraseButton
            visible: mainItem.lastRowVisible
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(76)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(54)
            Layout.alignment: Qt.AlignHCenter
            padding: Utils.getSizeWithScreenRatio(5)
            radius: Utils.getSizeWithScreenRatio(8)
            icon.width: Utils.getSizeWithScreenRatio(38)
            icon.height: Utils.getSizeWithScreenRatio(38)
            icon.source: AppIcons.backspaceFill
            color: "#39414c"
            hoveredColor: "#465565"
            pressedColor: "#2878b5"
            contentImageColor: "#f4f7fa"
            hoveredImageColor: "#ffffff"
            borderColor: "#566170"
            Accessible.name: qsTr("erase_accessible_name")
            KeyNavigation.left: launchCallButton
            KeyNavigation.right: launchCallButton
            KeyNavigation.up: numPadGrid.getButtonAt(11)
            KeyNavigation.down: numPadGrid.getButtonAt(1)
            onClicked: mainItem.wipe()
        }
    }
}
