#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The documents that describe a call notification and a chat notification, and the activation arguments that come
// back from them. Both documents are one line of XML in a fixed layout; every value taken from a notification's
// data map is escaped (call document) or put in CDATA sections (chat document), so no name, address or message can
// add markup. The desktop back end builds each notification from its document (parse) and answers the arguments.
namespace ToastDocuments {

// Activation arguments: the accept and decline buttons of a call notification, and a click on its body (empty).
inline const QString AcceptArgument = QStringLiteral("accept");
inline const QString DeclineArgument = QStringLiteral("decline");

// The icons of the documents, each rendered once to a PNG of this size in the user's own cache folder.
inline constexpr QSize IconSize{64, 64};

// One button of a call notification.
struct ToastAction {
    QString content;   // the label
    QString arguments; // what a click sends back
    QString imageUri;  // the icon file (a plain path; empty when the icon could not be rendered)
    bool operator==(const ToastAction &other) const = default;
};

// The PNG file of an icon of the style ("logo", "phone", "endCall"); empty when it cannot be rendered.
QString iconFile(const QString &iconName);

// The two buttons of a call notification, accept first, with translated labels and their icons.
QList<ToastAction> callActions();

// The call document from a ReceivedCall map ("displayName", "remoteAddress"), its title and the logo file.
QString callToast(const QVariantMap &data, const QString &title, const QString &logoPath,
                  const QList<ToastAction> &actions);
// The chat document from a ReceivedMessage map ("chatRoomName", "remoteAddress", "isGroupChat", "message").
QString chatToast(const QVariantMap &data, const QString &logoPath);

// A CDATA section holding the text exactly: a terminator inside it is split across two sections.
QString cdata(const QString &text);
// The text without the characters XML cannot carry at all (control characters other than tab and line ends).
QString xmlSafe(const QString &text);
// The image source of a document: the file URL of the logo ("file:///" when there is none).
QString imageSource(const QString &logoPath);

// What a document shows, read back from it.
struct Toast {
    bool valid = false;
    QString scenario;  // "reminder" for a call
    QString logo;      // the logo's file path (empty when none)
    QStringList texts; // every text of the document, in order
    QList<ToastAction> actions;
    bool silent = false;
};
Toast parse(const QString &document);

} // namespace ToastDocuments
