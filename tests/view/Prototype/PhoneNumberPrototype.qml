import QtQuick
import QtQuick.Layouts
import Talvio

// Developer snippet: the dial plans (flag and country); a click writes the
// plan's details to the console.
ListView {
    id: mainItem

    model: PhoneNumberProxy {}
    delegate: Rectangle {
        id: row
        readonly property var plan: $modelData
        width: mainItem.width
        height: 20
        RowLayout {
            anchors.fill: parent
            Text {
                text: row.plan.flag
                font.family: DefaultStyle.emojiFont
            }
            Text {
                text: row.plan.country
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: console.debug("[ProtoPhoneNumber] Phone number Select: " + row.plan.flag + " / "
                                     + row.plan.nationalNumberLength + " / " + row.plan.countryCallingCode + " / "
                                     + row.plan.isoCountryCode + " / " + row.plan.internationalCallPrefix + " / "
                                     + row.plan.country)
        }
    }
}
