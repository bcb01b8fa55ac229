// Conversions between the program's enums and the SIP core's, and the catalogue texts of the enum labels.
#include "bridge/TalvioEnums.hpp"

#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The number checks need nothing but the enums. The catalogue test also needs the lrelease tool of
// the Qt installation and the BREVANE_TEST_SOURCE_DIR variable, which points at the source tree.
class TestEnumConversions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Numbers pass unchanged in both directions, including numbers without an enumerator.
    void valuesPassUnchanged() {
        // A conversion that listed the known states one by one would lose a number it does not
        // know. Comparing as int shows that such a number arrives as it was sent.
        for (int value : {0, 1, 7, 17, 21, 42})
            QCOMPARE(int(TalvioEnums::fromTalvio(talvio::Call::State(value))), value);
        QVERIFY(TalvioEnums::fromTalvio(talvio::Call::Dir::Incoming) == TalvioEnums::CallDir::Incoming);
        QVERIFY(TalvioEnums::fromTalvio(talvio::Call::Status::DeclinedElsewhere) ==
                TalvioEnums::CallStatus::DeclinedElsewhere);
        QVERIFY(TalvioEnums::fromTalvio(talvio::ChatRoom::State::Terminated) == TalvioEnums::ChatRoomState::Terminated);
        QVERIFY(TalvioEnums::fromTalvio(talvio::RegistrationState::Refreshing) ==
                TalvioEnums::RegistrationState::Refreshing);
        // The two directions are checked on their own and not as a round trip, where two wrong
        // mappings could cancel each other out.
        for (int value = 0; value <= 3; ++value) {
            QCOMPARE(int(TalvioEnums::fromTalvio(talvio::MediaEncryption(value))), value);
            QCOMPARE(int(TalvioEnums::toTalvio(TalvioEnums::MediaEncryption(value))), value);
            QCOMPARE(int(TalvioEnums::fromTalvio(talvio::TransportType(value))), value);
            QCOMPARE(int(TalvioEnums::toTalvio(TalvioEnums::TransportType(value))), value);
        }
        QVERIFY(TalvioEnums::toTalvio(TalvioEnums::MediaEncryption::Zrtp) == talvio::MediaEncryption::Zrtp);
        QVERIFY(TalvioEnums::toTalvio(TalvioEnums::TransportType::Dtls) == talvio::TransportType::Dtls);
        // Qt's own message types run from 0 to 4, so 7 is none of them; it still has to give a
        // usable level, Trace.
        QVERIFY(TalvioEnums::toTalvio(QtMsgType(7)) == talvio::LogLevel::Trace);
        QVERIFY(TalvioEnums::toTalvio(QtInfoMsg) == talvio::LogLevel::Message);
    }

    // Chat-message, history-entry, conference-security and participant values, including the history types
    // whose numbers are not in declaration order.
    void chatAndConferenceValuesPassUnchanged() {
        for (int value = 0; value <= 10; ++value) {
            QCOMPARE(int(TalvioEnums::fromTalvio(talvio::ChatMessage::State(value))), value);
            QCOMPARE(int(TalvioEnums::toTalvio(TalvioEnums::ChatMessageState(value))), value);
        }
        // A sample with gaps, not a range. 23 is the number that tst_enums expects for
        // ConferenceParticipantDeviceMediaAvailabilityChanged, which is compared by name below:
        // the loop shows that the number passes, the named check that both enums mean the same
        // entry by it.
        for (int value : {0, 5, 12, 13, 18, 23}) {
            QCOMPARE(int(TalvioEnums::fromTalvio(talvio::EventLog::Type(value))), value);
            QCOMPARE(int(TalvioEnums::toTalvio(TalvioEnums::EventLogType(value))), value);
        }
        QVERIFY(TalvioEnums::fromTalvio(talvio::EventLog::Type::ConferenceParticipantDeviceMediaAvailabilityChanged) ==
                TalvioEnums::EventLogType::ConferenceParticipantDeviceMediaAvailabilityChanged);
        QVERIFY(TalvioEnums::fromTalvio(talvio::ChatMessage::State::Displayed) ==
                TalvioEnums::ChatMessageState::StateDisplayed);
        for (int value = 0; value <= 2; ++value) {
            QCOMPARE(int(TalvioEnums::fromTalvio(talvio::Conference::SecurityLevel(value))), value);
            QCOMPARE(int(TalvioEnums::toTalvio(TalvioEnums::ConferenceSecurityLevel(value))), value);
            QCOMPARE(int(TalvioEnums::fromTalvio(talvio::Participant::Role(value))), value);
            QCOMPARE(int(TalvioEnums::toTalvio(TalvioEnums::ParticipantRole(value))), value);
        }
    }

    // The shipped catalogues carry the label texts in the three languages.
    void catalogueTexts_data() {
        // A row holds a language code and the four texts expected in it. state8 is the text of
        // StateFileTransferInProgress, whose number is 8; the language code also names the
        // catalogue file.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state1");
        QTest::addColumn<QString>("state8");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("zrtp");
        QTest::newRow("en") << "en"
                            << "delivery in progress"
                            << "file transfer in progress"
                            << "Grid"
                            << "Post quantum ZRTP";
        // The German and French texts hold letters outside ASCII. QString reads such literals as
        // UTF-8, so this file has to stay saved in that encoding.
        QTest::newRow("de") << "de"
                            << "wird zugestellt"
                            << "Dateiübertragung läuft"
                            << "Raster"
                            << "Post-quantum ZRTP";
        QTest::newRow("fr") << "fr"
                            << "envoi en cours"
                            << "transfert du fichier en cours"
                            << "Mosaïque"
                            << "ZRTP - Post quantique";
    }
    void catalogueTexts() {
        QFETCH(QString, language);
        QFETCH(QString, state1);
        QFETCH(QString, state8);
        QFETCH(QString, grid);
        QFETCH(QString, zrtp);
        const QString source = qEnvironmentVariable("BREVANE_TEST_SOURCE_DIR");
        // Without the variable the path below would start at the root folder, so the test stops
        // here with a clear failure.
        QVERIFY(!source.isEmpty());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The compiled catalogue goes into the temporary folder, which leaves the source tree
        // unchanged and gives each language a fresh file.
        const QString qm = dir.filePath(language + ".qm");
        const QString lrelease = QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/lrelease";
        // execute waits for the tool and returns its exit code, or a negative number if it could
        // not start or crashed, so comparing with 0 covers those cases too.
        QCOMPARE(QProcess::execute(lrelease, {"-silent", source + "/data/languages/" + language + ".ts", "-qm", qm}),
                 0);
        QTranslator translator;
        QVERIFY(translator.load(qm));
        // The texts are looked up when toString is called, so the translator has to be installed
        // before the comparisons. In tst_enums, where none is installed, the same calls return the
        // bare identifiers.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QCOMPARE(TalvioEnums::toString(TalvioEnums::ChatMessageState::StateInProgress), state1);
        QCOMPARE(TalvioEnums::toString(TalvioEnums::ChatMessageState::StateFileTransferInProgress), state8);
        QCOMPARE(TalvioEnums::toString(TalvioEnums::ConferenceLayout::Grid), grid);
        QCOMPARE(TalvioEnums::toString(TalvioEnums::MediaEncryption::Zrtp), zrtp);
        // An unknown layout takes the audio-only text, while an unknown encryption below gives an
        // empty string. The two fallbacks differ, and callers see either a label or nothing.
        QCOMPARE(TalvioEnums::toString(TalvioEnums::ConferenceLayout(5)),
                 TalvioEnums::toString(TalvioEnums::ConferenceLayout::AudioOnly));
        QCOMPARE(TalvioEnums::toString(TalvioEnums::MediaEncryption(4)), QString());
        // Takes the language out again before the next row. If a comparison above fails, the
        // function returns early and the translator's destructor removes it instead.
        QCoreApplication::removeTranslator(&translator);
    }

    // The conference layout on its way to the SIP core: audio only becomes the grid, which comes back as the grid;
    // the other enums of calls, conferences, contacts, recorders and screen sharing keep their numbers.
    void layoutAndOtherConversions() {
        using namespace TalvioEnums;
        QCOMPARE(toTalvio(ConferenceLayout::Grid), talvio::Conference::Layout::Grid);
        QCOMPARE(toTalvio(ConferenceLayout::ActiveSpeaker), talvio::Conference::Layout::ActiveSpeaker);
        // The core's side receives Grid for both Grid and AudioOnly, so the way back can't tell
        // them apart: AudioOnly goes out as Grid and returns as Grid. Code that needs to know
        // about audio only can't learn it from the converted layout.
        QCOMPARE(toTalvio(ConferenceLayout::AudioOnly), talvio::Conference::Layout::Grid);
        QCOMPARE(int(fromTalvio(toTalvio(ConferenceLayout::AudioOnly))), int(ConferenceLayout::Grid));
        QCOMPARE(int(fromTalvio(talvio::Conference::Layout::ActiveSpeaker)), int(ConferenceLayout::ActiveSpeaker));
        QCOMPARE(toTalvio(MagicSearchAggregation::Friend), talvio::MagicSearch::Aggregation::Friend);
        QCOMPARE(toTalvio(MagicSearchAggregation::None), talvio::MagicSearch::Aggregation::None);
        // Plain numbers are expected here instead of names. A renumbering would go unnoticed if
        // both enums changed together and were compared only with each other; 4, 8 and 2 pin the
        // values themselves.
        QCOMPARE(int(fromTalvio(talvio::ConferenceScheduler::State::Updating)), 4);
        QCOMPARE(int(fromTalvio(talvio::ParticipantDevice::State::MutedByFocus)), 8);
        QCOMPARE(int(fromTalvio(talvio::Recorder::State::Running)), int(RecorderState::Running));
        QCOMPARE(int(fromTalvio(talvio::VideoSourceScreenSharingType::Area)), 2);
        QCOMPARE(int(fromTalvio(talvio::SecurityLevel(3))), 3);
    }
};

QTEST_GUILESS_MAIN(TestEnumConversions)
#include "tst_enum_conversions.moc"
