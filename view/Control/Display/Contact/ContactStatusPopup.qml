import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The status pill of an account card: the registration state until the account
// is registered, then its presence; pressed, it opens the presence menu, which
// can turn into the custom status editor.
PopupButton {
    id: presenceAndRegistrationItem

    // The card's account.
    property var account: null
    property bool editCustomStatus: false
    readonly property var core: account ? account.core : null
    readonly property bool registering: !!core && core.registrationState === TalvioEnums.RegistrationState.Progress
    // The server refused to publish the presence: the others do not see it, but it is in force here (do-not-disturb
    // still silences the calls), and the pill shows it with the refusal.
    readonly property bool presenceRefused: !!core && core.presenceRefusal.length > 0

    // The pill's width for its whole text; within its holder's width (the card's room for it), its text cut.
    readonly property real naturalWidth: presenceOrRegistrationText.implicitWidth + Utils.getSizeWithScreenRatio(50)
    width: parent ? Math.min(naturalWidth, parent.width) : naturalWidth
    implicitWidth: naturalWidth
    height: Utils.getSizeWithScreenRatio(24)
    implicitHeight: height
    enabled: !!core && core.registrationState === TalvioEnums.RegistrationState.Ok
    onEnabledChanged: if (!enabled) close()

    contentItem: Control.Control {
        id: presenceBar
        property bool isRegistered: !!presenceAndRegistrationItem.core
                                    && presenceAndRegistrationItem.core.registrationState === TalvioEnums.RegistrationState.Ok
        background: Rectangle {
            // The presence's colour only while it is in force at the server (registered); else a neutral one under
            // the registration's state.
            color: !presenceAndRegistrationItem.core ? "transparent"
                   : presenceBar.isRegistered ? UtilsCpp.getPresenceBackgroundColor(presenceAndRegistrationItem.core.presence)
                                              : DefaultStyle.account_status_background_grey
            border.color: DefaultStyle.main2_900
            border.width: presenceAndRegistrationItem.keyboardFocus ? Utils.getSizeWithScreenRatio(3) : 0
            radius: Utils.getSizeWithScreenRatio(15)
        }
        contentItem: RowLayout {
            spacing: 0
            Image {
                id: registrationImage
                objectName: "statusImage"
                sourceSize.width: Utils.getSizeWithScreenRatio(11)
                sourceSize.height: Utils.getSizeWithScreenRatio(11)
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(11)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(11)
                Layout.leftMargin: Utils.getSizeWithScreenRatio(8)
                smooth: false
                source: {
                    var core = presenceAndRegistrationItem.core
                    if (!core)
                        return ""
                    if (presenceBar.isRegistered)
                        return core.presenceIcon
                    return core.registrationIcon ? core.registrationIcon : ""
                }
                RotationAnimator on rotation {
                    running: presenceAndRegistrationItem.registering
                    from: 0
                    to: 360
                    loops: Animation.Infinite
                    duration: 10000
                }
            }
            Text {
                id: presenceOrRegistrationText
                objectName: "statusText"
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                visible: !!presenceAndRegistrationItem.core
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: 300
                color: !presenceAndRegistrationItem.core ? "transparent"
                       : presenceBar.isRegistered ? (presenceAndRegistrationItem.presenceRefused ? DefaultStyle.danger_500_main
                                                                                                 : presenceAndRegistrationItem.core.presenceColor)
                                                  : presenceAndRegistrationItem.core.registrationColor
                text: !presenceAndRegistrationItem.core ? ""
                      //: "%1, not published", %1 being the presence in force ("Do not disturb")
                      : presenceBar.isRegistered ? (presenceAndRegistrationItem.presenceRefused
                                                    ? qsTr("presence_not_published").arg(presenceAndRegistrationItem.core.presenceStatus)
                                                    : presenceAndRegistrationItem.core.presenceStatus)
                                                 : presenceAndRegistrationItem.core.humaneReadableRegistrationState
            }
            EffectImage {
                imageSource: AppIcons.downArrow
                colorizationColor: DefaultStyle.main2_600
                fillMode: Image.PreserveAspectFit
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(14)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(8)
            }
        }
    }

    // The button's own tip shows it while the pointer is over the pill (a second one, Qt's shared tip, drew the same
    // text over it).
    ToolTip.text: presenceRefused && presenceBar.isRegistered
                  ? qsTr("The server refused the presence: %1").arg(core.presenceRefusal) : ""
    // A screen reader says what the pill shows.
    Accessible.name: presenceOrRegistrationText.text

    popup.onOpened: popup.forceActiveFocus()
    popup.contentItem: FocusScope {
        implicitWidth: Utils.getSizeWithScreenRatio(280)
        implicitHeight: Utils.getSizeWithScreenRatio(20)
                        + (setCustomStatus.visible ? Utils.getSizeWithScreenRatio(240) : setPresence.implicitHeight)
        // The menu's own panel: on the popup's background (the palette's text colours are light).
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            Presence {
                id: setPresence
                objectName: "presenceList"
                anchors.fill: parent
                anchors.margins: Utils.getSizeWithScreenRatio(20)
                visible: !presenceAndRegistrationItem.editCustomStatus
                accountGui: presenceAndRegistrationItem.account
                onSetCustomStatusClicked: presenceAndRegistrationItem.editCustomStatus = true
                onIsSet: presenceAndRegistrationItem.popup.close()
            }
            PresenceSetCustomStatus {
                id: setCustomStatus
                objectName: "customStatusEditor"
                anchors.fill: parent
                anchors.margins: Utils.getSizeWithScreenRatio(20)
                visible: presenceAndRegistrationItem.editCustomStatus
                accountGui: presenceAndRegistrationItem.account
                onVisibleChanged: if (!visible) presenceAndRegistrationItem.editCustomStatus = false
                onIsSet: presenceAndRegistrationItem.popup.close()
            }
        }
    }
    // Every opening starts at the choice list.
    Connections {
        target: presenceAndRegistrationItem.popup
        function onClosed() {
            presenceAndRegistrationItem.editCustomStatus = false
        }
    }
}
