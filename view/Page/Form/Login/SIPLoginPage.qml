import QtQuick
import Talvio

// Sign-in with a SIP account of another provider: user name, password and domain.
LoginPage {
    sipAccountForm: true
}
