// File names, MIME tests, images, clipboard, vCard sharing, cursor and desktop actions.
#include "utils/Utils.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/Paths.hpp"
#include "utils/providers/ThumbnailProvider.hpp"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

namespace {
// Qt's own chooser documents, which it loads when the desktop offers no chooser.
const char *const kQtChooserDocuments = "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/";

QString stripFileNameChars(const QString &text) {
    // Compiled once; a function-local static is initialised thread-safely.
    static const QRegularExpression reserved(QStringLiteral("[<|>:\"/\\\\?*+_\\-]+"));
    QString result = text;
    return result.remove(reserved);
}

bool mimeContains(const QString &path, const QString &fragment) {
    if (path.isEmpty()) return false;
    return QMimeDatabase().mimeTypeForFile(path).name().contains(fragment);
}

// A file name that stays inside its folder and is valid on every desktop system: reserved and control
// characters become underscores, and so do a leading dot and trailing dots and blanks.
QString sanitizeFileName(const QString &name) {
    QString result;
    result.reserve(name.size());
    for (QChar c : name) {
        const bool reserved = c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("<>:\"/\\|?*").contains(c);
        result.append(reserved ? QLatin1Char('_') : c);
    }
    if (result.startsWith(QLatin1Char('.'))) result[0] = QLatin1Char('_');
    while (!result.isEmpty() && (result.endsWith(QLatin1Char('.')) || result.endsWith(QLatin1Char(' '))))
        result.chop(1);
    static const QStringList deviceNames = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                            QStringLiteral("NUL")};
    const QString upper = result.toUpper();
    if (deviceNames.contains(upper) ||
        ((upper.startsWith(QStringLiteral("COM")) || upper.startsWith(QStringLiteral("LPT"))) && upper.size() == 4 &&
         upper.at(3).isDigit()))
        result.prepend(QLatin1Char('_'));
    if (result.isEmpty()) result = QStringLiteral("_");
    return result;
}
} // namespace

QString Utils::makeTimestampedFileName(const QString &first, const QString &second) {
    return QStringLiteral("%1_%2_%3")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")),
                 stripFileNameChars(first), stripFileNameChars(second));
}

QString Utils::makeUniqueFilePath(const QString &path, bool *ok) {
    if (ok) *ok = true;
    if (!QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    const QString stem = QStringLiteral("%1/%2").arg(info.absolutePath(), info.baseName());
    const QString suffix = info.completeSuffix();
    for (int n = 1; n < 100; ++n) {
        // A name without suffix gets no trailing dot: some systems drop it, and two names would then collide.
        const QString candidate = suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(stem).arg(n)
                                                   : QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(suffix);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
    if (ok) *ok = false;
    return QString();
}

bool Utils::isImage(const QString &path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.exists()) return mimeContains(path, QStringLiteral("image/"));
    if (!QMimeDatabase().mimeTypeForFile(info).name().contains(QStringLiteral("image/"))) return false;
    QImageReader reader(path);
    return reader.canRead() && reader.imageCount() == 1;
}

bool Utils::isShowablePicture(const QString &source) {
    if (source.trimmed().isEmpty()) return false;
    if (!source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return true;
    // data:[<type>][;base64],<data>, read as the image reads it (its data percent-decoded, then base64-decoded).
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    if (comma < 0) return false;
    const QStringView header = QStringView(source).mid(5, comma - 5);
    QByteArray data = QByteArray::fromPercentEncoding(source.mid(comma + 1).toUtf8());
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) data = QByteArray::fromBase64(data);
    if (data.isEmpty()) return false;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    return QImageReader(&buffer).canRead();
}

QUrl Utils::localFileUrl(const QString &path) { return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path); }

bool Utils::isAnimatedImage(const QString &path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.exists() || !QMimeDatabase().mimeTypeForFile(info).name().contains(QStringLiteral("image/")))
        return false;
    QImageReader reader(path);
    if (!reader.canRead() || !reader.supportsAnimation() || reader.imageCount() <= 1) return false;
    // An animation plays from its file at its own size, frame after frame: one whose frames are larger than a
    // thumbnail may be decoded is no animation to play here (it shows as a file). A GIF's frames are drawn on the
    // canvas that its header declares, whatever the size of the first frame that the reader reports.
    QSize size = reader.size();
    if (reader.format() == "gif") {
        QFile file(path);
        const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(10) : QByteArray();
        if (header.size() < 10) return false;
        const auto byte = [&header](int i) { return int(uchar(header[i])); };
        size = size.expandedTo(QSize(byte(6) | (byte(7) << 8), byte(8) | (byte(9) << 8)));
    }
    return size.isValid() && !size.isEmpty() && size.width() <= ThumbnailAsyncImageResponse::MaxDecodedSide &&
           size.height() <= ThumbnailAsyncImageResponse::MaxDecodedSide &&
           qint64(size.width()) * size.height() <= ThumbnailAsyncImageResponse::MaxDecodedPixels;
}

bool Utils::isVideo(const QString &path) { return mimeContains(path, QStringLiteral("video/")); }

bool Utils::isPdf(const QString &path) { return mimeContains(path, QStringLiteral("application/pdf")); }

bool Utils::isText(const QString &path) { return mimeContains(path, QStringLiteral("text")); }

bool Utils::canHaveThumbnail(const QString &path) { return isImage(path) || isAnimatedImage(path) || isVideo(path); }

bool Utils::fileExists(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }

QString Utils::getFilename(const QUrl &url) { return url.fileName(QUrl::FullyDecoded); }

QImage Utils::getImage(const QString &pUri) {
    QImage direct(pUri);
    QImageReader reader(pUri);
    reader.setAutoTransform(true);
    if (direct.isNull()) reader.setDecideFormatFromContent(true);
    return reader.read();
}

bool Utils::copyToClipboard(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->clear();
    clipboard->setText(text);
    const QString copied = clipboard->text();
    if (copied.isEmpty()) qDebug().noquote() << QStringLiteral("[Utils] Clipboard is empty!");
    return !copied.isEmpty();
}

QString Utils::getClipboardText() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

QString Utils::createVCardFile(const QString &username, const QString &vcardAsString, const QString &contactKey) {
    QString folder = Paths::getVcardsDirPath();
    if (!QDir().mkpath(folder)) return QString();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator())) folder += QLatin1Char('/');
    const QString key = contactKey.isEmpty() ? vcardAsString : contactKey;
    const QString mark =
            QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
    const QString name = username.trimmed().isEmpty() ? QStringLiteral("contact") : sanitizeFileName(username);
    const QString filePath = folder + name + QLatin1Char('-') + mark + QStringLiteral(".vcf");
    // Written aside and renamed over the file once whole: a failed or short write leaves no file, or the one before.
    // Unbuffered, so that the write itself says how much reached the file (a short write at the commit's flush goes
    // unnoticed).
    QSaveFile file(filePath);
    const QByteArray data = vcardAsString.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(data) != data.size() || !file.commit()) {
        qWarning().noquote() << "[Utils] A vCard could not be written in the vCard folder";
        return QString();
    }
    return filePath;
}

QUrl Utils::makeMailtoUrl(const QString &subject, const QString &body, const QString &receiver) {
    // Every value is percent-encoded, so "&", "=", "#" or line breaks in a vCard body stay inside it; line
    // breaks are written as CR LF as mail addresses require.
    QString mailBody = body;
    mailBody.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray encoded = QByteArrayLiteral("mailto:?to=") + QUrl::toPercentEncoding(receiver) +
                               QByteArrayLiteral("&subject=") + QUrl::toPercentEncoding(subject) +
                               QByteArrayLiteral("&body=") + QUrl::toPercentEncoding(mailBody);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void Utils::shareByEmail(const QString &subject, const QString &body, const QString &attachment,
                         const QString &receiver) {
    Q_UNUSED(attachment)
    QDesktopServices::openUrl(makeMailtoUrl(subject, body, receiver));
}

void Utils::setGlobalCursor(Qt::CursorShape cursor) {
    if (QCursor *current = QGuiApplication::overrideCursor(); current && current->shape() == cursor) return;
    QGuiApplication::setOverrideCursor(QCursor(cursor));
}

void Utils::restoreGlobalCursor() { QGuiApplication::restoreOverrideCursor(); }

QString Utils::getCaptureDirpaths() { return Paths::getCapturesDirPath(); }

void Utils::openNativeDialog(const QString &currentFolder) {
    const QString folder = currentFolder.isEmpty() ? QDir::homePath() : currentFolder;
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("explorer.exe"), {QDir::toNativeSeparators(folder)}, QDir::currentPath());
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
#endif
}

void Utils::useFetchConfig(const QString &configUrl) {
    auto context = AppContext::get();
    if (!context) {
        qWarning().noquote() << QStringLiteral("[Utils]: no message channel to fetch a configuration");
        return;
    }
    context->runCommand(QStringLiteral("fetch-config=") + configUrl);
}

QString Utils::getEmojiLicenceText() {
    // The licences, each under what it covers. The notice installed beside them (the drawings' attribution and the
    // packages) is not repeated: the legal notice gives the attribution itself.
    QDir folder(QStringLiteral(":/data/emoji/licenses"));
    const std::pair<QString, QString> licences[] = {
            {QStringLiteral("emoji-drawings-LICENSE.txt"),
             QCoreApplication::translate("Utils", "Licence of the emoji drawings:")},
            {QStringLiteral("emoji-data-LICENSE.txt"),
             QCoreApplication::translate("Utils", "Licence of the emoji data (names, keywords, groups):")}};
    QStringList texts;
    for (const auto &[name, heading] : licences) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            texts << heading + QLatin1Char('\n') + QString::fromUtf8(file.readAll()).trimmed();
    }
    return texts.join(QStringLiteral("\n\n"));
}

namespace {
// The folder of the last file or folder the user chose in a chooser of the program (GUI thread).
QString &lastChooserFolder() {
    static QString folder;
    return folder;
}

bool isExistingFolder(const QUrl &url) { return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir(); }
} // namespace

QUrl Utils::chooserStartFolder(const QUrl &given) {
    // A chooser without a folder of its own reports the working folder, which is the program's.
    const bool own = isExistingFolder(given) &&
                     QDir(given.toLocalFile()).canonicalPath() != QDir(QDir::currentPath()).canonicalPath();
    if (own) return given;
    const QString last = lastChooserFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return QUrl::fromLocalFile(last);
    return QUrl::fromLocalFile(QDir::homePath());
}

void Utils::startChooserInFolder(QObject *dialog) {
    if (!dialog) return;
    const QUrl given = dialog->property("currentFolder").toUrl();
    const QUrl start = chooserStartFolder(given);
    if (start != given) dialog->setProperty("currentFolder", start);
}

void Utils::keepChooserFolder(QObject *dialog) {
    if (!dialog) return;
    // A folder chooser gives its folder; a file chooser the file (or the first of the files) chosen.
    QUrl chosen = dialog->property("selectedFolder").toUrl();
    QString folder;
    if (chosen.isLocalFile()) {
        folder = chosen.toLocalFile();
    } else {
        chosen = dialog->property("selectedFile").toUrl();
        if (chosen.isLocalFile()) folder = QFileInfo(chosen.toLocalFile()).absolutePath();
    }
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) lastChooserFolder() = folder;
}

QString Utils::fileChooserProblem(QObject *dialog) {
    QQmlEngine *engine = dialog ? qmlEngine(dialog) : nullptr;
    if (!engine) return QStringLiteral("no QML engine");
    const QString className = QString::fromLatin1(dialog->metaObject()->className());
    const QString document = className.contains(QLatin1String("FolderDialog")) ? QStringLiteral("FolderDialog.qml")
                                                                               : QStringLiteral("FileDialog.qml");
    // Once per engine and document: what is installed does not change while the program runs.
    static QHash<QPair<QQmlEngine *, QString>, QString> known;
    const auto key = qMakePair(engine, document);
    auto found = known.constFind(key);
    if (found != known.constEnd()) return *found;
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kQtChooserDocuments) + document));
    QString problem;
    if (component.isLoading()) return problem; // not judged: Qt's own documents load at once
    if (component.isError()) {
        // The module that is missing, when that is the reason; otherwise the engine's own words.
        static const QRegularExpression missingModule(QStringLiteral("module \"([^\"]+)\"[^\n]*not installed"));
        const QString errors = component.errorString().trimmed();
        const auto match = missingModule.match(errors);
        problem = match.hasMatch() ? match.captured(1) : errors;
        qWarning().noquote() << QStringLiteral("[Utils]: the %1 cannot be made: %2").arg(document.chopped(4), errors);
    }
    known.insert(key, problem);
    QObject::connect(engine, &QObject::destroyed, [key]() { known.remove(key); });
    return problem;
}
