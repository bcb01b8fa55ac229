pragma Singleton
import QtQuick

// Test copy of the style values that the presence helpers read.
QtObject {
    property color account_status_green: "#2A7050"
    property color account_status_background_green: "#E4F4EC"
    property color account_status_yellow: "#776208"
    property color account_status_background_yellow: "#F8F1D4"
    property color account_status_red: "#B03A3A"
    property color account_status_background_red: "#FBE9E9"
    property color account_status_grey: "#37475A"
    property color account_status_background_grey: "#E9EDF1"
    property string main1_500_main: "#FE5E00"
}
