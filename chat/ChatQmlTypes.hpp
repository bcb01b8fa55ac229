/*
 * Makes the chat types usable from QML under one URI, version 1.0, in a single call. The value
 * types and their lists enter the meta-type system, while the object types are split in two:
 * lists, models and proxies can be instantiated by a page, Gui and Core objects come from C++.
 */
#pragma once

// The chat types QML knows, registered by the application and by the view tests alike.

#include "chat/ChatGui.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "chat/ChatMessageContentList.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatMessageFileList.hpp"
#include "chat/ChatProxy.hpp"
#include "chat/EmojiModel.hpp"
#include "chat/EventLogCore.hpp"
#include "chat/EventLogList.hpp"
#include "chat/EventLogProxy.hpp"
#include "chat/ImdnStatus.hpp"
#include "chat/ParticipantInfoList.hpp"
#include "chat/Reaction.hpp"

#include <QQmlEngine>

// Must run before the engine loads QML that imports this URI, or the import fails.
inline void registerChatTypes(const char *uri) {
    qRegisterMetaType<ImdnStatus>();
    qRegisterMetaType<QList<ImdnStatus>>();
    qRegisterMetaType<Reaction>();
    qRegisterMetaType<QList<Reaction>>();
    qRegisterMetaType<QList<QSharedPointer<EventLogCore>>>();
    // The last argument is the error text QML reports when a page tries to instantiate the type;
    // naming it as a property type still works.
    qmlRegisterUncreatableType<ChatGui>(uri, 1, 0, "ChatGui", QString());
    qmlRegisterUncreatableType<ChatMessageGui>(uri, 1, 0, "ChatMessageGui", QString());
    qmlRegisterUncreatableType<ChatCore>(uri, 1, 0, "ChatCore", QStringLiteral("Uncreatable"));
    qmlRegisterUncreatableType<ChatMessageCore>(uri, 1, 0, "ChatMessageCore", QStringLiteral("Uncreatable"));
    // QML builds creatable types without constructor arguments, hence the default for ChatProxy's
    // parent.
    qmlRegisterType<ChatProxy>(uri, 1, 0, "ChatProxy");
    qmlRegisterType<ImdnStatusProxy>(uri, 1, 0, "ImdnStatusProxy");
    qmlRegisterType<ParticipantInfoProxy>(uri, 1, 0, "ParticipantInfoProxy");
    qmlRegisterType<EmojiProxy>(uri, 1, 0, "EmojiProxy");
    qmlRegisterType<EmojiModel>(uri, 1, 0, "EmojiModel");
    qmlRegisterUncreatableType<EventLogGui>(uri, 1, 0, "EventLogGui", QString());
    qmlRegisterUncreatableType<EventLogCore>(uri, 1, 0, "EventLogCore", QStringLiteral("Uncreatable"));
    qmlRegisterType<EventLogList>(uri, 1, 0, "EventLogList");
    qmlRegisterType<EventLogProxy>(uri, 1, 0, "EventLogProxy");
    qmlRegisterType<ChatMessageContentProxy>(uri, 1, 0, "ChatMessageContentProxy");
    qmlRegisterType<ChatMessageFileProxy>(uri, 1, 0, "ChatMessageFileProxy");
    // ChatUtils takes these wrappers out of the files list of a reply or an edit, as pointers held
    // in QVariants.
    qmlRegisterUncreatableType<ChatMessageContentGui>(uri, 1, 0, "ChatMessageContentGui", QString());
    qmlRegisterUncreatableType<ChatMessageContentCore>(uri, 1, 0, "ChatMessageContentCore",
                                                       QStringLiteral("Uncreatable"));
}
