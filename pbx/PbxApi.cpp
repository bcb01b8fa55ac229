/*
 * Turns the provisioned connection settings into what a PBX client works with: plain values copied
 * out of the core, an address for each script, and requests and list replies that are handled one
 * way. A client reads the Settings, derives its address text, parses it with toUrl and asks
 * isUsableEndpoint before it builds a request with the key; list replies then go through
 * readJsonArray. Nothing is remembered between calls except constant patterns, so keeping to that
 * order is up to the caller.
 */
#include "pbx/PbxApi.hpp"

#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QDebug>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>

namespace PbxApi {

namespace {
QString configText(const std::shared_ptr<talvio::Config> &config, const char *section, const char *key) {
    return Utils::fromCoreString(config->getString(section, key, ""));
}

// Works on its own copy of the text; a text of slashes alone ends up empty, which also ends the
// loop.
QString withoutFinalSlashes(QString text) {
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString withoutDial(const QString &apiUrl) {
    static const QRegularExpression dial(QStringLiteral("/dial/?$"), QRegularExpression::CaseInsensitiveOption);
    QString text = apiUrl.trimmed();
    text.remove(dial);
    // The slashes go last because removing /dial can expose another one: "/api//dial" becomes
    // "/api/" and then "/api".
    return withoutFinalSlashes(text);
}
} // namespace

Settings readSettings(const std::shared_ptr<talvio::Core> &core) {
    Settings settings;
    // A missing core or configuration gives the defaults, whose empty address, key and tenant keep
    // a client such as the call history unavailable.
    if (!core) return settings;
    auto config = core->getConfig();
    if (!config) return settings;
    settings.apiUrl = configText(config, "brevane_cti", "api_url");
    // The key is neither converted to a QString nor trimmed, unlike the tenant below, so the
    // header carries exactly the stored bytes.
    settings.apiKey = QByteArray::fromStdString(config->getString("brevane_cti", "api_key", ""));
    settings.tenant = configText(config, "brevane_cti", "tenant").trimmed();
    settings.sourceExtension = configText(config, "brevane_cti", "source_extension").trimmed();
    settings.sourceAccount = configText(config, "brevane_cti", "source_account").trimmed();
    settings.blfSipDomain = configText(config, "brevane_blf", "sip_domain").trimmed();
    if (auto account = core->getDefaultAccount()) {
        if (auto params = account->getParams()) {
            if (auto identity = params->getIdentityAddress()) {
                // Set even when the user part turns out empty, so a reader of identityUser still
                // has to check the text itself.
                settings.hasIdentity = true;
                settings.identityUser = Utils::fromCoreString(identity->getUsername()).trimmed();
                settings.identityDomain = Utils::fromCoreString(identity->getDomain()).trimmed();
            }
        }
    }
    return settings;
}

QString stripTenantSuffix(const QString &text, const QString &tenant) {
    QString result = text.trimmed();
    const QString trimmedTenant = tenant.trimmed();
    if (!trimmedTenant.isEmpty()) {
        // The hyphen is part of the suffix, so with the tenant north "204north" stays whole. One
        // suffix is removed at most: "204-north-north" gives "204-north".
        const QString suffix = QLatin1Char('-') + trimmedTenant;
        if (result.endsWith(suffix, Qt::CaseInsensitive)) result.chop(suffix.size());
    }
    return result;
}

// For 3725 seconds, hours is 1, minutes is (3725 - 3600) / 60 = 2 and secs is 5, giving 1:02:05.
// Minutes are padded only behind an hour, so 125 seconds give 2:05.
QString formatDuration(qint64 seconds) {
    if (seconds < 1) seconds = 0;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    const qint64 secs = seconds % 60;
    if (hours == 0) return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'));
}

QString openApiBase(const QString &apiUrl) {
    QString text = withoutDial(apiUrl);
    // "/api/openapi.php/dial/" arrives here as "/api/openapi.php" and is kept, while "/api/"
    // arrives as "/api" and gets the script. An empty setting becomes "/openapi.php", which has no
    // host and is therefore refused later by mayCarryKey.
    if (!text.endsWith(QStringLiteral("openapi.php"), Qt::CaseInsensitive)) text += QStringLiteral("/openapi.php");
    return text;
}

QString callHistoryEndpoint(const QString &apiUrl) { return openApiBase(apiUrl) + QStringLiteral("/simplecdrs"); }

QString chatSyncEndpoint(const QString &apiUrl) {
    static const QRegularExpression openApi(QStringLiteral("/openapi\\.php(?:/dial)?/?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString text = apiUrl.trimmed();
    text.remove(openApi);
    // "/api/openapi.php/dial" has lost script and /dial in one match, so "/api" is left and the
    // result is "/api/proxyapi.php".
    return withoutFinalSlashes(text) + QStringLiteral("/proxyapi.php");
}

QString voicemailProxyApiAddress(const QString &apiUrl) {
    QString text = withoutDial(apiUrl);
    if (text.endsWith(QStringLiteral("/openapi.php"), Qt::CaseInsensitive)) {
        // 12 is the length of "/openapi.php" with its slash; the two must change together.
        text.chop(12);
        return text + QStringLiteral("/proxyapi.php");
    }
    if (text.endsWith(QStringLiteral("/proxyapi.php"), Qt::CaseInsensitive)) return text;
    return text + QStringLiteral("/proxyapi.php");
}

QString voicemailOpenApiAddress(const QString &apiUrl) {
    QString text = withoutDial(apiUrl);
    if (text.endsWith(QStringLiteral("/proxyapi.php"), Qt::CaseInsensitive)) {
        // 13 is the length of "/proxyapi.php" with its slash.
        text.chop(13);
        return text + QStringLiteral("/openapi.php");
    }
    if (text.endsWith(QStringLiteral("/openapi.php"), Qt::CaseInsensitive)) return text;
    return text + QStringLiteral("/openapi.php");
}

QString recordingsProxyAddress(const QString &apiUrl) {
    static const QRegularExpression openApi(QStringLiteral("/openapi\\.php$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString text = openApiBase(apiUrl);
    // openApiBase has already put the script at the end, so even a bare "/api" comes out as
    // "/api/proxyapi.php".
    text.replace(openApi, QStringLiteral("/proxyapi.php"));
    return text;
}

QString queueLogAddress(const QString &apiUrl) {
    static const QRegularExpression dial(QStringLiteral("/openapi\\.php/dial/?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = apiUrl.trimmed();
    text.replace(dial, QStringLiteral("/proxyapi.php"));
    return text;
}

QUrl toUrl(const QString &text) { return QUrl(text, QUrl::TolerantMode); }

bool isLoopbackHost(const QString &host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    // QHostAddress only parses literal addresses and looks no name up, so any name other than
    // localhost gives a null address and counts as another machine.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool mayCarryKey(const QUrl &url) {
    // A relative address, such as one derived from an empty setting, can be a valid QUrl; the host
    // test is what refuses it.
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

bool isUsableEndpoint(const QUrl &url, const char *client) {
    if (mayCarryKey(url)) return true;
    // Only plain http is worth a warning; an address that is absent or has another scheme just
    // leaves the client unavailable, without a log line.
    if (url.isValid() && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        qWarning().noquote() << "[PBX]" << client << "not available: its API address on" << url.host()
                             << "is plain http; the tenant key is sent only over https (or over http to this machine)";
    return false;
}

void abortPendingReplies(QObject *owner, QObject *receiver) {
    if (!owner) return;
    const auto replies = owner->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        // Must come before abort(), which emits finished() at once: the receiver would otherwise
        // handle a reply it has given up, possibly from within its own destructor.
        QObject::disconnect(reply, nullptr, receiver, nullptr);
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
}

bool isAudioContentType(const QString &contentType) {
    const QString type = contentType.toLower();
    return type.startsWith(QLatin1String("audio/")) || type.contains(QLatin1String("octet-stream"));
}

bool looksLikeAudio(const QByteArray &body) {
    if (body.isEmpty()) return false;
    // The first visible character of a text document; audio starts with binary headers ("RIFF", "OggS", ID3...).
    for (const char c : body.left(512)) {
        // Leading white space is skipped so that an error page starting with blank lines is still
        // recognised; "\r\n<html>" is judged by its "<".
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        return c != '<' && c != '{' && c != '[';
    }
    // Nothing but white space in the first 512 bytes, which is no audio header either.
    return false;
}

ListReply readJsonArray(QNetworkReply *reply, QJsonArray &array) {
    if (reply->error() != QNetworkReply::NoError) return ListReply::Unavailable;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
    // A well-formed JSON object, such as an error description, is Invalid too. The body has been
    // consumed by now, and array is assigned only on success, so the caller's value survives a
    // failure.
    if (error.error != QJsonParseError::NoError || !document.isArray()) return ListReply::Invalid;
    array = document.array();
    return ListReply::Ok;
}

bool readJsonArray(QNetworkReply *reply, QJsonArray &array, const QString &unavailableText, const QString &invalidText,
                   const std::function<void(const QString &)> &fail) {
    // fail runs once, before the return, so the message is already set when the caller sees false.
    switch (readJsonArray(reply, array)) {
        case ListReply::Unavailable:
            fail(unavailableText);
            return false;
        case ListReply::Invalid:
            fail(invalidText);
            return false;
        case ListReply::Ok:
            break;
    }
    return true;
}

QNetworkRequest jsonRequest(const QUrl &url, const QString &userAgent) {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    return request;
}

// Attaches the key to whatever address it is given. The caller must have had the address accepted
// by mayCarryKey or isUsableEndpoint first, as the call history does before it becomes available.
QNetworkRequest jsonRequest(const QUrl &url, const QString &userAgent, const QByteArray &apiKey) {
    QNetworkRequest request = jsonRequest(url, userAgent);
    request.setRawHeader("X-API-Key", apiKey);
    return request;
}

// Both days are included, so the same day for from and to covers that whole day.
void addPeriod(QUrlQuery &query, const QDate &from, const QDate &to) {
    query.addQueryItem(QStringLiteral("start"),
                       from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    query.addQueryItem(QStringLiteral("end"), to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));
}

// The filter is used as it comes, spaces included; the call history trims it before storing it.
bool matchesFilter(const QString &filter, std::initializer_list<QString> texts) {
    if (filter.isEmpty()) return true;
    for (const QString &text : texts)
        if (text.contains(filter, Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace PbxApi
