#pragma once

#include "utils/Utils.hpp"

// A popup of the chat, shown in the window the user last used (the calls window when the conversation is in it),
// else in the main window. GUI thread.
inline void showChatPopup(const QString &title, const QString &description, bool isSuccess) {
    Utils::showInformationPopup(title, description, isSuccess, Utils::getLastActiveWindow());
}
