#pragma once

namespace talvio {
/// Version of the SIP core library.
const char *getVersion();
} // namespace talvio
