#pragma once

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

// The link and mention expressions of the chat text formatter, compiled once
// at static initialisation (links after RFC 3986 / RFC 3987, "@" mentions).
class LinkPatterns {
public:
    LinkPatterns();

    QRegularExpression iriExpression;
    QRegularExpression uriExpression;
    QRegularExpression mentionExpression;

    void build();

    // Ordered pieces of the text: (true, match) or (false, text between matches).
    static QList<QPair<bool, QString>> splitText(const QString &text, QRegularExpression expression);
    static QList<QPair<bool, QString>> splitIris(const QString &text);
    static QList<QPair<bool, QString>> splitUris(const QString &text);
    static QList<QPair<bool, QString>> splitMentions(const QString &text);

    static const LinkPatterns &instance();
};
