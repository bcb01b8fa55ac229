#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <memory>

namespace talvio {
class CallLog;
class ChatRoom;
} // namespace talvio

// SIP-core-thread side of one call history entry: holds the call log.
class CallHistoryModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit CallHistoryModel(const std::shared_ptr<talvio::CallLog> &callLog);
    ~CallHistoryModel() override;

    std::shared_ptr<talvio::CallLog> getCallLog() const { return mCallLog; }
    // The conversation of the call (a conference's chat), null when the log has none or there is no log.
    std::shared_ptr<talvio::ChatRoom> getChatRoom() const;
    // Removes the log from the SIP core's history (SIP-core thread).
    void removeCallHistory();

private:
    std::shared_ptr<talvio::CallLog> mCallLog;

    DECLARE_ABSTRACT_OBJECT
};
