// Sound files (RIFF/WAVE and Matroska audio) opened by players.
#include "media/audio_file.hh"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The reader takes a path: the bytes go to a file in memory.
    static const int fd = memfd_create("fuzz-sound-file", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    talvio::PcmData pcm;
    std::string error;
    (void)talvio::readSoundFile("/proc/self/fd/" + std::to_string(fd), pcm, error, 1u << 20);
    return 0;
}
