import QtQuick

// The group pages over a real group of the program's SIP core and the test's conference server, and a group given up
// while it is being made.
Item {
    width: 1100
    height: 800
    GroupParticipantsTest {}
    GroupCreationTest {}
}
