// Message contents: received file names kept inside the download folder under free names, programs shown in their
// folder rather than run, a refused download leaving no path behind; the composer's attachments with their 12-file
// and 500 MB limits; the emoji catalogue.
#include "ChatFixture.hpp"
#include "common/LoopbackHttpServer.hpp"

#include "chat/ChatCore.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "chat/ChatMessageContentList.hpp"
#include "chat/ChatMessageContentModel.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatMessageModel.hpp"
#include "chat/EmojiModel.hpp"
#include "chat/EventLogCore.hpp"
#include "chat/Reaction.hpp"
#include "utils/Utils.hpp"

#include <QDesktopServices>
#include <QDirIterator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTranslator>

using namespace chattest;

// Records the addresses the program asks the desktop to open, in place of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class TestChatContents : public QObject {
    Q_OBJECT
    Fixture mFixture;

    // Empty files in a folder of the test; sizes are made sparse.
    QString makeFile(const QString &name, qint64 size = 0) {
        const QString path = mFixture.mDir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return QString();
        file.write("x");
        if (size > 0) file.resize(size);
        return path;
    }

    // A file bob sent alice, as alice's history shows it: its conversation, its entry (whose message follows the
    // transfer) and its content, not downloaded yet.
    struct Received {
        QSharedPointer<ChatCore> chat;
        QSharedPointer<EventLogCore> entry;
        QSharedPointer<ChatMessageContentCore> file;
    };
    // Bob sends alice a file under the name with the bytes, through the file server, which answers the upload with
    // the file's description under that name (XML escaped) and serves the bytes back from its address. No file when
    // it did not come.
    Received receiveFile(loopback::TcpServer &server, const QString &name, const QByteArray &payload) {
        Received received;
        const int port = server.port();
        if (port <= 0) return received;
        server.start([name, payload, port](int connection) {
            const auto request = loopback::readHttpRequest(connection);
            if (request.method == "POST") {
                const QByteArray description =
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<file xmlns=\"urn:gsma:params:xml:ns:rcs:rcs:fthttp\"><file-info type=\"file\">"
                        "<file-size>" +
                        QByteArray::number(payload.size()) + "</file-size><file-name>" + name.toHtmlEscaped().toUtf8() +
                        "</file-name><content-type>text/plain</content-type><data url=\"http://"
                        "127.0.0.1:" +
                        QByteArray::number(port) +
                        "/files/1\" until=\"2099-01-01T00:00:00Z\"/>"
                        "</file-info></file>\n";
                loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", {}, "application/vnd.gsma.rcs-ft-http+xml",
                                           description);
            } else {
                loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", {}, "application/octet-stream", payload);
            }
        });
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        mFixture.onSip([&]() { received.chat = ChatCore::create(room); });
        QSignalSpy inserted(received.chat.get(), &ChatCore::eventsInserted);
        // The file as the peer has it: the bytes the server hands out.
        const QString source = mFixture.mDir.filePath(QStringLiteral("upload.txt"));
        {
            QFile upload(source);
            if (!upload.open(QIODevice::WriteOnly)) return received;
            upload.write(payload);
        }
        mFixture.mBob->setFileTransferServer(QStringLiteral("http://127.0.0.1:%1/upload").arg(port).toStdString());
        auto content = talvio::Factory::get()->createContentFromFile(source.toStdString());
        if (!content) return received;
        content->setName(name.toStdString());
        auto message = mFixture.bobRoom()->createEmptyMessage();
        message->addFileContent(content);
        message->send();
        if (!QTest::qWaitFor([&]() { return !inserted.isEmpty(); }, 8000)) return received;
        received.entry = inserted.last().at(0).value<QList<QSharedPointer<EventLogCore>>>().last();
        if (!received.entry->getChatMessageCore()) return received;
        for (const auto &each : received.entry->getChatMessageCore()->getChatMessageContentList())
            if (each->isFileTransfer()) received.file = each;
        return received;
    }

private Q_SLOTS:
    void initTestCase() {
        qRegisterMetaType<QList<QSharedPointer<EventLogCore>>>();
        auto translator = new QTranslator(this);
        QVERIFY(translator->load(QStringLiteral(":/data/languages/en.qm")));
        QCoreApplication::installTranslator(translator);
        QVERIFY(mFixture.start());
    }
    void cleanupTestCase() { mFixture.stop(); }

    void safeFileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "photo.jpg"
                               << "photo.jpg";
        QTest::newRow("parent folders") << "../../.config/autostart/x.desktop"
                                        << "x.desktop";
        QTest::newRow("windows folders") << "..\\..\\Startup\\x.bat"
                                         << "x.bat";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "passwd";
        QTest::newRow("dot dot") << ".."
                                 << "file";
        QTest::newRow("hidden") << ".bashrc"
                                << "bashrc";
        QTest::newRow("control characters") << QStringLiteral("a\nb\u0001c.txt") << "abc.txt";
        QTest::newRow("drive") << "C:evil.exe"
                               << "Cevil.exe";
    }
    // A received name never leads outside the download folder.
    void safeFileNames() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QCOMPARE(ChatMessageContentModel::makeSafeFileName(name), stored);
        QString folder;
        mFixture.onSip([&]() { folder = ChatMessageContentModel::getDownloadFolder(); });
        bool ok = false;
        QString path;
        mFixture.onSip([&]() { path = ChatMessageContentModel::makeDownloadPath(name, &ok); });
        QVERIFY(ok);
        QVERIFY2(path.startsWith(folder), qPrintable(path));
        QCOMPARE(QFileInfo(path).fileName(), stored);
    }

    // A file whose name a hostile peer chose, sent by the peer's core through a file server on 127.0.0.1 and
    // downloaded here as the file card asks: it lands inside the download folder under a safe name, and nothing is
    // written where the name pointed.
    void hostileNameDownloadedEndToEnd_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("target"); // where the name leads from the download folder
        QTest::newRow("parent folders") << "../../../autostart/e2e-evil.desktop"
                                        << "e2e-evil.desktop"
                                        << "../../../autostart/e2e-evil.desktop";
        QTest::newRow("absolute") << QStringLiteral("%1/e2e-absolute.txt") << "e2e-absolute.txt"
                                  << QStringLiteral("%1/e2e-absolute.txt");
        QTest::newRow("hidden with a control character") << QStringLiteral("..\\.e2e\trc") << "e2erc"
                                                         << "../.e2e";
    }
    void hostileNameDownloadedEndToEnd() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, target);
        const QString outside = mFixture.mDir.filePath("outside");
        QVERIFY(QDir().mkpath(outside));
        name.replace(QLatin1String("%1"), outside);
        target.replace(QLatin1String("%1"), outside);
        const QByteArray payload = "the file's bytes " + QByteArray(QTest::currentDataTag());
        loopback::TcpServer server;
        const Received received = receiveFile(server, name, payload);
        auto file = received.file;
        QVERIFY(file);
        QCOMPARE(file->getName(), name);
        // A text file is shown as a file, never as the message's (empty) text.
        QVERIFY(!file->isText());

        QString folder;
        mFixture.onSip([&]() { folder = ChatMessageContentModel::getDownloadFolder(); });
        Q_EMIT file->lDownloadFile();
        QTRY_VERIFY(file->getWasDownloaded());
        const QString path = file->getFilePath();
        QVERIFY2(path.startsWith(folder), qPrintable(path));
        QVERIFY2(QFileInfo(path).fileName().startsWith(QFileInfo(stored).completeBaseName()), qPrintable(path));
        QCOMPARE(QFileInfo(path).suffix(), QFileInfo(stored).suffix());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), payload);
        QVERIFY(!QFileInfo::exists(QDir::isAbsolutePath(target) ? target : folder + target));
        QCOMPARE(QDir(outside).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        server.stop();
    }

    // Names already taken get a number; a program or script is shown in its folder.
    void uniqueNamesAndPrograms() {
        QString folder;
        mFixture.onSip([&]() { folder = ChatMessageContentModel::getDownloadFolder(); });
        QVERIFY(QDir().mkpath(folder));
        QFile(folder + "report.pdf").open(QIODevice::WriteOnly);
        QFile(folder + "report (1).pdf").open(QIODevice::WriteOnly);
        QString path;
        mFixture.onSip([&]() { path = ChatMessageContentModel::makeDownloadPath("report.pdf"); });
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("report (2).pdf"));
        const QString script = makeFile("run.sh");
        QVERIFY(ChatMessageContentModel::isExecutableFile(script));
        QVERIFY(ChatMessageContentModel::isExecutableFile(makeFile("setup.exe")));
        QVERIFY(ChatMessageContentModel::isExecutableFile(makeFile("x.desktop")));
        QVERIFY(!ChatMessageContentModel::isExecutableFile(makeFile("notes.txt")));
        QVERIFY(!ChatMessageContentModel::isExecutableFile(makeFile("photo.png")));
    }

    // A copy of the file goes to the chosen file (a "file:" URL as a file dialog gives it, or a plain path taken as
    // it is), replacing a file there, and is shown; a program's copy shows its folder; a content without a file
    // saves nothing, a URL of another kind names no file, and a copy that fails (the content's file is gone) leaves
    // the file already at the path as it was. Removing a downloaded copy deletes it; an empty path deletes nothing.
    void saveAsAndRemove() {
        UrlRecorder opened;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        const QString source = makeFile("original notes.txt");
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("payload");
        }
        const QString target = mFixture.mDir.filePath("saved copy.txt");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an older file");
        }
        const QString program = makeFile("tool.sh");
        const QString programCopy = mFixture.mDir.filePath("copy of tool.sh");
        const QString kept = mFixture.mDir.filePath("kept.txt");
        {
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's own file");
        }
        // A plain path is no URL: its "%20" is part of the file's name.
        const QString literal = mFixture.mDir.filePath("100%20sure.txt");
        QList<bool> results, reported;
        const auto url = [](const QString &file) { return QUrl::fromLocalFile(file).toString(); };
        mFixture.onSip([&]() {
            auto make = [](const QString &path) {
                auto content = std::make_shared<talvio::Content>();
                content->setType("text");
                content->setSubtype("plain");
                content->setName(QFileInfo(path).fileName().toStdString());
                content->setFilePath(path.toStdString());
                return content;
            };
            for (const auto &[from, to] :
                 {std::pair{source, url(target)}, std::pair{program, programCopy}, std::pair{source, literal},
                  std::pair{QString(), url(mFixture.mDir.filePath("nothing.txt"))},
                  std::pair{source, QStringLiteral("https://127.0.0.1/elsewhere.txt")},
                  std::pair{mFixture.mDir.filePath("gone.txt"), url(kept)}}) {
                ChatMessageContentModel model(make(from));
                QObject::connect(&model, &ChatMessageContentModel::fileSavedChanged,
                                 [&reported](bool success) { reported << success; });
                results << model.saveAs(to);
            }
        });
        QCOMPARE(results, (QList<bool>{true, true, true, false, false, false}));
        QCOMPARE(reported, results);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("payload"));
        QFile untouched(kept);
        QVERIFY(untouched.open(QIODevice::ReadOnly));
        QCOMPARE(untouched.readAll(), QByteArray("the user's own file"));
        QCOMPARE(QDir(mFixture.mDir.path()).entryList({"kept.txt*"}, QDir::Files | QDir::Hidden),
                 QStringList{"kept.txt"});
        QVERIFY(QFileInfo::exists(source));
        QVERIFY(!QFileInfo::exists(mFixture.mDir.filePath("nothing.txt")));
        QFile literalCopy(literal);
        QVERIFY(literalCopy.open(QIODevice::ReadOnly));
        QCOMPARE(literalCopy.readAll(), QByteArray("payload"));
        QVERIFY(!QFileInfo::exists(mFixture.mDir.filePath("100 sure.txt")));
        QCOMPARE(opened.urls, (QList<QUrl>{QUrl::fromLocalFile(target), QUrl::fromLocalFile(mFixture.mDir.path()),
                                           QUrl::fromLocalFile(literal)}));
        mFixture.onSip([&]() {
            ChatMessageContentModel model(nullptr);
            model.removeDownloadedFile(target);
            model.removeDownloadedFile(QString());
        });
        QVERIFY(!QFileInfo::exists(target));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    // The file actions of a content as the interface asks them: a received file, once downloaded, is saved where
    // asked (the answer at once, the outcome once copied) and removed from where it was downloaded, after which the
    // content reads not downloaded; a sent file is the user's own, and asking to remove it removes nothing.
    void fileActionsOfAContent() {
        UrlRecorder opened;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        auto unset = qScopeGuard([]() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        loopback::TcpServer server;
        const Received received = receiveFile(server, QStringLiteral("minutes.txt"), "the minutes");
        auto file = received.file;
        QVERIFY(file);
        Q_EMIT file->lDownloadFile();
        QTRY_VERIFY_WITH_TIMEOUT(file->getWasDownloaded(), 8000);
        const QString downloaded = file->getFilePath();
        QVERIFY(QFileInfo(downloaded).isFile());

        QSignalSpy saved(file.get(), &ChatMessageContentCore::fileSaved);
        QCOMPARE(file->lSaveAs(QString()), false);
        const QString copy = mFixture.mDir.filePath("my minutes.txt");
        QCOMPARE(file->lSaveAs(QUrl::fromLocalFile(copy).toString()), true);
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
        QCOMPARE(saved.at(0).at(0).toBool(), true);
        QFile written(copy);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("the minutes"));
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(copy)});

        Q_EMIT file->lRemoveDownloadedFile();
        QTRY_VERIFY_WITH_TIMEOUT(!file->getWasDownloaded(), 5000);
        QVERIFY(!QFileInfo::exists(downloaded));
        QVERIFY(QFileInfo::exists(copy));

        // A file the user sends stays where it is.
        const QString own = makeFile("my own report.txt");
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        QSharedPointer<ChatMessageContentCore> sent;
        mFixture.onSip([&]() {
            auto message = room->createEmptyMessage();
            auto content = talvio::Factory::get()->createContentFromFile(own.toStdString());
            message->addFileContent(content);
            auto model = Utils::makeQObject_ptr<ChatMessageModel>(message);
            sent = ChatMessageContentCore::create(content, model);
        });
        QVERIFY(sent);
        QCOMPARE(sent->getFilePath(), own);
        Q_EMIT sent->lRemoveDownloadedFile();
        // The request has run on the SIP-core thread once a later step there has.
        mFixture.onSip([]() {});
        QCoreApplication::sendPostedEvents();
        QVERIFY(QFileInfo::exists(own));
        QVERIFY(sent->getWasDownloaded());
    }

    // A download refused for a content that is no file transfer leaves the content without a path.
    void refusedDownloadLeavesNoPath() {
        QSharedPointer<ChatCore> chat;
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        mFixture.onSip([&]() { chat = ChatCore::create(room); });
        QSignalSpy inserted(chat.get(), &ChatCore::eventsInserted);
        mFixture.bobRoom()->createMessageFromUtf8("just text")->send();
        QTRY_VERIFY(!inserted.isEmpty());
        auto entry = inserted.last().at(0).value<QList<QSharedPointer<EventLogCore>>>().last();
        auto message = entry->getChatMessageCore();
        QVERIFY(message);
        auto content = message->getChatMessageContentList().first();
        QVERIFY(content->isText());
        bool started = true;
        QString error;
        std::string path = "unset";
        mFixture.onSip([&]() {
            started = content->getContentModel()->downloadFile("x.txt", &error);
            path = content->getContentModel()->getContent()->getFilePath();
        });
        QVERIFY(!started);
        QCOMPARE(error,
                 QStringLiteral("This file was already downloaded and is no more on the server. Your peer have to "
                                "resend it if you want to get it"));
        QCOMPARE(QString::fromStdString(path), QString());
    }

    // The composer takes 12 files at most, counting those still being prepared, and no file over 500 MB.
    void attachmentLimits() {
        auto list = ChatMessageContentList::create();
        QStringList paths;
        for (int i = 0; i < 15; ++i)
            paths << makeFile(QStringLiteral("file%1.txt").arg(i));
        // Two quick drops: the second counts the files of the first.
        list->addFiles(paths.mid(0, 10));
        list->addFiles(paths.mid(10, 5));
        QTRY_COMPARE(list->rowCount(), 12);
        QTest::qWait(200);
        QCOMPARE(list->rowCount(), 12);
        list->clearData();
        // The size limit: exactly 500 MB is taken, one byte more is not.
        const QString exact = makeFile("exact.bin", ChatMessageContentList::MaxFileSize);
        const QString over = makeFile("over.bin", ChatMessageContentList::MaxFileSize + 1);
        list->addFiles({over, exact, mFixture.mDir.filePath("missing.txt")});
        QTRY_COMPARE(list->rowCount(), 1);
        QTest::qWait(200);
        QCOMPARE(list->rowCount(), 1);
        auto attached = list->getContentAt(0);
        QCOMPARE(attached->getName(), QStringLiteral("exact.bin"));
        QCOMPARE(attached->getFileSize(), quint64(ChatMessageContentList::MaxFileSize));
    }

    // Files still being prepared when the attachments are cleared (sent, given up, another conversation shown) are
    // dropped with the others: none of them comes afterwards, while a file added after the clearing does. Until
    // ready, they are listed as pending.
    void attachmentsClearedWhilePrepared() {
        auto list = ChatMessageContentList::create();
        const QString first = makeFile("pending one.txt");
        const QString second = makeFile("pending two.txt");
        const QString later = makeFile("added after.txt");
        // The SIP-core thread is held, so that the files stay in preparation.
        QSemaphore held, goOn;
        QMetaObject::invokeMethod(
                mFixture.mSip.model().get(),
                [&]() {
                    held.release();
                    goOn.acquire();
                },
                Qt::QueuedConnection);
        QVERIFY(held.tryAcquire(1, 10000));
        auto release = qScopeGuard([&]() { goOn.release(); });
        list->addFiles({first, second});
        QCOMPARE(list->getPendingFiles(), (QStringList{first, second}));
        list->clearData();
        QCOMPARE(list->getPendingFiles(), QStringList());
        list->addFiles({later});
        release.dismiss();
        goOn.release();
        mFixture.onSip([]() {});
        QTRY_COMPARE(list->rowCount(), 1);
        QTest::qWait(100);
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->getContentAt(0)->getName(), QStringLiteral("added after.txt"));
        QCOMPARE(list->getPendingFiles(), QStringList());
    }

    // The reactions of one tab: exactly that reaction (a skin-tone variant is another one, as the tab's count has it),
    // all of them without a filter.
    void reactionTabs() {
        EmojiProxy proxy;
        const QString thumb = QStringLiteral("\U0001F44D");
        const QString toned = QStringLiteral("\U0001F44D\U0001F3FD");
        proxy.setReactions({Reaction(thumb, QStringLiteral("sip:a@127.0.0.1")),
                            Reaction(toned, QStringLiteral("sip:b@127.0.0.1")),
                            Reaction(thumb, QStringLiteral("sip:c@127.0.0.1"))});
        QCOMPARE(proxy.rowCount(), 3);
        proxy.setFilter(thumb);
        QCOMPARE(proxy.rowCount(), 2);
        proxy.setFilter(toned);
        QCOMPARE(proxy.rowCount(), 1);
        proxy.setFilter(QString());
        QCOMPARE(proxy.rowCount(), 3);
    }

    // One order for the bubble's reaction chips and the reaction panel's tabs: a repeated reaction moves to the end.
    void reactionOrder() {
        const auto groups =
                ChatMessageCore::groupReactions({Reaction(QStringLiteral("A"), QStringLiteral("sip:a@127.0.0.1")),
                                                 Reaction(QStringLiteral("B"), QStringLiteral("sip:b@127.0.0.1")),
                                                 Reaction(QStringLiteral("A"), QStringLiteral("sip:c@127.0.0.1"))});
        QStringList shown;
        for (const QVariant &group : groups)
            shown << QStringLiteral("%1 %2")
                             .arg(group.toMap().value("body").toString())
                             .arg(group.toMap().value("count").toInt());
        QCOMPARE(shown, (QStringList{QStringLiteral("B 1"), QStringLiteral("A 2")}));
    }

    // The catalogue: counts, paths in a skin tone, keyword searches; indexes outside a category give nothing.
    void emojiCatalogue() {
        QTemporaryFile catalogue;
        QVERIFY(catalogue.open());
        catalogue.write(R"({"Smileys & Emotion":[{"code":"1f600","char":"x","name":"grinning face",
            "keywords":["grinning face","smile","face"]},{"code":"1f603","char":"x","name":"big eyes",
            "keywords":["smile","mouth"]}],"People & Body":[{"code":"1f44b","char":"x","name":"waving hand",
            "types":["1f44b-1f3fb","1f44b-1f3fc","1f44b-1f3fd","1f44b-1f3fe","1f44b-1f3ff"],
            "keywords":["wave","waving hand"]}],"Animals & Nature":[{"code":"1f30a","name":"water wave",
            "keywords":["wave"]}]})");
        catalogue.close();
        EmojiModel model(catalogue.fileName());
        model.setIconsPath(QStringLiteral("image://emoji/emojiSvgs/"));
        model.setIconsType(QStringLiteral(".svg"));
        QCOMPARE(model.count("Smileys & Emotion"), 2);
        QCOMPARE(model.count("Search Result"), 0);
        QCOMPARE(model.path("Smileys & Emotion", 0), QStringLiteral("image://emoji/emojiSvgs/1f600.svg"));
        QCOMPARE(model.path("People & Body", 0, 2), QStringLiteral("image://emoji/emojiSvgs/1f44b-1f3fd.svg"));
        QCOMPARE(model.path("People & Body", 0), QStringLiteral("image://emoji/emojiSvgs/1f44b.svg"));
        QCOMPARE(model.path("Smileys & Emotion", 0, 3), QStringLiteral("image://emoji/emojiSvgs/1f600.svg"));
        QCOMPARE(model.path("Smileys & Emotion", 5), QString());
        QCOMPARE(model.path("People & Body", 0, 9), QString());
        QCOMPARE(model.search("wav"),
                 (QStringList{"image://emoji/emojiSvgs/1f30a.svg", "image://emoji/emojiSvgs/1f44b.svg"}));
        QCOMPARE(model.search("smil").size(), 2);
        QCOMPARE(model.search("Smile"), QStringList());
        // The catalogue the program carries, made by the build.
        EmojiModel shipped;
        QVERIFY(shipped.count("Smileys & Emotion") > 100);
        QVERIFY(shipped.count("Flags") > 200);
        shipped.setIconsType(QStringLiteral(".svg"));
        const QString first = shipped.path("Smileys & Emotion", 0);
        QCOMPARE(first, QStringLiteral("1f600.svg"));
        QVERIFY(QFile::exists(QStringLiteral(":/data/emoji/emojiSvgs/") + first));
        QVERIFY(!shipped.search("grinning").isEmpty());
        QVERIFY(QFile::exists(QStringLiteral(":/data/emoji/licenses/emoji-drawings-NOTICE.txt")));
    }
};

QTEST_MAIN(TestChatContents)
#include "tst_chat_contents.moc"
