/*
 * Builds the XML documents of call and chat toasts and reads such a document back into a Toast.
 * The builders take a map of values, where a missing entry becomes empty text, and pass outside
 * text through one of two guards: escaping for attributes and call texts, CDATA sections for chat
 * texts. Both guards first drop characters that XML does not allow. parse() relies on the element
 * and attribute names written here and collects the texts in document order, so builders and
 * parser have to change together.
 */
#include "notifications/ToastDocuments.hpp"

#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include <QUrl>
#include <QXmlStreamReader>
#include <QtDebug>

namespace ToastDocuments {

namespace {
// The icons of the style that the documents use, should the style document not be at hand.
QString iconSource(const QString &iconName) {
    // The style's own icon wins; the fixed addresses serve three known names, and any other name
    // gives an empty string.
    const QUrl fromStyle = Utils::getAppIcon(iconName);
    if (!fromStyle.isEmpty()) return fromStyle.toString();
    if (iconName == QLatin1String("logo")) return QStringLiteral("image://internal/brand-icon.svg");
    if (iconName == QLatin1String("phone")) return QStringLiteral("image://internal/phone.svg");
    if (iconName == QLatin1String("endCall")) return QStringLiteral("image://internal/phone-disconnect.svg");
    return QString();
}

// Unfit characters go first, since escaping covers only the markup characters and would leave a
// control character in place.
QString escaped(const QString &text) { return xmlSafe(text).toHtmlEscaped(); }

// Returns the attribute with a leading space, ready to follow an element name. Both place markers
// are filled in one pass, so a value that itself contains "%1" or "%2" is not expanded again.
QString attribute(const char *name, const QString &value) {
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), escaped(value));
}

// Stands for the indentation of the document, which is written as one line without line breaks.
QString blanks(int count) { return QString(count, QLatin1Char(' ')); }
} // namespace

QString iconFile(const QString &iconName) { return Utils::getIconAsPng(iconSource(iconName), IconSize); }

// Accept comes first and Decline second, and callToast() writes the buttons in list order. The
// initialisers follow the field order content, arguments, imageUri, the same that parse() uses.
QList<ToastAction> callActions() {
    return {{translatedOr("NotificationBackend", QT_TRANSLATE_NOOP("NotificationBackend", "accept_button"), "Accept"),
             AcceptArgument, iconFile("phone")},
            {translatedOr("NotificationBackend", QT_TRANSLATE_NOOP("NotificationBackend", "decline_button"), "Decline"),
             DeclineArgument, iconFile("endCall")}};
}

// XML 1.0 forbids these characters even as numeric references, so they are dropped rather than
// escaped: "a", U+0001, "b" becomes "ab". Tab, line feed and carriage return stay. Surrogates are
// copied one by one, so characters outside the basic plane, such as emoji, come through whole.
QString xmlSafe(const QString &text) {
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) continue;
        safe.append(c);
    }
    return safe;
}

QString cdata(const QString &text) {
    QString body = xmlSafe(text);
    // A section ends at the first "]]>", so that sequence is split over two sections: the first
    // ends after "]]" and the next begins with ">". A reader joins them again, so "a]]>b" comes
    // back unchanged. This has to follow xmlSafe(), because dropping a control character between
    // "]]" and ">" could create the sequence anew.
    body.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + body + QStringLiteral("]]>");
}

QString imageSource(const QString &logoPath) {
    // Keeps the src attribute filled when there is no logo; parse() turns this value back into an
    // empty path.
    if (logoPath.isEmpty()) return QStringLiteral("file:///");
    return QUrl::fromLocalFile(logoPath).toString(QUrl::FullyEncoded);
}

// Writes three texts in fixed order: display name, remote address, title. An empty action list
// still yields an actions element, just without buttons.
QString callToast(const QVariantMap &data, const QString &title, const QString &logoPath,
                  const QList<ToastAction> &actions) {
    const QString displayName = escaped(data.value(QStringLiteral("displayName")).toString());
    const QString remoteAddress = escaped(data.value(QStringLiteral("remoteAddress")).toString());
    QString document =
            QStringLiteral("<toast") + attribute("scenario", QStringLiteral("reminder")) + QStringLiteral(">") +
            blanks(4) + QStringLiteral("<visual>") + blanks(8) + QStringLiteral("<binding") +
            attribute("template", QStringLiteral("ToastGeneric")) + QStringLiteral(">") + blanks(12) +
            QStringLiteral("<image") + attribute("src", imageSource(logoPath)) +
            attribute("placement", QStringLiteral("appLogoOverride")) + QStringLiteral("/>") + blanks(12) +
            QStringLiteral("<text hint-style=\"header\">") + displayName + QStringLiteral("</text>") + blanks(12) +
            QStringLiteral("<text hint-style=\"base\">") + remoteAddress + QStringLiteral("</text>") + blanks(12) +
            QStringLiteral("<text hint-style=\"body\">") + escaped(title) + QStringLiteral("</text>") + blanks(8) +
            QStringLiteral("</binding>") + blanks(4) + QStringLiteral("</visual>") + QStringLiteral("<actions>");
    for (const ToastAction &action : actions) {
        qDebug().noquote() << "toast icon action" << action.imageUri;
        document += QStringLiteral("<action") + attribute("content", action.content) +
                    attribute("arguments", action.arguments) + attribute("imageUri", action.imageUri) +
                    QStringLiteral("/>");
    }
    document += QStringLiteral("</actions>") + blanks(4) + QStringLiteral("<audio silent=\"true\"/></toast>");
    return document;
}

QString chatToast(const QVariantMap &data, const QString &logoPath) {
    const QString message = data.value(QStringLiteral("message")).toString();
    const QString remoteAddress = data.value(QStringLiteral("remoteAddress")).toString();
    const QString chatRoomName = data.value(QStringLiteral("chatRoomName")).toString();
    const bool isGroupChat = data.value(QStringLiteral("isGroupChat")).toBool();
    // In a one-to-one chat the second text stays empty but is still written, so the message is the
    // third text in both cases.
    const QString secondLine = isGroupChat ? remoteAddress : QString();
    return QStringLiteral("<toast>") + blanks(4) + QStringLiteral("<visual>") + blanks(8) +
           QStringLiteral("<binding template=\"ToastGeneric\">") + blanks(12) + QStringLiteral("<image") +
           attribute("src", imageSource(logoPath)) + attribute("placement", QStringLiteral("appLogoOverride")) +
           QStringLiteral("/>") + blanks(12) + QStringLiteral("<text>") + cdata(chatRoomName) +
           QStringLiteral("</text>") + blanks(12) + QStringLiteral("<text>") + cdata(secondLine) +
           QStringLiteral("</text>") + blanks(12) + QStringLiteral("<group>") + blanks(16) +
           QStringLiteral("<subgroup>") + blanks(20) + QStringLiteral("<text hint-style=\"body\">") + cdata(message) +
           QStringLiteral("</text>") + blanks(16) + QStringLiteral("</subgroup>") + blanks(12) +
           QStringLiteral("</group>") + blanks(8) + QStringLiteral("</binding>") + blanks(4) +
           QStringLiteral("</visual>") + blanks(4) + QStringLiteral("<audio silent=\"true\"/></toast>");
}

// Reads in one pass and reacts to element names wherever they stand, without checking the nesting.
// Of repeated image or audio elements the last one counts, while texts and actions are collected
// in order.
Toast parse(const QString &document) {
    Toast toast;
    QXmlStreamReader reader(document);
    bool sawToast = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) continue;
        const auto name = reader.name();
        const auto attributes = reader.attributes();
        if (name == QLatin1String("toast")) {
            sawToast = true;
            toast.scenario = attributes.value(QLatin1String("scenario")).toString();
        } else if (name == QLatin1String("image")) {
            const QUrl source(attributes.value(QLatin1String("src")).toString());
            const QString path = source.isLocalFile() ? source.toLocalFile() : QString();
            // For that address toLocalFile() gives "/", a path of length 1, hence the comparison
            // with 1 instead of a test for empty.
            toast.logo = path.size() > 1 ? path : QString(); // "file:///" names no file
        } else if (name == QLatin1String("text")) {
            // Reads on to the closing tag and joins neighbouring CDATA sections. A child element
            // inside the text is an error for the reader, which makes the toast invalid below.
            toast.texts.append(reader.readElementText());
        } else if (name == QLatin1String("action")) {
            toast.actions.append({attributes.value(QLatin1String("content")).toString(),
                                  attributes.value(QLatin1String("arguments")).toString(),
                                  attributes.value(QLatin1String("imageUri")).toString()});
        } else if (name == QLatin1String("audio")) {
            toast.silent = attributes.value(QLatin1String("silent")) == QLatin1String("true");
        }
    }
    // hasError() is meaningful for the whole document only after the loop. Fields read before an
    // error stay filled, so callers have to look at valid first.
    toast.valid = sawToast && !reader.hasError();
    return toast;
}

} // namespace ToastDocuments
