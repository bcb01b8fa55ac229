import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// One field of a form: a header row (label, mandatory mark, help button,
// indication), the field, and an error line that clears itself.
FocusScope {
    id: mainItem

    property alias contentItem: contentItem.data
    property string label
    property string labelIndication
    property string tooltip
    property bool mandatory: false
    property int errorTextTopMargin: 0
    property alias errorTextItem: errorText
    property alias errorMessage: errorText.text
    property bool enableErrorText: false
    property bool errorTextVisible: errorText.isVisible

    implicitHeight: layout.implicitHeight

    function clearErrorText() {
        errorText.clear()
    }

    // Scrolls the nearest enclosing view so that the whole form item shows.
    onErrorMessageChanged: {
        if (errorMessage.length === 0)
            return
        var item = mainItem
        var parentItem = item.parent
        while (parentItem) {
            if (parentItem.contentItem !== undefined) {
                if (parentItem.contentItem && parentItem.contentY !== undefined) {
                    var top = mainItem.mapToItem(parentItem.contentItem, 0, 0).y
                    if (parentItem.contentY > top)
                        parentItem.contentY = top
                    else if (parentItem.contentY + parentItem.height < top + mainItem.height)
                        parentItem.contentY = top + mainItem.height - parentItem.height
                }
                break
            }
            item = parentItem
            parentItem = item.parent
        }
    }

    ColumnLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Utils.getSizeWithScreenRatio(5)

        RowLayout {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(8)
            Text {
                visible: mainItem.label.length > 0
                // Labels may be built from contact data: the mark is added as text.
                text: mainItem.label + (mainItem.mandatory ? "*" : "")
                verticalAlignment: Text.AlignVCenter
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: Typography.p2.pixelSize
                font.weight: Typography.p2.weight
                color: contentItem.activeFocus ? DefaultStyle.main1_title : DefaultStyle.main2_600
            }
            Item {
                Layout.fillWidth: true
            }
            PopupButton {
                visible: mainItem.tooltip.length > 0
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                style: ButtonStyle.noBackground
                icon.source: AppIcons.info
                popUpTitle: mainItem.label
                popup.contentItem: Text {
                    text: mainItem.tooltip
                }
            }
            Text {
                visible: mainItem.labelIndication.length > 0
                Layout.preferredWidth: visible ? implicitWidth : 0
                text: mainItem.labelIndication
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: 300
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: childrenRect.height
            FocusScope {
                id: contentItem
                anchors.left: parent.left
                anchors.right: parent.right
                height: childrenRect.height
            }
            TemporaryText {
                id: errorText
                anchors.top: contentItem.bottom
                anchors.topMargin: mainItem.errorTextTopMargin
                anchors.left: parent.left
                wrapMode: Text.NoWrap
                color: DefaultStyle.danger_500_main
                font: Typography.b3
            }
        }
    }
}
