#pragma once
// The desktop's accessibility tree as a screen reader reads it: a session bus of the test's own on which the desktop's
// accessibility bus starts when it is asked for (at-spi2-core's launcher and registry, as on a desktop), and a reader
// of the applications' objects over that bus.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <algorithm>

namespace a11ytest {

// A session bus whose only service is the accessibility bus's launcher. Start it before the application object, whose
// accessibility bridge reads the session bus's address when it is made.
class AccessibilityBus {
public:
    ~AccessibilityBus() { stop(); }

    // Writes the configuration and the service into the folder and starts the bus; false when either program is
    // missing (packages dbus and at-spi2-core).
    bool start(const QString &folder) {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
        if (daemon.isEmpty() || !QFile::exists(launcher)) return false;
        const QString services = QDir(folder).filePath(QStringLiteral("services"));
        QDir().mkpath(services);
        QFile service(QDir(services).filePath(QStringLiteral("org.a11y.Bus.service")));
        if (!service.open(QIODevice::WriteOnly)) return false;
        service.write(QStringLiteral("[D-BUS Service]\nName=org.a11y.Bus\nExec=%1\n").arg(launcher).toUtf8());
        service.close();
        const QString config = QDir(folder).filePath(QStringLiteral("session-bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>unix:dir=%1</listen>\n"
                                  "  <servicedir>%2</servicedir>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                  "    <allow eavesdrop=\"true\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                           .arg(folder, services)
                           .toUtf8());
        file.close();
        mDaemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        if (!mDaemon.waitForStarted(5000)) return false;
        QElapsedTimer timer;
        timer.start();
        while (!mDaemon.canReadLine() && timer.elapsed() < 10000)
            mDaemon.waitForReadyRead(100);
        mAddress = QString::fromUtf8(mDaemon.readLine().trimmed());
        return !mAddress.isEmpty();
    }
    void stop() {
        if (mDaemon.state() == QProcess::NotRunning) return;
        // The launcher and its bus end with the session bus they serve.
        mDaemon.terminate();
        if (!mDaemon.waitForFinished(3000)) mDaemon.kill();
        mDaemon.waitForFinished(3000);
    }
    QString address() const { return mAddress; }

private:
    QProcess mDaemon;
    QString mAddress;
};

// An object of the tree: the bus name of its application and its path.
struct Node {
    QString service;
    QString path;
    bool operator==(const Node &other) const { return service == other.service && path == other.path; }
};

// What the reader tells of an object.
struct Seen {
    Node node;
    QString name;
    QString role;
    bool showing = false;
    bool enabled = false;
};

// Reads the tree over the accessibility bus, as a screen reader does, while the application answers from this
// process's event loop (each question waits for its answer with the loop running).
class TreeReader {
public:
    // Asks the session bus for the accessibility bus (which starts it) and connects to it; false when it does not
    // answer.
    bool connect() {
        auto session = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                                     QStringLiteral("a11y-session-") + unique());
        const QDBusMessage reply = ask(
                session, QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        QDBusConnection::disconnectFromBus(session.name());
        if (reply.type() != QDBusMessage::ReplyMessage) return false;
        mBus = QDBusConnection::connectToBus(reply.arguments().value(0).toString(), QStringLiteral("a11y-") + unique());
        return mBus.isConnected();
    }
    ~TreeReader() {
        if (mBus.isConnected()) QDBusConnection::disconnectFromBus(mBus.name());
    }

    // The desktop's root, whose children are the applications.
    static Node desktop() {
        return {QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")};
    }

    QList<Node> children(const Node &node) { return childrenIn(ask(mBus, childrenAsked(node))); }
    QString name(const Node &node) { return nameIn(ask(mBus, nameAsked(node))); }
    QString role(const Node &node) {
        const QDBusMessage reply = ask(mBus, method(node, QStringLiteral("GetRoleName")));
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
    }
    // The object's states, as the two words of bits the protocol sends.
    QList<uint> states(const Node &node) { return statesIn(ask(mBus, method(node, QStringLiteral("GetState")))); }
    // Where the object lies on the screen, as the reader is told (its component's extents in screen coordinates).
    QRect extents(const Node &node) { return extents(QList<Node>{node}).value(0); }
    // The extents of each object, asked all at once.
    QList<QRect> extents(const QList<Node> &nodes) {
        QList<QDBusMessage> asked;
        for (const Node &node : nodes) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                    node.service, node.path, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"));
            get << uint(0);
            asked << get;
        }
        QList<QRect> found;
        for (const QDBusMessage &reply : askAll(asked)) {
            if (reply.type() != QDBusMessage::ReplyMessage) {
                found << QRect();
                continue;
            }
            const QDBusArgument box = reply.arguments().value(0).value<QDBusArgument>();
            int x = 0, y = 0, width = 0, height = 0;
            box.beginStructure();
            box >> x >> y >> width >> height;
            box.endStructure();
            found << QRect(x, y, width, height);
        }
        return found;
    }
    Seen read(const Node &node) { return read(QList<Node>{node}).value(0); }
    // Every object under the node (the node left out), read: a level of the tree at a time, its questions asked all
    // at once (the application answers from this process's event loop, one turn for each batch).
    QList<Seen> below(const Node &node, int depth = 60) {
        QList<Seen> found;
        QList<Node> level{node};
        for (int down = 0; down < depth && !level.isEmpty(); ++down) {
            QList<QDBusMessage> asked;
            for (const Node &each : level)
                asked << childrenAsked(each);
            QList<Node> next;
            for (const QDBusMessage &reply : askAll(asked))
                next << childrenIn(reply);
            found << read(next);
            level = next;
        }
        return found;
    }

private:
    static QString unique() { return QUuid::createUuid().toString(QUuid::Id128); }
    static QDBusMessage method(const Node &node, const QString &name) {
        return QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Accessible"),
                                              name);
    }
    static QDBusMessage childrenAsked(const Node &node) { return method(node, QStringLiteral("GetChildren")); }
    static QDBusMessage nameAsked(const Node &node) {
        QDBusMessage get = QDBusMessage::createMethodCall(
                node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
        return get;
    }
    static QList<Node> childrenIn(const QDBusMessage &reply) {
        QList<Node> found;
        if (reply.type() != QDBusMessage::ReplyMessage) return found;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            found.append({service, path.path()});
        }
        list.endArray();
        return found;
    }
    static QString nameIn(const QDBusMessage &reply) {
        return reply.type() == QDBusMessage::ReplyMessage
                       ? reply.arguments().value(0).value<QDBusVariant>().variant().toString()
                       : QString();
    }
    static QList<uint> statesIn(const QDBusMessage &reply) {
        QList<uint> words;
        if (reply.type() != QDBusMessage::ReplyMessage) return words;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            uint word = 0;
            list >> word;
            words.append(word);
        }
        list.endArray();
        return words;
    }
    // The objects read, their questions asked all at once.
    QList<Seen> read(const QList<Node> &nodes) {
        QList<QDBusMessage> asked;
        for (const Node &node : nodes)
            asked << nameAsked(node) << method(node, QStringLiteral("GetRoleName"))
                  << method(node, QStringLiteral("GetState"));
        const QList<QDBusMessage> replies = askAll(asked);
        QList<Seen> found;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const QDBusMessage &role = replies[3 * i + 1];
            // The protocol's state numbers: enabled 8, showing 25.
            const QList<uint> bits = statesIn(replies[3 * i + 2]);
            const auto has = [&](int state) { return (bits.value(state / 32) >> (state % 32)) & 1u; };
            found.append({nodes[i], nameIn(replies[3 * i]),
                          role.type() == QDBusMessage::ReplyMessage ? role.arguments().value(0).toString() : QString(),
                          bool(has(25)), bool(has(8))});
        }
        return found;
    }
    // The replies to the questions, sent together, once all have come (30 s at most).
    QList<QDBusMessage> askAll(const QList<QDBusMessage> &messages) {
        QList<QDBusPendingCall> pending;
        for (const QDBusMessage &message : messages)
            pending << mBus.asyncCall(message);
        (void)QTest::qWaitFor(
                [&] {
                    return std::all_of(pending.cbegin(), pending.cend(),
                                       [](const QDBusPendingCall &each) { return each.isFinished(); });
                },
                30000);
        QList<QDBusMessage> replies;
        for (const QDBusPendingCall &each : pending)
            replies << each.reply();
        return replies;
    }
    static QDBusMessage ask(const QDBusConnection &bus, const QDBusMessage &message) {
        QDBusPendingCall pending = bus.asyncCall(message);
        (void)QTest::qWaitFor([&] { return pending.isFinished(); }, 30000);
        return pending.reply();
    }
    QDBusConnection mBus{QString()};
};

} // namespace a11ytest
