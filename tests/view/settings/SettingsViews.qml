import QtQuick
import Talvio

// The settings pages over the program's settings object and account cores.
Item {
    width: 1512
    height: 900
    SettingsFrameTest {}
    SettingsMenuTest {}
    HelpPageTest {}
    AccountSettingsTest {}
    CallSettingsTest {}
    ApplicationSettingsTest {}
    CallForwardTest {}
    CrmSettingsTest {}
    ContactsSettingsTest {}
    LdapSettingsTest {}
    CodecProposalTest {}
    ChooserTest {}
}
