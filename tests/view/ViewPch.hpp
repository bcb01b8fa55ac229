#pragma once

// The headers of the view tests, precompiled once for all of them (tests/CMakeLists.txt): Qt Test's, and what the
// tests of the documents need of the application (ViewTestSupport.hpp: its registrations, stand-ins and engine set-up),
// which most of them include and which takes most of their compile time.

#include "common/StandalonePch.hpp"
#include "view/ViewTestSupport.hpp"
