#include "talvio/version.hh"

namespace talvio {
const char *getVersion() { return TALVIO_VERSION; }
} // namespace talvio
