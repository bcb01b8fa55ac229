/*
 * Makes the enums known to Qt and QML, turns their values into texts and list entries, reads some
 * of them back from text, and exchanges them with the SIP core. Nearly all exchanges with the core
 * are casts by number, so a number that no enumerator has passes through them and is only dealt
 * with where a text or an entry is made from it. The toVariant functions take their display texts
 * from toString, so a new enumerator needs its text there first. The only state involved is Qt's
 * own type registries, which registerEnumTypes fills.
 */
#include "bridge/TalvioEnums.hpp"

#include <QMetaEnum>
#include <QMetaType>
#include <QtQml/qqml.h>

namespace TalvioEnums {

// Registration makes each type findable by name at run time, which string-based connections and
// queued calls that look up their argument types by name depend on. It therefore has to come
// before the first such call.
void registerEnumTypes() {
    qRegisterMetaType<CallState>();
    qRegisterMetaType<CallStatus>();
    qRegisterMetaType<SecurityLevel>();
    qRegisterMetaType<ConferenceSecurityLevel>();
    qRegisterMetaType<ChatMessageState>();
    qRegisterMetaType<ChatRoomState>();
    qRegisterMetaType<ConferenceLayout>();
    qRegisterMetaType<ConferenceInfoState>();
    qRegisterMetaType<ConferenceSchedulerState>();
    qRegisterMetaType<EventLogType>();
    qRegisterMetaType<FriendCapability>();
    qRegisterMetaType<MediaEncryption>();
    qRegisterMetaType<ParticipantDeviceState>();
    qRegisterMetaType<PlaybackState>();
    qRegisterMetaType<RecorderState>();
    qRegisterMetaType<RegistrationState>();
    qRegisterMetaType<TunnelMode>();
    qRegisterMetaType<TransportType>();
    qRegisterMetaType<VideoSourceScreenSharingType>();
    qRegisterMetaType<Presence>();
    // The meta-object lists what Q_ENUM_NS declared in the header: an enum without that macro
    // stays unknown to QML, even with a qRegisterMetaType line above. The last text is the error
    // QML reports when a document tries to create a TalvioEnums element.
    qmlRegisterUncreatableMetaObject(TalvioEnums::staticMetaObject, "Talvio", 1, 0, "TalvioEnums",
                                     QStringLiteral("Only enums"));
}

// The texts are looked up in the QObject translation context, since tr is called on that class.
// Without an installed translation the key itself comes back, here "outgoing" or "incoming".
QString toString(CallDir dir) {
    switch (dir) {
        case CallDir::Outgoing:
            return QObject::tr("outgoing");
        case CallDir::Incoming:
            return QObject::tr("incoming");
    }
    // Reached by a number that no case names, such as CallDir(2) out of a cast: the caller gets a
    // null string. As the switch has no default label, compilers can warn about an enumerator
    // added without a case.
    return QString();
}

// No translation takes place here: the texts equal the enumerator names and stay the same in every
// language.
QString toString(CallStatus status) {
    switch (status) {
        case CallStatus::Success:
            return QStringLiteral("Success");
        case CallStatus::Aborted:
            return QStringLiteral("Aborted");
        case CallStatus::Missed:
            return QStringLiteral("Missed");
        case CallStatus::Declined:
            return QStringLiteral("Declined");
        case CallStatus::EarlyAborted:
            return QStringLiteral("EarlyAborted");
        case CallStatus::AcceptedElsewhere:
            return QStringLiteral("AcceptedElsewhere");
        case CallStatus::DeclinedElsewhere:
            return QStringLiteral("DeclinedElsewhere");
    }
    return QString();
}

// Each key has to match the translation catalogue letter for letter, or the raw key is displayed.
// The lookup runs at each call, so a string returned earlier keeps its old language after a
// language change.
QString toString(ChatMessageState state) {
    switch (state) {
        case ChatMessageState::StateIdle:
            return QObject::tr("message_state_idle");
        case ChatMessageState::StateInProgress:
            return QObject::tr("message_state_in_progress");
        case ChatMessageState::StateDelivered:
            return QObject::tr("message_state_delivered");
        case ChatMessageState::StateNotDelivered:
            return QObject::tr("message_state_not_delivered");
        case ChatMessageState::StateFileTransferError:
            return QObject::tr("message_state_file_transfer_error");
        case ChatMessageState::StateFileTransferDone:
            return QObject::tr("message_state_file_transfer_done");
        case ChatMessageState::StateDeliveredToUser:
            return QObject::tr("message_state_delivered_to_user");
        case ChatMessageState::StateDisplayed:
            return QObject::tr("message_state_displayed");
        case ChatMessageState::StateFileTransferInProgress:
            return QObject::tr("message_state_file_transfer__in_progress");
        case ChatMessageState::StatePendingDelivery:
            return QObject::tr("message_state_pending_delivery");
        case ChatMessageState::StateFileTransferCancelling:
            return QObject::tr("message_state_file_transfer_cancelling");
    }
    return QString();
}

// The texts contain spaces and differ from the enumerator names, so QMetaEnum could not read them
// back into a level.
QString toString(ConferenceSecurityLevel level) {
    switch (level) {
        case ConferenceSecurityLevel::None:
            return QStringLiteral("None");
        case ConferenceSecurityLevel::PointToPoint:
            return QStringLiteral("Point to point");
        case ConferenceSecurityLevel::EndToEnd:
            return QStringLiteral("End to end");
    }
    return QString();
}

// transportTypeFromString accepts each of these four texts and returns the same type, so the two
// functions have to change together.
QString toString(TransportType type) {
    switch (type) {
        case TransportType::Udp:
            return QStringLiteral("UDP");
        case TransportType::Tcp:
            return QStringLiteral("TCP");
        case TransportType::Tls:
            return QStringLiteral("TLS");
        case TransportType::Dtls:
            return QStringLiteral("DTLS");
    }
    return QString();
}

QString toString(ConferenceLayout layout) {
    switch (layout) {
        case ConferenceLayout::ActiveSpeaker:
            return QObject::tr("conference_layout_active_speaker");
        case ConferenceLayout::Grid:
            return QObject::tr("conference_layout_grid");
        // Takes AudioOnly and also any number without an enumerator, so a layout text is never
        // left out: ConferenceLayout(7) reads as audio only.
        default:
            return QObject::tr("conference_layout_audio_only");
    }
}

QString toString(MediaEncryption encryption) {
    switch (encryption) {
        case MediaEncryption::None:
            return QObject::tr("media_encryption_none");
        case MediaEncryption::Srtp:
            return QObject::tr("media_encryption_srtp");
        case MediaEncryption::Zrtp:
            return QObject::tr("media_encryption_post_quantum");
        case MediaEncryption::Dtls:
            return QObject::tr("media_encryption_dtls");
    }
    return QString();
}

// The name comes from the meta-object, so a new enumerator needs no change here: Presence::Away is
// 5 and gives "Away". valueToKey returns null for a number without a name, hence the test before
// the conversion.
QString toString(Presence presence) {
    const char *key = QMetaEnum::fromType<Presence>().valueToKey(int(presence));
    return key ? QString::fromLatin1(key) : QString();
}

// The id keeps the enum type inside the QVariant instead of becoming a plain int. It also keeps an
// unknown number as it came, next to the audio-only text.
QVariantMap toVariant(ConferenceLayout layout) {
    return {{QStringLiteral("id"), QVariant::fromValue(layout)}, {QStringLiteral("display_name"), toString(layout)}};
}

QVariantMap toVariant(MediaEncryption encryption) {
    // 0 to 3 are None to Dtls, the values toString has a text for. Any other number, for example
    // 4, gives an empty map with neither id nor display_name; a new enumerator needs this bound
    // raised as well.
    if (int(encryption) < 0 || int(encryption) > 3) return {};
    return {{QStringLiteral("id"), QVariant::fromValue(encryption)},
            {QStringLiteral("display_name"), toString(encryption)}};
}

QVariantList toVariant(QList<ConferenceLayout> layouts) {
    QVariantList entries;
    // One entry for each input, in the same order and with duplicates kept, so an index into the
    // result is also an index into the layouts.
    for (auto layout : layouts)
        entries.append(toVariant(layout));
    return entries;
}

QVariantList toVariant(QList<MediaEncryption> encryptions) {
    QVariantList entries;
    // A value out of range still adds its empty map, so positions keep matching the input: a list
    // of 1, 9, 2 gives three entries, the middle one empty.
    for (auto encryption : encryptions)
        entries.append(toVariant(encryption));
    return entries;
}

// The inverse of toString(Presence) for the named values.
Presence presenceFromString(const QString &text) {
    bool ok = false;
    // The comparison is case-sensitive: "Away" gives 5, while "away" leaves ok false. The flag is
    // needed because the number returned on failure is no presence.
    const int value = QMetaEnum::fromType<Presence>().keyToValue(text.toUtf8().constData(), &ok);
    // Unknown text and the text "Undefined" give the same result, so a caller cannot tell them
    // apart.
    return ok ? Presence(value) : Presence::Undefined;
}

TransportType transportTypeFromString(const QString &text) {
    // Upper case makes the comparison ignore case, so "tls" gives Tls. Spaces are not trimmed: "
    // tcp" matches nothing and ends as Udp.
    const QString upper = text.toUpper();
    if (upper == QLatin1String("TCP")) return TransportType::Tcp;
    if (upper == QLatin1String("UDP")) return TransportType::Udp;
    if (upper == QLatin1String("TLS")) return TransportType::Tls;
    if (upper == QLatin1String("DTLS")) return TransportType::Dtls;
    // Empty or unknown text falls back to UDP without any report.
    return TransportType::Udp;
}

} // namespace TalvioEnums

namespace TalvioEnums {
// Mapped by name because Qt's numbers do not follow severity: QtInfoMsg is 4, above QtFatalMsg at
// 3, so a cast would misplace levels.
talvio::LogLevel toTalvio(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return talvio::LogLevel::Debug;
        case QtInfoMsg:
            return talvio::LogLevel::Message;
        case QtWarningMsg:
            return talvio::LogLevel::Warning;
        case QtCriticalMsg:
            return talvio::LogLevel::Error;
        case QtFatalMsg:
            return talvio::LogLevel::Fatal;
    }
    return talvio::LogLevel::Trace;
}
} // namespace TalvioEnums

namespace TalvioEnums {
// Casting is right only while the numbers in the header equal the core's. A difference would
// compile and silently turn one value into another.
CallDir fromTalvio(const talvio::Call::Dir &value) { return CallDir(int(value)); }
CallState fromTalvio(const talvio::Call::State &value) { return CallState(int(value)); }
CallStatus fromTalvio(const talvio::Call::Status &value) { return CallStatus(int(value)); }
ChatRoomState fromTalvio(const talvio::ChatRoom::State &value) { return ChatRoomState(int(value)); }
MediaEncryption fromTalvio(const talvio::MediaEncryption &value) { return MediaEncryption(int(value)); }
RegistrationState fromTalvio(const talvio::RegistrationState &value) { return RegistrationState(int(value)); }
TransportType fromTalvio(const talvio::TransportType &value) { return TransportType(int(value)); }

talvio::MediaEncryption toTalvio(const MediaEncryption &value) { return talvio::MediaEncryption(int(value)); }
talvio::TransportType toTalvio(const TransportType &value) { return talvio::TransportType(int(value)); }

ChatMessageState fromTalvio(const talvio::ChatMessage::State &value) { return ChatMessageState(int(value)); }
// Numbers such as 17, which EventLogType leaves unnamed, arrive intact and would be sent back
// unchanged by the reverse cast.
EventLogType fromTalvio(const talvio::EventLog::Type &value) { return EventLogType(int(value)); }
ConferenceSecurityLevel fromTalvio(const talvio::Conference::SecurityLevel &value) {
    return ConferenceSecurityLevel(int(value));
}
ParticipantRole fromTalvio(const talvio::Participant::Role &value) { return ParticipantRole(int(value)); }

talvio::ChatMessage::State toTalvio(const ChatMessageState &value) { return talvio::ChatMessage::State(int(value)); }
talvio::EventLog::Type toTalvio(const EventLogType &value) { return talvio::EventLog::Type(int(value)); }
talvio::Conference::SecurityLevel toTalvio(const ConferenceSecurityLevel &value) {
    return talvio::Conference::SecurityLevel(int(value));
}
talvio::Participant::Role toTalvio(const ParticipantRole &value) { return talvio::Participant::Role(int(value)); }

ConferenceLayout fromTalvio(const talvio::Conference::Layout &value) { return ConferenceLayout(int(value)); }
ConferenceSchedulerState fromTalvio(const talvio::ConferenceScheduler::State &value) {
    return ConferenceSchedulerState(int(value));
}
ParticipantDeviceState fromTalvio(const talvio::ParticipantDevice::State &value) {
    return ParticipantDeviceState(int(value));
}
RecorderState fromTalvio(const talvio::Recorder::State &value) { return RecorderState(int(value)); }
SecurityLevel fromTalvio(const talvio::SecurityLevel &value) { return SecurityLevel(int(value)); }
VideoSourceScreenSharingType fromTalvio(const talvio::VideoSourceScreenSharingType &value) {
    return VideoSourceScreenSharingType(int(value));
}

talvio::MagicSearch::Aggregation toTalvio(const MagicSearchAggregation &value) {
    return talvio::MagicSearch::Aggregation(int(value));
}

// AudioOnly has to be caught before the cast, which would otherwise hand its number 2 to the core.
// The choice is lost on the way: the core then only knows a grid, so whoever needs audio only must
// keep it on this side.
talvio::Conference::Layout toTalvio(const ConferenceLayout &value) {
    return value == ConferenceLayout::AudioOnly ? talvio::Conference::Layout::Grid
                                                : talvio::Conference::Layout(int(value));
}
} // namespace TalvioEnums
