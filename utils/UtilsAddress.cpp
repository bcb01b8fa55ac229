// Address texts and the lookups that ask the SIP core for a contact, an account or a display name.
#include "utils/Utils.hpp"

#include "bridge/AppContext.hpp"

#include "bridge/AppAccess.hpp"
#include "bridge/VariantObject.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include <QCoreApplication>

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/core.hh"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUuid>

namespace {
// False as well without an AppContext. The lookups that return a VariantObject test this first and
// give null before creating anything.
bool coreStarted() {
    AppContext *app = AppContext::get();
    return app && app->getCoreStarted();
}

// SIP-core thread.
std::shared_ptr<talvio::Core> currentCore() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}

// Common path of the lookups that always ask the SIP core. The function must be set before
// requestValue() asks for its result; the default value is there from the start.
template <class Func> VariantObject *requested(const char *name, QVariant defaultValue, Func function) {
    auto object = new VariantObject(QString::fromLatin1(name), std::move(defaultValue));
    object->makeRequest(std::move(function));
    object->requestValue();
    return object;
}
} // namespace

namespace {
// A leading "sip:" or "sips:", in any case.
const QRegularExpression &sipScheme() {
    // Anchored at the start, so a "sip:" further inside the text is left alone.
    static const QRegularExpression scheme(QStringLiteral("^sips?:"), QRegularExpression::CaseInsensitiveOption);
    return scheme;
}
} // namespace

QString Utils::getUsername(const QString &address) {
    QString text = address;
    text.remove(sipScheme());
    // The last "@" separates the host, so an "@" inside the user part survives: "sip:a@b@host"
    // gives "a@b". Without any "@" the whole text after the scheme is returned.
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) text.truncate(at);
    return text;
}

bool Utils::isUsername(const QString &txt) {
    // The whole text has to match: "bob" and "sip:bob" pass, while "bob@host" fails because "@" is
    // not in the set, and an empty text fails because one character is required.
    static const QRegularExpression expression(QStringLiteral("^(<?sips?:)?[a-zA-Z0-9+_.\\-]+>?$"));
    return expression.match(txt).hasMatch();
}

// Asks only whether QUrl can parse the text. A bare word passes as a relative URL, so this does
// not tell a web address; isWebLink does.
bool Utils::isValidURL(const QString &url) { return QUrl(url, QUrl::TolerantMode).isValid(); }

bool Utils::isWebLink(const QString &url) {
    // Blanks around the link are forgiven, but strict parsing makes a link with a blank inside it
    // invalid.
    const QUrl link(url.trimmed(), QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    return link.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !link.host().isEmpty();
}

bool Utils::isCallControlUrl(const QString &urlTemplate) {
    if (urlTemplate.trimmed().isEmpty()) return true;
    // The builder itself is the judge: it is run with sample call values, and an empty result
    // means the template is refused. A change of the rule in makeCallControlUrl therefore applies
    // here too.
    return !CoreModel::makeCallControlUrl(urlTemplate, QStringLiteral("0"), QStringLiteral("name")).isEmpty();
}

bool Utils::isProvisioningLink(const QString &url) {
    // The document can change every setting and may carry credentials: https only, as the provisioning refresh takes
    // it, and no user information in the link.
    const QUrl link(url.trimmed(), QUrl::StrictMode);
    // userInfo() covers the user name and the password, so a user name alone already rules the
    // link out.
    return link.isValid() && link.scheme().toLower() == QLatin1String("https") && !link.host().isEmpty() &&
           link.userInfo().isEmpty();
}

QString Utils::getAddressToDisplay(const QVariantList &addressList, const QString &filter,
                                   const QString &defaultAddress) {
    // Every text contains the empty text, so without this return an empty filter would pick the
    // first entry instead of the default.
    if (filter.isEmpty()) return defaultAddress;
    for (const QVariant &entry : addressList) {
        const QString address = entry.toMap().value(QStringLiteral("address")).toString();
        // The first match in list order wins, and case counts. An entry without an "address" key
        // reads as an empty text and cannot match.
        if (address.contains(filter)) return address;
    }
    return defaultAddress;
}

// Checks the source, copies it under a new name into the avatars folder and returns the address of
// the copy, which removeAvatar takes back. Each failure gives an empty text.
QString Utils::createAvatar(const QUrl &fileUrl) {
    const QString path = fileUrl.toLocalFile();
    // toLocalFile() is empty for a URL that is not a local file, so a web address stops here.
    if (path.isEmpty()) return QString();
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << "[Utils] Avatar not found at " + path;
        return QString();
    }
    if (QImageReader::imageFormat(path).isEmpty()) {
        qWarning().noquote() << "[Utils] Avatar extension not supported by QImageReader for " + path;
        return QString();
    }
    // QFile::copy does not overwrite, so the copy gets a fresh UUID as its name. Only the last
    // suffix is kept: "me.old.png" ends in ".png".
    const QString fileName =
            QStringLiteral("%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), QFileInfo(path).suffix());
    const QString target = QDir(AppAccess::getAvatarsDirPath()).filePath(fileName);
    // QFile::copy creates no folders. The result is not tested here because a missing folder makes
    // the copy below fail.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(path, target)) {
        qWarning().noquote() << "[Utils] Avatar couldn't be created to " + target;
        return QString();
    }
    return QStringLiteral("image://%1/%2").arg(QStringLiteral("avatar"), fileName);
}

bool Utils::removeAvatar(const QString &avatarUri) {
    static const QString prefix = QStringLiteral("image://avatar/");
    const QString name = avatarUri.startsWith(prefix) ? avatarUri.mid(prefix.size()) : QString();
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "." || name == "..") return false;
    return QFile::remove(QDir(AppAccess::getAvatarsDirPath()).filePath(name));
}

// Goes to the CoreModel's thread for the friend lookup, then to the application's thread for the
// window. Both steps run after this function may have returned, so the address is captured by
// value.
void Utils::openContactAtAddress(const QString &address) {
    auto model = CoreModel::getInstance();
    if (!model) return;
    QMetaObject::invokeMethod(
            model.get(),
            [address]() {
                // A known contact opens its page; any other address the form for a new contact.
                const bool known = ToolModel::findFriendByAddress(address) != nullptr;
                // Windows belong to the GUI thread, so only the address and the yes or no of the
                // lookup travel back, not the friend itself.
                QMetaObject::invokeMethod(QCoreApplication::instance(), [address, known]() {
                    QQuickWindow *window = getMainWindow();
                    if (!window) return;
                    // The pages are opened by functions of the window called by name; functions
                    // written in QML take their arguments as QVariant.
                    if (known)
                        QMetaObject::invokeMethod(window, "displayContactPage", Q_ARG(QVariant, address));
                    else
                        QMetaObject::invokeMethod(window, "displayCreateContactPage", Q_ARG(QVariant, QString()),
                                                  Q_ARG(QVariant, address));
                });
            },
            Qt::QueuedConnection);
}

// The "address" key is the one getAddressToDisplay reads, so the two have to change together.
QVariantMap Utils::makeLabeledAddress(const QString &label, const QString &address) {
    return {{QStringLiteral("label"), label}, {QStringLiteral("address"), address}};
}

QVariantMap Utils::makeDeviceEntry(const QString &name, const QString &address,
                                   TalvioEnums::SecurityLevel securityLevel) {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("address"), address},
            {QStringLiteral("securityLevel"), QVariant::fromValue(securityLevel)}};
}

QVariantMap Utils::makeDialPlanEntry(const QString &flag, const QString &text) {
    return {{QStringLiteral("flag"), flag}, {QStringLiteral("text"), text}};
}

VariantObject *Utils::getDisplayName(const QString &address) {
    if (!coreStarted()) return nullptr;
    QStringList parts = address.split(QLatin1Char(':'));
    if (!parts.isEmpty() && parts.first() == QLatin1String("sip")) parts.removeFirst();
    // Reached with an empty list when the address is just "sip": its only part was removed above.
    // An empty address still has one empty part and goes on.
    if (parts.isEmpty()) return nullptr;
    // A default made without the SIP core: "sip:bob@host:5060" splits into "sip", "bob@host" and
    // "5060", which leaves "bob".
    const QString defaultValue = parts.first().section(QLatin1Char('@'), 0, 0);
    return requested("getDisplayName", defaultValue,
                     [address]() { return QVariant(ToolModel::getDisplayName(address)); });
}

VariantObject *Utils::interpretUrl(const QString &uri) {
    if (!coreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("interpretUrl"), uri);
    // Only stores the request; whether it is sent is decided below. When the text cannot be
    // interpreted, the answer is the text as it was given.
    object->makeRequest([uri]() {
        auto address = ToolModel::interpretUrl(uri);
        return QVariant(address ? fromCoreString(address->asStringUriOnly()) : uri);
    });
    // A text with an "@" is taken as a full address and needs no request: "bob@host" becomes
    // "sip:bob@host", and one that has its scheme stays unchanged. Anything else, such as "bob",
    // is sent to be interpreted.
    if (uri.contains(QLatin1Char('@'))) {
        if (!sipScheme().match(uri).hasMatch()) object->setDefaultValue(QStringLiteral("sip:") + uri);
    } else {
        object->requestValue();
    }
    return object;
}

VariantObject *Utils::haveAccount() {
    if (!coreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("haveAccount"));
    object->makeRequest([]() {
        // The core is fetched when the request runs, not captured when the object is made; without
        // one the answer is false.
        auto core = currentCore();
        return QVariant(core && !core->getAccountList().empty());
    });
    if (auto model = CoreModel::getInstance()) {
        // Ties the object to both account signals before the first request goes out. The handlers
        // accept whatever arguments the signals carry and ignore them.
        object->makeUpdate(model.get(), &CoreModel::accountAdded, [](auto &&...) { return true; });
        object->makeUpdate(model.get(), &CoreModel::accountRemoved, [](auto &&...) { return true; });
    }
    object->requestValue();
    return object;
}

VariantObject *Utils::isMe(const QString &address) {
    if (!coreStarted()) return nullptr;
    // The default is false, so an address does not count as the user's own before the SIP core has
    // answered.
    return requested("isMe", false, [address]() { return QVariant(ToolModel::isMe(address)); });
}

VariantObject *Utils::isLocal(const QString &address) {
    if (!coreStarted()) return nullptr;
    return requested("isLocal", false, [address]() { return QVariant(ToolModel::isLocal(address)); });
}
