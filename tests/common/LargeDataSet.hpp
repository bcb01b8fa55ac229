#pragma once
// A user's years of data for a test of the program, made in seconds by talvio_dataset: a CardDAV book of contacts
// on a radicale of the test (names in nine scripts, 1-3 numbers, a SIP address, a picture on one card in eight), and
// the program's profile as the program and its synchronisation leave it: the book's friends, a call history (half
// with numbers of nobody in the book) and conversations in the SIP core's database, the book's credentials and an
// account "bench" at a registrar of the test in the configuration file. The registrar (kamailio on 127.0.0.1) takes
// the account's REGISTER with the tests' password and answers SUBSCRIBE, as every request to a user not registered
// there, with 404; it logs each binding saved and each SUBSCRIBE (kamailio::Registrar's bound() and subscribes()).
//
// The contacts may be in the program's own local book instead (book = Book::Local: its list "app_friends", as a user
// who imported a vCard file has them), with no CardDAV book and no radicale.
//
// Made before the SIP core of the test's application starts, in the folders the program reads (Paths': the XDG
// configuration and data folders' BrevanePBX folders). The sets: "empty", "medium" (1,000 contacts, 2,000 calls, 50
// conversations of 200 messages) and "large" (10,000 contacts, 20,000 calls, a conversation of 20,000 messages and
// 500 of 40); talvio_dataset's options change the figures (e.g. {"--calls", "0"}).
//
// The test's program is given the generator's path (TALVIO_DATASET_BINARY, tests/app/tests.cmake).

#include "common/KamailioRegistrar.hpp"
#include "common/RadicaleServer.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace largedata {

// A contact of the book (the generator's manifest).
struct Contact {
    QString uid;
    QString script; // latin, cyrillic, greek, arabic, hebrew, devanagari, chinese, japanese, korean
    QString name;   // its full name (FN)
    QString sip;    // its SIP address, sip:contact.NNNNN@127.0.0.1
    QStringList numbers;
    bool picture = false;
};

// MESSAGEs sent to an address through the registrar, one every interval, from a thread of its own (whatever the
// test's thread is busy with), over UDP as a peer sends them: retransmitted after 0.5, 1, 2, 4, 4 ... s until a final
// answer. Each one's time from its first sending to its final answer (none: not answered yet).
class MessageProbe {
public:
    struct Answer {
        int status = 0;
        qint64 ms = -1;
    };

    MessageProbe(int registrarPort, const QString &target) : mPort(registrarPort), mTarget(target.toUtf8()) {}
    ~MessageProbe() { stop(); }
    MessageProbe(const MessageProbe &) = delete;
    MessageProbe &operator=(const MessageProbe &) = delete;

    // Sends count messages, the first at once, then one every interval.
    bool start(int count, int intervalMs) {
        mSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        if (mSocket < 0 || ::bind(mSocket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
            ::getsockname(mSocket, reinterpret_cast<sockaddr *>(&local), &length) != 0)
            return false;
        mLocalPort = ntohs(local.sin_port);
        mAnswers.assign(size_t(count), Answer{});
        mThread = std::thread([this, count, intervalMs]() { loop(count, intervalMs); });
        return true;
    }

    void stop() {
        mStopping = true;
        if (mThread.joinable()) mThread.join();
        if (mSocket >= 0) ::close(mSocket);
        mSocket = -1;
    }

    // Whether every message has its final answer.
    bool done() const {
        std::lock_guard lock(mMutex);
        for (const auto &answer : mAnswers)
            if (answer.ms < 0) return false;
        return true;
    }

    std::vector<Answer> answers() const {
        std::lock_guard lock(mMutex);
        return mAnswers;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Sent {
        QByteArray callId, text;
        Clock::time_point first, next;
        int interval = 500;
    };

    void send(const QByteArray &text) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(quint16(mPort));
        ::sendto(mSocket, text.constData(), size_t(text.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }

    QByteArray request(int n, const QByteArray &callId) const {
        const QByteArray body = "are you there? (" + QByteArray::number(n) + ")";
        return "MESSAGE " + mTarget + " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + QByteArray::number(mLocalPort) +
               ";branch=z9hG4bK-" + callId +
               ";rport\r\nMax-Forwards: 70\r\nFrom: <sip:prober@127.0.0.1>;tag=" + callId + "\r\nTo: <" + mTarget +
               ">\r\nCall-ID: " + callId + "@127.0.0.1\r\nCSeq: 1 MESSAGE\r\n" +
               "Content-Type: text/plain;charset=UTF-8\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    }

    void loop(int count, int intervalMs) {
        std::mt19937 random(std::random_device{}());
        std::vector<Sent> sent;
        const auto started = Clock::now();
        while (!mStopping) {
            const auto now = Clock::now();
            if (int(sent.size()) < count && now >= started + std::chrono::milliseconds(intervalMs) * sent.size()) {
                Sent s;
                s.callId = "probe" + QByteArray::number(quint32(random()), 16) + QByteArray::number(sent.size());
                s.text = request(int(sent.size()), s.callId);
                s.first = now;
                s.next = now + std::chrono::milliseconds(s.interval);
                send(s.text);
                sent.push_back(s);
            }
            pollfd readable{mSocket, POLLIN, 0};
            if (::poll(&readable, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t size = ::recv(mSocket, buffer, sizeof buffer, 0);
                const QByteArray answer(buffer, size > 0 ? int(size) : 0);
                const int status = answer.startsWith("SIP/2.0 ") ? answer.mid(8, 3).toInt() : 0;
                for (size_t i = 0; status >= 200 && i < sent.size(); ++i) {
                    if (!answer.contains("Call-ID: " + sent[i].callId + "@")) continue;
                    std::lock_guard lock(mMutex);
                    if (mAnswers[i].ms < 0) {
                        mAnswers[i].status = status;
                        mAnswers[i].ms =
                                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent[i].first)
                                        .count();
                    }
                }
            }
            std::lock_guard lock(mMutex);
            for (size_t i = 0; i < sent.size(); ++i)
                if (mAnswers[i].ms < 0 && Clock::now() >= sent[i].next) {
                    send(sent[i].text);
                    sent[i].interval = std::min(sent[i].interval * 2, 4000);
                    sent[i].next = Clock::now() + std::chrono::milliseconds(sent[i].interval);
                }
        }
    }

    int mPort;
    QByteArray mTarget;
    int mSocket = -1;
    int mLocalPort = 0;
    std::thread mThread;
    std::atomic<bool> mStopping{false};
    mutable std::mutex mMutex;
    std::vector<Answer> mAnswers;
};

// INVITEs sent through the proxy to an address over UDP, as a peer sends them (retransmitted after 0.5, 1, 2 s ...
// until an answer), from a thread of its own: each one's outcome, "rang" once a 180 came (the call then cancelled),
// else its final status (0: nothing came).
class InviteProbe {
public:
    InviteProbe(int proxyPort, const QString &target) : mPort(proxyPort), mTarget(target.toUtf8()) {}

    // The outcome of one INVITE: 180 when it rang (then cancelled), else the final status, 0 for none in 32 s.
    int ring() {
        int port = 0;
        const int sock = talvio_test::loopbackUdpSocket(port);
        if (sock < 0) return -1;
        const QByteArray localPort = QByteArray::number(port);
        const QByteArray id = "ring" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        const QByteArray sdp = "v=0\r\no=prober 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                               "m=audio 49170 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
        auto request = [&](const QByteArray &method, const QByteArray &toTag) {
            const QByteArray body = method == "INVITE" ? sdp : QByteArray();
            return method + " " + mTarget + " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + localPort + ";branch=z9hG4bK-" +
                   id + ";rport\r\nMax-Forwards: 70\r\nFrom: <sip:prober@127.0.0.1>;tag=" + id + "\r\nTo: <" + mTarget +
                   ">" + (toTag.isEmpty() ? QByteArray() : ";tag=" + toTag) + "\r\nCall-ID: " + id +
                   "@127.0.0.1\r\nCSeq: 1 " + method + "\r\nContact: <sip:prober@127.0.0.1:" + localPort + ">\r\n" +
                   (body.isEmpty() ? QByteArray() : "Content-Type: application/sdp\r\n") +
                   "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        auto send = [&](const QByteArray &text) { talvio_test::sendToLoopback(sock, mPort, text); };
        const QByteArray invite = request("INVITE", {});
        send(invite);
        QElapsedTimer timer;
        timer.start();
        qint64 next = 500, interval = 500;
        int outcome = 0;
        bool provisional = false, cancelled = false;
        while (timer.elapsed() < 32000) {
            pollfd readable{sock, POLLIN, 0};
            if (::poll(&readable, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t size = ::recv(sock, buffer, sizeof buffer, 0);
                const QByteArray answer(buffer, size > 0 ? int(size) : 0);
                if (!answer.startsWith("SIP/2.0 ")) continue;
                const int status = answer.mid(8, 3).toInt();
                if (status >= 100) provisional = true;
                if (answer.contains("CSeq: 1 CANCEL")) continue;
                if (status == 180 && !cancelled) {
                    outcome = 180;
                    cancelled = true;
                    send(request("CANCEL", {}));
                } else if (status >= 200) {
                    // The INVITE's final answer (487 after the CANCEL): acknowledged, as the transaction wants.
                    QByteArray toTag;
                    const int tag = answer.indexOf(";tag=", answer.indexOf("\r\nTo:"));
                    if (tag > 0) toTag = answer.mid(tag + 5, answer.indexOf("\r\n", tag) - tag - 5);
                    send(request("ACK", toTag));
                    if (outcome == 0) outcome = status;
                    break;
                }
            }
            if (!provisional && timer.elapsed() >= next) {
                send(invite);
                interval = std::min<qint64>(interval * 2, 4000);
                next = timer.elapsed() + interval;
            }
        }
        ::close(sock);
        return outcome;
    }

private:
    int mPort;
    QByteArray mTarget;
};

class DataSet {
public:
    static constexpr const char *User = "bench";
    // Where the contacts are: a CardDAV book on the test's radicale, or the program's local book.
    enum class Book { CardDAV, Local };
    Book book = Book::CardDAV;

    // Starts radicale and the registrar, writes the set into the book and into the configuration and data folders
    // (the program's own: the folders that hold talviorc and talvio.db), and the account at the registrar into the
    // configuration file. False, with the error, on failure.
    bool make(const QString &configFolder, const QString &dataFolder, QString &error,
              const QString &set = QStringLiteral("large"), const QStringList &more = {}) {
        if (!mDir.isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        registrar.logBindings = true;
        registrar.logSubscribes = true;
        if (!registrar.start(error)) return false;
        const QString home = mDir.filePath(QStringLiteral("home")),
                      manifest = mDir.filePath(QStringLiteral("manifest"));
        QStringList arguments{QStringLiteral("--set"),      set,
                              QStringLiteral("--profile"),  home,
                              QStringLiteral("--identity"), accountAddress(),
                              QStringLiteral("--manifest"), manifest};
        if (book == Book::Local) {
            arguments << QStringLiteral("--book-kind") << QStringLiteral("local");
        } else {
            const QString radicaleFolder = mDir.filePath(QStringLiteral("radicale"));
            bookUrl = radicale.start(radicaleFolder);
            if (bookUrl.isEmpty()) {
                error = QStringLiteral("radicale did not start (scripts/setup installs it)");
                return false;
            }
            bookUrl += QLatin1String(radicale::Book);
            arguments << QStringLiteral("--book")
                      << radicaleFolder + QStringLiteral("/storage/collection-root/user/contacts")
                      << QStringLiteral("--book-url") << bookUrl;
        }
        QProcess generator;
        generator.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        generator.start(QStringLiteral(TALVIO_DATASET_BINARY), arguments + more);
        if (!generator.waitForFinished(120000) || generator.exitStatus() != QProcess::NormalExit ||
            generator.exitCode() != 0) {
            error = QStringLiteral("talvio_dataset failed: ") + QString::fromUtf8(generator.readAll());
            return false;
        }
        madeInMs = timer.elapsed();
        summary = QString::fromUtf8(generator.readAll()).trimmed();
        // Into the program's folders: the database (and its write-ahead log), the configuration with the account.
        QDir().mkpath(dataFolder);
        QDir().mkpath(configFolder);
        const QDir made(home + QStringLiteral("/.local/share/BrevanePBX"));
        for (const QString &name : made.entryList({QStringLiteral("talvio.db*")}, QDir::Files)) {
            QFile::remove(QDir(dataFolder).filePath(name));
            if (!QFile::rename(made.filePath(name), QDir(dataFolder).filePath(name))) {
                error = QStringLiteral("the database could not be moved to ") + dataFolder;
                return false;
            }
        }
        QFile generated(home + QStringLiteral("/.config/BrevanePBX/talviorc"));
        QFile config(QDir(configFolder).filePath(QStringLiteral("talviorc")));
        if (!generated.open(QIODevice::ReadOnly) || !config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error = QStringLiteral("the configuration could not be written in ") + configFolder;
            return false;
        }
        config.write(generated.readAll());
        // The account's credentials after the book's (a local book has none).
        config.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n"
                                    "[auth_info_%5]\nusername=%1\npasswd=%2\ndomain=127.0.0.1\n"
                                    "[proxy_0]\nreg_identity=%3\nreg_proxy=sip:127.0.0.1:%4\nreg_sendregister=1\n"
                                    "reg_expires=3600\n")
                             .arg(QLatin1String(User), QLatin1String(kamailio::Registrar::Password), accountAddress())
                             .arg(registrar.port)
                             .arg(book == Book::Local ? 0 : 1)
                             .toUtf8());
        config.close();
        QFile::setPermissions(config.fileName(), QFile::ReadOwner | QFile::WriteOwner);
        return readManifest(manifest, error);
    }

    // The program's account at the registrar, sip:bench@127.0.0.1:<port>.
    QString accountAddress() const { return registrar.aor(QLatin1String(User)); }

    // Whether the registrar holds the account's binding (it saved a REGISTER of it).
    bool registered() const { return registrar.bound(QLatin1String(User)); }

    // The SUBSCRIBEs the registrar received so far, all or those to the user (of sip:user@...); each one's time is
    // in registrar.subscribes().
    int subscribes(const QString &user = QString()) const {
        int count = 0;
        for (const auto &[to, at] : registrar.subscribes())
            if (user.isEmpty() || to == user) ++count;
        return count;
    }

    // The contacts of a script (all for an empty one).
    QList<Contact> ofScript(const QString &script) const {
        QList<Contact> out;
        for (const auto &contact : contacts)
            if (script.isEmpty() || contact.script == script) out << contact;
        return out;
    }

    kamailio::Registrar registrar;
    radicale::Server radicale;
    QString bookUrl;         // http://127.0.0.1:<port>/user/contacts/ (none for a local book)
    QList<Contact> contacts; // in the book's order (bench-00000, bench-00001 ...)
    QString summary;         // the generator's line: what was made
    qint64 madeInMs = 0;     // the generator's time

private:
    bool readManifest(const QString &path, QString &error) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("no manifest of the set");
            return false;
        }
        contacts.clear();
        while (!file.atEnd()) {
            const QStringList fields = QString::fromUtf8(file.readLine()).chopped(1).split(QLatin1Char('\t'));
            if (fields.size() < 6) continue;
            contacts << Contact{fields[0],
                                fields[1],
                                fields[2],
                                fields[3],
                                fields[4].split(QLatin1Char(',')),
                                fields[5] == QLatin1String("1")};
        }
        return true;
    }

    QTemporaryDir mDir;
};

} // namespace largedata
