#ifndef PLATFORM_DISPLAY_LOSS_H_
#define PLATFORM_DISPLAY_LOSS_H_

namespace platform {

// The end of the program when its X server goes away (the server killed, the session's connection lost). Xlib ends
// the process with exit() on whichever thread first meets the broken connection, and Qt does on the GUI thread when
// its own event reading does: with the render thread drawing through Xlib, both at once, exit() run twice at the same
// time, and either runs the static objects' destructors under the SIP core's thread, which still uses them (crashes
// instead of an exit status). Installed, the first of them ends the process at once (bridge/Termination.hpp: what
// must be saved is saved), before any exit handler runs; the others wait for that end.
//
// To call on the GUI thread once the application object exists and the program's message handler is installed (Qt
// sets its own Xlib handler when it opens the display, which this one replaces; the message handler is chained).
// Nothing to do on a display server other than X11.
void endOnceWhenTheDisplayGoes();

} // namespace platform

#endif
