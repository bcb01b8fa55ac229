import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls 1.0
import AccessibilityHelperCpp 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The drop-down selector: a pill field with the current item's image, flag and
// text, and a list opened below it.
Control.ComboBox {
    id: mainItem

    property alias listView: listView
    property string constantImageSource
    property real pixelSize: Typography.p1.pixelSize
    property real weight: Typography.p1.weight
    property real leftMargin: Utils.getSizeWithScreenRatio(10)
    property bool oneLine: false
    property bool shadowEnabled: activeFocus || hovered
    property string flagRole
    property var indicatorColor: DefaultStyle.main2_600
    property int indicatorRightMargin: Utils.getSizeWithScreenRatio(20)
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property color textColor: DefaultStyle.main2_600
    property color disabledTextColor: DefaultStyle.grey_400
    property color borderColor: DefaultStyle.grey_200
    property color disabledBorderColor: DefaultStyle.grey_400
    property color activeFocusedBorderColor: DefaultStyle.main1_500_main
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    property color color: DefaultStyle.grey_100
    property color disabledColor: DefaultStyle.grey_200
    property string accessibleLabel
    // The height the drop-down may take at most: the window's.
    property real maximumPopupHeight: Window.height > 0 ? Window.height : listView.contentHeight

    function generateAccessibleName() {
        return currentText.length > 0 ? qsTr("combobox_with_value_accessible_name").arg(accessibleLabel).arg(currentText) : accessibleLabel
    }

    // The item at an index: an element of an array, or a row of a list model.
    function itemAt(index) {
        var item = model && model[index] !== undefined ? model[index] : undefined
        if ((item === undefined || item === null) && model && model.getAt !== undefined)
            item = model.getAt(index)
        return item
    }

    // A plain string item is its own text, whatever textRole says.
    function itemText(item) {
        if (item === undefined || item === null)
            return ""
        if (typeof item !== "object")
            return String(item)
        if (textRole.length > 0)
            return item[textRole]
        return item.text ? item.text : item
    }

    function updateCurrentItem() {
        var item = itemAt(currentIndex)
        if (item === undefined || item === null || item === "")
            return
        selectedItemText.text = itemText(item)
        if (flagRole.length > 0)
            selectedItemFlag.text = item[flagRole]
        selectedItemImg.imageSource = constantImageSource.length > 0 ? constantImageSource : item.img ? item.img : ""
    }

    leftPadding: Utils.getSizeWithScreenRatio(10)
    rightPadding: indicImage.width + indicatorRightMargin
    Accessible.name: generateAccessibleName()

    onCurrentIndexChanged: updateCurrentItem()
    onModelChanged: updateCurrentItem()
    Component.onCompleted: updateCurrentItem()
    onConstantImageSourceChanged: {
        if (constantImageSource.length > 0)
            selectedItemImg.imageSource = constantImageSource
    }
    onCurrentTextChanged: AccessibilityHelperCpp.announceMessage(currentText, mainItem)

    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) && !contentItem.activeFocus) {
            popup.open()
            event.accepted = true
        }
    }

    background: Item {
        Rectangle {
            id: buttonBackground
            anchors.fill: parent
            radius: Math.round(height / 2)
            color: mainItem.enabled ? mainItem.color : mainItem.disabledColor
            border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
            border.color: !mainItem.enabled ? mainItem.disabledBorderColor
                                            : mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                                                                     : mainItem.activeFocus || popup.opened ? mainItem.activeFocusedBorderColor
                                                                                                            : mainItem.borderColor
        }
        MultiEffect {
            anchors.fill: buttonBackground
            source: buttonBackground
            shadowEnabled: true
            shadowColor: DefaultStyle.grey_1000
            shadowBlur: 0.5
            enabled: mainItem.shadowEnabled
            visible: mainItem.shadowEnabled
            shadowOpacity: mainItem.shadowEnabled ? 0.1 : 0.0
        }
    }

    contentItem: RowLayout {
        spacing: Utils.getSizeWithScreenRatio(5)
        EffectImage {
            id: selectedItemImg
            imageSource: mainItem.constantImageSource
            visible: imageSource.toString().length > 0
            Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(24) : 0
            Layout.preferredHeight: visible ? Utils.getSizeWithScreenRatio(24) : 0
            Layout.leftMargin: mainItem.leftMargin
            colorizationColor: mainItem.enabled ? mainItem.textColor : mainItem.disabledTextColor
            fillMode: Image.PreserveAspectFit
        }
        Text {
            id: selectedItemFlag
            Layout.preferredWidth: implicitWidth
            Layout.leftMargin: selectedItemImg.visible ? 0 : Utils.getSizeWithScreenRatio(5)
            Layout.alignment: Qt.AlignCenter
            color: mainItem.enabled ? mainItem.textColor : mainItem.disabledTextColor
            font.family: DefaultStyle.flagFont
            font.pixelSize: mainItem.pixelSize
            font.weight: mainItem.weight
        }
        Text {
            id: selectedItemText
            Layout.fillWidth: true
            Layout.leftMargin: selectedItemImg.visible ? 0 : Utils.getSizeWithScreenRatio(5)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
            Layout.alignment: Qt.AlignCenter
            color: mainItem.enabled ? mainItem.textColor : mainItem.disabledTextColor
            elide: Text.ElideRight
            maximumLineCount: mainItem.oneLine ? 1 : 2
            wrapMode: Text.Wrap
            font.family: DefaultStyle.defaultFont
            font.pixelSize: mainItem.pixelSize
            font.weight: mainItem.weight
        }
    }

    indicator: EffectImage {
        id: indicImage
        z: 1
        width: Utils.getSizeWithScreenRatio(15)
        height: Utils.getSizeWithScreenRatio(15)
        anchors.right: parent.right
        anchors.rightMargin: mainItem.indicatorRightMargin
        anchors.verticalCenter: parent.verticalCenter
        imageSource: AppIcons.downArrow
        fillMode: Image.PreserveAspectFit
        colorizationColor: mainItem.indicatorColor
        rotation: popup.opened ? 180 : 0
        Behavior on rotation {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
    }

    popup: Control.Popup {
        id: popup
        y: mainItem.height - 1
        x: 0
        width: mainItem.width
        implicitHeight: Math.min(listView.implicitHeight, mainItem.maximumPopupHeight)
        padding: Utils.getSizeWithScreenRatio(1)

        onOpened: {
            listView.positionViewAtIndex(listView.currentIndex, ListView.Center)
            listView.forceActiveFocus()
        }

        contentItem: ListView {
            id: listView
            clip: true
            implicitHeight: contentHeight
            height: popup.height
            model: visible ? mainItem.model : []
            currentIndex: mainItem.highlightedIndex >= 0 ? mainItem.highlightedIndex : 0
            highlightFollowsCurrentItem: true
            highlightMoveDuration: -1
            highlightMoveVelocity: -1
            highlight: Rectangle {
                width: listView.width
                color: DefaultStyle.main2_200
                radius: Utils.getSizeWithScreenRatio(15)
                y: listView.currentItem ? listView.currentItem.y : 0
            }
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                    event.accepted = true
                    mainItem.currentIndex = listView.currentIndex
                    mainItem.activated(listView.currentIndex)
                    popup.close()
                }
            }
            delegate: Item {
                id: delegate
                property int rowIndex: index
                property var rowData: typeof modelData !== "undefined" ? modelData : undefined
                property var rowItem: typeof $modelData !== "undefined" ? $modelData : undefined
                property string valueText: rowData !== undefined ? (mainItem.textRole.length > 0 ? rowData[mainItem.textRole] : rowData.text ? rowData.text : rowData)
                                                                 : rowItem ? (mainItem.textRole.length > 0 ? rowItem[mainItem.textRole] : rowItem) : ""
                width: mainItem.width
                height: mainItem.height
                Accessible.name: valueText
                Accessible.role: Accessible.MenuItem

                RowLayout {
                    anchors.fill: parent
                    EffectImage {
                        id: delegateImg
                        imageSource: delegate.rowData !== undefined && delegate.rowData.img ? delegate.rowData.img : ""
                        visible: imageSource.toString().length > 0
                        Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(20) : 0
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                        imageWidth: Utils.getSizeWithScreenRatio(20)
                        Layout.leftMargin: Utils.getSizeWithScreenRatio(10)
                        fillMode: Image.PreserveAspectFit
                    }
                    Text {
                        id: flagItem
                        visible: mainItem.flagRole.length > 0
                        text: mainItem.flagRole.length > 0 ? (delegate.rowData !== undefined ? delegate.rowData[mainItem.flagRole]
                                                                                             : delegate.rowItem ? delegate.rowItem[mainItem.flagRole] : "") : ""
                        Layout.preferredWidth: implicitWidth
                        Layout.leftMargin: delegateImg.visible ? 0 : Utils.getSizeWithScreenRatio(5)
                        Layout.alignment: Qt.AlignCenter
                        color: mainItem.enabled ? mainItem.textColor : mainItem.disabledTextColor
                        font.family: DefaultStyle.flagFont
                        font.pixelSize: mainItem.pixelSize
                        font.weight: mainItem.weight
                    }
                    Text {
                        text: delegate.valueText
                        Layout.fillWidth: true
                        Layout.leftMargin: delegateImg.visible ? 0 : flagItem.visible ? Utils.getSizeWithScreenRatio(5) : Utils.getSizeWithScreenRatio(25)
                        Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
                        Layout.alignment: Qt.AlignCenter
                        color: mainItem.enabled ? mainItem.textColor : mainItem.disabledTextColor
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        wrapMode: Text.WrapAnywhere
                        font.family: DefaultStyle.defaultFont
                        font.pixelSize: Utils.getSizeWithScreenRatio(15)
                        font.weight: Font.Normal
                    }
                }
                MouseArea {
                    id: mouseArea
                    anchors.fill: parent
                    hoverEnabled: true
                    Rectangle {
                        anchors.fill: parent
                        opacity: 0.1
                        radius: Utils.getSizeWithScreenRatio(15)
                        color: DefaultStyle.main2_500_main
                        visible: mouseArea.containsMouse
                    }
                    onClicked: {
                        mainItem.currentIndex = delegate.rowIndex
                        mainItem.activated(delegate.rowIndex)
                        popup.close()
                    }
                }
            }
            Control.ScrollIndicator.vertical: Control.ScrollIndicator {}
        }

        background: Item {
            implicitWidth: mainItem.width
            implicitHeight: Utils.getSizeWithScreenRatio(30)
            Rectangle {
                id: cboxBg
                anchors.fill: parent
                radius: Utils.getSizeWithScreenRatio(15)
                color: mainItem.enabled ? mainItem.color : mainItem.disabledColor
                border.color: mainItem.enabled ? mainItem.borderColor : mainItem.disabledBorderColor
                border.width: mainItem.borderWidth
            }
            MultiEffect {
                anchors.fill: cboxBg
                source: cboxBg
                shadowEnabled: true
                shadowColor: DefaultStyle.grey_1000
                shadowBlur: 0.1
                shadowOpacity: 0.1
            }
        }
    }
}
