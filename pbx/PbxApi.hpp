#pragma once

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <initializer_list>
#include <memory>

class QNetworkReply;
class QObject;
class QNetworkRequest;

namespace talvio {
class Core;
}

// What every client of the tenant PBX's HTTP API shares: the provisioned connection settings, the addresses derived
// from "api_url", the user's extension, the rule that decides where the tenant key may be sent, and the small text
// helpers of the replies. The lifecycle that the clients share is PbxConnection's.
namespace PbxApi {

// Reply limits of the clients that read lists (the audio clients raise them).
inline constexpr qint64 DefaultMaxReplyBytes = 16777216;
inline constexpr int DefaultTimeoutMs = 60000;
// Every list is asked for again this often while its client is available.
inline constexpr int RefreshIntervalMs = 300000;

// Section "brevane_cti" of the SIP core's configuration (one for the whole configuration, not one per account), the
// SIP domain of section "brevane_blf", and the default account's identity. Empty texts when absent.
struct Settings {
    QString apiUrl;          // "api_url", as stored
    QByteArray apiKey;       // "api_key", the stored bytes
    QString tenant;          // "tenant", trimmed
    QString sourceExtension; // "source_extension", trimmed
    QString sourceAccount;   // "source_account", trimmed
    QString blfSipDomain;    // "brevane_blf" / "sip_domain", trimmed
    bool hasIdentity = false;
    QString identityUser;   // the default account identity's user part, trimmed
    QString identityDomain; // its domain, trimmed
};

// SIP-core thread. Without a core every value is empty.
Settings readSettings(const std::shared_ptr<talvio::Core> &core);

// The text trimmed, without a final "-" and the trimmed tenant (compared in any case) when the tenant is not empty:
// with the tenant North, 204-north gives 204 and -north the empty text.
QString stripTenantSuffix(const QString &text, const QString &tenant);

// Seconds as m:ss below an hour and h:mm:ss from an hour on; below 1 counts as 0.
QString formatDuration(qint64 seconds);

// The addresses derived from "api_url". Each trims the text first.
// The "/openapi.php" base: a final /dial or /dial/ and every final "/" removed, "/openapi.php" appended unless the
// text ends with it (any case).
QString openApiBase(const QString &apiUrl);
// The call history's "<base>/simplecdrs" (also the call report's).
QString callHistoryEndpoint(const QString &apiUrl);
// The chat synchronisation's "/proxyapi.php": a final /openapi.php or /openapi.php/dial (optional final slash, any
// case) and every final "/" removed, then "/proxyapi.php" appended.
QString chatSyncEndpoint(const QString &apiUrl);
// The voicemail's two scripts: a final /dial(/) and the final slashes removed, then the other script's name swapped
// for this one's, or the name kept, or appended.
QString voicemailProxyApiAddress(const QString &apiUrl);
QString voicemailOpenApiAddress(const QString &apiUrl);
// The recordings' download script: the base with its final "/openapi.php" (any case) replaced by "/proxyapi.php".
QString recordingsProxyAddress(const QString &apiUrl);
// The queue log's address: a final /openapi.php/dial(/) (any case) replaced by "/proxyapi.php"; otherwise the text.
QString queueLogAddress(const QString &apiUrl);

// A URL parsed in tolerant mode.
QUrl toUrl(const QString &text);
// Whether the host is this machine: 127.0.0.0/8, ::1 or localhost.
bool isLoopbackHost(const QString &host);
// Whether a request carrying the tenant's key may go to the URL: https, or plain http to this machine only, so that
// the key never travels in clear over a network. The scheme is compared in any case.
bool mayCarryKey(const QUrl &url);
// mayCarryKey, with a warning (naming the client and the host, never the address) when the provisioned address is
// plain http to another machine.
bool isUsableEndpoint(const QUrl &url, const char *client);

// For every network reply among the owner's descendants: its connections to the receiver removed, aborted when it has
// not finished, deleted later.
void abortPendingReplies(QObject *owner, QObject *receiver);

// The JSON array a list reply holds: Unavailable when the request failed, Invalid when the body is no JSON array.
enum class ListReply { Ok, Unavailable, Invalid };
ListReply readJsonArray(QNetworkReply *reply, QJsonArray &array);
// The same for a model with a message of its own for each failure: fail gets unavailableText or invalidText, and the
// result is false; true with the array.
bool readJsonArray(QNetworkReply *reply, QJsonArray &array, const QString &unavailableText, const QString &invalidText,
                   const std::function<void(const QString &)> &fail);
// A request for JSON from a PBX API with the client's User-Agent; with apiKey, the tenant's key in X-API-Key too.
QNetworkRequest jsonRequest(const QUrl &url, const QString &userAgent);
QNetworkRequest jsonRequest(const QUrl &url, const QString &userAgent, const QByteArray &apiKey);
// The "start" and "end" items of a period of days: from the first second of from to the last one of to.
void addPeriod(QUrlQuery &query, const QDate &from, const QDate &to);
// Whether a row is shown under a filter: an empty filter shows every row, another one the rows with a text that
// contains it (in any case).
bool matchesFilter(const QString &filter, std::initializer_list<QString> texts);
// Stores value in the object's field and announces it with the object's changed signal, unless the field holds it
// already; whether it changed. The models set their availability, loading, error and filter properties through it.
template <class Object, class T>
bool updateProperty(Object *object, T &field, const T &value, void (Object::*changed)()) {
    if (field == value) return false;
    field = value;
    (object->*changed)();
    return true;
}
// Whether a reply's Content-Type names audio: "audio/..." or an octet stream, in any case.
bool isAudioContentType(const QString &contentType);
// Whether a downloaded body can be audio at all: not empty and not a text document (markup, JSON), which is what a
// server's error page is whatever type it claims.
bool looksLikeAudio(const QByteArray &body);

} // namespace PbxApi
