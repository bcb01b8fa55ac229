import QtQuick
import QtTest
import UtilsCpp
import Talvio

// Pictures cut to a disc are drawn whatever the renderer (these tests run with the software one, which runs no
// shader): once a picture of a known colour has loaded, the middle of its disc shows that colour. The team page's
// card of the user, whose account has the picture, and the call panel of a call with an extension whose kept
// profile picture it is.
MainLayoutTestCase {
    id: testCase
    name: "RoundPictures"

    Component {
        id: teamPageComponent
        TeamPage {
            width: 700
            height: 600
        }
    }

    // The places, each made to show the picture at the address given: the item that draws it and the view it lies
    // in. What a place changed is put back when its view goes.
    function teamCardPicture(picture) {
        var previousDirectory = AppCpp.blfPresence
        AppCpp.blfPresence = realCores.teamDirectory([{
                                                          "name": "Me Myself",
                                                          "extension": "me",
                                                          "address": "sip:me@127.0.0.1"
                                                      }])
        var page = createTemporaryObject(teamPageComponent, testCase)
        tryVerify(() => page.currentAccount && page.currentAccount.core, defaultWaitCeiling, "no account of the user")
        var account = page.currentAccount.core
        var previousPicture = account.pictureUri
        page.Component.destruction.connect(function () {
            account.pictureUri = previousPicture
            AppCpp.blfPresence = previousDirectory
        })
        account.pictureUri = picture
        tryVerify(() => !!findChild(page, "teamCard_me"), defaultWaitCeiling, "no card of the user")
        return {
            "item": findChild(findChild(page, "teamCard_me"), "teamAvatar"),
            "view": page
        }
    }
    function callPanelPicture(picture) {
        verify(ProfileAvatarsCpp.upload("sip:130@127.0.0.1", picture))
        var layout = createLayout()
        layout.Component.destruction.connect(() => ProfileAvatarsCpp.remove("sip:130@127.0.0.1"))
        findChild(layout, "embeddedCallPanel").currentCall = makeCall("d", "130", TalvioEnums.CallState.StreamsRunning)
        return {
            "item": findChild(layout, "callPanelPortalPicture"),
            "view": layout
        }
    }

    // The colour at the middle of what the item draws. (A grab is of the item's place in its parent: the view, at the
    // window's corner, is grabbed.)
    function middleColour(item, view) {
        var at = item.mapToItem(view, item.width / 2, item.height / 2)
        return String(grabImage(view).pixel(Math.floor(at.x), Math.floor(at.y)))
    }

    // A member's picture as the team directory names it is kept and shown on the member's card; changed on the PBX,
    // the refresh button brings the new picture to the card. The card shows only what the store kept, never loading
    // a web address itself: a picture address that redirects to another server leaves the card with its initial.
    function test_teamMemberPictureFollows() {
        realCores.servePicture("/photos/240.png", "#008080")
        realCores.serveRedirect("/photos/241.png", realCores.servePictureElsewhere("/moved/241.png", "#808000"))
        var directory = realCores.serveDocument("/team.xml", '<?xml version="1.0"?><XXXIPPhoneDirectory>'
                                                + '<DirectoryEntry><Name>Pia Pict</Name><Telephone>240</Telephone>'
                                                + '<Photo>/photos/240.png</Photo></DirectoryEntry>'
                                                + '<DirectoryEntry><Name>Rob Redirect</Name><Telephone>241</Telephone>'
                                                + '<Photo>/photos/241.png</Photo></DirectoryEntry>'
                                                + '</XXXIPPhoneDirectory>')
        var previousDirectory = AppCpp.blfPresence
        AppCpp.blfPresence = realCores.downloadedTeamDirectory(directory)
        try {
            var page = createTemporaryObject(teamPageComponent, testCase)
            // The card is made anew when the directory is downloaded again: looked up each time.
            var shown = {
                get colour() {
                    var card = findChild(page, "teamCard_240")
                    var item = card ? findChild(card, "teamAvatar") : null
                    return item && item.status === Image.Ready ? middleColour(item, page) : ""
                }
            }
            tryCompare(shown, "colour", "#008080", defaultWaitCeiling, "the member's picture on the card")
            var moved = findChild(findChild(page, "teamCard_241"), "teamAvatar")
            compare(String(moved.source), "", "the card of a picture the store did not keep")
            verify(findChild(findChild(page, "teamCard_241"), "teamInitial").visible)
            compare(realCores.requestsElsewhere("/moved/241.png"), 0, "the picture another server holds")
            if (snapshotDir)
                grabImage(page).save(snapshotDir + "/team-picture-before.png")
            realCores.servePicture("/photos/240.png", "#800000")
            mouseClick(findChild(page, "refreshButton"))
            tryCompare(shown, "colour", "#800000", defaultWaitCeiling, "the member's new picture on the card")
            if (snapshotDir)
                grabImage(page).save(snapshotDir + "/team-picture-after.png")
        } finally {
            AppCpp.blfPresence = previousDirectory
        }
    }

    function test_pictureInItsDisc_data() {
        return [{
                "tag": "team card",
                "file": "round-team.png",
                "make": teamCardPicture
            }, {
                "tag": "call panel",
                "file": "round-panel.png",
                "make": callPanelPicture
            }]
    }
    function test_pictureInItsDisc(data) {
        var picture = UtilsCpp.createAvatar(realCores.pictureFile(data.file))
        verify(picture.length > 0)
        var place = data.make(picture)
        var item = place.item
        verify(item, "no picture item")
        tryCompare(item, "status", Image.Ready, defaultWaitCeiling)
        // The colour of the picture (realCores.pictureFile), at the middle of what the item draws. (A grab is of
        // the item's place in its parent: the view, at the window's corner, is grabbed.)
        var middle = {
            get colour() {
                var at = item.mapToItem(place.view, item.width / 2, item.height / 2)
                return String(grabImage(place.view).pixel(Math.floor(at.x), Math.floor(at.y)))
            }
        }
        try {
            tryCompare(middle, "colour", "#008080", defaultWaitCeiling, data.tag + ": the middle of the picture")
        } finally {
            if (snapshotDir)
                grabImage(place.view).save(snapshotDir + "/round-picture-" + data.tag.replace(" ", "-") + ".png")
        }
    }
}
