#pragma once

// The embedded resource sets of brevane_data.
class AppResources {
public:
    // Registers every resource set of brevane_data with the resource system. The sets register
    // themselves when the shared library is loaded, before main(); this call makes the dependency
    // explicit and is harmless to repeat.
    static void init();
};
