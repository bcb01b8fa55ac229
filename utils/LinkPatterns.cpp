#include "utils/LinkPatterns.hpp"

namespace {
const LinkPatterns gLinkPatterns;

QString group(const QStringList &alternatives) {
    return QStringLiteral("(?:") + alternatives.join(QLatin1Char('|')) + QLatin1Char(')');
}
} // namespace

LinkPatterns::LinkPatterns() { build(); }

const LinkPatterns &LinkPatterns::instance() { return gLinkPatterns; }

void LinkPatterns::build() {
    const QString decOctet = QStringLiteral("(?:25[0-5]|2[0-4]\\d|1\\d{2}|[1-9]\\d|\\d)");
    const QString h16 = QStringLiteral("[0-9A-Fa-f]{1,4}");
    const QString pctEncoded = QStringLiteral("%[A-Fa-f\\d]{2}");
    const QString port = QStringLiteral("\\d*");
    const QString scheme = QStringLiteral("[a-zA-Z][\\w+\\.\\-]*");
    const QString subDelims = QStringLiteral("[!$&'()*+,;=]");
    const QString unreserved = QStringLiteral("[\\w\\._~\\-]");
    const QString ucschar = group({
            QStringLiteral("[\\x{00A0}-\\x{D7FF}]"),
            QStringLiteral("[\\x{F900}-\\x{FDCF}]"),
            QStringLiteral("[\\x{FDF0}-\\x{FFEF}]"),
            QStringLiteral("[\\x{10000}-\\x{1FFFD}]"),
            QStringLiteral("[\\x{20000}-\\x{2FFFD}]"),
            QStringLiteral("[\\x{30000}-\\x{3FFFD}]"),
            QStringLiteral("[\\x{40000}-\\x{4FFFD}]"),
            QStringLiteral("[\\x{50000}-\\x{5FFFD}]"),
            QStringLiteral("[\\x{60000}-\\x{6FFFD}]"),
            QStringLiteral("[\\x{70000}-\\x{7FFFD}]"),
            QStringLiteral("[\\x{80000}-\\x{8FFFD}]"),
            QStringLiteral("[\\x{90000}-\\x{9FFFD}]"),
            QStringLiteral("[\\x{A0000}-\\x{AFFFD}]"),
            QStringLiteral("[\\x{B0000}-\\x{BFFFD}]"),
            QStringLiteral("[\\x{C0000}-\\x{CFFFD}]"),
            QStringLiteral("[\\x{D0000}-\\x{DFFFD}]"),
            QStringLiteral("[\\x{E1000}-\\x{EFFFD}]"),
    });
    const QString iprivate = group({QStringLiteral("[\\x{E000}-\\x{F8FF}]"), QStringLiteral("[\\x{F0000}-\\x{FFFFD}]"),
                                    QStringLiteral("[\\x{100000}-\\x{10FFFD}]")});
    const QString ipvFuture =
            QStringLiteral("v[0-9A-Fa-f]+\\.") + group({unreserved, subDelims, QStringLiteral(":")}) + QLatin1Char('+');
    const QString iunreserved = group({unreserved, ucschar});
    const QString ipv4 = decOctet + "\\." + decOctet + "\\." + decOctet + "\\." + decOctet;
    const QString pchar = group({unreserved, pctEncoded, subDelims, QStringLiteral("[:@]")});
    const QString regName = group({unreserved, pctEncoded, subDelims}) + '*';
    const QString userinfo = group({unreserved, pctEncoded, subDelims, QStringLiteral(":")}) + '*';
    const QString fragment = group({pchar, QStringLiteral("[/?]")}) + '*';
    const QString ls32 = QStringLiteral("(?:") + h16 + ':' + h16 + '|' + ipv4 + ')';
    const QString query = fragment;
    const QString segment = pchar + '*';
    const QString segmentNz = pchar + '+';
    const QString ipchar = group({iunreserved, pctEncoded, subDelims, QStringLiteral("[:@]")});
    const QString iregName = group({iunreserved, pctEncoded, subDelims}) + '*';
    const QString iuserinfo = group({iunreserved, pctEncoded, subDelims, QStringLiteral(":")}) + '*';
    auto optional = [](const QString &part) { return QStringLiteral("(?:") + part + QStringLiteral(")?"); };
    const QString ipv6 = group({
            QStringLiteral("(?:") + h16 + QStringLiteral(":){6}") + ls32,
            QStringLiteral("::(?:") + h16 + QStringLiteral(":){5}") + ls32,
            optional(h16) + QStringLiteral("::(?:") + h16 + QStringLiteral(":){4}") + ls32,
            optional(QStringLiteral("(?:") + h16 + QStringLiteral(":)?") + h16) + QStringLiteral("::(?:") + h16 +
                    QStringLiteral(":){3}") + ls32,
            optional(QStringLiteral("(?:") + h16 + QStringLiteral(":){0,2}") + h16) + QStringLiteral("::(?:") + h16 +
                    QStringLiteral(":){2}") + ls32,
            optional(QStringLiteral("(?:") + h16 + QStringLiteral(":){0,3}") + h16) + QStringLiteral("::") + h16 + ':' +
                    ls32,
            optional(QStringLiteral("(?:") + h16 + QStringLiteral(":){0,4}") + h16) + QStringLiteral("::") + ls32,
            optional(QStringLiteral("(?:") + h16 + QStringLiteral(":){0,5}") + h16) + QStringLiteral("::") + h16,
            optional(QStringLiteral("(?:") + h16 + QStringLiteral(":){0,6}") + h16) + QStringLiteral("::"),
    });
    const QString pathAbempty = QStringLiteral("(?:/") + segment + QStringLiteral(")*");
    const QString pathAbsolute =
            QStringLiteral("/(?:") + segmentNz + QStringLiteral("(?:/") + segment + QStringLiteral(")*)?");
    const QString pathRootless = segmentNz + QStringLiteral("(?:/") + segment + QStringLiteral(")*");
    const QString ifragment = group({ipchar, QStringLiteral("[/?]")}) + '*';
    const QString iquery = group({ipchar, iprivate, QStringLiteral("[/?]")}) + '*';
    const QString isegment = ipchar + '*';
    const QString isegmentNz = ipchar + '+';
    const QString ipLiteral = QStringLiteral("\\[") + group({ipv6, ipvFuture}) + QStringLiteral("\\]");
    const QString ipathAbempty = QStringLiteral("(?:/") + isegment + QStringLiteral(")*");
    const QString ipathAbsolute =
            QStringLiteral("/(?:") + isegmentNz + QStringLiteral("(?:/") + isegment + QStringLiteral(")*)?");
    const QString ipathRootless = isegmentNz + QStringLiteral("(?:/") + isegment + QStringLiteral(")*");
    // The bracketed literal is tried first: a registered name may be empty and
    // would otherwise end the match before an IPv6 host.
    const QString host = group({ipLiteral, regName, ipv4});
    const QString ihost = group({ipLiteral, iregName, ipv4});
    const QString authority = optional(userinfo + '@') + host + optional(':' + port);
    const QString iauthority = optional(iuserinfo + '@') + ihost + optional(':' + port);
    const QString hierPart = group({QStringLiteral("//") + authority + pathAbempty, pathAbsolute, pathRootless});
    const QString ihierPart = group({QStringLiteral("//") + iauthority + ipathAbempty, ipathAbsolute, ipathRootless});

    const QString start = group({scheme + ':', QStringLiteral("www\\.")});
    const QString uri = start + hierPart + optional(QStringLiteral("\\?") + query) + optional('#' + fragment);
    const QString iri = start + ihierPart + optional(QStringLiteral("\\?") + iquery) + optional('#' + ifragment);

    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    uriExpression = QRegularExpression(uri, options);
    iriExpression = QRegularExpression(iri, options);
    // A mention is "@" followed by letters, digits, ".", "_" and "-".
    mentionExpression = QRegularExpression(QStringLiteral("@[A-Za-z0-9._-]+"), options);
}

QList<QPair<bool, QString>> LinkPatterns::splitText(const QString &text, QRegularExpression expression) {
    // One pass over the text: a message with many links must neither deepen the
    // stack nor rescan the text for every match.
    QList<QPair<bool, QString>> pieces;
    qsizetype offset = 0;
    auto matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength(0) == 0) continue;
        const qsizetype start = match.capturedStart(0);
        if (start > offset) pieces.append({false, text.mid(offset, start - offset)});
        pieces.append({true, match.captured(0)});
        offset = match.capturedEnd(0);
    }
    if (offset < text.size() || pieces.isEmpty()) pieces.append({false, text.mid(offset)});
    return pieces;
}

QList<QPair<bool, QString>> LinkPatterns::splitIris(const QString &text) {
    return splitText(text, gLinkPatterns.iriExpression);
}

QList<QPair<bool, QString>> LinkPatterns::splitUris(const QString &text) {
    return splitText(text, gLinkPatterns.uriExpression);
}

QList<QPair<bool, QString>> LinkPatterns::splitMentions(const QString &text) {
    return splitText(text, gLinkPatterns.mentionExpression);
}
