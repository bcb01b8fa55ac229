// File names, MIME tests, images, clipboard, vCards, mail addresses, cursor, product texts and presence visuals.
#include "bridge/Paths.hpp"
#include "utils/Utils.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <csignal>
#include <sys/resource.h>

namespace {
// Creates an empty file, or empties one that is already there, and closes it on return. A failed
// QVERIFY here leaves only this helper: the test is marked as failed, but its caller goes on.
void touch(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Two frames of one pixel.
QByteArray animatedGif() {
    // The lengths are given by hand in these three arrays because the data holds zero bytes, at
    // which a QByteArray made from a plain C string would end.
    const QByteArray header("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    const QByteArray loop("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const QByteArray frame(
            "\x21\xf9\x04\x00\x0a\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 23);
    return header + loop + frame + frame + QByteArray(";");
}
// The same two frames on a canvas that its header claims to be of width x height pixels.
QByteArray animatedGifOnCanvas(quint16 width, quint16 height) {
    // Bytes 6 to 9 of the header hold width and height, low byte first: a width of 9000 (0x2328)
    // is stored as 0x28, then 0x23. The frames stay at one pixel, so the file remains tiny
    // whatever size it claims.
    QByteArray gif = animatedGif();
    gif[6] = char(width & 0xff);
    gif[7] = char(width >> 8);
    gif[8] = char(height & 0xff);
    gif[9] = char(height >> 8);
    return gif;
}

// The fill is pure red because iconAsPng() compares the middle pixel of the drawn picture with
// Qt::red.
const char *const kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                         R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";
} // namespace

// Qt Test runs the private slots in the order of their declaration, between initTestCase() and
// cleanupTestCase(). They share mDir, which is emptied only when the object goes, so a file made
// by one test is still there for the next: use a new name where a test needs a free one.
class TestUtilsFiles : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;

    // Builds a path in the temporary folder without creating anything, so it also serves for files
    // that must not exist.
    QString path(const QString &name) const { return mDir.filePath(name); }

private slots:
    void initTestCase() {
        // Test mode moves the writable locations of QStandardPaths away from the user's own
        // folders. It has to be on before a test asks for one of them, or the test would write
        // among real data.
        QStandardPaths::setTestModeEnabled(true);
        // The test folders are shared by every process of the same name: copies of this test run at once write the
        // same file names into folders of their own.
        QCoreApplication::setApplicationName(QStringLiteral("%1-%2")
                                                     .arg(QCoreApplication::applicationName())
                                                     .arg(QCoreApplication::applicationPid()));
        // A failure here makes Qt Test skip all the tests, which could not work without the
        // folder.
        QVERIFY(mDir.isValid());
    }
    void cleanupTestCase() {
        const QString folder = Paths::getAppLocalDirPath();
        // The removal is recursive, so it is done only if the path contains the name with the
        // process id set in initTestCase(). With another path the folder is left alone.
        if (folder.contains(QCoreApplication::applicationName())) QDir(folder).removeRecursively();
    }

    void uniqueFilePath() {
        bool ok = false;
        // A free name comes back as it was given, without a number.
        QCOMPARE(Utils::makeUniqueFilePath(path("free.txt"), &ok), path("free.txt"));
        QVERIFY(ok);
        touch(path("a.txt"));
        touch(path("a (1).txt"));
        // The name and its number 1 are both taken, so the first free number is 2.
        QCOMPARE(Utils::makeUniqueFilePath(path("a.txt"), &ok), path("a (2).txt"));
        QVERIFY(ok);
        touch(path("a.b.c"));
        // The number goes before the first dot, not the last: "a.b.c" becomes "a (1).b.c". This
        // call also shows that the flag can be left out.
        QCOMPARE(Utils::makeUniqueFilePath(path("a.b.c")), path("a (1).b.c"));
        // No trailing dot for a name without suffix.
        touch(path("notes"));
        QCOMPARE(Utils::makeUniqueFilePath(path("notes"), &ok), path("notes (1)"));
        touch(path("full.txt"));
        // With the plain name and the numbers 1 to 99 taken, the search gives up: number 100 is
        // not tried, and the caller gets an empty path and a false flag.
        for (int n = 1; n <= 99; ++n)
            touch(path(QStringLiteral("full (%1).txt").arg(n)));
        QCOMPARE(Utils::makeUniqueFilePath(path("full.txt"), &ok), QString());
        QVERIFY(!ok);
    }

    void timestampedFileName() {
        // The pattern is tied to the start only, as the two names follow the stamp. The time is
        // written with dashes, since a colon is not allowed in file names on every platform.
        const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_"));
        const QString name = Utils::makeTimestampedFileName("a--b", "a_:b");
        QVERIFY2(stamp.match(name).hasMatch(), qPrintable(name));
        // Dashes, underscores and colons are dropped from both names, "a--b" and "a_:b" each
        // giving "ab", so the underscores left are the separators.
        QVERIFY(name.endsWith(QStringLiteral("_ab_ab")));
        // An empty second name keeps its separator, hence the underscore at the end.
        QVERIFY(Utils::makeTimestampedFileName("john-doe", "").endsWith(QStringLiteral("_johndoe_")));
        QVERIFY(Utils::makeTimestampedFileName("<a|b>\"c/d\\e?f*g+h", "").endsWith(QStringLiteral("_abcdefgh_")));
    }

    void mimeTests() {
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path("picture.png")));
        QFile gif(path("moving.gif"));
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write(animatedGif());
        // Closing flushes the data: the checks below open the file by its path and could otherwise
        // find it incomplete.
        gif.close();

        // There is no such file, so the name alone decides. The same goes for the mp4, pdf, odt
        // and txt names below, which are not created either.
        QVERIFY(Utils::isImage(path("nothing-here.png")));
        QVERIFY(Utils::isImage(path("picture.png")));
        QVERIFY(!Utils::isAnimatedImage(path("picture.png")));
        // A GIF with several frames counts as animated and not as an image; the two answers
        // exclude each other here, while both kinds can have a thumbnail.
        QVERIFY(!Utils::isImage(path("moving.gif")));
        QVERIFY(Utils::isAnimatedImage(path("moving.gif")));
        QVERIFY(Utils::canHaveThumbnail(path("moving.gif")));
        QVERIFY(Utils::canHaveThumbnail(path("picture.png")));
        QVERIFY(Utils::isVideo(path("clip.mp4")));
        QVERIFY(Utils::canHaveThumbnail(path("clip.mp4")));
        QVERIFY(Utils::isPdf(path("paper.pdf")));
        QVERIFY(Utils::isText(path("letter.odt")));
        QVERIFY(Utils::isText(path("notes.txt")));
        QVERIFY(!Utils::isText(path("picture.png")));
        QVERIFY(Utils::fileExists(path("picture.png")));
        // A folder counts as existing too.
        QVERIFY(Utils::fileExists(mDir.path()));
        QVERIFY(!Utils::fileExists(path("nothing-here.png")));
        // An animation plays at its own size: one larger than the decoding limits is no animation to play.
        const std::pair<const char *, QSize> canvases[] = {
                {"wide.gif", QSize(8192, 2048)}, {"huge.gif", QSize(20000, 20000)}, {"too-wide.gif", QSize(9000, 1)}};
        // The narrow canvas shows that a side is limited by itself: 9000 x 1 is only 9000 pixels
        // and is refused, while 8192 x 2048, over 16 million pixels, is accepted. The sizes must
        // stay within 65535 to fit the two bytes of the header.
        for (const auto &[name, size] : canvases) {
            QFile file(path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(animatedGifOnCanvas(quint16(size.width()), quint16(size.height())));
        }
        QVERIFY(Utils::isAnimatedImage(path("wide.gif")));
        QVERIFY(!Utils::isAnimatedImage(path("huge.gif")));
        QVERIFY(!Utils::isAnimatedImage(path("too-wide.gif")));
        // The list compiles only while these functions share one signature. Each must answer false
        // for an empty path.
        for (auto test : {&Utils::isImage, &Utils::isAnimatedImage, &Utils::isVideo, &Utils::isPdf, &Utils::isText,
                          &Utils::canHaveThumbnail, &Utils::fileExists})
            QVERIFY(!test(QString()));
    }

    void images() {
        // Width and height differ so that a swap of the two would show.
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(path("image.png")));
        // The explicit format puts PNG data under a .jpg name. Reading it back works only if the
        // content, not the suffix, selects the decoder.
        QVERIFY(picture.save(path("misnamed.jpg"), "PNG"));
        QCOMPARE(Utils::getImage(path("image.png")).size(), QSize(3, 2));
        QCOMPARE(Utils::getImage(path("misnamed.jpg")).size(), QSize(3, 2));
        QVERIFY(Utils::getImage(path("absent.png")).isNull());
        // Only the last part of the path is kept, with its escapes decoded: %20 is a space and the
        // UTF-8 pair %C3%A9 is one letter. The file does not have to exist.
        QCOMPARE(Utils::getFilename(QUrl("file:///tmp/a%20b%C3%A9.png")), QStringLiteral(u"a bé.png"));
    }

    void clipboard() {
        QVERIFY(Utils::copyToClipboard("hello"));
        QCOMPARE(Utils::getClipboardText(), QStringLiteral("hello"));
        // Copying an empty text returns false, yet the earlier "hello" is gone afterwards: false
        // does not mean that the clipboard kept its content.
        QVERIFY(!Utils::copyToClipboard(""));
        QCOMPARE(Utils::getClipboardText(), QString());
    }

    // A contact's vCard file is named after the contact (made safe in its folder) and a mark of the contact; it holds
    // the whole card, and the same contact shared again replaces its own file.
    void vCardFiles_data() {
        // Qt Test calls this function first and then runs vCardFiles() once for each row. The
        // column names and types must match the QFETCH lines there.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "JohnDoe"
                               << "JohnDoe";
        // Each slash becomes an underscore and so does the leading dot; the other dots stay. What
        // is left can neither climb out of the folder nor be a hidden file.
        QTest::newRow("slash") << "../../evil/x"
                               << "_._.._evil_x";
        QTest::newRow("reserved") << "a<b>c:d\"e\\f|g?h*i"
                                  << "a_b_c_d_e_f_g_h_i";
        QTest::newRow("control") << QStringLiteral("a\nb\tc") << "a_b_c";
        // CON is a reserved device name on Windows, so it gets an underscore in front.
        QTest::newRow("device name") << "CON"
                                     << "_CON";
        // Dots and spaces at the end are cut off, as Windows does not keep them in file names.
        QTest::newRow("trailing dots") << "ann.. "
                                       << "ann";
        QTest::newRow("empty") << ""
                               << "contact";
    }

    void vCardFiles() {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        // The accented letter makes the test notice a card written in anything but UTF-8.
        const QString vcard = QStringLiteral(u"BEGIN:VCARD\nFN:Élodie\nEND:VCARD\n");
        const QString written = Utils::createVCardFile(name, vcard, QStringLiteral("sip:elodie@example.org"));
        QVERIFY(!written.isEmpty());
        // The expected name is escaped because its dots would otherwise match any character. The
        // mark is eight lowercase hexadecimal digits between the name and the suffix.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1-[0-9a-f]{8}\\.vcf$").arg(QRegularExpression::escape(fileName)))
                         .match(QFileInfo(written).fileName())
                         .hasMatch(),
                 qPrintable(written));
        // The file must lie directly in the vCard folder, even for the row whose name starts with
        // "../".
        QCOMPARE(QFileInfo(written).absolutePath(), QDir(Paths::getVcardsDirPath()).absolutePath());
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), vcard);
        // Written again: the old content is replaced.
        QCOMPARE(Utils::createVCardFile(name, "x", QStringLiteral("sip:elodie@example.org")), written);
        // The file is opened again by its name: the open handle has been read to its end, and it
        // would still show the old content if the file had been replaced by a new one.
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("x"));
    }

    // Contacts of one name, or of none, each have their own file: one's share leaves the other's file as it was. A
    // contact without a key is told apart by its card.
    void vCardFilesOfNamesakes() {
        const QString ann =
                Utils::createVCardFile("Ann", "BEGIN:VCARD\nFN:Ann\nTEL:1\nEND:VCARD\n", "sip:ann@a.example");
        const QString other =
                Utils::createVCardFile("Ann", "BEGIN:VCARD\nFN:Ann\nTEL:2\nEND:VCARD\n", "sip:ann@b.example");
        // No key is passed here, so the two cards, which differ only in their TEL line, have to
        // lead to different files.
        const QString first = Utils::createVCardFile("", "BEGIN:VCARD\nTEL:3\nEND:VCARD\n");
        const QString second = Utils::createVCardFile("", "BEGIN:VCARD\nTEL:4\nEND:VCARD\n");
        for (const QString &path : {ann, other, first, second})
            QVERIFY(!path.isEmpty());
        // A set drops duplicates, so four entries mean four different paths.
        QCOMPARE(QSet<QString>({ann, other, first, second}).size(), 4);
        // A file that cannot be opened gives an empty array, which makes the contains() checks
        // below fail.
        const auto content = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QVERIFY(content(ann).contains("TEL:1"));
        QVERIFY(content(other).contains("TEL:2"));
        QVERIFY(content(first).contains("TEL:3"));
        QVERIFY(content(second).contains("TEL:4"));
    }

    // A vCard that cannot be written is told as such (no path), and leaves no file behind; one written before stays.
    void vCardWriteFailure() {
        const QString vcard = QStringLiteral("BEGIN:VCARD\nFN:Kept\nEND:VCARD\n");
        const QString written = Utils::createVCardFile("Kept", vcard, "sip:kept@example.org");
        QVERIFY(!written.isEmpty());
        // A folder where another contact's file would go: its write cannot end.
        const QString blocked = Utils::createVCardFile("Blocked", vcard, "sip:blocked@example.org");
        // The first call only served to learn the path. The same name and key lead to it again, so
        // a folder put there meets the second call.
        QVERIFY(QFile::remove(blocked));
        QVERIFY(QDir().mkdir(blocked));
        // The expected warning has to be announced before the call that causes it; the test also
        // fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "[Utils] A vCard could not be written in the vCard folder");
        QCOMPARE(Utils::createVCardFile("Blocked", vcard, "sip:blocked@example.org"), QString());
        QVERIFY(QFileInfo(blocked).isDir());
        QVERIFY(QDir().rmdir(blocked));
        // Looks for anything left under the contact's name, such as a partly written file. The
        // blocking folder is already removed, and only files are listed.
        const QStringList left = QDir(Paths::getVcardsDirPath()).entryList(QDir::Files);
        for (const QString &name : left)
            QVERIFY2(!name.startsWith(QStringLiteral("Blocked")), qPrintable(name));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), vcard);
    }

    // A write cut short (a disk that fills up; here the process's limit on the size of the files it writes) is no
    // vCard created: no path, and no part of a card left as the contact's file.
    void vCardShortWrite() {
        // The note of 2000 characters makes the card much larger than the limit of 512 bytes set
        // below, so the write breaks off midway.
        const QString vcard = QStringLiteral("BEGIN:VCARD\nFN:Long\nNOTE:%1\nEND:VCARD\n").arg(QString(2000, 'x'));
        struct rlimit before {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with an error that the code under test can handle.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise
        // the soft one again without special rights.
        small.rlim_cur = 512;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        QTest::ignoreMessage(QtWarningMsg, "[Utils] A vCard could not be written in the vCard folder");
        const QString written = Utils::createVCardFile("Long", vcard, "sip:long@example.org");
        // Limit and handler are put back before the first check of the result: a failing check
        // returns at once, and the small limit would then hold for the files of all later tests.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
        QCOMPARE(written, QString());
        for (const QString &name : QDir(Paths::getVcardsDirPath()).entryList(QDir::Files))
            QVERIFY2(!name.startsWith(QStringLiteral("Long")), qPrintable(name));
    }

    void mailAddress() {
        // Empty values keep their keys, so the address has the same three fields in the same order
        // in each case.
        QCOMPARE(Utils::makeMailtoUrl("Hello", "", "").toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:?to=&subject=Hello&body="));
        // The body holds the characters that have a meaning in an address (&, =, #, + and ?), a
        // non-ASCII letter and line breaks; each would damage the query if it were not encoded.
        const QString body = QStringLiteral(u"BEGIN:VCARD\nN:Doe;John\nNOTE:a&b=c #1 + é?\nEND:VCARD");
        const QUrl url = Utils::makeMailtoUrl("Contact & more", body, "bob@example.org");
        QVERIFY(url.isValid());
        const QString encoded = url.toString(QUrl::FullyEncoded);
        QVERIFY2(encoded.contains(QStringLiteral("%0D%0A")), qPrintable(encoded));
        QVERIFY(!encoded.contains(QLatin1Char('\n')));
        const QUrlQuery query(url);
        // An unescaped & in the subject or the body would split it and give more than three items.
        QCOMPARE(query.queryItems().size(), 3);
        QCOMPARE(query.queryItemValue("to", QUrl::FullyDecoded), QStringLiteral("bob@example.org"));
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("Contact & more"));
        // Line breaks in the body are sent as CR LF, so the decoded text differs from the input in
        // just that.
        QString crlf = body;
        crlf.replace("\n", "\r\n");
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), crlf);
    }

    void globalCursor() {
        QVERIFY(!QGuiApplication::overrideCursor());
        Utils::setGlobalCursor(Qt::PointingHandCursor);
        // Setting the shape that is already on top adds no second entry: a single restore below
        // leaves no override cursor.
        Utils::setGlobalCursor(Qt::PointingHandCursor);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        Utils::restoreGlobalCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
        Utils::setGlobalCursor(Qt::PointingHandCursor);
        // A different shape is stacked on the first, so each of the two needs its own restore, and
        // the first restore brings back the hand.
        Utils::setGlobalCursor(Qt::IBeamCursor);
        Utils::restoreGlobalCursor();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        Utils::restoreGlobalCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void productTexts() {
        const QString os = Utils::getOsProduct();
        // The text depends on the machine, so only its form is checked: two parts around one
        // slash, without spaces.
        QCOMPARE(os.count(QLatin1Char('/')), 1);
        QVERIFY(!os.contains(QLatin1Char(' ')));
        QCoreApplication::setApplicationVersion("6.1.0");
        QCOMPARE(Utils::getAppProductToken(), QStringLiteral("BrevanePBX-Desktop/6.1.0"));
        // The version is read at each call, not kept from the first one; an empty version leaves
        // the slash at the end.
        QCoreApplication::setApplicationVersion("");
        QCOMPARE(Utils::getAppProductToken(), QStringLiteral("BrevanePBX-Desktop/"));
    }

    void presenceVisuals() {
        using P = TalvioEnums::Presence;
        QCOMPARE(Utils::getPresenceColor(P::Online), QColor("#2A7050"));
        QCOMPARE(Utils::getPresenceColor(P::Busy), QColor("#B03A3A"));
        QCOMPARE(Utils::getPresenceColor(P::DoNotDisturb), QColor("#B03A3A"));
        QCOMPARE(Utils::getPresenceColor(P::Offline), QColor("#37475A"));
        QCOMPARE(Utils::getPresenceColor(P::Away), QColor("#776208"));
        // Two cases that look alike on screen are kept apart: Undefined gives an invalid colour,
        // while a value outside the enumeration, such as 42, gives a valid one that is fully
        // transparent.
        QVERIFY(!Utils::getPresenceColor(P::Undefined).isValid());
        const QColor unknown = Utils::getPresenceColor(P(42));
        QVERIFY(unknown.isValid());
        QCOMPARE(unknown, QColor(0, 0, 0, 0));
        QCOMPARE(Utils::getPresenceBackgroundColor(P::Online), QColor("#E4F4EC"));
        QCOMPARE(Utils::getPresenceBackgroundColor(P::DoNotDisturb), QColor("#FBE9E9"));
        QCOMPARE(Utils::getPresenceBackgroundColor(P::Offline), QColor("#E9EDF1"));
        QCOMPARE(Utils::getPresenceBackgroundColor(P::Away), QColor("#F8F1D4"));
        QCOMPARE(Utils::getPresenceBackgroundColor(P(42)), QColor(0, 0, 0, 0));

        QCOMPARE(Utils::getPresenceIcon(P::Away), QUrl("image://internal/presence_away.svg"));
        QCOMPARE(Utils::getPresenceIcon(P::DoNotDisturb), QUrl("image://internal/presence_do_not_disturb.svg"));
        // For icons and texts there is no such difference: Undefined and an unknown value both
        // give an empty result.
        QVERIFY(Utils::getPresenceIcon(P::Undefined).isEmpty());
        QVERIFY(Utils::getPresenceIcon(P(42)).isEmpty());

        // No catalogue in this test: the texts are their ids.
        QCOMPARE(Utils::getPresenceStatus(P::Online), QStringLiteral("contact_presence_status_available"));
        QCOMPARE(Utils::getPresenceStatus(P::Away), QStringLiteral("contact_presence_status_away"));
        QCOMPARE(Utils::getPresenceStatus(P::Undefined), QString());
        QCOMPARE(Utils::getPresenceStatus(P(42)), QString());

        using R = TalvioEnums::RegistrationState;
        QVERIFY(Utils::getRegistrationStateIcon(R::Ok).isEmpty());
        // Refreshing and Progress share one icon, as do None and Cleared below; Ok has none.
        QCOMPARE(Utils::getRegistrationStateIcon(R::Refreshing), Utils::getRegistrationStateIcon(R::Progress));
        QCOMPARE(Utils::getRegistrationStateIcon(R::Progress), QUrl("image://internal/registration_progress.svg"));
        QCOMPARE(Utils::getRegistrationStateIcon(R::None), QUrl("image://internal/registration_deactivated.svg"));
        QCOMPARE(Utils::getRegistrationStateIcon(R::Cleared), QUrl("image://internal/registration_deactivated.svg"));
        QCOMPARE(Utils::getRegistrationStateIcon(R::Failed), QUrl("image://internal/registration_error.svg"));

        // An unknown colour name gives an invalid colour rather than a substitute, and an unknown
        // icon name below an empty address.
        QVERIFY(!Utils::getDefaultStyleColor("no_such_colour").isValid());
        QCOMPARE(Utils::getDefaultStyleColor("main1_500_main"), QColor("#FE5E00"));
        QVERIFY(Utils::getAppIcon("noSuchIcon").isEmpty());
    }

    void iconAsPng() {
        // The PNG is named after the SVG and lies outside mDir, so the process id keeps runs at
        // the same time from using one file.
        const QString name = QStringLiteral("icon_%1").arg(QCoreApplication::applicationPid());
        QFile svg(path(name + ".svg"));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write(kSvg);
        svg.close();

        const QString png = Utils::getIconAsPng(svg.fileName(), QSize(64, 64));
        QFile::remove(png); // a file left by an earlier run of the same process id
        // With the file removed, this call has to draw it anew, and must give the same path as
        // before.
        QCOMPARE(Utils::getIconAsPng(svg.fileName(), QSize(64, 64)), png);
        QVERIFY(png.endsWith(QStringLiteral("/talvio_") + name + QStringLiteral(".png")));
        // The user's cache folder, never the shared temporary folder.
        QVERIFY(png.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        QVERIFY(!png.startsWith(QDir::tempPath() + QLatin1Char('/')));
        QImage image(png);
        QCOMPARE(image.size(), QSize(64, 64));
        // The drawing of 10 x 10 is scaled to fill 64 x 64, so the middle pixel must be red.
        QCOMPARE(image.pixelColor(32, 32), QColor(Qt::red));
        // Written once: another size gives the same file, unchanged.
        QCOMPARE(Utils::getIconAsPng(svg.fileName(), QSize(16, 16)), png);
        // The size is not part of the file name: whoever asks first decides the size of the
        // picture.
        QCOMPARE(QImage(png).size(), QSize(64, 64));
        // The file has to go first, or no folder could be made at its path and the call would find
        // the finished picture.
        QFile::remove(png);
        // No path when the picture cannot be written (a folder in its place).
        QVERIFY(QDir().mkpath(png));
        QCOMPARE(Utils::getIconAsPng(svg.fileName(), QSize(64, 64)), QString());
        QVERIFY(QDir().rmdir(png));

        // An empty file holds no drawing, so there is nothing to turn into a picture and no path
        // is returned.
        touch(path("plain.svg"));
        const QString none = Utils::getIconAsPng(path("plain.svg"), QSize(8, 8));
        QCOMPARE(none, QString());
    }
};

// Creates the GUI application that the clipboard and cursor tests need, then runs the class. The
// moc file is included below because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestUtilsFiles)
#include "tst_utils_files.moc"
