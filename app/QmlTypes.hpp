/*
 * Makes the program's C++ classes known to QML under one module address, version 1.0, through a
 * single function. It has to run before a document that imports the module is loaded, or the
 * import fails. Creatable types can be declared as elements in a document; uncreatable ones can
 * only be named there, for instance as a property type or for their enums, and their objects come
 * from C++. The headers are included in full because registration needs the complete class, not a
 * forward declaration.
 */
#pragma once

// QML types registered by App::initCppInterfaces, in their registration order.

#include "accounts/AccountCore.hpp"
#include "accounts/AccountDeviceGui.hpp"
#include "accounts/AccountDeviceProxy.hpp"
#include "accounts/AccountGui.hpp"
#include "accounts/AccountProxy.hpp"
#include "accounts/LoginPage.hpp"
#include "accounts/ProfileAvatarStore.hpp"
#include "accounts/RegisterPage.hpp"
#include "app/Constants.hpp"
#include "app/EnumsToString.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/VariantObject.hpp"
#include "bridge/proxy/VariantList.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallHistoryProxy.hpp"
#include "calls/CallHolder.hpp"
#include "calls/CallProxy.hpp"
#include "calls/CameraGui.hpp"
#include "chat/ChatQmlTypes.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceInfoCore.hpp"
#include "conference/ConferenceInfoGui.hpp"
#include "conference/ConferenceInfoProxy.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "conference/ParticipantDeviceProxy.hpp"
#include "conference/ParticipantProxy.hpp"
#include "conference/TimeZoneModel.hpp"
#include "conference/TimeZoneProxy.hpp"
#include "contacts/CarddavGui.hpp"
#include "contacts/CarddavProxy.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/LdapGui.hpp"
#include "contacts/LdapProxy.hpp"
#include "contacts/MagicSearchList.hpp"
#include "contacts/MagicSearchProxy.hpp"
#include "contacts/PhoneNumber.hpp"
#include "contacts/PhoneNumberProxy.hpp"
#include "media/PayloadTypeCore.hpp"
#include "media/PayloadTypeGui.hpp"
#include "media/PayloadTypeProxy.hpp"
#include "media/RecorderGui.hpp"
#include "media/ScreenList.hpp"
#include "media/SoundPlayerGui.hpp"
#include "media/VideoSourceDescriptorCore.hpp"
#include "notifications/FPSCounter.hpp"
#include "provisioning/FileDownloader.hpp"
#include "provisioning/FileExtractor.hpp"
#include "provisioning/TemporaryFile.hpp"
#include "settings/SettingsCore.hpp"
#include "utils/AccessibilityHelper.hpp"
#include "utils/DashRectangle.hpp"
#include "utils/DesktopTools.hpp"
#include "utils/FocusHelper.hpp"
#include "utils/RequestDialog.hpp"
#include "utils/Utils.hpp"

// Inline, so that several source files can include this header without defining the function
// twice.
inline void registerTalvioTypes(const char *uri) {
    // The string is the name that documents write, and it is independent of the class name:
    // changing it breaks the documents that use it, while renaming the class alone does not. A
    // type registered this way needs a default constructor, since the engine creates the object
    // itself.
    qmlRegisterType<DashRectangle>(uri, 1, 0, "DashRectangle");
    // ScreenProxy has no include of its own above; its declaration arrives through another header.
    // The same holds for ConferenceGui, ParticipantGui, ParticipantDeviceGui and
    // VideoSourceDescriptorGui, so removing an include that looks unrelated can break this
    // function.
    qmlRegisterType<ScreenProxy>(uri, 1, 0, "ScreenProxy");
    // The last argument is the error text shown when a document tries to create the type. No
    // default constructor is needed here.
    qmlRegisterUncreatableType<ScreenList>(uri, 1, 0, "ScreenList", QStringLiteral("Uncreatable"));
    qmlRegisterType<VariantObject>(uri, 1, 0, "VariantObject");
    qmlRegisterType<VariantList>(uri, 1, 0, "VariantList");
    qmlRegisterType<ConferenceInfoProxy>(uri, 1, 0, "ConferenceInfoProxy");
    qmlRegisterType<ConferenceInfoGui>(uri, 1, 0, "ConferenceInfoGui");
    qmlRegisterUncreatableType<ConferenceInfoCore>(uri, 1, 0, "ConferenceInfoCore", QStringLiteral("Uncreatable"));
    qmlRegisterType<TimeZoneProxy>(uri, 1, 0, "TimeZoneProxy");
    qmlRegisterUncreatableType<TimeZoneModel>(uri, 1, 0, "TimeZoneModel", QStringLiteral("Uncreatable"));
    qmlRegisterType<ParticipantDeviceProxy>(uri, 1, 0, "ParticipantDeviceProxy");
    qmlRegisterType<ParticipantProxy>(uri, 1, 0, "ParticipantProxy");
    qmlRegisterUncreatableType<ConferenceCore>(uri, 1, 0, "ConferenceCore", QStringLiteral("Uncreatable"));
    qmlRegisterType<ConferenceGui>(uri, 1, 0, "ConferenceGui");
    qmlRegisterUncreatableType<ParticipantCore>(uri, 1, 0, "ParticipantCore", QStringLiteral("Uncreatable"));
    qmlRegisterType<ParticipantGui>(uri, 1, 0, "ParticipantGui");
    qmlRegisterUncreatableType<ParticipantDeviceCore>(uri, 1, 0, "ParticipantDeviceCore",
                                                      QStringLiteral("Uncreatable"));
    // Unlike ConferenceGui and ParticipantGui, this Gui type cannot be created by a document.
    qmlRegisterUncreatableType<ParticipantDeviceGui>(uri, 1, 0, "ParticipantDeviceGui", QStringLiteral("Uncreatable"));
    qmlRegisterType<AccountGui>(uri, 1, 0, "AccountGui");
    qmlRegisterType<AccountDeviceProxy>(uri, 1, 0, "AccountDeviceProxy");
    qmlRegisterType<AccountProxy>(uri, 1, 0, "AccountProxy");
    // The engine calls this function when it first needs the singleton, and each further engine
    // would call it again; all of them get what instance() returns. Documents know the object as
    // ProfileAvatarsCpp, not by its class name.
    qmlRegisterSingletonType<ProfileAvatarStore>(uri, 1, 0, "ProfileAvatarsCpp", [](QQmlEngine *, QJSEngine *) {
        auto store = ProfileAvatarStore::instance();
        // Without this, the engine would own the object returned here and delete it on its own
        // destruction, leaving other users of the instance with a dangling pointer.
        QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
        return store;
    });
    qmlRegisterType<AccountDeviceGui>(uri, 1, 0, "AccountDeviceGui");
    qmlRegisterUncreatableType<AccountCore>(uri, 1, 0, "AccountCore", QStringLiteral("Uncreatable"));
    qmlRegisterUncreatableType<CallCore>(uri, 1, 0, "CallCore", QStringLiteral("Uncreatable"));
    qmlRegisterType<CallHistoryProxy>(uri, 1, 0, "CallHistoryProxy");
    qmlRegisterType<CallGui>(uri, 1, 0, "CallGui");
    qmlRegisterType<CallHolder>(uri, 1, 0, "CallHolder");
    qmlRegisterType<CallProxy>(uri, 1, 0, "CallProxy");
    qmlRegisterType<CameraGui>(uri, 1, 0, "CameraGui");
    // The chat types have their own registration function, which is handed the same address at
    // this point of the order.
    registerChatTypes(uri);
    qmlRegisterType<FriendGui>(uri, 1, 0, "FriendGui");
    qmlRegisterUncreatableType<FriendCore>(uri, 1, 0, "FriendCore", QStringLiteral("Uncreatable"));
    qmlRegisterType<PhoneNumberProxy>(uri, 1, 0, "PhoneNumberProxy");
    qmlRegisterType<CarddavGui>(uri, 1, 0, "CarddavGui");
    qmlRegisterType<CarddavProxy>(uri, 1, 0, "CarddavProxy");
    qmlRegisterType<LdapGui>(uri, 1, 0, "LdapGui");
    qmlRegisterType<LdapProxy>(uri, 1, 0, "LdapProxy");
    qmlRegisterType<MagicSearchList>(uri, 1, 0, "MagicSearchList");
    qmlRegisterType<MagicSearchProxy>(uri, 1, 0, "MagicSearchProxy");
    qmlRegisterUncreatableType<PhoneNumber>(uri, 1, 0, "PhoneNumber", QStringLiteral("Uncreatable"));
    qmlRegisterType<RecorderGui>(uri, 1, 0, "RecorderGui");
    qmlRegisterType<SoundPlayerGui>(uri, 1, 0, "SoundPlayerGui");
    qmlRegisterType<VideoSourceDescriptorGui>(uri, 1, 0, "VideoSourceDescriptorGui");
    qmlRegisterUncreatableType<VideoSourceDescriptorCore>(uri, 1, 0, "VideoSourceDescriptorCore",
                                                          QStringLiteral("Uncreatable"));
    qmlRegisterType<FPSCounter>(uri, 1, 0, "FPSCounter");
    qmlRegisterUncreatableType<RequestDialog>(uri, 1, 0, "RequestDialog", QStringLiteral("Uncreatable"));
    // For payload types the usual roles are reversed: the Core type can be created by documents,
    // while PayloadTypeGui below cannot.
    qmlRegisterType<PayloadTypeCore>(uri, 1, 0, "PayloadTypeCore");
    // A second QML name for the same class. Objects declared under either name are PayloadTypeCore
    // instances, so a cast in C++ cannot tell them apart.
    qmlRegisterType<PayloadTypeCore>(uri, 1, 0, "DownloadablePayloadTypeCore");
    qmlRegisterType<PayloadTypeProxy>(uri, 1, 0, "PayloadTypeProxy");
    qmlRegisterUncreatableType<PayloadTypeGui>(uri, 1, 0, "PayloadTypeGui", QStringLiteral("Uncreatable"));
    qmlRegisterType<FileDownloader>(uri, 1, 0, "FileDownloader");
    qmlRegisterType<FileExtractor>(uri, 1, 0, "FileExtractor");
    qmlRegisterType<TemporaryFile>(uri, 1, 0, "TemporaryFile");
}
