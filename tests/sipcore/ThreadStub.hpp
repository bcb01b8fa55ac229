#pragma once

#include <atomic>

// Number of SIP-core thread checks that failed since the test started.
extern std::atomic<int> gTalvioThreadViolations;
