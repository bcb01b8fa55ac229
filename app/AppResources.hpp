#pragma once

// The embedded resource sets of brevane_data.
class AppResources {
public:
    // Registers every resource set of brevane_data with the resource system. The sets' objects are
    // linked straight into each program that uses brevane_data and register themselves before
    // main(); this call makes the dependency explicit and is harmless to repeat.
    static void init();
};
