/*
 * Turns a text, either a command line or a URI, into commands and runs them against the SIP core.
 * executeCommand tries the command form first and the URI form second; both put entries into
 * commandQueue, ordered by priority, and processQueuedCommand takes one of them per call. Handlers
 * that need the core pass through waitForCore, which runs them again at a later state change,
 * while a URI that comes too early is kept as text by deferUntilCoreReady. The source travels with
 * every entry, because it decides what a command may do and whether the user is asked first.
 */
#include "sipcore/CliModel.hpp"

#include "bridge/BaseUtils.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreTools.hpp"

#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/conference.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QUrl>

#include <utility>

DEFINE_ABSTRACT_OBJECT(CliModel)

namespace {
// Must stay above the static members of CliModel that use it (the schemes below): objects of one
// source file are initialised in the order of their definition.
const QString programName = QString(APPLICATION_NAME).toLower(); // "brevanepbx"
const QString programPrefix = programName + "-";                 // "brevanepbx-"
// Any domain that makes a bare user name a readable address; it is removed at once.
const char *const placeholderDomain = "placeholder.invalid";

std::shared_ptr<CliModel> gCliModel;
QMutex gCliModelMutex;

CliModel::CliCommand makeCommand(const QString &name, const char *descriptionId, CliModel::Function handler,
                                 QHash<QString, CliModel::CliArgument> argumentScheme = {}) {
    CliModel::CliCommand command;
    command.argumentScheme = argumentScheme;
    command.name = name;
    command.descriptionId = descriptionId;
    command.handler = handler;
    // With this set, execute() skips its check for unknown argument names, so they reach the
    // handler, which looks up the names it knows. A required argument that is missing is still
    // refused.
    command.acceptsAnyArguments = true;
    return command;
}

// True for a user name without domain or parameters: "alice", "sip:1001" and "<sip:alice>" match,
// "sip:alice@host" and "sip:alice?x=1" do not. Dots are allowed, so a lone host name counts as a
// user name too.
bool isUsername(const QString &text) {
    static const QRegularExpression pattern("^(<?sips?:)?[a-zA-Z0-9+_.\\-]+>?$");
    return pattern.match(text).hasMatch();
}

bool isSipScheme(const QString &scheme) { return scheme == "sip" || scheme == "sips"; }

// Commands that act on a call in progress: never taken from a URI.
bool isCallControl(const QString &name) { return name == "accept" || name == "decline" || name == "bye"; }

// The command that the query parameters of a URI ask for ("method" or "brevanepbx-action" values, or another
// "brevanepbx-" key), without logging. Empty when they ask for nothing.
QString askedMethod(const QString &query) {
    // The first parameter that asks for something wins. "subject=hi&method=BYE" skips the first
    // pair and gives "bye"; the prefix followed by "fetch-config=x" gives "fetch-config" from the
    // key itself. A parameter without "=" and an action with an empty value are passed over.
    for (const QString &parameter : query.split('&')) {
        const QStringList pair = parameter.split('=');
        if (pair.size() < 2) continue;
        const QString key = pair[0];
        if (key == "method" && !pair[1].isEmpty()) return pair[1].toLower();
        if (key.startsWith(programPrefix)) {
            QString method = key;
            method.remove(programPrefix);
            if (method == "action") {
                if (!pair[1].isEmpty()) return pair[1].toLower();
            } else if (!method.isEmpty())
                return method.toLower();
        }
    }
    return QString();
}

QString prefixed(const QString &text) { return QStringLiteral("[CliModel]: %1").arg(text); }

// A command or address as the log shows it: its query (a provisioning address's token, a link's arguments) stays out.
QString withoutQuery(const QString &text) { return text.section(QLatin1Char('?'), 0, 0); }
} // namespace

// Each key must equal the name given to makeCommand: lookups go by the key, while execute() and
// its call control check go by the name. The map is const, so the index operator gives a
// default-built command for an unknown name instead of failing; callers check the name first.
const QMap<QString, CliModel::CliCommand> CliModel::commands = {
        {"show", makeCommand("show", "show_function_description", &CliModel::executeShow)},
        {"fetch-config",
         makeCommand("fetch-config", "fetch_config_function_description", &CliModel::executeFetchConfig)},
        {"call",
         makeCommand("call", "call_function_description", &CliModel::executeCall, {{"sip-address", {0, false}}})},
        {"bye", makeCommand("bye", "bye_function_description", &CliModel::executeBye)},
        {"accept", makeCommand("accept", "accept_function_description", &CliModel::executeAccept)},
        {"decline", makeCommand("decline", "decline_function_description", &CliModel::executeDecline)},
        {"use-sips", makeCommand("use-sips", "use_sips_function_description", &CliModel::executeUseSips)},
};

// Group 1 is the key, group 2 a quoted value (without its quotes, backslashes kept), group 3 a
// value that ends at the next space. Key and value are parted by "=" or by white space:
// sip-address="a b" x=1 gives "a b" for sip-address and "1" for x. A single word such as "alice"
// gives no match.
const QRegularExpression CliModel::argumentPattern(
        "(?:(?:([\\w-]+)\\s*)(?:=|\\s)(?:\"([^\"\\\\]*(?:\\\\.[^\"\\\\]*)*)\"|([^\\s]+)\\s*))");
// Takes the leading run of letters and hyphens plus the white space after it; "fetch-config=URL"
// yields "fetch-config". It knows lower case only, so callers match it against a lower-cased copy.
const QRegularExpression CliModel::commandNamePattern("^\\s*([a-z-]+)\\s*");
const QString CliModel::configScheme = programName + "-config";
const QStringList CliModel::supportedSchemes = {"sip",
                                                "sip-" + programName,
                                                "sips",
                                                "sips-" + programName,
                                                programName + "-sip",
                                                programName + "-sips",
                                                "tel",
                                                "callto",
                                                programName + "-config"};
// Schemes that still work but log a warning; each must also be in supportedSchemes, which is
// checked first.
const QStringList CliModel::deprecatedSchemes = {"sips-" + programName, programName + "-config"};

namespace {
// A URI of one of the schemes this program takes, as written (not encoded as a whole).
bool isSupportedUri(const QString &text) {
    return text.contains(':') && CliModel::supportedSchemes.contains(text.section(':', 0, 0).toLower());
}
} // namespace

// The thread is settled here once: if no CoreModel exists yet, the object stays in the thread that
// created it. Qt moves only objects without a parent, which is why getInstance passes null.
CliModel::CliModel(QObject *parent) : QObject(parent) {
    if (auto coreModel = CoreModel::getInstance()) moveToThread(coreModel->thread());
}

CliModel::~CliModel() {}

std::shared_ptr<CliModel> CliModel::getInstance() {
    // Held over both the test and the creation, so that two threads asking at the same time get
    // the same object.
    QMutexLocker locker(&gCliModelMutex);
    if (!gCliModel) gCliModel = std::make_shared<CliModel>(nullptr);
    return gCliModel;
}

// -----------------------------------------------------------------------------
// Parsing.
// -----------------------------------------------------------------------------

QString CliModel::extractCommandName(const QString &command, bool quiet) {
    // Returns a key of the commands map or an empty string. Case and the program's prefix do not
    // matter: "Call" and the prefixed "call" both give "call". quiet silences the two warnings,
    // for texts that are only being tried as a command name.
    QRegularExpressionMatch match = commandNamePattern.match(command.toLower());
    if (!match.hasMatch()) {
        if (!quiet)
            qWarning().noquote()
                    << QStringLiteral("Unable to parse function name of command: `%1`.").arg(withoutQuery(command));
        return QString();
    }
    QString name = match.captured(1);
    if (name.startsWith(programPrefix)) name.remove(programPrefix);
    if (commands.contains(name)) {
        qDebug().noquote() << QStringLiteral("Function parsed : %1").arg(name);
        return name;
    }
    if (!quiet) qWarning().noquote() << QStringLiteral("This command doesn't exist: `%1`.").arg(name);
    return QString();
}

QHash<QString, QString> CliModel::extractArguments(const QString &command) {
    QHash<QString, QString> args;
    auto it = argumentPattern.globalMatch(command);
    while (it.hasNext()) {
        auto match = it.next();
        QString key = match.captured(1);
        // At most one of the two groups is filled; an empty quoted value leaves both empty and
        // gives an empty argument. When a key comes twice, the later value replaces the earlier
        // one.
        QString value = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
        qInfo().noquote() << "arg parsed" << key;
        args.insert(key, value);
    }
    return args;
}

QString CliModel::decodeLinkValue(const QString &value) {
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(value.toUtf8()));
    // An address is decoded once: escapes within its own query stay as it wrote them.
    if (!QUrl(decoded, QUrl::TolerantMode).scheme().isEmpty()) return decoded;
    return QString::fromUtf8(decodeCommandText(decoded));
}

// Chooses the decoding by the look of the text. Command names come first because a word like
// "show" is also well-formed Base64 and would be turned into other bytes. Base64 is the last
// resort, and Qt's default decoding skips invalid characters instead of failing, so a caller has
// to check whether the result makes sense.
QByteArray CliModel::decodeCommandText(const QString &command) {
    if (commands.contains(command)) return command.toLocal8Bit();
    QUrl url(command, QUrl::TolerantMode);
    if (url.isValid() && !url.scheme().isEmpty()) return QByteArray::fromPercentEncoding(command.toUtf8());
    return QByteArray::fromBase64(command.toUtf8());
}

// -----------------------------------------------------------------------------
// Execution of a text.
// -----------------------------------------------------------------------------

void CliModel::executeCommand(QString command, CommandSource source) {
    // A link names no command: it is read as a URI below, without a word of the command it is not.
    QString name = extractCommandName(command, isSupportedUri(command));
    if (name.isEmpty()) {
        // A text may come encoded. The decoding is kept only when it names a command or a URI of ours: a bare
        // address ("alice") is no encoding and must stay as written.
        QString decoded;
        if (isSupportedUri(command)) {
            // A link's query keeps its escapes here: each parameter's value is decoded on its own, so that an
            // address given as a value keeps its own query ("?", "&" and "=" encoded in it).
            const qsizetype queryStart = command.indexOf('?');
            // Without a "?" queryStart is -1, and left(-1) gives the whole text, so all of it is
            // decoded.
            decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(command.left(queryStart).toUtf8()));
            if (queryStart >= 0) decoded += command.mid(queryStart);
        } else
            decoded = QString::fromUtf8(decodeCommandText(command));
        if (decoded != command && (!extractCommandName(decoded, true).isEmpty() || isSupportedUri(decoded)))
            command = decoded;
        // Read again, since the decoded text may be a command where the encoded one was not.
        name = extractCommandName(command, isSupportedUri(command));
    }

    if (!name.isEmpty()) {
        // Command form: the command name, then its arguments ("call sip-address=X", "fetch-config=URL").
        qInfo().noquote() << log().arg(QStringLiteral("Detecting cli command: `%1`…").arg(withoutQuery(command)));
        // Matched again only to find where the arguments start. The match runs on a lower-cased
        // copy, but the rest is cut from the original, which keeps the case of the values: "Call
        // sip-address=sip:Bob" leaves "sip-address=sip:Bob".
        QRegularExpressionMatch match = commandNamePattern.match(command.toLower());
        QString rest = command.mid(match.capturedEnd(0));
        QHash<QString, QString> args;
        if (!rest.startsWith('=')) args = extractArguments(rest);
        if (rest.startsWith('=') || (args.isEmpty() && !rest.trimmed().isEmpty())) {
            // "name=value" or "name value": the value is the command's own argument.
            QString value = (rest.startsWith('=') ? rest.mid(1) : rest).trimmed();
            // One enclosing pair of quotes is removed; the size check keeps a lone quote from
            // being taken for both ends.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            qInfo().noquote() << "arg parsed" << name;
            args.insert(name, value);
        }
        // An argument whose key names another command becomes an entry of its own at priority 1,
        // ahead of the main command at 0. "show fetch-config=URL" queues fetch-config with the
        // URL, then show without arguments, and the single processQueuedCommand below runs
        // fetch-config.
        QHash<QString, QString> mainArgs;
        for (auto it = args.begin(); it != args.end(); ++it) {
            QString sub = extractCommandName(it.key(), true);
            if (sub.isEmpty())
                mainArgs.insert(it.key(), it.value());
            else if (sub == name)
                mainArgs.insert(name, it.value());
            else
                enqueueCommand({commands[sub], 1, this, {{sub, it.value()}}, source});
        }
        // The command form keeps the caller's source, whereas what the URI form queues is marked
        // as Uri.
        enqueueCommand({commands[name], 0, this, mainArgs, source});
        processQueuedCommand();
        return;
    }

    // URI form.
    const QString sipAndSipsWarning =
            QStringLiteral("sip and sips scheme does not take arguments into account anymore. Use sip-%1 instead.")
                    .arg(programName);
    if (command.startsWith("sip:") || command.startsWith("sips:")) {
        QStringList parts = command.split('?');
        // A "?" with nothing after it is let through unchanged: there is no argument to warn
        // about.
        if (parts.size() >= 2 && !parts[1].isEmpty()) {
            qWarning().noquote() << log().arg(sipAndSipsWarning);
            // A sip or sips address only places calls: one that asks for anything else is refused, never turned
            // into a call.
            const QString asked = askedMethod(parts.mid(1).join('?'));
            if (!asked.isEmpty() && asked != "call") {
                qWarning().noquote() << log().arg(
                        QStringLiteral("Refused `%1`: a sip or sips address cannot ask for `%2`.")
                                .arg(withoutQuery(command), asked));
                return;
            }
            // Whatever else the query held is dropped: "sip:alice?subject=hi" goes on as
            // "sip:alice", so no parameter is left for the steps below to find.
            command = parts[0];
            qInfo().noquote() << "Command has been reduced to " + command;
        }
    }

    // A text without ":" is a bare address: "alice" keeps this scheme and gets the target
    // "sip:alice".
    QString scheme = "sip";
    QString target;
    QStringList parts = command.split(':');
    if (parts.size() == 1)
        target = "sip:" + command;
    else {
        scheme = parts[0].toLower();
        qInfo().noquote() << log().arg(QStringLiteral("Using scheme %1").arg(scheme));
        if (!supportedSchemes.contains(scheme)) {
            qWarning().noquote() << QStringLiteral("Not a valid URI: `%1` Unsupported scheme: `%2`.")
                                            .arg(withoutQuery(command), scheme);
            QString message = tr("info_popup_cli_unsupported_scheme_message");
            // tr() returns the id itself when no translation is loaded. The id has no "%2" to fill
            // in, so the built-in text takes its place.
            if (!message.contains("%2")) message = QStringLiteral("Not a valid URI: `%1` Unsupported scheme: `%2`.");
            BaseUtils::showInformationPopup(tr("info_popup_error_title"), message.arg(command, scheme), false);
            return;
        }
        if (deprecatedSchemes.contains(scheme)) {
            qWarning().noquote() << scheme
                                 << "is deprecated. It will be removed in a further version. Use sip-" + programName
                                 << "instead.";
        }
        // Only the target is rewritten, so that the address parser sees a scheme it knows:
        // "tel:1001" becomes "sip:1001". The variable scheme keeps what was written, and later
        // decides whether arguments are accepted.
        parts[0] = "sip";
        target = parts.join(':');
    }

    if (scheme == configScheme) {
        qWarning().noquote() << scheme
                             << "is deprecated and will be removed in a further version. Please use sip-" + programName
                             << "with" << programPrefix + "fetch-config as an argument.";
        auto args = extractArguments(command);
        QString url;
        const QString prefixedKey = programPrefix + "fetch-config";
        if (args.contains("fetch-config") || args.contains(prefixedKey)) {
            if (args.contains("fetch-config"))
                qWarning().noquote() << QStringLiteral("\"fetch-config\" argument is deprecated and will be removed in "
                                                       "further version. Please use \"%1\" instead")
                                                .arg(prefixedKey);
            url = QString::fromUtf8(
                    decodeCommandText(args.contains("fetch-config") ? args["fetch-config"] : args[prefixedKey]));
        } else {
            QUrl parsed(command.mid(configScheme.size() + 1), QUrl::TolerantMode);
            if (parsed.scheme().isEmpty()) parsed.setScheme("https");
            url = parsed.toString();
        }
        // Run directly and not queued, so the window is asked for before the fetch below, which
        // puts a question to the user.
        commands["show"].execute({}, this, CommandSource::Uri);
        // Marked as Uri whatever the source passed in, so that executeFetchConfig has the user
        // confirm the address even when the link was given on the command line. Priority 5 places
        // it ahead of the entries this file queues at 0 and 1.
        enqueueCommand({commands["fetch-config"], 5, this, {{"fetch-config", url}}, CommandSource::Uri});
        processQueuedCommand();
        return;
    }

    // The address is read with the SIP core's accounts (a bare number takes the default account's domain): a link
    // given at start, before the core is on, waits for it and is then read and run once.
    if (!isCoreReady()) {
        // The text goes in as it stands by now, decoded and reduced. It runs through
        // executeCommand from the top once more, with the same source.
        deferUntilCoreReady(command, source);
        return;
    }

    // The text that queueFromUri later splits into address and parameters, so it has to keep the
    // query when there is one.
    QString addressText = target;
    std::shared_ptr<talvio::Address> address;
    auto factory = talvio::Factory::get();
    if (isUsername(target)) {
        address = factory->createAddress(BaseUtils::toCoreString(target + "@" + placeholderDomain));
        if (address) {
            if (address->setDomain("")) {
                addressText = BaseUtils::fromCoreString(address->asString());
                if (addressText.isEmpty()) addressText = target;
            }
        }
    } else
        address = factory->createAddress(BaseUtils::toCoreString(target));
    qInfo().noquote() << log().arg(QStringLiteral("Detecting URI command: `%1`…").arg(withoutQuery(command)));

    QString method;
    // Without an address object there are no headers to ask, so the method is looked for in the
    // text itself. A text without "?" leaves the method empty and ends at the test for an empty
    // method below, without running anything.
    if (!address) {
        QStringList queryParts = command.split('?');
        if (queryParts.size() >= 2) {
            if (isSipScheme(scheme))
                qWarning().noquote() << log().arg(sipAndSipsWarning);
            else {
                for (const QString &parameter : queryParts[1].split('&')) {
                    // Stops at the first parameter that gave a method; later ones are not
                    // considered as the main command.
                    if (!method.isEmpty()) break;
                    QStringList pair = parameter.split('=');
                    if (pair[0] == "method" && pair.size() > 1) {
                        qWarning().noquote() << QStringLiteral("\"method\" argument is deprecated. Use \"%1action\" "
                                                               "instead.")
                                                        .arg(programPrefix);
                        method = pair[1];
                    } else if (pair[0].startsWith(programPrefix) && pair.size() > 1) {
                        QString parameterMethod = pair[0];
                        parameterMethod.remove(programPrefix);
                        qInfo().noquote() << "Detecting parameter method" << parameterMethod;
                        if (parameterMethod == "action") {
                            method = pair[1];
                            qInfo().noquote() << "Using method" << method;
                        } else
                            method = parameterMethod;
                    }
                }
            }
            // A query that names no method asks for a call.
            if (method.isEmpty()) method = "call";
        }
    } else {
        QString headerMethod;
        // The parser hands out the parameters after "?" as headers. Their order here is the
        // precedence: "method" wins over the prefixed "action", which wins over the prefixed
        // "fetch-config" and "use-sips" keys. "method=show" together with an action of "call"
        // therefore gives "show".
        if (!address->getHeader("method").empty()) {
            qWarning().noquote() << QStringLiteral("\"method\" argument is deprecated. Use \"%1action\" instead.")
                                            .arg(programPrefix);
            headerMethod = BaseUtils::fromCoreString(address->getHeader("method"));
        } else if (!address->getHeader(BaseUtils::toCoreString(programPrefix + "action")).empty())
            headerMethod =
                    BaseUtils::fromCoreString(address->getHeader(BaseUtils::toCoreString(programPrefix + "action")));
        else if (!address->getHeader(BaseUtils::toCoreString(programPrefix + "fetch-config")).empty())
            headerMethod = "fetch-config";
        else if (!address->getHeader(BaseUtils::toCoreString(programPrefix + "use-sips")).empty())
            headerMethod = "use-sips";
        if (headerMethod.isEmpty())
            method = "call";
        else if (isSipScheme(scheme)) {
            // Needed besides the refusal further up, which looks for a lower-case "sip:" or
            // "sips:". "SIP:alice?method=bye" passes that test with its query intact, but scheme
            // was lower-cased since, so it is caught here.
            qWarning().noquote() << log().arg(sipAndSipsWarning);
            if (headerMethod.toLower() != "call") {
                qWarning().noquote() << log().arg(
                        QStringLiteral("Refused `%1`: a sip or sips address cannot ask for `%2`.")
                                .arg(withoutQuery(command), headerMethod));
                return;
            }
            method = "call";
        } else
            method = headerMethod;
    }

    method = method.toLower();
    if (method.isEmpty()) {
        qWarning().noquote() << log().arg(QStringLiteral("There is no method set in `%1`.").arg(withoutQuery(command)));
        return;
    }
    if (!commands.contains(method)) {
        qWarning().noquote() << log().arg(QStringLiteral("This command doesn't exist: `%1`.").arg(method));
        return;
    }
    // Applies to the URI form whatever the source, so a URI typed on the command line is refused
    // as well. It covers only the main method; commands named by single parameters are stopped in
    // CliCommand::execute.
    if (isCallControl(method)) {
        qWarning().noquote() << log().arg(
                QStringLiteral(
                        "Refused `%1` from a URI: calls are accepted, declined or ended only from the command line.")
                        .arg(method));
        return;
    }

    if (!address)
        commands[method].queueFromUrl(command, this);
    else {
        qInfo().noquote() << "scheme is" << scheme;
        QHash<QString, QString> args;
        for (const QString &argumentName : commands[method].argumentScheme.keys()) {
            // A bare address counts as sip here, as scheme starts with that value. The loop ends
            // at the first argument name, so one warning at most is logged.
            if (isSipScheme(scheme)) {
                // A plain sip or sips link carries no argument: only one that asks for some is told.
                if (!address->getHeader(BaseUtils::toCoreString(argumentName)).empty())
                    qWarning().noquote() << log().arg("This scheme does not support arguments");
                break;
            }
            args.insert(argumentName,
                        BaseUtils::fromCoreString(address->getHeader(BaseUtils::toCoreString(argumentName))));
        }
        commands[method].queueFromUri(addressText, args, this);
    }
    processQueuedCommand();
}

// Queues each parameter that names a command at priority 1, then this command at 0 with the
// resolved address. For "sip:alice@host" with "method=call" and a prefixed fetch-config parameter,
// the fetch is queued first and call second; "method" itself names no command and adds nothing. It
// only fills the queue: the caller has to run processQueuedCommand.
void CliModel::CliCommand::queueFromUri(const QString &address, QHash<QString, QString> args, CliModel *model) const {
    const QString query = address.section('?', 1);
    qInfo().noquote() << QStringLiteral("CliModel : execute uri : %1").arg(withoutQuery(address));
    for (const QString &parameter : query.split('&')) {
        qDebug().noquote() << QStringLiteral("CliModel : Detecting parameter : %1").arg(parameter.section('=', 0, 0));
        auto parameterArgs = extractArguments(parameter);
        for (auto it = parameterArgs.begin(); it != parameterArgs.end(); ++it) {
            qDebug().noquote() << "process arg" << it.key();
            QString sub = extractCommandName(it.key(), true);
            qDebug().noquote() << "subfonction" << sub;
            if (!sub.isEmpty()) {
                qDebug().noquote() << "parsing parameters" << sub;
                model->enqueueCommand(
                        {commands[sub], 1, model, {{sub, decodeLinkValue(it.value())}}, CommandSource::Uri});
            }
        }
    }
    // The address is resolved without its parameters and without the "sip:" added earlier:
    // "sip:alice?x=1" is handed to interpretUrl as "alice".
    QString base = address.section('?', 0, 0);
    if (base.startsWith("sip:")) base.remove("sip:");
    auto resolved = CoreTools::interpretUrl(base);
    qInfo().noquote() << "CliModel: getting sip address " +
                                 (resolved ? BaseUtils::fromCoreString(resolved->asStringUriOnly())
                                           : QString("null !"));
    // When the address cannot be resolved, only this command is left out; the commands already
    // queued from the parameters stay in the queue.
    if (resolved) {
        // Replaces a "sip-address" that the URI carried as a parameter, so the handler gets the
        // address the URI itself points to.
        args.insert("sip-address", BaseUtils::fromCoreString(resolved->asStringUriOnly()));
        model->enqueueCommand({*this, 0, model, args, CommandSource::Uri});
    } else {
        qWarning().noquote() << "CliModel: Could not get sip address from" << args.value("sip-address")
                             << "; not adding process";
    }
}

void CliModel::CliCommand::queueFromUrl(const QString &text, CliModel *model) const {
    const QStringList parts = text.split('?');
    // Without a "?" the whole text is searched for parameters, and the address stays empty.
    const QString query = parts.size() >= 2 ? parts[1] : text;
    const QStringList fields = parts[0].split(':');
    // The part between the first and the second ":" before the query: "tel:1001?x=1" gives "1001".
    const QString addressText = (parts.size() >= 2 && fields.size() >= 2) ? fields[1] : QString();
    qDebug().noquote() << QStringLiteral("CliModel : execute url : %1").arg(withoutQuery(text));
    for (const QString &parameter : query.split('&')) {
        qDebug().noquote() << QStringLiteral("CliModel : Detecting parameter : %1").arg(parameter.section('=', 0, 0));
        auto parameterArgs = extractArguments(parameter);
        for (auto it = parameterArgs.begin(); it != parameterArgs.end(); ++it) {
            QString key = it.key();
            if (key.startsWith(programPrefix)) key.remove(programPrefix);
            qDebug().noquote() << "Find function in" << it.key();
            QString sub = extractCommandName(key, true);
            if (!sub.isEmpty()) {
                qDebug().noquote() << "parsing parameters" << sub;
                model->enqueueCommand(
                        {commands[sub], 1, model, {{sub, decodeLinkValue(it.value())}}, CommandSource::Uri});
            }
        }
    }
    // Commands that need no address still run this way. For "call" the entry is queued too, but
    // execute() then turns it down for want of "sip-address".
    if (addressText.isEmpty()) {
        model->enqueueCommand({*this, 0, model, {}, CommandSource::Uri});
        return;
    }
    auto resolved = CoreTools::interpretUrl(addressText);
    if (resolved) {
        model->enqueueCommand({*this,
                               0,
                               model,
                               {{"sip-address", BaseUtils::fromCoreString(resolved->asStringUriOnly())}},
                               CommandSource::Uri});
    } else {
        qWarning().noquote() << "CliModel: Could not get sip address from" << addressText << "; not adding process";
    }
}

// -----------------------------------------------------------------------------
// Queue.
// -----------------------------------------------------------------------------

void CliModel::followCoreStop() {
    auto coreModel = CoreModel::getInstance();
    // enqueueCommand, waitForCore and deferUntilCoreReady all come through here, so a CoreModel
    // already followed must not be connected twice: of two stop handlers, the first would use up
    // mFetchRestartRequested and the second would drop the commands the first had kept.
    if (!coreModel || mFollowedCoreModel == coreModel.get()) return;
    disconnect(mCoreStopConnection);
    disconnect(mFetchRestartConnection);
    mFollowedCoreModel = coreModel.get();
    // A restart asked of the former model says nothing about a stop of this one.
    mFetchRestartRequested = false;
    // The model asks for a restart only to fetch a configuration the user confirmed (a link's fetch-config, or its
    // authenticated retry).
    mFetchRestartConnection = connect(
            coreModel.get(), &CoreModel::requestRestart, this, [this]() { mFetchRestartRequested = true; },
            Qt::DirectConnection);
    // A queued or waiting command runs only in the core start it waited for: once the core stops, it is no longer
    // what the user asked of the core that comes next.
    mCoreStopConnection = connect(
            coreModel.get(), &CoreModel::globalStateChanged, this,
            [this](const std::shared_ptr<talvio::Core> &, talvio::GlobalState state, const std::string &) {
                if (state != talvio::GlobalState::Shutdown) return;
                // Read and cleared in one step, before the test for an empty queue, so a request
                // covers exactly one stop. After one request, a first Shutdown keeps the commands
                // and a second one drops them.
                const bool fetching = std::exchange(mFetchRestartRequested, false);
                const qsizetype dropped = commandQueue.size() + mWaitingCommands.size();
                if (dropped == 0) return;
                if (fetching) {
                    qInfo().noquote() << log().arg("The SIP core restarts with the configuration asked for: %1 "
                                                   "command(s) waiting for it kept")
                                                 .arg(dropped);
                    return;
                }
                qInfo().noquote() << log().arg("The SIP core stops: %1 command(s) waiting for it dropped").arg(dropped);
                commandQueue.clear();
                // Emptying the list alone would leave the single-shot connections alive, and their
                // commands would still run at the next state change.
                for (const auto &connection : std::as_const(mWaitingCommands))
                    disconnect(connection);
                mWaitingCommands.clear();
            },
            Qt::DirectConnection);
}

// An entry that brings its own deadline keeps it; only one without a limit gets the default
// lifetime, counted from now.
void CliModel::enqueueCommand(QueuedCommand command) {
    followCoreStop();
    if (command.expiry.isForever()) command.expiry = QDeadlineTimer(sQueuedCommandLifetimeMs);
    int index = 0;
    // Highest priority first, and among equals the newest first: with a at 1 and b at 0 in the
    // queue, a new c at 1 stops at index 0 and the order becomes c, a, b.
    while (index < commandQueue.size() && commandQueue[index].priority > command.priority)
        ++index;
    commandQueue.insert(index, std::move(command));
}

// Runs one entry at most and leaves the others queued until the next call. Expired entries are
// removed first, wherever they stand, so none of them can be the one that runs.
void CliModel::processQueuedCommand() {
    // What waited longer than a command's lifetime is no longer what the user asked for now (a link clicked before
    // a restart of the core, hours ago): dropped.
    const auto expired = std::remove_if(commandQueue.begin(), commandQueue.end(),
                                        [](const QueuedCommand &entry) { return entry.expiry.hasExpired(); });
    if (expired != commandQueue.end()) {
        qInfo().noquote() << log().arg("Dropping %1 queued command(s) that waited too long")
                                     .arg(int(std::distance(expired, commandQueue.end())));
        // remove_if moves the kept entries to the front in their old order, so the queue is still
        // sorted by priority after this.
        commandQueue.erase(expired, commandQueue.end());
    }
    if (commandQueue.isEmpty()) {
        qInfo().noquote() << log().arg("Queue is empty. Nothing to do.");
        return;
    }
    qInfo().noquote() << log().arg("Processing command from queue");
    // Taken out by value before it runs, so the entry stays whole even if the queue changes or is
    // cleared while its handler is at work.
    QueuedCommand head = commandQueue.takeFirst();
    head.command.execute(head.arguments, head.model ? head.model : this, head.source);
}

// Commands that have left the queue and wait for the core in mWaitingCommands are not touched by
// this.
void CliModel::clearQueue() { commandQueue.clear(); }

void CliModel::CliCommand::execute(QHash<QString, QString> args, CliModel *model, CommandSource source) const {
    if (!acceptsAnyArguments) {
        for (auto it = args.begin(); it != args.end(); ++it) {
            if (!argumentScheme.contains(it.key())) {
                qWarning().noquote() << QStringLiteral("Command with invalid argument: `%1 (%2)`.").arg(name, it.key());
                return;
            }
        }
    }
    // An empty value counts as missing: "call" with an empty "sip-address" stops here and never
    // reaches its handler.
    for (auto it = argumentScheme.begin(); it != argumentScheme.end(); ++it) {
        if (!it.value().optional && args.value(it.key()).isEmpty()) {
            qWarning().noquote() << QStringLiteral("Missing argument for command: '%1' (%2).").arg(name, it.key());
            return;
        }
    }
    // This is where a command named by a URI's parameter is caught: a prefixed "bye=1" is queued
    // by queueFromUri or queueFromUrl without passing the check in executeCommand.
    if (source == CommandSource::Uri && isCallControl(name)) {
        qWarning().noquote() << prefixed(
                QStringLiteral(
                        "Refused `%1` from a URI: calls are accepted, declined or ended only from the command line.")
                        .arg(name));
        return;
    }
    qDebug().noquote() << "Execute" << name;
    model->runHandler(handler, args, source);
}

// Handlers receive only their arguments; the source reaches them through mCurrentSource, which is
// valid while the handler runs. The former value is put back afterwards, so a handler that runs
// another command finds its own source again.
void CliModel::runHandler(Function handler, const QHash<QString, QString> &args, CommandSource source) {
    const CommandSource previous = mCurrentSource;
    mCurrentSource = source;
    (this->*handler)(args);
    mCurrentSource = previous;
}

// Only the On state counts. While the core is starting up or shutting down this is false, as it is
// when there is no model or no core.
bool CliModel::isCoreReady() const {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return false;
    auto core = coreModel->getCore();
    return core && core->getGlobalState() == talvio::GlobalState::On;
}

// Returns true when the caller must return at once, because the handler will be run again later or
// the command was dropped. The handler runs again at the next state change, whatever that state
// is, and calls this method again, so it goes on waiting until the core is On.
bool CliModel::waitForCore(Function handler, const QHash<QString, QString> &args) {
    if (isCoreReady()) return false;
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        qWarning().noquote() << log().arg("There is no SIP core: the command is dropped.");
        return true;
    }
    // Has to come before the connection below. Qt calls slots in the order they were connected, so
    // at a Shutdown the stop handler disconnects the waiting command before its turn comes.
    followCoreStop();
    // Copied now, as runHandler resets mCurrentSource once the handler returns. A fetch-config
    // from a URI must still count as one when it runs later.
    const CommandSource source = mCurrentSource;
    // Shared with the lambda, which needs its own connection to take it off the list; that value
    // exists only after connect has returned.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
            coreModel.get(), &CoreModel::globalStateChanged, this,
            [this, handler, args, source, connection]() {
                // The connection has fired and is gone, so it must no longer count among the
                // commands that a core stop would drop.
                mWaitingCommands.removeAll(*connection);
                runHandler(handler, args, source);
            },
            Qt::SingleShotConnection);
    mWaitingCommands.append(*connection);
    return true;
}

// The counterpart of waitForCore for a text that has not become a command yet: what is kept is the
// string and its source, and the whole of executeCommand runs again. Without a CoreModel there is
// no state change to wait for, so the text is dropped.
void CliModel::deferUntilCoreReady(const QString &command, CommandSource source) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        qWarning().noquote() << log().arg(
                QStringLiteral("There is no SIP core: `%1` is dropped.").arg(withoutQuery(command)));
        return;
    }
    qInfo().noquote() << log().arg(QStringLiteral("`%1` waits for the SIP core to start.").arg(withoutQuery(command)));
    followCoreStop();
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Each state change reads the text again: it waits on while the core is not on yet.
    *connection = connect(
            coreModel.get(), &CoreModel::globalStateChanged, this,
            [this, command, source, connection]() {
                mWaitingCommands.removeAll(*connection);
                executeCommand(command, source);
            },
            Qt::SingleShotConnection);
    mWaitingCommands.append(*connection);
}

// -----------------------------------------------------------------------------
// Handlers.
// -----------------------------------------------------------------------------

void CliModel::executeShow(QHash<QString, QString>) { Q_EMIT showMainWindow(); }

void CliModel::executeFetchConfig(QHash<QString, QString> args) {
    const QString url = args.value("fetch-config");
    qInfo().noquote() << "Execute fetch-config with arg" << withoutQuery(url);
    if (url.isEmpty()) {
        qWarning().noquote() << "Fetch config has no url to process, return";
        return;
    }
    // The same arguments are passed on, so the second run finds the same address.
    if (waitForCore(&CliModel::executeFetchConfig, args)) return;
    // Only this process's own command line may re-provision without asking: any other source shows the address to
    // the user first.
    CoreModel::getInstance()->handleFetchConfig(url, mCurrentSource != CommandSource::LocalCommandLine);
}

void CliModel::executeCall(QHash<QString, QString> args) {
    if (!args.contains("sip-address")) return;
    if (waitForCore(&CliModel::executeCall, args)) return;
    // The call is made as the windows make it, on the GUI thread.
    const QString address = args["sip-address"];
    // A copy, so a handler replaced in the meantime does not affect this call.
    CallHandler handler = callHandler();
    if (!handler) {
        qWarning().noquote() << log().arg(
                QStringLiteral("No call handler is installed: the call to %1 is not made").arg(address));
        return;
    }
    // Posted to the application object's thread and run from its event loop later, which is why
    // the lambda holds its own copies of handler and address. Without an application object no
    // call is made.
    if (auto app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
                app, [handler, address]() { handler(address); }, Qt::QueuedConnection);
}

// Returns a copy, so the mutex is released before the handler runs, and a handler may itself call
// setCallHandler without blocking.
CliModel::CallHandler CliModel::callHandler() {
    QMutexLocker locker(&callHandlerMutex());
    return callHandlerSlot();
}

// Setting an empty handler uninstalls the current one; executeCall then logs a warning and makes
// no call.
void CliModel::setCallHandler(CallHandler handler) {
    QMutexLocker locker(&callHandlerMutex());
    callHandlerSlot() = std::move(handler);
}

CliModel::AnswerHandler CliModel::answerHandler() {
    QMutexLocker locker(&callHandlerMutex());
    return answerHandlerSlot();
}

void CliModel::setAnswerHandler(AnswerHandler handler) {
    QMutexLocker locker(&callHandlerMutex());
    answerHandlerSlot() = std::move(handler);
}

// A local static is built at its first use, so a handler can be installed even before the globals
// of this file are initialised. Callers must hold callHandlerMutex.
CliModel::AnswerHandler &CliModel::answerHandlerSlot() {
    static AnswerHandler handler;
    return handler;
}

// One mutex guards both the call handler and the answer handler.
QMutex &CliModel::callHandlerMutex() {
    static QMutex mutex;
    return mutex;
}

CliModel::CallHandler &CliModel::callHandlerSlot() {
    static CallHandler handler;
    return handler;
}

namespace {
// The call named by the address: the current call for an empty address or "*" (for an answer, the first incoming
// call still ringing when no call is current), else the call whose remote address is the interpreted address (none
// when the address cannot be read).
std::shared_ptr<talvio::Call> findCall(const std::shared_ptr<talvio::Core> &core, const QString &address,
                                       bool ringingCallAnswers = false) {
    if (!core) return nullptr;
    if (address.isEmpty() || address == "*") {
        if (auto current = core->getCurrentCall()) return current;
        if (ringingCallAnswers)
            for (const auto &call : core->getCalls())
                if (call && (call->getState() == talvio::Call::State::IncomingReceived ||
                             call->getState() == talvio::Call::State::IncomingEarlyMedia))
                    return call;
        return nullptr;
    }
    // An address that matches no call gives null; there is no fallback to the current call.
    auto remote = CoreTools::interpretUrl(address);
    return remote ? core->getCallByRemoteAddress2(remote) : nullptr;
}
} // namespace

void CliModel::executeBye(QHash<QString, QString> args) {
    if (waitForCore(&CliModel::executeBye, args)) return;
    // waitForCore returned false, so the model exists and its core is On: neither pointer is null
    // here.
    auto core = CoreModel::getInstance()->getCore();
    const QString address = args.value("sip-address");
    // Here "*" means every call. For accept and decline the same "*" goes to findCall and picks a
    // single one.
    if (address == "*") {
        core->terminateAllCalls();
        return;
    }
    auto call = findCall(core, address);
    if (!call) {
        qWarning().noquote() << log().arg("Cannot find a call to bye.");
        return;
    }
    // The current call ends as End call ends it: with the whole conference mixed here that it belongs to (every
    // party's call and the user's sound). A party named by its address is hung up alone, as from the call list.
    auto conference = address.isEmpty() ? call->getConference() : nullptr;
    // When the conference cannot be ended (a result other than 0), the code falls through and
    // hangs up the call alone.
    if (conference && !conference->getCall() && conference->terminate() == 0) return;
    call->terminate();
}

void CliModel::executeAccept(QHash<QString, QString> args) {
    if (waitForCore(&CliModel::executeAccept, args)) return;
    // The last argument lets a ringing call be found when no call is current; executeBye leaves it
    // out, so a ringing call that is not current has to be named by its address.
    auto call = findCall(CoreModel::getInstance()->getCore(), args.value("sip-address"), true);
    if (!call) {
        qWarning().noquote() << log().arg("Cannot find a call to accept.");
        return;
    }
    AnswerHandler handler = answerHandler();
    if (!handler) {
        qWarning().noquote() << log().arg("No answer handler is installed: the call is not answered.");
        return;
    }
    // Called directly in this thread, unlike the call handler, which is posted to the
    // application's thread.
    handler(call);
}

void CliModel::executeDecline(QHash<QString, QString> args) {
    if (waitForCore(&CliModel::executeDecline, args)) return;
    // Picks the call just as executeAccept does, so both act on the same one for the same address.
    if (auto call = findCall(CoreModel::getInstance()->getCore(), args.value("sip-address"), true))
        call->decline(talvio::Reason::Declined);
    else
        qWarning().noquote() << log().arg("Cannot find a call to decline.");
}

void CliModel::executeUseSips(QHash<QString, QString>) {}
