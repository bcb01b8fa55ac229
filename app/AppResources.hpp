#pragma once

// The embedded resource sets of brevane_data.
class AppResources {
public:
    // Registers every resource set of brevane_data with the resource system. The big font set sits
    // in a static archive and is only linked in through this call, so every program that needs
    // the fonts (the application, tests) must call it once before it reads ":/font/..." and the
    // other font folders. Calling it again does nothing more.
    static void init();
};
