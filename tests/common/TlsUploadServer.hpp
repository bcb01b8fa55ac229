/*
 * Serves TLS on top of a plain loopback TCP server, with a context that every connection shares. A
 * test calls start first, which makes the certificates, loads them into the context and only then
 * hands serve to the TCP server as its connection handler. The address from url holds a usable
 * port only once start has returned true. The count is atomic, so a test can poll it while a
 * connection is being served.
 */
#pragma once
// An HTTPS log upload server on 127.0.0.1 whose certificate is signed by an authority of the test's own (made in the
// folder given to start, as "logs-ca.crt" beside the leaf): it takes one upload per connection, counts those whose
// content holds a marker line, and answers those with the address of the file.

#include "common/LoopbackHttpServer.hpp"
#include "common/TestCertificates.hpp"

#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <string>

#include <openssl/ssl.h>

class TlsUploadServer {
public:
    TlsUploadServer(QByteArray marker, QByteArray fileAddress)
        : mMarker(std::move(marker)), mFileAddress(std::move(fileAddress)) {}
    // The server stops before the context is freed, because serve creates its TLS sessions from
    // that context.
    ~TlsUploadServer() {
        mServer.stop();
        if (mContext) SSL_CTX_free(mContext);
    }
    bool start(const QString &folder) {
        if (!testcerts::makeAuthority(folder, QStringLiteral("logs"))) return false;
        mContext = SSL_CTX_new(TLS_server_method());
        if (!mContext ||
            SSL_CTX_use_certificate_chain_file(mContext, QDir(folder).filePath("logs-leaf.crt").toUtf8()) != 1 ||
            SSL_CTX_use_PrivateKey_file(mContext, QDir(folder).filePath("logs-leaf.key").toUtf8(), SSL_FILETYPE_PEM) !=
                    1)
            return false;
        mServer.start([this](int connection) { serve(connection); });
        return mServer.port() != 0;
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(mServer.port()) + "/upload"; }
    int uploads() const { return mUploads; }

private:
    void serve(int connection) {
        SSL *ssl = SSL_new(mContext);
        SSL_set_fd(ssl, connection);
        if (SSL_accept(ssl) == 1) {
            QByteArray request;
            char buffer[4096];
            qsizetype headEnd = -1, length = -1;
            // Reads until the head is found, then until the body is complete: a head ending at
            // offset 120 with a length of 300 needs 120 + 4 + 300 = 424 bytes, the 4 being the
            // blank line's.
            while (headEnd < 0 || request.size() < headEnd + 4 + length) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, n);
                // The whole request is searched after each read, so a blank line split between two
                // reads is still found.
                if (headEnd < 0 && (headEnd = request.indexOf("\r\n\r\n")) >= 0) {
                    const QRegularExpression field(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
                    const auto match = field.match(QString::fromLatin1(request.left(headEnd)));
                    length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
                }
            }
            if (headEnd >= 0 && request.contains(mMarker)) {
                // Counted before the answer goes out, so a client that has its answer is already
                // in the count.
                ++mUploads;
                const QByteArray body = mFileAddress + "\n";
                const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                                          "Content-Length: " +
                                          QByteArray::number(body.size()) + "\r\n\r\n" + body;
                SSL_write(ssl, answer.constData(), int(answer.size()));
            }
            SSL_shutdown(ssl);
        }
        // Also reached after a failed handshake. It leaves the socket open, since SSL_set_fd does
        // not pass on its ownership.
        SSL_free(ssl);
    }
    const QByteArray mMarker;
    const QByteArray mFileAddress;
    SSL_CTX *mContext = nullptr;
    std::atomic<int> mUploads{0};
    loopback::TcpServer mServer;
};
