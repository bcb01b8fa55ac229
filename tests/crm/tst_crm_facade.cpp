// The CRM facade over the five connectors (provider choice, forwarding, relays, signing the old provider out) and the
// pieces the connectors share: number forms and matching, trusted addresses, the loopback listener's limits, the
// addresses the desktop may open.
#include "crm/CrmModel.hpp"
#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"
#include "tests/crm/CrmTestSupport.hpp"

#include <QTcpSocket>
#include <sys/inotify.h>
#include <unistd.h>

class TstCrmFacade : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    crmtest::SecretService mSecrets;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        crmtest::useSettingsIn(mDir.path(), QStringLiteral("zoho"));
        QVERIFY(mSecrets.start(mDir.filePath(QStringLiteral("secrets"))));
    }

    // The calls a connector logged are remembered, with their descriptions and AI texts, only while a recording of
    // them can still bring AI insights (the recordings page lists the last 30 days), in a settings file that only
    // the user can read. A connector forgets the older ones as it starts.
    void callActivitiesAreForgotten_data() {
        QTest::addColumn<QString>("group");
        QTest::newRow("Zoho") << QStringLiteral("ZohoCRM/CallActivities");
        QTest::newRow("Reapit") << QStringLiteral("ReapitCRM/CallActivities");
        QTest::newRow("Salesforce") << QStringLiteral("SalesforceCRM/CallActivities");
    }
    void callActivitiesAreForgotten() {
        QFETCH(QString, group);
        const QDateTime now = QDateTime::currentDateTime();
        {
            QSettings settings;
            settings.remove(group);
            settings.setValue(group + QStringLiteral("/old/started"), now.addDays(-32));
            settings.setValue(group + QStringLiteral("/old/description"), QStringLiteral("Call with Ann Example"));
            settings.setValue(group + QStringLiteral("/recent/started"), now.addDays(-29));
            settings.setValue(group + QStringLiteral("/undated/description"), QStringLiteral("Call with Bo"));
            settings.sync();
            QVERIFY(QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                       QFileDevice::ReadGroup |
                                                                       QFileDevice::ReadOther));
        }
        {
            QObject owner;
            new ZohoCrmModel(&owner);
            new ReapitCrmModel(&owner);
            new SalesforceCrmModel(&owner);
        }
        QSettings settings;
        settings.beginGroup(group);
        QCOMPARE(settings.childGroups(), QStringList({"recent"}));
        settings.endGroup();
        QCOMPARE(QFileInfo(settings.fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                                 QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        settings.remove(group);
    }

    // The caller names remembered by number (the shared store, which the PBX call history reads too, and Zoho's own)
    // are kept as long as the call activities, in the private settings file: a connector forgets the older ones, and
    // those without a time of storing (kept before names had one), as it starts, and as it stores another.
    void phoneNamesAreForgotten_data() {
        QTest::addColumn<QString>("group");
        QTest::newRow("shared") << QStringLiteral("CRM/phoneNames");
        QTest::newRow("Zoho") << QStringLiteral("ZohoCrm/phoneNames");
    }
    void phoneNamesAreForgotten() {
        QFETCH(QString, group);
        const QString stored = group + QStringLiteral("Stored/");
        const QDateTime now = QDateTime::currentDateTime();
        auto names = [&group]() {
            QSettings settings;
            settings.beginGroup(group);
            QStringList numbers = settings.childKeys();
            numbers.sort();
            return numbers;
        };
        {
            QSettings settings;
            settings.remove(group);
            settings.setValue(group + QStringLiteral("/441632960001"), QStringLiteral("Ann Old"));
            settings.setValue(stored + QStringLiteral("441632960001"), now.addDays(-32));
            settings.setValue(group + QStringLiteral("/441632960002"), QStringLiteral("Bo Recent"));
            settings.setValue(stored + QStringLiteral("441632960002"), now.addDays(-29));
            settings.setValue(group + QStringLiteral("/441632960003"), QStringLiteral("Cy Undated"));
            settings.sync();
            QVERIFY(QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                       QFileDevice::ReadGroup |
                                                                       QFileDevice::ReadOther));
        }
        {
            QObject owner;
            new ZohoCrmModel(&owner);
        }
        QCOMPARE(names(), QStringList({"441632960002"}));
        QSettings settings;
        QCOMPARE(QFileInfo(settings.fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                                 QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // A name stored now, with its time; the one stored 29 days ago is forgotten once three more days have passed.
        crm::rememberPhoneName(settings, group, QStringLiteral("441632960004"), QStringLiteral("Di New"), now);
        QCOMPARE(settings.value(stored + QStringLiteral("441632960004")).toDateTime(), now);
        crm::rememberPhoneName(settings, group, QStringLiteral("441632960005"), QStringLiteral("Ed Later"),
                               now.addDays(3));
        QCOMPARE(names(), QStringList({"441632960004", "441632960005"}));
        settings.beginGroup(group + QStringLiteral("Stored"));
        QCOMPARE(settings.childKeys().size(), 2);
        settings.endGroup();
        settings.remove(group);
        settings.remove(group + QStringLiteral("Stored"));
    }

    // The settings file never holds the calls' personal data while others may read it: a new file is the user's alone
    // from its creation, and one that another part of the program left readable by others is restricted before the
    // data goes in. Every change of the file's name in its folder is followed: its permissions never change once the
    // data has been written.
    void settingsFileUserOnlyBeforeTheFirstWrite_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("left readable by another part") << true;
    }
    void settingsFileUserOnlyBeforeTheFirstWrite() {
        QFETCH(bool, existing);
        QSettings settings;
        const QString path = settings.fileName();
        settings.clear();
        settings.sync();
        QVERIFY(QFile::remove(path));
        if (existing) {
            QSettings other;
            other.setValue(QStringLiteral("MainWindow/geometry"), QStringLiteral("0,0,800,600"));
            other.sync();
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                    IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB) >= 0);
        crm::rememberPhoneName(settings, QStringLiteral("CRM/phoneNames"), QStringLiteral("441632960009"),
                               QStringLiteral("Fay Private"));
        // The events on the file's name, in their order.
        QStringList events;
        alignas(inotify_event) char buffer[8192];
        ssize_t got;
        while ((got = ::read(watch, buffer, sizeof buffer)) > 0)
            for (char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len && QFile::decodeName(event->name) == QFileInfo(path).fileName())
                    events << (event->mask & IN_ATTRIB ? QStringLiteral("permissions") : QStringLiteral("content"));
                at += sizeof(inotify_event) + event->len;
            }
        ::close(watch);
        QVERIFY2(events.contains(QStringLiteral("content")), qPrintable(events.join(' ')));
        QVERIFY2(events.lastIndexOf(QStringLiteral("permissions")) < events.indexOf(QStringLiteral("content")) ||
                         !events.contains(QStringLiteral("permissions")),
                 qPrintable(events.join(' ')));
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(QSettings().value(QStringLiteral("CRM/phoneNames/441632960009")).toString(),
                 QStringLiteral("Fay Private"));
        settings.remove(QStringLiteral("CRM/phoneNames"));
        settings.remove(QStringLiteral("CRM/phoneNamesStored"));
        settings.setValue(QStringLiteral("CRM/provider"), QStringLiteral("zoho"));
        settings.sync();
    }

    // Every request of a connector goes over https, whatever its address's source: a request to any other address is
    // not sent, and its reply finishes at once with an error.
    void requestsOverHttpsOnly() {
        crmtest::PlainListener plain;
        QVERIFY(plain.start());
        crm::HttpsOnlyNetworkAccessManager network;
        QNetworkRequest request{QUrl(plain.base() + QStringLiteral("/token"))};
        QNetworkReply *reply = network.post(request, "refresh_token=secret");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::ProtocolUnknownError);
        QVERIFY(reply->errorString().contains(QStringLiteral("https")));
        reply->deleteLater();
        // Finished without an answer from the address: nothing was sent there (it never answers).
        QCOMPARE(plain.connections, 0);
        QCOMPARE(plain.received, QByteArray());
        // Also one aborted before it finishes.
        reply = network.get(QNetworkRequest(QUrl(QStringLiteral("ftp://127.0.0.1/x"))));
        QSignalSpy aborted(reply, &QNetworkReply::finished);
        reply->abort();
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        // The finish that the refusal had queued comes to nothing.
        QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
        QCOMPARE(aborted.size(), 1);
        delete reply;
    }

    void providerChoice() {
        QSettings().setValue(QStringLiteral("CRM/provider"), QStringLiteral("Salesforce"));
        QObject owner;
        auto *zoho = new ZohoCrmModel(&owner);
        auto *reapit = new ReapitCrmModel(&owner);
        auto *salesforce = new SalesforceCrmModel(&owner);
        auto *jupix = new JupixCrmModel(&owner);
        auto *opencrm = new OpenCrmModel(&owner);
        CrmModel crm(zoho, reapit, salesforce, jupix, opencrm, &owner);
        // The facade reads the choice without letter case, the connector with it.
        QCOMPARE(crm.getProvider(), QStringLiteral("salesforce"));
        QCOMPARE(crm.getCurrent(), salesforce);
        QCOMPARE(crm.getProviderDisplayName(), QStringLiteral("Salesforce"));
        QVERIFY(!crm.isAvailable());
        QVERIFY(zoho->isAvailable());
        QCOMPARE(crm.getStatusText(), QStringLiteral("Not connected"));

        QSignalSpy provider(&crm, &CrmModel::providerChanged);
        crm.setProvider(QStringLiteral("REAPIT"));
        QCOMPARE(crm.getProvider(), QStringLiteral("reapit"));
        QCOMPARE(QSettings().value(QStringLiteral("CRM/provider")).toString(), QStringLiteral("reapit"));
        QVERIFY(reapit->isAvailable());
        QVERIFY(!zoho->isAvailable());
        QCOMPARE(crm.getProviderDisplayName(), QStringLiteral("Reapit AgencyCloud"));
        crm.setProvider(QStringLiteral("Reapit"));
        QCOMPARE(provider.size(), 1);

        // An unknown name selects Zoho: the old connector signs out, seven signals in order.
        reapit->setMatch(QStringLiteral("Contacts"), QStringLiteral("R1"), QStringLiteral("Jo"), QStringLiteral("123"),
                         QStringLiteral("sip:123@pbx.test"));
        QVERIFY(crm.getMatchFound());
        QCOMPARE(crm.getMatchedAddress(), QStringLiteral("sip:123@pbx.test"));
        QStringList order;
        auto record = [&order, &crm](auto signal, const char *name) {
            connect(&crm, signal, &crm, [&order, name]() { order << QLatin1String(name); });
        };
        record(&CrmModel::providerChanged, "provider");
        record(&CrmModel::availableChanged, "available");
        record(&CrmModel::connectionChanged, "connection");
        record(&CrmModel::accountChanged, "account");
        record(&CrmModel::errorChanged, "error");
        record(&CrmModel::matchChanged, "match");
        record(&CrmModel::diallerSearchResultsChanged, "results");
        QSignalSpy account(&crm, &CrmModel::accountChanged);
        QSignalSpy match(&crm, &CrmModel::matchChanged);
        crm.setProvider(QStringLiteral("hubspot"));
        QCOMPARE(crm.getProvider(), QStringLiteral("zoho"));
        QCOMPARE(crm.getCurrent(), zoho);
        QVERIFY(!reapit->isMatchFound()); // signed out
        // The old connector's own signals first, then the facade's seven.
        QCOMPARE(order.mid(order.indexOf(QLatin1String("provider"))),
                 (QStringList{"provider", "available", "connection", "account", "error", "match", "results"}));
        QCOMPARE(account.size(), 2);
        QCOMPARE(match.size(), 2);
        QCOMPARE(crm.getProviderDisplayName(), QStringLiteral("Zoho CRM"));

        // A connector that is not selected still reaches the page; the values stay the selected one's.
        match.clear();
        jupix->setMatch(QStringLiteral("Contacts"), QStringLiteral("J1"), QStringLiteral("Al"), QStringLiteral("1234"),
                        QString());
        QCOMPARE(match.size(), 1);
        QVERIFY(!crm.getMatchFound());
        zoho->setMatch(QStringLiteral("Leads"), QStringLiteral("Z1"), QStringLiteral("Ann"), QStringLiteral("+44 1632"),
                       QStringLiteral("sip:ann@pbx.test"));
        QCOMPARE(crm.getMatchedName(), QStringLiteral("Ann"));
        QCOMPARE(crm.getMatchedModule(), QStringLiteral("Leads"));
        QCOMPARE(CrmConnector::storedPhoneName(QStringLiteral("441632")), QStringLiteral("Ann"));
        crm.clearMatch();
        QVERIFY(!crm.getMatchFound());

        // Jupix logs nothing.
        crm.setProvider(QStringLiteral("jupix"));
        QVERIFY(!crm.logCompletedCall(true, QStringLiteral("Ann"), 30));
        QVERIFY(!crm.updateCallAiInsights(QStringLiteral("123"), QDateTime::currentDateTime(), 30, true,
                                          QStringLiteral("t"), QStringLiteral("s")));

        // OpenCRM is configured whatever the provider, its changes relayed; choosing another provider after it
        // forgets its key and passkey.
        QSignalSpy openCrm(&crm, &CrmModel::openCrmConfigurationChanged);
        QVERIFY(!crm.configureOpenCrm(QStringLiteral("http://crm.example.test"), QStringLiteral("k"),
                                      QStringLiteral("p"), QStringLiteral("1")));
        QCOMPARE(opencrm->getErrorText(), QStringLiteral("Enter a valid HTTPS OpenCRM system URL."));
        QCOMPARE(crm.getErrorText(), QString());
        QVERIFY(crm.configureOpenCrm(QStringLiteral("https://crm.example.test/index.php"), QStringLiteral("k"),
                                     QStringLiteral("p"), QStringLiteral("1")));
        QTRY_VERIFY(crm.getOpenCrmCredentialsConfigured());
        QVERIFY(openCrm.size() >= 1);
        QCOMPARE(crm.getOpenCrmSystemUrl(), QStringLiteral("https://crm.example.test"));
        QCOMPARE(crm.getOpenCrmAssignedUserId(), QStringLiteral("1"));
        crm.setProvider(QStringLiteral("opencrm"));
        crm.setProvider(QStringLiteral("zoho"));
        QVERIFY(!crm.getOpenCrmCredentialsConfigured());
        QCOMPARE(crm.getOpenCrmSystemUrl(), QStringLiteral("https://crm.example.test"));
        QTRY_VERIFY(mSecrets.lookUp(QStringLiteral("Brevane/OpenCRM/apiCredentials")).isEmpty());
    }

    // Number forms: the two normalisations and the matching of digit strings, with its minimum for a suffix.
    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("doubleZero");
        QTest::addColumn<QString>("normalized");
        QTest::addRow("sip address") << "sip:+44 (20) 7946-0000@pbx.test" << false << "+442079460000";
        QTest::addRow("sip in capitals") << "SIP:01632960123@h" << false << "01632960123";
        QTest::addRow("00 kept") << "0044 20 7946 0000" << false << "00442079460000";
        QTest::addRow("00 as plus") << "0044 20 7946 0000" << true << "+442079460000";
        QTest::addRow("sips address") << "sips:12@h3" << false << "12";
        QTest::addRow("anonymous") << "sip:anonymous@h" << false << "";
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(bool, doubleZero);
        QFETCH(QString, normalized);
        QCOMPARE(crm::normalizePhoneNumber(text, doubleZero), normalized);
    }
    void matching_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("match");
        QTest::addRow("equal") << "1234"
                               << "1234" << true;
        QTest::addRow("seven digit suffix") << "442079460000"
                                            << "7946000" << false;
        QTest::addRow("eight digit suffix") << "442079460000"
                                            << "79460000" << true;
        QTest::addRow("short suffix") << "442079460000"
                                      << "0000" << false;
        QTest::addRow("national and international") << "02079460000"
                                                    << "442079460000" << false;
        QTest::addRow("empty") << ""
                               << "" << false;
    }
    void matching() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, match);
        QCOMPARE(crm::phoneDigitsMatch(a, b), match);
        QCOMPARE(crm::phoneDigitsMatch(b, a), match);
    }

    // Addresses that may receive a provider's tokens.
    void trustedAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("trusted");
        QTest::addRow("zoho api") << "https://www.zohoapis.com" << true;
        QTest::addRow("region") << "https://www.zohoapis.com.au" << true;
        QTest::addRow("plain http") << "http://www.zohoapis.com" << false;
        QTest::addRow("suffix of another host") << "https://www.zohoapis.com.example.net" << false;
        QTest::addRow("look-alike") << "https://evilzohoapis.com" << false;
        QTest::addRow("no host") << "https://" << false;
    }
    void trustedAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, trusted);
        QCOMPARE(crm::isTrustedHttpsUrl(QUrl(url), ZohoCrmModel::apiHosts()), trusted);
    }

    // The desktop opens web addresses, and a provider's record scheme only when it is asked for.
    void externalAddresses() {
        crmtest::Browser browser;
        QVERIFY(!Brevane::queueExternalUrl(QUrl(QStringLiteral("file:///etc/passwd")), {QStringLiteral("https")}));
        QVERIFY(!Brevane::queueExternalUrl(QUrl(QStringLiteral("javascript:alert(1)")), {QStringLiteral("https")}));
        QVERIFY(!Brevane::queueExternalUrl(QUrl(QStringLiteral("agencycloud://contacts/1")),
                                           {QStringLiteral("https")}));
        QVERIFY(Brevane::queueExternalUrl(QUrl(QStringLiteral("agencycloud://contacts/1")),
                                          {QStringLiteral("agencycloud")}));
        QVERIFY(!Brevane::queueExternalUrl(QUrl(QStringLiteral("http://crm.example.test")), {QStringLiteral("https")}));
        QVERIFY(Brevane::queueExternalUrl(QUrl(QStringLiteral("https://crm.example.test"))));
        QTRY_COMPARE(browser.launched().size(), 2);
    }

    // The loopback listener: a request head beyond its cap and a connection that stays silent are cut off without an
    // answer; a complete request is answered.
    void loopbackListenerLimits() {
        const int port = loopback::closedPort();
        int handled = 0;
        crm::CrmCallbackServer server(
                quint16(port), []() { return quint64(1); },
                [&handled](const crm::CrmCallbackServer::Request &request, quint64 accepted) {
                    ++handled;
                    return accepted == 1 && request.wellFormed
                                   ? crm::CrmCallbackServer::htmlAnswer("<p>" + request.url.path().toUtf8() + "</p>")
                                   : QByteArray();
                },
                nullptr);
        QVERIFY(server.listen());

        QTcpSocket oversized;
        oversized.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(oversized.waitForConnected(3000));
        oversized.write("GET /x HTTP/1.1\r\n" + QByteArray(crm::CrmCallbackServer::MaxHeadBytes, 'a'));
        QTRY_COMPARE(oversized.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(oversized.readAll().isEmpty());

        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(silent.waitForConnected(3000));
        silent.write("GET /slow HTTP/1.1\r\n");
        QTest::qWait(crm::CrmCallbackServer::ConnectionTimeoutMs - 2000);
        QCOMPARE(silent.state(), QAbstractSocket::ConnectedState);
        QTRY_COMPARE(silent.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(handled, 0);

        QTcpSocket complete;
        complete.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(complete.waitForConnected(3000));
        complete.write("GET /zoho/callback?code=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        QTRY_VERIFY((answer += complete.readAll()).contains("<p>/zoho/callback</p>"));
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\n"));
        QCOMPARE(handled, 1);
    }
};

QTEST_MAIN(TstCrmFacade)
#include "tst_crm_facade.moc"
