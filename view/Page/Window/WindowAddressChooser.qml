import QtQuick
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Picks one of a contact's addresses to call, message or transfer to.
Popup {
    id: chooser
    objectName: "addressChooserPopup"
    property var contact
    signal addressChosen(string address)
    width: Utils.getSizeWithScreenRatio(370)
    modal: true
    anchors.centerIn: parent
    underlineColor: DefaultStyle.main1_500_main
    leftPadding: Utils.getSizeWithScreenRatio(15)
    rightPadding: Utils.getSizeWithScreenRatio(15)
    topPadding: Utils.getSizeWithScreenRatio(20)
    bottomPadding: Utils.getSizeWithScreenRatio(25)
    onClosed: chooser.destroy()
    contentItem: ColumnLayout {
        spacing: Utils.getSizeWithScreenRatio(16)
        RowLayout {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(5)
            Text {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTr("contact_dialog_pick_phone_number_or_sip_address_title")
                font.pixelSize: Typography.h4.pixelSize
                font.weight: Typography.h4.weight
            }
            RoundButton {
                //: "Close"
                Accessible.name: qsTr("address_chooser_close_accessible_name")
                style: ButtonStyle.noBackground
                icon.source: AppIcons.closeX
                Layout.alignment: Qt.AlignVCenter
                onClicked: chooser.close()
            }
        }
        ListView {
            id: popuplist
            objectName: "popuplist"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            spacing: Utils.getSizeWithScreenRatio(10)
            model: chooser.contact && chooser.contact.core ? (chooser.contact.core.allAddresses || []) : []
            currentIndex: -1
            focus: true
            onVisibleChanged: if (visible) forceActiveFocus()
            onActiveFocusChanged: currentIndex = activeFocus ? 0 : -1
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                        && currentIndex >= 0) {
                    chooser.addressChosen(model[currentIndex].address)
                    event.accepted = true
                }
            }
            delegate: Item {
                id: addressRow
                required property var modelData
                required property int index
                width: popuplist.width
                height: Utils.getSizeWithScreenRatio(56)
                Rectangle {
                    anchors.fill: parent
                    radius: Utils.getSizeWithScreenRatio(8)
                    opacity: 0.7
                    visible: popuplist.currentIndex === addressRow.index || rowMouse.containsMouse
                    color: popuplist.currentIndex === addressRow.index ? DefaultStyle.main2_200 : DefaultStyle.main2_100
                }
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Utils.getSizeWithScreenRatio(10)
                    ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(7)
                        Text {
                            Layout.leftMargin: Utils.getSizeWithScreenRatio(5)
                            //: An address's label (%1, "Work", "Mobile"...) before the address: "%1:"
                            text: qsTr("address_chooser_label").arg(addressRow.modelData.label)
                            font.pixelSize: Typography.p2.pixelSize
                            font.weight: Typography.p2.weight
                        }
                        Text {
                            Layout.leftMargin: Utils.getSizeWithScreenRatio(5)
                            text: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(addressRow.modelData.address)
                                                               : addressRow.modelData.address
                            font.pixelSize: Typography.p1.pixelSize
                            font.weight: Typography.p1.weight
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: DefaultStyle.main2_200
                        visible: addressRow.index < popuplist.count - 1
                    }
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: chooser.addressChosen(addressRow.modelData.address)
                }
            }
        }
    }
}
