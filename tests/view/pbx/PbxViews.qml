import QtQuick
import Talvio

// The PBX pages over the program's PBX models and the PBX of the test.
Item {
    width: 1512
    height: 900
    VoicemailPageTest {}
    RecordPageTest {}
    ReportingPageTest {}
    CallsTabPbxTest {}
    RecordListViewTest {}
    AiSettingsTest {}
}
