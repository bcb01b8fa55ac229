import QtQuick
import QtQuick.Layouts
import Talvio

// The tab pages of the main layout, one loader per built-in tab: the contacts page stays loaded, the team page stays
// once it has loaded, the others live while shown.
StackLayout {
    id: mainStackLayout
    objectName: "mainStackLayout"

    // The main layout, whose navigation requests the pages follow.
    property Item layout: null
    // The header's search bar: a chosen conversation clears it, and it opens the calls page's numeric pad.
    property Item searchBar: null

    // A page has been made, and may take the focus.
    signal pageLoaded(var page)
    signal createContactRequested(string name, string address)
    signal dialerRequested
    signal callForwardSettingsRequested
    signal chatRequested(string address)

    // No page until the tab bar has restored the last run's tab (the main layout follows it then): a page made for a
    // tab that is not the one shown is made for nothing (the calls page sorts the whole call history).
    currentIndex: -1
    onActiveFocusChanged: {
        if (activeFocus && currentIndex >= 0 && currentIndex < children.length)
            children[currentIndex].forceActiveFocus()
    }

    Loader {
        onLoaded: mainStackLayout.pageLoaded(item)
        id: callPageLoader
        objectName: "callPageLoader"
        active: mainStackLayout.currentIndex === 0
        sourceComponent: CallPage {
            id: callPage
            objectName: "callPage"
            Component.onCompleted: {
                if (mainStackLayout.searchBar)
                    mainStackLayout.searchBar.numericPadPopup = callPage.numericPadPopup
            }
            onCreateContactRequested: (name, address) => mainStackLayout.createContactRequested(name, address)
            onEnterpriseDialerRequested: mainStackLayout.dialerRequested()
            onGoToCallForwardSettings: mainStackLayout.callForwardSettingsRequested()
            Connections {
                target: mainStackLayout.layout
                function onOpenNewCallRequest() {
                    callPage.goToNewCall()
                }
                function onCallCreated() {
                    callPage.goToCallHistory()
                }
                function onOpenCallHistory() {
                    callPage.goToCallHistory()
                }
            }
        }
    }
    Loader {
        onLoaded: mainStackLayout.pageLoaded(item)
        objectName: "contactPageLoader"
        active: true
        sourceComponent: ContactPage {
            id: contactPage
            Connections {
                target: mainStackLayout.layout
                function onCreateContactRequested(name, address) {
                    contactPage.createContact(name, address)
                }
                function onDisplayContactRequested(contactAddress) {
                    contactPage.initialFriendToDisplay = contactAddress
                }
            }
        }
    }
    Loader {
        onLoaded: mainStackLayout.pageLoaded(item)
        id: teamLoader
        objectName: "teamPageLoader"
        property bool visited: false
        active: visited || mainStackLayout.currentIndex === 2
        asynchronous: true
        onStatusChanged: if (status === Loader.Ready) visited = true
        sourceComponent: TeamPage {
            onChatRequested: address => mainStackLayout.chatRequested(address)
        }
    }
    Loader {
        onLoaded: mainStackLayout.pageLoaded(item)
        objectName: "chatPageLoader"
        active: mainStackLayout.currentIndex === 3
        sourceComponent: ChatPage {
            id: chatPage
            onSelectedChatGuiChanged: {
                if (!mainStackLayout.searchBar)
                    return
                mainStackLayout.searchBar.clearText()
                mainStackLayout.searchBar.focus = false
            }
            Connections {
                target: mainStackLayout.layout
                function onDisplayChatRequested(contactAddress) {
                    console.debug("display chat requested, open with address", contactAddress)
                    chatPage.remoteAddress = ""
                    chatPage.remoteAddress = contactAddress
                }
                function onOpenChatRequested(chat) {
                    console.debug("open chat requested, open", chat && chat.core ? chat.core.title : "")
                    chatPage.openChatRequested(chat)
                }
            }
        }
    }
    Loader {
        onLoaded: mainStackLayout.pageLoaded(item)
        objectName: "reportingPageLoader"
        active: mainStackLayout.currentIndex === 4
        sourceComponent: ReportingPage {}
    }
    Loader {
        onLoaded: mainStackLayout.pageLoaded(item)
        objectName: "recordPageLoader"
        active: mainStackLayout.currentIndex === 5
        sourceComponent: RecordPage {}
    }
    Loader {
        onLoaded: mainStackLayout.pageLoaded(item)
        objectName: "voicemailPageLoader"
        active: mainStackLayout.currentIndex === 6
        sourceComponent: VoicemailPage {}
    }
    Loader {
        onLoaded: mainStackLayout.pageLoaded(item)
        objectName: "meetingPageLoader"
        active: mainStackLayout.currentIndex === 7
        sourceComponent: MeetingPage {
            id: meetingPage
            Connections {
                target: mainStackLayout.layout
                function onScheduleMeetingRequested(subject, addresses) {
                    meetingPage.createPreFilledMeeting(subject, addresses)
                }
            }
        }
    }
}
