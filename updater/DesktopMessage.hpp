#pragma once

#include "updatecommon/Outcome.hpp"

// Leaves the updater's last message on the desktop: a notification of the desktop's notification service, titled
// "Brevane update". Without a notification service (no session bus) nothing is shown; the update log tells the same.
void showDesktopMessage(update::Message message);
