#pragma once

#include <QOAuthHttpServerReplyHandler>

// Loopback HTTP server that receives the browser's redirect of an OpenID Connect sign-in. It listens on 127.0.0.1
// only (port 0 lets the system choose), so no other machine can deliver an authorization response to it.
class OAuthHttpServerReplyHandler : public QOAuthHttpServerReplyHandler {
    Q_OBJECT
public:
    explicit OAuthHttpServerReplyHandler(quint16 port, QObject *parent = nullptr);
    ~OAuthHttpServerReplyHandler() override;

    // The redirect URI of the listening loopback server.
    QString callback() const override;
};
