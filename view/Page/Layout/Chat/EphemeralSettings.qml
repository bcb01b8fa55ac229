import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// How long the messages of a conversation live: the choice stays in the panel and is applied when the user goes
// back. A lifetime set elsewhere that is none of the offered ones shows as a custom option that cannot be chosen.
ColumnLayout {
    id: mainItem

    property ChatGui chatGui: null
    property int selectedLifetime: chatGui && chatGui.core ? chatGui.core.ephemeralLifetime : 0
    property var model: [
        //: "1 minute"
        { title: qsTr("one_minute"), lifetime: 60 },
        //: "1 hour"
        { title: qsTr("one_hour"), lifetime: 3600 },
        //: "1 day"
        { title: qsTr("one_day"), lifetime: 86400 },
        //: "1 week"
        { title: qsTr("one_week"), lifetime: 7 * 86400 },
        //: "Disabled"
        { title: qsTr("disabled"), lifetime: 0 }
    ]

    signal done

    function choose(lifetime) {
        selectedLifetime = lifetime
    }
    function goBack() {
        if (chatGui && chatGui.core && chatGui.core.ephemeralLifetime !== selectedLifetime)
            chatGui.core.ephemeralLifetime = selectedLifetime
        done()
    }

    spacing: Utils.getSizeWithScreenRatio(5)
    Component.onCompleted: {
        if (!model.some(option => option.lifetime === selectedLifetime))
            //: "Custom: "
            model = model.concat([{ title: qsTr("custom") + UtilsCpp.getEphemeralFormatedTime(selectedLifetime),
                                    lifetime: selectedLifetime, disabled: true }])
    }

    RowLayout {
        spacing: Utils.getSizeWithScreenRatio(5)
        BigButton {
            objectName: "ephemeralBackButton"
            //: "Back to the details"
            Accessible.name: qsTr("chat_details_back_accessible_name")
            style: ButtonStyle.noBackground
            icon.source: AppIcons.leftArrow
            onClicked: mainItem.goBack()
        }
        Text {
            Layout.fillWidth: true
            //: "Ephemeral messages"
            text: qsTr("title")
            color: DefaultStyle.main2_600
            maximumLineCount: 1
            font.pixelSize: Typography.h4.pixelSize
            font.weight: Typography.h4.weight
        }
    }
    Image {
        Layout.fillWidth: true
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(130)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(112)
        Layout.topMargin: Utils.getSizeWithScreenRatio(31)
        Layout.alignment: Qt.AlignHCenter
        fillMode: Image.PreserveAspectFit
        source: AppIcons.ephemeralSettings
    }
    Text {
        Layout.fillWidth: true
        Layout.topMargin: Utils.getSizeWithScreenRatio(31)
        Layout.leftMargin: Utils.getSizeWithScreenRatio(15)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(15)
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        //: "By enabling ephemeral messages in this chat, messages sent will be automatically deleted after the defined period."
        text: qsTr("explanations")
        color: DefaultStyle.main2_600
        font.pixelSize: Typography.p1.pixelSize
        font.weight: Typography.p1.weight
    }
    RoundedPane {
        Layout.fillWidth: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(15)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(15)
        Layout.topMargin: Utils.getSizeWithScreenRatio(31)
        backgroundColor: DefaultStyle.grey_100
        contentItem: ColumnLayout {
            spacing: 0
            Repeater {
                model: mainItem.model
                delegate: ColumnLayout {
                    id: option
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.leftMargin: Utils.getSizeWithScreenRatio(8)
                    spacing: 0
                    RadioButton {
                        objectName: "ephemeralOption"
                        Layout.fillWidth: true
                        color: DefaultStyle.main1_500_main
                        spacing: Utils.getSizeWithScreenRatio(8)
                        enabled: !option.modelData.disabled
                        opacity: option.modelData.disabled ? 0.5 : 1.0
                        checked: option.modelData.lifetime === mainItem.selectedLifetime
                        text: option.modelData.title
                        contentItem: Text {
                            leftPadding: Utils.getSizeWithScreenRatio(20)
                            text: option.modelData.title
                            color: DefaultStyle.main2_600
                            font.pixelSize: Typography.p1.pixelSize
                            font.weight: Typography.p1.weight
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: mainItem.choose(option.modelData.lifetime)
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: DefaultStyle.main2_200
                    }
                }
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
