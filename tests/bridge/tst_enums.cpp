/*
 * Checks the enums without a translation catalogue: their texts, the way back from text, the
 * entries made for combo boxes, and what the meta-object and QML see of them. Unknown numbers are
 * fed in by casting, since several functions promise a fallback for them and not an error. Two
 * small classes at the top serve the last test, which checks the line templates that
 * AbstractObject gives to logging classes. The tests share no state and can run alone.
 */
#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using namespace TalvioEnums;

// Takes its log template unchanged from AbstractObject. QObject has to come first among the bases,
// as moc requires.
class Logged : public QObject, public AbstractObject {
    Q_OBJECT
    DECLARE_ABSTRACT_OBJECT
};
DEFINE_ABSTRACT_OBJECT(Logged)

// A class telling its instances apart in its lines.
class LoggedWithId : public QObject, public AbstractObject {
    Q_OBJECT
public:
    // Puts an id into the template and leaves one place open for the message. "[LoggedWithId]: %1"
    // becomes "[LoggedWithId]: %1 %2"; the two-argument arg then fills both places in one pass,
    // giving "[LoggedWithId]: 7 %1". The caller's own arg("abc") completes it to "[LoggedWithId]:
    // 7 abc".
    QString log() const override {
        return AbstractObject::log().arg(QStringLiteral("%1 %2")).arg(QString::number(7), QStringLiteral("%1"));
    }
    DECLARE_ABSTRACT_OBJECT
};
DEFINE_ABSTRACT_OBJECT(LoggedWithId)

class TestEnums : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void callDirTexts_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("outgoing") << 0 << "outgoing";
        QTest::newRow("incoming") << 1 << "incoming";
        // Numbers just outside the enum, on both sides, give an empty text.
        QTest::newRow("unknown") << 2 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void callDirTexts() {
        QFETCH(int, value);
        QFETCH(QString, text);
        // No catalogue is loaded: the translated texts read as their identifiers.
        QCOMPARE(toString(CallDir(value)), text);
    }

    void callStatusTexts_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The position in this list is the enum's number: "Success" is 0 and "DeclinedElsewhere"
        // is 6. The rows for 7 and -1 then lie just outside it.
        const QStringList texts{"Success",      "Aborted",           "Missed",           "Declined",
                                "EarlyAborted", "AcceptedElsewhere", "DeclinedElsewhere"};
        for (int i = 0; i < texts.size(); ++i)
            QTest::newRow(qPrintable(texts[i])) << i << texts[i];
        QTest::newRow("7") << 7 << "";
        QTest::newRow("-1") << -1 << "";
    }
    void callStatusTexts() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(toString(CallStatus(value)), text);
    }

    void otherTexts() {
        QCOMPARE(toString(ConferenceSecurityLevel::PointToPoint), QString("Point to point"));
        QCOMPARE(toString(ConferenceSecurityLevel(3)), QString());
        QCOMPARE(toString(TransportType::Dtls), QString("DTLS"));
        QCOMPARE(toString(TransportType(4)), QString());
        // Layouts have a real fallback: 5 reads as audio only. The other enums checked here answer
        // an unknown number with an empty string.
        QCOMPARE(toString(ConferenceLayout(5)), QString("conference_layout_audio_only"));
        QCOMPARE(toString(MediaEncryption::Zrtp), QString("media_encryption_post_quantum"));
        QCOMPARE(toString(MediaEncryption(4)), QString());
        QCOMPARE(toString(Presence::DoNotDisturb), QString("DoNotDisturb"));
        QCOMPARE(toString(Presence(9)), QString());
        QCOMPARE(toString(ChatMessageState(8)), QString("message_state_file_transfer__in_progress"));
        QCOMPARE(toString(ChatMessageState(11)), QString());
    }

    void textsBackToEnums() {
        // Presence names match by exact case, so "online" is not Online. Transport names are found
        // in either case, as "tls" and "Dtls" show. The fallbacks differ as well: Undefined for a
        // presence, Udp for a transport.
        QCOMPARE(int(presenceFromString("Online")), int(Presence::Online));
        QCOMPARE(int(presenceFromString("online")), int(Presence::Undefined));
        QCOMPARE(int(presenceFromString("")), int(Presence::Undefined));
        QCOMPARE(int(transportTypeFromString("tls")), int(TransportType::Tls));
        QCOMPARE(int(transportTypeFromString("Dtls")), int(TransportType::Dtls));
        QCOMPARE(int(transportTypeFromString("sctp")), int(TransportType::Udp));
        QCOMPARE(int(transportTypeFromString("")), int(TransportType::Udp));
    }

    void comboEntries() {
        const QVariantList entries =
                toVariant(QList<MediaEncryption>{MediaEncryption::None, MediaEncryption(4), MediaEncryption::Dtls});
        QCOMPARE(entries.size(), 3);
        // An unknown value keeps its place as an empty map and is not skipped, so an index in the
        // result still matches the index in the list passed in.
        QVERIFY(entries[1].toMap().isEmpty());
        QCOMPARE(entries[2].toMap().value("id").toInt(), 3);
        QCOMPARE(entries[2].toMap().value("display_name").toString(), QString("media_encryption_dtls"));
        // The id has to convert back to the enum, so that a chosen entry can be handed on as a
        // layout.
        QCOMPARE(int(toVariant(ConferenceLayout::AudioOnly).value("id").value<ConferenceLayout>()),
                 int(ConferenceLayout::AudioOnly));
    }

    void logLevelsOfQtMessages() {
        // Qt's numbers do not follow severity (QtCriticalMsg is 2 and QtInfoMsg is 4), so the
        // levels have to be mapped by name and not by size.
        QCOMPARE(toTalvio(QtInfoMsg), talvio::LogLevel::Message);
        QCOMPARE(toTalvio(QtCriticalMsg), talvio::LogLevel::Error);
        QCOMPARE(toTalvio(QtMsgType(7)), talvio::LogLevel::Trace);
    }

    void metaObjectAndQml() {
        const QMetaObject &meta = TalvioEnums::staticMetaObject;
        // This count has to be updated whenever an enum is added to the namespace's meta-object or
        // taken out of it.
        QCOMPARE(meta.enumeratorCount(), 27);
        QCOMPARE(QString(meta.classInfo(meta.indexOfClassInfo("RegisterEnumClassesUnscoped")).value()),
                 QString("false"));
        QMetaEnum status = QMetaEnum::fromType<CallStatus>();
        // key and value take a position in the declaration, not the enum's number: two enumerators
        // are declared before Success, although its number is 0.
        QCOMPARE(QString(status.key(2)), QString("Success")); // third enumerator, value 0
        QCOMPARE(status.value(2), 0);
        QCOMPARE(int(MagicSearchSource::All), -1);
        QCOMPARE(int(AccountManagerServicesRequestType::DeleteAccountAsAdmin), 102);
        QCOMPARE(int(EventLogType::ConferenceParticipantDeviceMediaAvailabilityChanged), 23);
        // 17 is a gap in the numbering, and valueToKey answers a number without an enumerator with
        // null.
        QCOMPARE(QMetaEnum::fromType<EventLogType>().valueToKey(17), nullptr);
        QCOMPARE(QMetaType::fromType<CallState>().name(), "TalvioEnums::CallState");

        // Has to run before the component is compiled, or the import of Talvio 1.0 would find
        // nothing.
        registerEnumTypes();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Inline text is compiled at once, so create() can follow directly. The last property is
        // the QML side of the class info checked above: an enumerator is reached through its
        // enum's name, and TalvioEnums.Released is undefined.
        component.setData("import QtQml\nimport Talvio 1.0\nQtObject {\n"
                          "property int released: TalvioEnums.CallState.Released\n"
                          "property int udp: TalvioEnums.TransportType.Udp\n"
                          "property int unsafe: TalvioEnums.SecurityLevel.Unsafe\n"
                          "property bool unscoped: TalvioEnums.Released === undefined\n}",
                          QUrl());
        QScopedPointer<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("released").toInt(), 19);
        QCOMPARE(object->property("udp").toInt(), 0);
        QCOMPARE(object->property("unsafe").toInt(), 0);
        QVERIFY(object->property("unscoped").toBool());

        QQmlComponent creating(&engine);
        // QML may use the name to reach the enums but can't create an object of it; the error has
        // to carry the reason given at registration.
        creating.setData("import Talvio 1.0\nTalvioEnums {}", QUrl());
        QVERIFY(creating.isError());
        QVERIFY(creating.errorString().contains("Only enums"));
    }

    void logTemplates() {
        Logged logged;
        QCOMPARE(logged.getClassName(), QString("Logged"));
        QCOMPARE(logged.log(), QString("[Logged]: %1"));
        // The message is inserted once, unchanged, even when it holds placeholders.
        QCOMPARE(logged.log().arg("100% %1 %2"), QString("[Logged]: 100% %1 %2"));
        LoggedWithId withId;
        QCOMPARE(withId.log().arg("abc"), QString("[LoggedWithId]: 7 abc"));
        QVERIFY(qobject_cast<QObject *>(&logged));
        // With two bases, the AbstractObject part lies at another address than the object's start.
        // Both sides are therefore compared as the adjusted base address, which a plain cast of
        // &logged to void * would not give.
        QCOMPARE(logged.qt_metacast("AbstractObject"), static_cast<void *>(static_cast<AbstractObject *>(&logged)));
    }
};

QTEST_MAIN(TestEnums)
#include "tst_enums.moc"
