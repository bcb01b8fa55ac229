// The conference core's values as QML writes them, over a conference of the SIP core's interface.
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceModel.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantDeviceCore.hpp"

#include "talvio/address.hh"
#include "talvio/participant.hh"

#include "talvio/conference.hh"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A conference that only counts who listens to it.
class ListenedConference : public talvio::Conference {
public:
    void addListener(const std::shared_ptr<talvio::ConferenceListener> &) override { ++listeners; }
    void removeListener(const std::shared_ptr<talvio::ConferenceListener> &) override { --listeners; }
    int listeners = 0;
};

// A conference with the local user as its administrator and one other participant, with its device.
class HostedConference : public ListenedConference {
public:
    std::shared_ptr<talvio::Participant> getMe() const override { return mMe; }
    std::list<std::shared_ptr<talvio::Participant>> getParticipantList() const override { return {mOther}; }
    std::list<std::shared_ptr<talvio::ParticipantDevice>> getParticipantDeviceList() const override {
        return {std::make_shared<talvio::ParticipantDevice>(mOther->getAddress())};
    }

private:
    std::shared_ptr<talvio::Participant> mMe =
            std::make_shared<talvio::Participant>(talvio::Address::parse("sip:me@127.0.0.1"), true);
    std::shared_ptr<talvio::Participant> mOther =
            std::make_shared<talvio::Participant>(talvio::Address::parse("sip:bob@127.0.0.1"));
};
// A conference in which nobody speaks, whose devices the test changes and announces itself.
class SilentConference : public ListenedConference {
public:
    void addListener(const std::shared_ptr<talvio::ConferenceListener> &l) override {
        ListenedConference::addListener(l);
        listener = l;
    }
    std::shared_ptr<talvio::Participant> getMe() const override { return mMe; }
    std::list<std::shared_ptr<talvio::ParticipantDevice>> getParticipantDeviceList() const override { return devices; }
    std::list<std::shared_ptr<talvio::ParticipantDevice>> devices{
            std::make_shared<talvio::ParticipantDevice>(talvio::Address::parse("sip:bob@127.0.0.1")),
            std::make_shared<talvio::ParticipantDevice>(talvio::Address::parse("sip:carol@127.0.0.1"))};
    std::shared_ptr<talvio::ConferenceListener> listener;

private:
    std::shared_ptr<talvio::Participant> mMe =
            std::make_shared<talvio::Participant>(talvio::Address::parse("sip:me@127.0.0.1"), true);
};
} // namespace

class TestConferenceCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each value written from QML notifies once when it changes and never when it is written again unchanged.
    void writesNotifyOnlyChanges_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("notify");
        QTest::newRow("subject") << QByteArray("subject") << QVariant(QStringLiteral("Weekly"))
                                 << QByteArray("subjectChanged()");
        QTest::newRow("recording") << QByteArray("isRecording") << QVariant(true) << QByteArray("isRecordingChanged()");
        QTest::newRow("ready") << QByteArray("isReady") << QVariant(true) << QByteArray("isReadyChanged()");
        QTest::newRow("uri") << QByteArray("uri") << QVariant(QStringLiteral("sip:conf@127.0.0.1"))
                             << QByteArray("conferenceUriChanged()");
        QTest::newRow("local sharing") << QByteArray("isLocalScreenSharing") << QVariant(true)
                                       << QByteArray("isLocalScreenSharingChanged()");
        QTest::newRow("sharing") << QByteArray("isScreenSharingEnabled") << QVariant(true)
                                 << QByteArray("isScreenSharingEnabledChanged()");
    }
    void writesNotifyOnlyChanges() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, notify);
        auto core = ConferenceCore::create(std::make_shared<ListenedConference>());
        QVERIFY(core);
        QSignalSpy spy(core.get(), QByteArray("2" + notify).constData());
        QVERIFY(spy.isValid());
        QVERIFY(core->setProperty(property, value));
        QVERIFY(core->setProperty(property, value));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(core->property(property), value);
    }

    // What the call pages bind to reads without a QML warning: the local participant's address and the count.
    void qmlBindings() {
        qmlRegisterUncreatableType<ConferenceCore>("Talvio", 1, 0, "ConferenceCore", QStringLiteral("Uncreatable"));
        qmlRegisterUncreatableType<ParticipantCore>("Talvio", 1, 0, "ParticipantCore", QStringLiteral("Uncreatable"));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
                "import QtQml\n"
                "QtObject {\n"
                "  property var conference: null\n"
                "  property string localAddress: conference && conference.core && conference.core.me\n"
                "                                ? conference.core.me.core.sipAddress : ''\n"
                "  property int count: conference && conference.core ? conference.core.participantDeviceCount"
                " : -1\n"
                "  property bool admin: !!(conference && conference.core && conference.core.me.core.isAdmin)\n"
                "}\n",
                QUrl());
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        auto core = ConferenceCore::create(std::make_shared<HostedConference>());
        page->setProperty("conference", QVariant::fromValue<QObject *>(new ConferenceGui(core)));
        QCOMPARE(page->property("localAddress").toString(), QStringLiteral("sip:me@127.0.0.1"));
        QCOMPARE(page->property("count").toInt(), 2); // the other participant's device and the user's own
        QVERIFY(page->property("admin").toBool());
    }

    // With nobody speaking the first other device is shown as the speaker; once it has left, nobody is: a device
    // that has gone is not shown as speaking.
    void departedDeviceIsNoLongerTheSpeaker() {
        auto conference = std::make_shared<SilentConference>();
        auto core = ConferenceCore::create(conference);
        QVERIFY(conference->listener);
        QCOMPARE(core->getParticipantDeviceCount(), 3); // both devices and the user's own
        conference->listener->onParticipantDeviceAdded(conference, conference->devices.back());
        QCoreApplication::processEvents();
        QVERIFY(core->getActiveSpeakerDevice());
        QCOMPARE(core->getActiveSpeakerDevice()->getAddress(), QStringLiteral("sip:bob@127.0.0.1"));
        auto bob = conference->devices.front();
        conference->devices.pop_front();
        conference->listener->onParticipantDeviceRemoved(conference, bob);
        QCoreApplication::processEvents();
        QVERIFY(!core->getActiveSpeakerDevice());
        QCOMPARE(core->getParticipantDeviceCount(), 2);
        conference->listener.reset();
        core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // QML's handles share the core; the last holder's release unregisters the model from the conference.
    void handlesShareTheCoreAndTheModelLetsGo() {
        auto conference = std::make_shared<ListenedConference>();
        auto core = ConferenceCore::create(conference);
        QCOMPARE(conference->listeners, 1);
        QPointer<ConferenceCore> watched(core.get());
        auto *handle = new ConferenceGui(core);
        core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched);
        QCOMPARE(handle->getCore(), watched.data());
        delete handle;
        QTRY_VERIFY(!watched);
        QTRY_COMPARE(conference->listeners, 0);
        QVERIFY(!ConferenceGui().getCore());
        QVERIFY(!ConferenceCore::create(nullptr));
    }
};

QTEST_MAIN(TestConferenceCore)
#include "tst_conference_core.moc"
