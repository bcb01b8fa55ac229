import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The country-prefix picker of a phone number: the chosen country's flag and
// "+code", and a drop-down list of every dial plan by country name.
Control.ComboBox {
    id: mainItem

    property string defaultCallingCode
    property bool enableBackgroundColors: false
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    property var indicatorColor: DefaultStyle.main2_600
    // Set by the phone-number input for the filled look.
    property string errorMessage
    property bool numberFieldFocus: false
    // The row at currentIndex, read again whenever the rows change under the same index (a filter, a reset).
    property int _rowsRevision: 0
    readonly property var _current: _rowsRevision >= 0 && currentIndex >= 0 ? model.getAt(currentIndex) : null
    property string text: _current ? _current.countryCallingCode : ""

    model: PhoneNumberProxy {
        id: phoneNumberModel
        onModelReset: mainItem._rowsRevision++
        onRowsInserted: mainItem._rowsRevision++
        onRowsRemoved: mainItem._rowsRevision++
        onRowsMoved: mainItem._rowsRevision++
        onLayoutChanged: mainItem._rowsRevision++
        onDataChanged: mainItem._rowsRevision++
    }
    currentIndex: phoneNumberModel.count === 0
                  ? -1 : Math.max(0, phoneNumberModel.findIndexByCountryCallingCode(defaultCallingCode))

    onKeyboardFocusChanged: console.debug("keyboard focus combobox " + keyboardFocus)

    background: Rectangle {
        objectName: "countryBackground"
        anchors.fill: parent
        radius: Utils.getSizeWithScreenRatio(63)
        color: mainItem.enableBackgroundColors ? DefaultStyle.grey_100 : "transparent"
        border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                      : !mainItem.enableBackgroundColors ? "transparent"
                      : mainItem.errorMessage.length > 0 ? DefaultStyle.danger_500_main
                      : mainItem.activeFocus || mainItem.numberFieldFocus ? DefaultStyle.main1_500_main
                      : DefaultStyle.grey_200
        border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
    }
    contentItem: RowLayout {
        spacing: 0
        Text {
            objectName: "countryFlag"
            text: mainItem._current ? mainItem._current.flag : ""
            visible: text.length > 0
            font.pixelSize: Utils.getSizeWithScreenRatio(21)
            font.family: DefaultStyle.flagFont
        }
        Text {
            objectName: "countryCode"
            Layout.fillWidth: true
            text: mainItem._current ? "+" + mainItem._current.countryCallingCode : ""
            color: DefaultStyle.main2_600
            elide: Text.ElideRight
            font: Typography.p1
        }
    }
    indicator: EffectImage {
        z: 1
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
        anchors.verticalCenter: parent.verticalCenter
        width: Utils.getSizeWithScreenRatio(15)
        height: Utils.getSizeWithScreenRatio(15)
        fillMode: Image.PreserveAspectFit
        imageSource: AppIcons.downArrow
        colorizationColor: mainItem.indicatorColor
    }
    popup: Control.Popup {
        id: listPopup
        x: 0
        y: mainItem.height - 1
        width: Utils.getSizeWithScreenRatio(311)
        height: Utils.getSizeWithScreenRatio(250)
        onOpened: listView.positionViewAtIndex(listView.currentIndex, ListView.Center)
        contentItem: ListView {
            id: listView
            objectName: "countryList"
            anchors.fill: parent
            clip: true
            // The combo box's own list: a row's index is the combo box's index of the same country.
            model: mainItem.model
            currentIndex: mainItem.highlightedIndex >= 0 ? mainItem.highlightedIndex : 0
            keyNavigationEnabled: true
            keyNavigationWraps: true
            maximumFlickVelocity: 1500
            spacing: Utils.getSizeWithScreenRatio(10)
            Control.ScrollIndicator.vertical: Control.ScrollIndicator {}
            highlight: Rectangle {
                width: listView.width
                height: listView.height
                color: DefaultStyle.main2_300
            }
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                width: listView.width
                height: rowLayout.implicitHeight
                RowLayout {
                    id: rowLayout
                    anchors.fill: parent
                    anchors.leftMargin: Utils.getSizeWithScreenRatio(20)
                    spacing: Utils.getSizeWithScreenRatio(5)
                    Text {
                        text: row.modelData.flag
                        visible: text.length > 0
                        font.pixelSize: Utils.getSizeWithScreenRatio(28)
                        font.family: DefaultStyle.flagFont
                    }
                    Text {
                        text: row.modelData.country
                        elide: Text.ElideRight
                        color: DefaultStyle.main2_500_main
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                    }
                    Rectangle {
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(1)
                        Layout.preferredHeight: mainItem.height / 2
                        color: DefaultStyle.main2_500_main
                    }
                    Text {
                        text: "+" + row.modelData.countryCallingCode
                        elide: Text.ElideRight
                        color: DefaultStyle.main2_500_main
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    Rectangle {
                        anchors.fill: parent
                        opacity: 0.1
                        radius: Utils.getSizeWithScreenRatio(15)
                        color: DefaultStyle.main2_500_main
                        visible: parent.containsMouse
                    }
                    onClicked: {
                        mainItem.currentIndex = row.index
                        listPopup.close()
                    }
                }
            }
        }
        background: Item {
            anchors.fill: parent
            Rectangle {
                id: popupBackground
                anchors.fill: parent
                radius: Utils.getSizeWithScreenRatio(15)
                color: DefaultStyle.grey_100
            }
            MultiEffect {
                anchors.fill: popupBackground
                source: popupBackground
                shadowEnabled: true
                shadowColor: DefaultStyle.grey_1000
                shadowBlur: 0.1
                shadowOpacity: 0.1
            }
        }
    }
}
