#pragma once

#include "bridge/AbstractObject.hpp"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace talvio {
class Call;
}

// Turns texts from the command line, from another instance or from a URI handler into commands for the softphone.
// Lives on the SIP-core thread; every operation runs there.
class CliModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    // Where a text came from. A text written as a URI is always treated as coming from a URI, whatever its source.
    enum class CommandSource {
        LocalCommandLine, // the positional arguments of this process
        Forwarded,        // forwarded by another instance of the program
        Uri               // opened through a URI handler
    };

    typedef void (CliModel::*Function)(QHash<QString, QString>);

    struct CliArgument {
        int type = 0; // 0: text
        bool optional = false;
    };

    struct CliCommand {
        QHash<QString, CliArgument> argumentScheme;
        QString name;
        const char *descriptionId = nullptr;
        Function handler = nullptr;
        bool acceptsAnyArguments = true;

        // Checks the arguments and calls the handler.
        void execute(QHash<QString, QString> args, CliModel *model, CommandSource source) const;
        // Queues this command for a SIP address and the commands named in the address's query.
        void queueFromUri(const QString &address, QHash<QString, QString> args, CliModel *model) const;
        // The same for a text that the SIP core cannot read as an address.
        void queueFromUrl(const QString &text, CliModel *model) const;
    };

    struct QueuedCommand {
        CliCommand command;
        int priority = 0;
        CliModel *model = nullptr;
        QHash<QString, QString> arguments;
        CommandSource source = CommandSource::Forwarded;
        // Set when queued (the command lifetime from then on): an entry that outlived it is dropped unrun.
        QDeadlineTimer expiry = QDeadlineTimer(QDeadlineTimer::Forever);
    };

    // How long a queued command may wait for its turn (five minutes; tests shorten it).
    static int getQueuedCommandLifetimeMs() { return sQueuedCommandLifetimeMs; }
    static void setQueuedCommandLifetimeMs(int ms) { sQueuedCommandLifetimeMs = ms; }

    // What places the call of a "call" command as the windows place theirs, run on the GUI thread: a desk-phone dial
    // while the desk phone is used, the user's media encryption, a popup when it fails. The program installs it at
    // start (any thread); without one a "call" command is refused with a warning.
    using CallHandler = std::function<void(const QString &sipAddress)>;
    static void setCallHandler(CallHandler handler);
    // What answers the ringing call of an "accept" command as the windows answer theirs, run on the SIP-core
    // thread: every other call held first, the answer's account and recording folder. The program installs it at
    // start (any thread); without one an "accept" command is refused with a warning.
    using AnswerHandler = std::function<void(const std::shared_ptr<talvio::Call> &call)>;
    static void setAnswerHandler(AnswerHandler handler);

    CliModel(QObject *parent = nullptr);
    ~CliModel();

    // The process-wide model, created on the first call and moved to the thread of CoreModel.
    static std::shared_ptr<CliModel> getInstance();

    // Parses one text (a command or a URI), queues what it asks for and runs one queued command.
    void executeCommand(QString command, CommandSource source = CommandSource::Forwarded);
    // Runs the head of the queue, if any.
    void processQueuedCommand();
    // Drops every queued command. A command already run and waiting for the SIP core keeps waiting: it runs once the
    // core is on.
    void clearQueue();

    void enqueueCommand(QueuedCommand command);
    const QList<QueuedCommand> &getCommandQueue() const { return commandQueue; }
    int getWaitingCommandCount() const { return mWaitingCommands.size(); }

    static QString extractCommandName(const QString &command, bool quiet);
    static QHash<QString, QString> extractArguments(const QString &command);
    static QByteArray decodeCommandText(const QString &command);
    // A link parameter's value: percent-encoded (an address, decoded once) or Base64.
    static QString decodeLinkValue(const QString &value);

    // Handlers, one per command.
    void executeShow(QHash<QString, QString> args);
    void executeFetchConfig(QHash<QString, QString> args);
    void executeCall(QHash<QString, QString> args);
    void executeBye(QHash<QString, QString> args);
    void executeAccept(QHash<QString, QString> args);
    void executeDecline(QHash<QString, QString> args);
    void executeUseSips(QHash<QString, QString> args);

    static const QMap<QString, CliCommand> commands;
    static const QRegularExpression argumentPattern;
    static const QRegularExpression commandNamePattern;
    static const QString configScheme;
    static const QStringList supportedSchemes;
    static const QStringList deprecatedSchemes;

Q_SIGNALS:
    void showMainWindow();

private:
    void runHandler(Function handler, const QHash<QString, QString> &args, CommandSource source);
    // Runs the handler again at the next global-state change of the core; false when the core is ready now.
    bool waitForCore(Function handler, const QHash<QString, QString> &args);
    bool isCoreReady() const;
    // Reads the text (a URI) again at the next global-state change of the core.
    void deferUntilCoreReady(const QString &command, CommandSource source);
    static CallHandler callHandler();
    static QMutex &callHandlerMutex();
    static CallHandler &callHandlerSlot();
    static AnswerHandler answerHandler();
    static AnswerHandler &answerHandlerSlot();

    QList<QueuedCommand> commandQueue;
    static inline int sQueuedCommandLifetimeMs = 5 * 60 * 1000;
    CommandSource mCurrentSource = CommandSource::Forwarded;
    QList<QMetaObject::Connection> mWaitingCommands;
    // Drops the queue and the waiting commands when the SIP core stops (from the first command on), but at the stop
    // of a restart that fetches a configuration the user confirmed: what the same link asked besides (a call) is
    // for the core that starts with that configuration.
    void followCoreStop();
    QMetaObject::Connection mCoreStopConnection;
    QMetaObject::Connection mFetchRestartConnection;
    bool mFetchRestartRequested = false;
    const QObject *mFollowedCoreModel = nullptr;

    DECLARE_ABSTRACT_OBJECT
};
