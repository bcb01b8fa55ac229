#pragma once
// A SIP peer written by hand over UDP on 127.0.0.1, for what no stack sends: numbers out of range, an INFO of an
// application's own, RTCP feedback such as TMMBR. It calls a user at the target port, its media on three ports of its
// own (RTP, the RTP port + 1 and the one after), and waits for messages while the caller's step runs (a test that
// iterates its cores itself does so there; one whose core runs on a thread of its own lets events run). Beside it, a
// chat peer that answers the messages it is sent by a rule, on a thread of its own (MessageAnswerer).

#include <QByteArray>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace handsip {

// A UDP socket bound to a free port of 127.0.0.1 (the port given back), -1 when none can be made.
inline int boundUdpSocket(int &port) {
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof local;
    if (sock < 0 || ::bind(sock, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::getsockname(sock, reinterpret_cast<sockaddr *>(&local), &len) != 0) {
        if (sock >= 0) ::close(sock);
        port = 0;
        return -1;
    }
    port = ntohs(local.sin_port);
    return sock;
}

// An RTCP TMMBR (RFC 5104) from the sender SSRC 0x11223344 for the media source, asking for mantissa << exponent bits
// per second with the packet overhead.
inline QByteArray tmmbr(uint32_t mediaSsrc, uint32_t exponent, uint32_t mantissa, uint32_t overhead) {
    const uint32_t word = (exponent << 26) | (mantissa << 9) | overhead;
    QByteArray packet;
    for (uint32_t value : {0x83CD0004u, 0x11223344u, 0u, mediaSsrc, word})
        for (int shift = 24; shift >= 0; shift -= 8)
            packet.append(char((value >> shift) & 0xFF));
    return packet;
}

// A final answer to a request: its status line, the request's Via, From, To, Call-ID and CSeq headers (a To tag added
// when it has none; the body's lines are no headers), then the extra header lines (each ending with CRLF), no body.
inline QByteArray answerTo(const QByteArray &request, const QByteArray &status, const QByteArray &headers) {
    QByteArray out = "SIP/2.0 " + status + "\r\n";
    const int end = request.indexOf("\r\n\r\n");
    for (const QByteArray &line : (end < 0 ? request : request.left(end)).split('\n')) {
        const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
        if (name == "to" && !line.contains(";tag="))
            out += line.trimmed() + ";tag=hw-answer\r\n";
        else if (name == "via" || name == "from" || name == "to" || name == "call-id" || name == "cseq")
            out += line.trimmed() + "\r\n";
    }
    return out + headers + "Content-Length: 0\r\n\r\n";
}

class Peer {
public:
    using Step = std::function<void()>;

    explicit Peer(int target, const QByteArray &user = "bob")
        : mTarget(target), mUser(user), mId(QByteArray::number(QRandomGenerator::global()->generate())) {
        for (int attempt = 0; attempt < 50 && mMedia[2] < 0; ++attempt) {
            for (int &fd : mMedia)
                if (fd >= 0) ::close(fd), fd = -1;
            int rtp = 0;
            mMedia[0] = boundUdpSocket(rtp);
            mRtpPort = rtp;
            for (int i = 1; i < 3 && mMedia[i - 1] >= 0; ++i) {
                mMedia[i] = ::socket(AF_INET, SOCK_DGRAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(static_cast<uint16_t>(rtp + i));
                if (::bind(mMedia[i], reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
                    ::close(mMedia[i]), mMedia[i] = -1;
            }
        }
        mSock = boundUdpSocket(mPort);
    }
    ~Peer() {
        for (int fd : {mSock, mMedia[0], mMedia[1], mMedia[2]})
            if (fd >= 0) ::close(fd);
    }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    bool ready() const { return mSock >= 0 && mMedia[2] >= 0; }
    int rtpPort() const { return mRtpPort; }
    int mediaSocket(int i) const { return mMedia[i]; }

    // A header's value in a message ("" without it).
    static QByteArray header(const QByteArray &message, const QByteArray &name) {
        for (const QByteArray &line : message.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    static QByteArray tagOf(const QByteArray &value) {
        const int at = value.indexOf(";tag=");
        if (at < 0) return {};
        QByteArray tag = value.mid(at + 5);
        const int end = tag.indexOf(';');
        return end < 0 ? tag : tag.left(end);
    }
    // The port of the first media line of that kind ("audio", "video") in a message's session description; 0
    // without one.
    static int mediaPort(const QByteArray &message, const QByteArray &kind) {
        const QByteArray line = "m=" + kind + " ";
        const int at = message.indexOf(line);
        if (at < 0) return 0;
        const int from = at + line.size();
        return message.mid(from, message.indexOf(' ', from) - from).toInt();
    }

    // The INVITE (its SDP offers PCMU on our RTP port, with the extra attribute and media lines), the CANCEL of it
    // with the Reason header, and the ACK of a final answer.
    void invite(const QByteArray &mediaAttributes) {
        const QByteArray sdp = "v=0\r\no=peer 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                               "m=audio " +
                               QByteArray::number(mRtpPort) + " RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n" +
                               mediaAttributes;
        send(request("INVITE", targetUri(), 1, branch(1), "", "Content-Type: application/sdp\r\n", sdp));
    }
    void cancel(const QByteArray &reason) {
        send(request("CANCEL", targetUri(), 1, branch(1), "", "Reason: " + reason + "\r\n", {}));
    }
    void ack(const QByteArray &answer) {
        mTargetTag = tagOf(header(answer, "To"));
        const bool success = answer.startsWith("SIP/2.0 2");
        QByteArray uri = targetUri();
        if (success) {
            const QByteArray contact = header(answer, "Contact");
            uri = contact.mid(contact.indexOf('<') + 1, contact.indexOf('>') - contact.indexOf('<') - 1);
            mTargetContact = uri;
        }
        send(request("ACK", uri, 1, success ? branch(2) : branch(1), mTargetTag, {}, {}));
    }
    // A NOTIFY of the transfer asked by the other side's REFER, with the sipfrag body.
    void notifyTransfer(int cseq, const QByteArray &sipfrag) {
        send(request("NOTIFY", mTargetContact, cseq, branch(cseq + 10), mTargetTag,
                     "Event: refer\r\nSubscription-State: active;expires=60\r\nContent-Type: message/sipfrag\r\n",
                     sipfrag));
    }
    // A request of ours inside the answered call (INFO, REFER), with the headers and body.
    void inDialog(const QByteArray &method, int cseq, const QByteArray &headers, const QByteArray &body) {
        send(request(method, mTargetContact, cseq, branch(cseq + 10), mTargetTag, headers, body));
    }
    // The answer to a request the other side sent.
    void answer(const QByteArray &request, const QByteArray &status) {
        send(answerTo(request, status, "Contact: <sip:mallory@127.0.0.1:" + QByteArray::number(mPort) + ">\r\n"));
    }
    // The next message whose first line starts with the prefix, running the step meanwhile; "" when none came.
    QByteArray await(const QByteArray &prefix, const Step &step, int timeoutMs = 5000) {
        QByteArray found;
        waitFor(
                step,
                [&] {
                    pollfd p{mSock, POLLIN, 0};
                    while (found.isEmpty() && ::poll(&p, 1, 0) == 1) {
                        char buffer[8192];
                        const ssize_t n = ::recv(mSock, buffer, sizeof buffer, 0);
                        if (n <= 0) break;
                        const QByteArray message(buffer, static_cast<int>(n));
                        if (message.startsWith(prefix)) found = message;
                    }
                    return !found.isEmpty();
                },
                timeoutMs);
        return found;
    }
    // The SSRC of the first RTP packet of the payload type that reaches the media socket, running the step
    // meanwhile; 0 when none came.
    uint32_t awaitRtpSource(int socket, int payloadType, const Step &step, int timeoutMs = 5000) {
        uint32_t ssrc = 0;
        waitFor(
                step,
                [&] {
                    pollfd p{mMedia[socket], POLLIN, 0};
                    while (ssrc == 0 && ::poll(&p, 1, 0) == 1) {
                        unsigned char buffer[2048];
                        const ssize_t n = ::recv(mMedia[socket], buffer, sizeof buffer, 0);
                        if (n >= 12 && (buffer[0] & 0xC0) == 0x80 && (buffer[1] & 0x7F) == payloadType)
                            ssrc = (uint32_t(buffer[8]) << 24) | (uint32_t(buffer[9]) << 16) |
                                   (uint32_t(buffer[10]) << 8) | buffer[11];
                    }
                    return ssrc != 0;
                },
                timeoutMs);
        return ssrc;
    }
    // Sends the packet from the media socket to the port of 127.0.0.1; false when it could not be sent.
    bool sendMedia(int socket, int port, const QByteArray &packet) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        return ::sendto(mMedia[socket], packet.constData(), packet.size(), 0, reinterpret_cast<sockaddr *>(&to),
                        sizeof to) == packet.size();
    }

private:
    static void waitFor(const Step &step, const std::function<bool()> &done, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs) {
            if (step) step();
            QThread::msleep(5);
        }
    }
    QByteArray targetUri() const { return "sip:" + mUser + "@127.0.0.1:" + QByteArray::number(mTarget); }
    QByteArray branch(int n) const { return "z9hG4bK-hw" + mId + "-" + QByteArray::number(n); }
    QByteArray request(const QByteArray &method, const QByteArray &uri, int cseq, const QByteArray &branch,
                       const QByteArray &toTag, const QByteArray &headers, const QByteArray &body) const {
        return method + " " + uri + " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + QByteArray::number(mPort) +
               ";branch=" + branch +
               ";rport\r\nMax-Forwards: 70\r\nFrom: <sip:mallory@127.0.0.1:" + QByteArray::number(mPort) + ">;tag=m" +
               mId + "\r\nTo: <" + targetUri() + ">" + (toTag.isEmpty() ? QByteArray() : ";tag=" + toTag) +
               "\r\nCall-ID: hw-" + mId + "@127.0.0.1\r\nCSeq: " + QByteArray::number(cseq) + " " + method +
               "\r\nContact: <sip:mallory@127.0.0.1:" + QByteArray::number(mPort) + ">\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    void send(const QByteArray &message) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(mTarget));
        ::sendto(mSock, message.constData(), message.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }

    int mTarget;
    QByteArray mUser;
    QByteArray mId;
    int mSock = -1;
    int mPort = 0;
    int mMedia[3] = {-1, -1, -1};
    int mRtpPort = 0;
    QByteArray mTargetTag, mTargetContact;
};

// The URI of an address header's value ("<sip:a@h>;tag=x" gives "sip:a@h").
inline QByteArray uriOf(const QByteArray &value) {
    const int open = value.indexOf('<'), close = value.indexOf('>');
    if (open >= 0 && close > open) return value.mid(open + 1, close - open - 1);
    const int parameters = value.indexOf(';');
    return (parameters < 0 ? value : value.left(parameters)).trimmed();
}

// A chat peer on a thread of its own: every MESSAGE sent to its port is answered at once by the rule, from the
// request's content type and body (a status such as "415 Unsupported Media Type", and header lines); other requests
// get 200. The rule may have the peer send a delivery notification of the message back too. What came is kept, in
// order.
class MessageAnswerer {
public:
    struct Answer {
        QByteArray status;
        QByteArray headers; // each line ending with CRLF
        // A delivery notification of the message sent back to its sender ("delivered", "failed"; none when empty),
        // after the answer, or before it with notifyFirst. Only a message in CPIM names the identifier it needs.
        QByteArray notification;
        bool notifyFirst = false;
    };
    using Rule = std::function<Answer(const QByteArray &contentType, const QByteArray &body)>;
    struct Received {
        QByteArray contentType, body;
    };

    explicit MessageAnswerer(Rule rule) : mRule(std::move(rule)) {
        mSock = boundUdpSocket(mPort);
        if (mSock >= 0) mThread = std::thread([this] { run(); });
    }
    ~MessageAnswerer() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        if (mSock >= 0) ::close(mSock);
    }
    MessageAnswerer(const MessageAnswerer &) = delete;
    MessageAnswerer &operator=(const MessageAnswerer &) = delete;

    bool ready() const { return mSock >= 0; }
    int port() const { return mPort; }
    // The answers a peer that reads plain text only gives (as baresip does): 200 to text, 415 to CPIM, naming the
    // types it takes.
    static Answer plainTextOnly(const QByteArray &contentType, const QByteArray &) {
        if (contentType.trimmed().toLower().startsWith("message/cpim"))
            return {"415 Unsupported Media Type", "Accept: text/plain\r\n"};
        return {"200 OK", {}};
    }
    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReceived;
    }

private:
    void run() {
        while (!mStop) {
            pollfd p{mSock, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1) continue;
            char buffer[65536];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(mSock, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
            if (n <= 0) continue;
            const QByteArray request(buffer, static_cast<int>(n));
            if (request.startsWith("SIP/2.0") || request.startsWith("ACK ")) continue;
            const int split = request.indexOf("\r\n\r\n");
            const QByteArray body = split < 0 ? QByteArray() : request.mid(split + 4);
            Answer answer{"200 OK", {}};
            if (request.startsWith("MESSAGE ")) {
                const QByteArray type = Peer::header(request.left(split), "Content-Type");
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    mReceived.push_back({type, body});
                }
                answer = mRule(type, body);
            }
            const QByteArray out = answerTo(request, answer.status, answer.headers);
            const QByteArray notice = answer.notification.isEmpty()
                                              ? QByteArray()
                                              : notificationOf(request.left(split), body, answer.notification);
            const auto sendTo = [&](const QByteArray &datagram) {
                if (!datagram.isEmpty())
                    ::sendto(mSock, datagram.constData(), datagram.size(), 0, reinterpret_cast<sockaddr *>(&from),
                             length);
            };
            sendTo(answer.notifyFirst ? notice : out);
            sendTo(answer.notifyFirst ? out : notice);
        }
    }
    // A MESSAGE back to the request's sender holding a delivery notification (RFC 5438) with the status, of the
    // message whose CPIM body names its identifier ("" when it names none).
    QByteArray notificationOf(const QByteArray &headers, const QByteArray &body, const QByteArray &status) {
        QByteArray id;
        for (const QByteArray &line : body.split('\n'))
            if (line.trimmed().toLower().startsWith("imdn.message-id:")) id = line.mid(line.indexOf(':') + 1).trimmed();
        if (id.isEmpty()) return {};
        const QByteArray self = uriOf(Peer::header(headers, "To")), sender = uriOf(Peer::header(headers, "From"));
        const QByteArray number = QByteArray::number(++mNotifications);
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<imdn xmlns=\"urn:ietf:params:xml:ns:imdn\">";
        xml += "<message-id>" + id + "</message-id><datetime>2026-01-01T00:00:00Z</datetime>";
        xml += "<delivery-notification><status><" + status + "/></status></delivery-notification></imdn>";
        return "MESSAGE " + sender + " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + QByteArray::number(mPort) +
               ";branch=z9hG4bK-hw-notice-" + number + ";rport\r\nMax-Forwards: 70\r\nFrom: <" + self +
               ">;tag=hw-notice\r\nTo: <" + sender + ">\r\nCall-ID: hw-notice-" + number +
               "@127.0.0.1\r\nCSeq: 1 MESSAGE\r\nContent-Type: message/imdn+xml\r\nContent-Length: " +
               QByteArray::number(xml.size()) + "\r\n\r\n" + xml;
    }

    Rule mRule;
    int mSock = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    int mNotifications = 0; // the peer's thread
    std::thread mThread;
    mutable std::mutex mMutex;
    std::vector<Received> mReceived;
};

} // namespace handsip
