/*
 * Exercises the QML image providers and their path check by calling them directly, without a QML
 * engine. An id goes in, and a QImage or a response object comes out; mImage and mPath are read
 * straight after the request, so the tests rely on loading being complete when
 * requestImageResponse() returns. Ids that lead out of a provider's folder must be refused with a
 * warning, while missing files just give no picture. Bundled pictures named tst_* must exist under
 * :/data, and other files are written to temporary folders.
 */
#include "utils/providers/AvatarProvider.hpp"
#include "utils/providers/EmojiProvider.hpp"
#include "utils/providers/ImageProvider.hpp"
#include "utils/providers/ProviderPath.hpp"
#include "utils/providers/ScreenProvider.hpp"
#include "utils/providers/ThumbnailProvider.hpp"

#include "utils/providers/WindowIconProvider.hpp"
#include "utils/providers/WindowProvider.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Holds no state between tests: providers, responses and temporary folders are created inside each
// test, so the slots do not depend on their order.
class TestProviders : public QObject {
    Q_OBJECT
private:
    // Looks at the top left pixel alone, which is enough for pictures filled with one colour. The
    // null test comes first because a null image has no pixel to read.
    static bool isRed(const QImage &image) { return !image.isNull() && image.pixelColor(0, 0) == QColor(Qt::red); }

private slots:
    // An id is accepted when the path it resolves to lies below the folder. What matters is the
    // resolved path and not whether ".." occurs in the id.
    void pathInsideFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << ":/data/image/"
                               << "a.svg" << true;
        QTest::newRow("subfolder") << ":/data/emoji/"
                                   << "emojiSvgs/1f600.svg" << true;
        // Resolves to :/data/emoji/a.svg, still inside, so the ".." does no harm.
        QTest::newRow("back inside") << ":/data/emoji/"
                                     << "icons/../a.svg" << true;
        QTest::newRow("parent") << ":/data/image/"
                                << "../tst_outside.png" << false;
        // The first ".." cancels "icons" and the second leaves the folder, giving :/data/x.png.
        QTest::newRow("deep parent") << ":/data/image/"
                                     << "icons/../../x.png" << false;
        QTest::newRow("absolute") << "/tmp/avatars/"
                                  << "/etc/passwd" << false;
        // Resolves to /tmp/avatars2/a.png, which begins with the text "/tmp/avatars". A prefix
        // comparison without the separator would accept it.
        QTest::newRow("sibling prefix") << "/tmp/avatars/"
                                        << "../avatars2/a.png" << false;
        // The folder is not a file inside itself, so a path equal to it is refused.
        QTest::newRow("folder itself") << "/tmp/avatars/"
                                       << "." << false;
        QTest::newRow("empty") << "/tmp/avatars/"
                               << "" << false;
        // A folder given without its final separator must behave like one that has it, for
        // accepted and refused ids alike.
        QTest::newRow("no trailing separator") << "/tmp/avatars"
                                               << "a.png" << true;
        QTest::newRow("no trailing separator, parent") << "/tmp/avatars"
                                                       << "../a.png" << false;
    }

    void pathInsideFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, id);
        QFETCH(bool, accepted);
        // An empty result is the sign of refusal. The content of an accepted path is not compared
        // here.
        QCOMPARE(!providerPathInside(folder, id).isEmpty(), accepted);
    }

    // Builds a folder "avatars" with one picture and puts a second picture beside it, then asks
    // for both through a provider bound to "avatars".
    void avatarProviderStaysInItsFolder() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("avatars")));
        QImage red(4, 4, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(root.filePath(QStringLiteral("avatars/me.png"))));
        // A real, readable picture outside the folder. Without it a null image would prove
        // nothing, since a missing file gives the same result.
        QVERIFY(red.save(root.filePath(QStringLiteral("secret.png"))));
        AvatarProvider provider(root.filePath(QStringLiteral("avatars")) + QLatin1Char('/'));
        QCOMPARE(provider.imageType(), QQmlImageProviderBase::Image);
        // With this flag Qt loads the images away from the main thread, so requestImage() must not
        // rely on running there.
        QVERIFY(provider.flags() & QQmlImageProviderBase::ForceAsynchronousImageLoading);
        QSize size;
        QVERIFY(isRed(provider.requestImage(QStringLiteral("me.png"), &size, QSize())));
        QCOMPARE(size, QSize(4, 4));
        // Must precede the request that logs. Qt Test also fails the test if the announced message
        // never arrives, so this checks that the refusal is reported; every refused request needs
        // its own line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Refused")));
        QVERIFY(provider.requestImage(QStringLiteral("../secret.png"), &size, QSize()).isNull());
        // The size must be overwritten on refusal, otherwise the 4 x 4 of the previous request
        // would remain.
        QCOMPARE(size, QSize(0, 0));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Refused")));
        QVERIFY(provider.requestImage(root.filePath(QStringLiteral("secret.png")), &size, QSize()).isNull());
        // A missing file inside the folder is no refusal, so no "Refused" warning is announced for
        // it.
        QVERIFY(provider.requestImage(QStringLiteral("missing.png"), &size, QSize()).isNull());
    }

    void internalImages() {
        ImageProvider provider;
        // The caller owns the returned response, so a unique_ptr deletes it. The casts below
        // borrow the pointer, which becomes invalid at the next reset().
        std::unique_ptr<QQuickImageResponse> response(
                provider.requestImageResponse(QStringLiteral("tst_inside.png"), QSize()));
        auto image = static_cast<ImageAsyncImageResponse *>(response.get());
        QVERIFY(isRed(image->mImage));
        QCOMPARE(image->mPath, QStringLiteral(":/data/image/tst_inside.png"));
        // textureFactory() also hands over a new object that the caller must delete.
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        QVERIFY(factory);
        QCOMPARE(factory->image().size(), QSize(2, 2));

        // SVG: requested size when given, natural size times the device ratio otherwise.
        response.reset(provider.requestImageResponse(QStringLiteral("tst_inside.svg"), QSize(64, 32)));
        // The requested size is applied exactly, even where it changes the proportions: a 24 x 24
        // drawing becomes 64 x 32.
        QCOMPARE(static_cast<ImageAsyncImageResponse *>(response.get())->mImage.size(), QSize(64, 32));
        response.reset(provider.requestImageResponse(QStringLiteral("tst_inside.svg"), QSize()));
        // The drawing is 24 x 24, so a ratio of 1.5 gives 36 x 36. Reading the ratio from the
        // screen lets the check hold on any display.
        const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        QCOMPARE(static_cast<ImageAsyncImageResponse *>(response.get())->mImage.size(),
                 QSize(qRound(24 * ratio), qRound(24 * ratio)));
    }

    // "?color=" draws the picture's shape in that one colour (its alpha kept); a query without a valid colour leaves
    // the picture as it is.
    void tintedInternalImages_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("RGB") << "tst_inside.png?color=0000ff" << QColor(Qt::blue);
        // Eight digits start with the alpha: 80 is 128 of 255, followed by 00ff00 for green.
        QTest::newRow("ARGB") << "tst_inside.png?color=8000ff00" << QColor(0, 255, 0, 128);
        QTest::newRow("no colour") << "tst_inside.png?size=2" << QColor(Qt::red);
        QTest::newRow("invalid colour") << "tst_inside.png?color=nothex" << QColor(Qt::red);
    }

    void tintedInternalImages() {
        QFETCH(QString, id);
        QFETCH(QColor, expected);
        ImageProvider provider;
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize()));
        auto image = static_cast<ImageAsyncImageResponse *>(response.get());
        // The query must be cut off before the file is looked up, also when its colour is invalid.
        QCOMPARE(image->mPath, QStringLiteral(":/data/image/tst_inside.png"));
        QCOMPARE(image->mImage.size(), QSize(2, 2));
        const QColor pixel = image->mImage.pixelColor(1, 1);
        QCOMPARE(pixel.alpha(), expected.alpha());
        // Alpha is compared exactly, but the colour channels may differ by 2, as drawing with
        // partial transparency can round them.
        QVERIFY2(qAbs(pixel.red() - expected.red()) <= 2 && qAbs(pixel.green() - expected.green()) <= 2 &&
                         qAbs(pixel.blue() - expected.blue()) <= 2,
                 qPrintable(pixel.name(QColor::HexArgb)));
    }

    // A resource outside the provider's folder is never served, though it exists.
    void resourceProvidersRefuseOutside_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent") << "../tst_outside.png";
        QTest::newRow("through subfolder") << "icons/../../tst_outside.png";
    }

    void resourceProvidersRefuseOutside() {
        QFETCH(QString, id);
        // Proves that the outside picture is bundled and loads. If it were missing, the checks
        // below would pass without showing a refusal.
        QVERIFY(!QImage(QStringLiteral(":/data/tst_outside.png")).isNull());
        ImageProvider images;
        EmojiProvider emojis;
        // Both providers are driven through their common base class. Their folders lie side by
        // side under :/data, so the same id leads to the same outside picture from either.
        for (QQuickAsyncImageProvider *provider :
             {static_cast<QQuickAsyncImageProvider *>(&images), static_cast<QQuickAsyncImageProvider *>(&emojis)}) {
            // Inside the loop because an announced message is used up by one warning, and both
            // providers have to log theirs.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Refused")));
            std::unique_ptr<QQuickImageResponse> response(provider->requestImageResponse(id, QSize()));
            // The warning icon, or no texture at all when the icon is not bundled.
            std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
            // A blue corner would mean that the outside picture was served. A null factory is
            // tested first, as it has no image to inspect.
            QVERIFY(!factory || factory->image().pixelColor(0, 0) != QColor(Qt::blue));
        }
    }

    void emojiAndFallback() {
        EmojiProvider provider;
        std::unique_ptr<QQuickImageResponse> response(
                provider.requestImageResponse(QStringLiteral("tst_inside.svg"), QSize(10, 10)));
        QCOMPARE(static_cast<EmojiAsyncImageResponse *>(response.get())->mImage.size(), QSize(10, 10));
        // A missing file is no warning and never a crash.
        response.reset(provider.requestImageResponse(QStringLiteral("nope.svg"), QSize()));
        // The path is filled in even when no file is there: it passed the folder check, and the
        // load failed later.
        QCOMPARE(static_cast<EmojiAsyncImageResponse *>(response.get())->mPath,
                 QStringLiteral(":/data/emoji/nope.svg"));
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        // Ties the two results together: there is no factory exactly when there is no image, so a
        // null image is not wrapped into a texture.
        QCOMPARE(factory == nullptr, static_cast<EmojiAsyncImageResponse *>(response.get())->mImage.isNull());
    }

    // Upper-case suffix: generic loader at natural size, not the SVG renderer.
    void upperCaseSvgSuffix() {
        ImageProvider provider;
        std::unique_ptr<QQuickImageResponse> response(
                provider.requestImageResponse(QStringLiteral("tst_upper.SVG"), QSize(64, 64)));
        const QImage image = static_cast<ImageAsyncImageResponse *>(response.get())->mImage;
        // The outcome may depend on whether the generic loader can read the file, so a null image
        // is accepted too. Exactly 64 x 64 would mean that the requested size was applied, as the
        // SVG renderer does.
        QVERIFY(image.isNull() || image.size() != QSize(64, 64));
    }

    // The first column is an index into the providers array in placeholders(): 0 for screens, 1
    // for windows, 2 for window icons. The order there must stay the same.
    void placeholders_data() {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::newRow("screen without size") << 0 << "0" << QSize();
        // QSize(0, 0) is a valid but empty size, while QSize() is invalid with -1 on both sides.
        // Both have to lead to the placeholder.
        QTest::newRow("screen 0 x 0") << 0 << "0" << QSize(0, 0);
        // Assumes that the machine running the test has fewer than six screens.
        QTest::newRow("screen out of range") << 0 << "5" << QSize(100, 100);
        QTest::newRow("screen negative") << 0 << "-1" << QSize(100, 100);
        QTest::newRow("window 0") << 1 << "0" << QSize(100, 100);
        QTest::newRow("window -3") << 1 << "-3" << QSize(100, 100);
        QTest::newRow("window without size") << 1 << "12" << QSize();
        QTest::newRow("icon 0") << 2 << "0" << QSize(100, 100);
        QTest::newRow("icon -3") << 2 << "-3" << QSize(100, 100);
    }

    void placeholders() {
        QFETCH(int, provider);
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        ScreenProvider screens;
        WindowProvider windows;
        WindowIconProvider icons;
        QQuickImageProvider *providers[] = {&screens, &windows, &icons};
        QSize size;
        const QImage image = providers[provider]->requestImage(id, &size, requested);
        // The placeholder keeps its own 10 x 10 even when 100 x 100 was requested, and the
        // reported size must agree with the image.
        QCOMPARE(size, QSize(10, 10));
        QCOMPARE(image.size(), QSize(10, 10));
        QCOMPARE(image.format(), QImage::Format_Indexed8);
    }

    void thumbnails_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("expected");
        // Scaling to a width of 285 would leave a strip 28 pixels high, so the picture is made to
        // fill 285 x 345 and the excess is cut off.
        QTest::newRow("very wide, cropped") << QSize(1000, 100) << 0 << QSize(285, 345);
        // The height sets the scale: 345 / 400 = 0.8625, and 300 x 0.8625 = 258.75 is cut down to
        // 258.
        QTest::newRow("portrait, fits") << QSize(300, 400) << 0 << QSize(258, 345);
        // Scaling comes before turning: 400 x 300 becomes 285 x 213, then the sides swap. Turning
        // first would give 258 x 345, as in the portrait row.
        QTest::newRow("landscape, rotated 90") << QSize(400, 300) << 6 << QSize(213, 285);
        QTest::newRow("landscape, rotated -90 mirrored") << QSize(400, 300) << 7 << QSize(213, 285);
        // An orientation value that is not recognised leaves the picture unturned: 285 x 213.
        QTest::newRow("unknown orientation") << QSize(400, 300) << 9 << QSize(285, 213);
    }

    void thumbnails() {
        QFETCH(QSize, source);
        QFETCH(int, orientation);
        QFETCH(QSize, expected);
        QImage image(source, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // No file "x.png" exists: the pixels come from the image argument, so the calculation is
        // tested without loading anything.
        QCOMPARE(ThumbnailAsyncImageResponse::createThumbnail(QStringLiteral("x.png"), image, orientation).size(),
                 expected);
    }

    // Two limits apply: no side above 8192 and no more pixels than 4096 x 4096. Proportions are
    // kept, and smaller pictures are not enlarged.
    void boundedDecoding_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("small") << QSize(300, 400) << QSize(300, 400);
        QTest::newRow("at the bound") << QSize(4096, 4096) << QSize(4096, 4096);
        // Limiting the sides alone would give 8192 x 8192, four times too many pixels, so the area
        // limit decides here.
        QTest::newRow("square, huge") << QSize(20000, 20000) << QSize(4096, 4096);
        // Two million pixels are within the area limit, so the side limit decides: 100 x 8192 /
        // 20000 = 40.96, cut down to 40.
        QTest::newRow("long side") << QSize(20000, 100) << QSize(8192, 40);
        // The height would shrink to 0.08 and be cut to 0, an empty size, so it is held at 1.
        QTest::newRow("thin") << QSize(100000, 1) << QSize(8192, 1);
        QTest::newRow("invalid") << QSize() << QSize();
    }
    void boundedDecoding() {
        QFETCH(QSize, size);
        QFETCH(QSize, expected);
        QCOMPARE(ThumbnailAsyncImageResponse::boundedSize(size), expected);
    }

    // A photo of 6000 x 6000 pixels (more than the reader decodes at full size) still gets its thumbnail, read
    // smaller; a file whose header claims 20000 x 20000 pixels gives none.
    void largePictures() {
        QTemporaryDir dir;
        // One byte per pixel keeps this picture at 36 million bytes; a 32-bit format would take
        // four times as much.
        QImage photo(6000, 6000, QImage::Format_Grayscale8);
        photo.fill(128);
        const QString photoPath = dir.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(photo.save(photoPath, "JPG", 50));
        // Releases the pixels before the file is read back, so the two large buffers do not exist
        // together.
        photo = QImage();
        // Decoded whole, it is above the reader's allocation limit.
        QVERIFY(QImage(photoPath).isNull());
        ThumbnailProvider provider;
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(photoPath, QSize()));
        QCOMPARE(static_cast<ThumbnailAsyncImageResponse *>(response.get())->mImage.size(), QSize(285, 285));
        // The engine gives the provider the path of the address "image://thumbnail/tmp/.../photo.jpg" without its
        // first slash.
        QVERIFY(photoPath.startsWith(QLatin1Char('/')));
        // The provider has to restore the missing slash, otherwise the path would be relative and
        // the file not found.
        response.reset(provider.requestImageResponse(photoPath.mid(1), QSize()));
        QCOMPARE(static_cast<ThumbnailAsyncImageResponse *>(response.get())->mImage.size(), QSize(285, 285));

        // A bitmap header of 20000 x 20000 pixels, 24 bits, with no pixels after it.
        QByteArray bmp(54, '\0');
        // Writes a 32-bit number with the lowest byte first, whatever the byte order of the
        // machine: 20000 is 0x4E20 and becomes 20 4E 00 00.
        auto put32 = [&bmp](int at, quint32 value) {
            for (int i = 0; i < 4; ++i)
                bmp[at + i] = char((value >> (8 * i)) & 0xff);
        };
        bmp[0] = 'B';
        bmp[1] = 'M';
        put32(2, 54);
        put32(10, 54);
        put32(14, 40);
        put32(18, 20000);
        put32(22, 20000);
        bmp[26] = 1;
        bmp[28] = 24;
        const QString bmpPath = dir.filePath(QStringLiteral("huge.bmp"));
        QFile file(bmpPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bmp);
        // Closing writes the buffered bytes to disk, so the provider reads the complete header.
        file.close();
        response.reset(provider.requestImageResponse(bmpPath, QSize()));
        QVERIFY(static_cast<ThumbnailAsyncImageResponse *>(response.get())->mImage.isNull());
    }

    void thumbnailFiles() {
        QTemporaryDir dir;
        // Transparent areas become white.
        QImage transparent(100, 100, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so the transparency must be written explicitly.
        transparent.fill(Qt::transparent);
        const QString path = dir.filePath(QStringLiteral("t.png"));
        QVERIFY(transparent.save(path));
        ThumbnailProvider provider;
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(path, QSize()));
        QImage thumbnail = static_cast<ThumbnailAsyncImageResponse *>(response.get())->mImage;
        QCOMPARE(thumbnail.pixelColor(10, 10), QColor(Qt::white));

        // An indexed image (GIF-like palette) still gets a proper thumbnail.
        QImage indexed(50, 50, QImage::Format_Indexed8);
        // The pixels of an indexed image are positions in this table, so fill(0) means its entry
        // 0, red.
        indexed.setColorTable({qRgb(255, 0, 0)});
        indexed.fill(0);
        const QString indexedPath = dir.filePath(QStringLiteral("i.png"));
        QVERIFY(indexed.save(indexedPath));
        QImage loaded(indexedPath);
        // Makes sure that the file comes back with its palette. If the loader had converted it,
        // the next call would not test the indexed case.
        QCOMPARE(loaded.format(), QImage::Format_Indexed8);
        thumbnail = ThumbnailAsyncImageResponse::createThumbnail(indexedPath, loaded, 0);
        // Small pictures are enlarged: 50 x 50 fills the width of 285 and stays square.
        QCOMPARE(thumbnail.size(), QSize(285, 285));
        QCOMPARE(thumbnail.pixelColor(100, 100), QColor(Qt::red));

        // Missing, folder and unreadable inputs finish with no image.
        const QString garbage = dir.filePath(QStringLiteral("g.png"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
        file.close();
        // Three different failures with one expected outcome: a path with no file, a path that is
        // a folder, and a file whose content is no image.
        for (const QString &input : {dir.filePath(QStringLiteral("missing.png")), dir.path(), garbage}) {
            response.reset(provider.requestImageResponse(input, QSize()));
            QVERIFY(static_cast<ThumbnailAsyncImageResponse *>(response.get())->mImage.isNull());
            std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
            QVERIFY(!factory); // no texture: the item shows its error state
        }
    }
};

// Starts a QGuiApplication, which primaryScreen() in internalImages() needs; the other test
// program makes do with a core application.
QTEST_MAIN(TestProviders)
#include "tst_utils_providers.moc"
