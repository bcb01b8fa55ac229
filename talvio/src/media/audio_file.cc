/*
 * Reads 16-bit PCM sound from WAVE or Matroska files into interleaved samples, and writes
 * recordings in the same two formats. readSoundFile loads the whole file into memory, picks the
 * parser by the first four bytes and hands back an empty PcmData when parsing fails. The writer
 * goes open, write, close: open puts out a header with provisional sizes and close seeks back to
 * fill them in. WAVE samples go to the file at each write, while Matroska samples gather in
 * mCluster and leave about a second at a time through flushCluster.
 */
#include "media/audio_file.hh"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvio {

namespace {

// The top byte is widened to unsigned before its shift, because a byte of 0x80 or more shifted by
// 24 would not fit an int. Bytes 44 AC 00 00 give 44100.
uint32_t le32(const unsigned char *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Both parsers pass through this before they fill out.channels, so the frame size they later
// divide by is never zero.
bool sane(int rate, int channels, std::string &error) {
    if (rate < 1000 || rate > 192000) {
        error = "unsupported sample rate " + std::to_string(rate);
        return false;
    }
    if (channels < 1 || channels > 8) {
        error = "unsupported channel count " + std::to_string(channels);
        return false;
    }
    return true;
}

// An odd last byte is dropped. Going through le16 gives the same samples on any host byte order
// and asks no alignment of p.
void appendLe16(std::vector<int16_t> &out, const unsigned char *p, size_t bytes) {
    const size_t count = bytes / 2;
    const size_t at = out.size();
    out.resize(at + count);
    for (size_t i = 0; i < count; ++i)
        out[at + i] = static_cast<int16_t>(le16(p + 2 * i));
}

// Walks the chunks in file order and returns at the first data chunk, so whatever follows the
// sound is not looked at. An empty data chunk is a success with no samples.
bool readWav(const std::vector<unsigned char> &data, PcmData &out, std::string &error) {
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= data.size()) {
        const unsigned char *chunk = data.data() + pos;
        const uint32_t size = le32(chunk + 4);
        const size_t body = pos + 8;
        // Cannot wrap below zero: the loop condition guarantees that the eight header bytes lie
        // inside the data.
        const size_t available = data.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 15 of the body, hence the minimum of 16.
            if (size < 16 || size > available) {
                error = "damaged format chunk";
                return false;
            }
            const unsigned char *f = data.data() + body;
            uint16_t tag = le16(f);
            if (tag == 0xFFFE && size >= 40) tag = le16(f + 24); // extensible: the sub-format's first two bytes
            const int channels = le16(f + 2);
            // A rate of 2^31 or more turns negative in this cast and is then refused by sane.
            const int rate = static_cast<int>(le32(f + 4));
            const int bits = le16(f + 14);
            if (tag != 1 || bits != 16) {
                error = "only 16-bit PCM is supported";
                return false;
            }
            if (!sane(rate, channels, error)) return false;
            out.rate = rate;
            out.channels = channels;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "sound data before the format";
                return false;
            }
            // A writer that could not complete its header leaves the size too large: take what is there.
            const size_t bytes = std::min<size_t>(size, available);
            // Whole frames only, so the channels stay aligned: in stereo a frame is 4 bytes, and
            // 10 available bytes give 8, that is two frames.
            const size_t frameBytes = 2u * static_cast<size_t>(out.channels);
            appendLe16(out.samples, data.data() + body, bytes - bytes % frameBytes);
            return true;
        }
        // Must come before the advance: a chunk that claims more than is left ends the search, and
        // the message below depends on whether a format was seen.
        if (size > available) break;
        // Chunks are padded to an even length, so a size of 5 advances by 6. If the pad byte is
        // absent at the end of the file, pos lands one past it and the loop condition stops there.
        pos = body + size + (size & 1);
    }
    error = haveFormat ? "no sound data" : "no format chunk";
    return false;
}

// --- Matroska (EBML) -------------------------------------------------------------------------------------------

constexpr uint32_t IdEbml = 0x1A45DFA3, IdSegment = 0x18538067, IdInfo = 0x1549A966, IdTracks = 0x1654AE6B,
                   IdTrackEntry = 0xAE, IdTrackNumber = 0xD7, IdCodecId = 0x86, IdAudio = 0xE1,
                   IdSamplingFrequency = 0xB5, IdChannels = 0x9F, IdBitDepth = 0x6264, IdCluster = 0x1F43B675,
                   IdSimpleBlock = 0xA3, IdBlockGroup = 0xA0, IdBlock = 0xA1, IdTimecodeScale = 0x2AD7B1,
                   IdDuration = 0x4489, IdTimecode = 0xE7, IdDocType = 0x4282, IdTrackType = 0x83, IdTrackUid = 0x73C5;
// No real size can equal this, as an EBML size carries at most 56 bits.
constexpr uint64_t UnknownSize = ~0ull;

// A cursor over p whose size is the end offset, not a remaining length, so pos can start in the
// middle of the file and stay an absolute offset. A failed read leaves pos where it was.
struct Reader {
    const unsigned char *p;
    size_t size;
    size_t pos = 0;
    // The count of leading zero bits in the first byte gives the length, and the marker bit is
    // kept so that the value compares directly with the Id constants. 0x1A is 0001 1010 in binary,
    // hence four bytes; 0xD7 stands alone.
    bool id(uint32_t &value) {
        if (pos >= size) return false;
        const unsigned char first = p[pos];
        int length = 1;
        while (length <= 4 && !(first & (0x80 >> (length - 1))))
            ++length;
        if (length > 4 || pos + length > size) return false;
        value = 0;
        for (int i = 0; i < length; ++i)
            value = (value << 8) | p[pos + i];
        pos += length;
        return true;
    }
    // Same length rule as id, up to eight bytes, but the marker bit is removed: 0x81 gives 1, and
    // 0x40 0x02 gives 2.
    bool vint(uint64_t &value) {
        if (pos >= size) return false;
        const unsigned char first = p[pos];
        int length = 1;
        while (length <= 8 && !(first & (0x80 >> (length - 1))))
            ++length;
        if (length > 8 || pos + length > size) return false;
        value = first & (0xFF >> length);
        // A size with all its value bits set means unknown, whatever its length: 0xFF on one byte,
        // or 0x01 followed by seven 0xFF. With 0x01 there are no value bits in the first byte, so
        // this starts true and the other bytes decide.
        bool allOnes = value == (0xFFu >> length);
        for (int i = 1; i < length; ++i) {
            value = (value << 8) | p[pos + i];
            allOnes = allOnes && p[pos + i] == 0xFF;
        }
        pos += length;
        if (allOnes) value = UnknownSize;
        return true;
    }
};

// Big-endian, as EBML stores it. An empty element reads as 0, and bytes past the eighth are
// ignored.
uint64_t readUint(const unsigned char *p, uint64_t size) {
    uint64_t v = 0;
    for (uint64_t i = 0; i < size && i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The bits are assembled as an integer first, which takes care of the host's byte order. Any
// length but 4 or 8 gives 0, which the sample rate check then refuses.
double readFloat(const unsigned char *p, uint64_t size) {
    if (size == 4) {
        uint32_t bits = static_cast<uint32_t>(readUint(p, 4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    if (size == 8) {
        uint64_t bits = readUint(p, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    return 0.0;
}

// Shared by all levels of the recursion in walkMka. codec, rate, channels, bits and track are
// filled by the children of a track entry; pcmTrack is the track chosen from them, 0 until there
// is one.
struct MkaState {
    bool sawDocType = false;
    uint64_t pcmTrack = 0;
    std::string codec;
    double rate = 0;
    int channels = 1;
    int bits = 16;
    uint64_t track = 0;
};

// The elements walkMka descends into, and the ones it accepts with an unknown size. Info is not
// among them, so its contents are skipped.
bool isMaster(uint32_t id) {
    return id == IdSegment || id == IdTracks || id == IdTrackEntry || id == IdAudio || id == IdCluster ||
           id == IdBlockGroup || id == IdEbml;
}

// Walks the elements of [begin, end); blocks of the PCM track are appended to out.
bool walkMka(const unsigned char *data, size_t begin, size_t end, MkaState &st, PcmData &out, std::string &error,
             size_t maxBytes, int depth) {
    // Bounds the recursion on crafted or damaged nesting. The files written below reach depth 4,
    // inside the Audio element.
    if (depth > 8) {
        error = "nested too deep";
        return false;
    }
    // The offsets stay relative to the start of the file at every level; end serves as the
    // reader's size.
    Reader r{data, end, begin};
    while (r.pos < end) {
        uint32_t id = 0;
        uint64_t size = 0;
        if (!r.id(id) || !r.vint(size)) {
            error = "damaged element";
            return false;
        }
        const size_t body = r.pos;
        size_t bodyEnd;
        if (size == UnknownSize) {
            if (!isMaster(id)) {
                error = "element of unknown size";
                return false;
            }
            bodyEnd = end;
        } else {
            // Compared by subtraction because body + size could overflow with a size taken from
            // the file; body never exceeds end after a successful read.
            if (size > end - body) {
                // A file cut short (recording not closed): keep what is complete.
                if (id == IdCluster || id == IdSegment)
                    bodyEnd = end;
                else
                    return true;
            } else {
                bodyEnd = body + static_cast<size_t>(size);
            }
        }
        const uint64_t length = bodyEnd - body;
        if (id == IdDocType) {
            const std::string type(reinterpret_cast<const char *>(data + body), length);
            if (type != "matroska" && type != "webm") {
                error = "not a Matroska file";
                return false;
            }
            st.sawDocType = true;
        } else if (id == IdTrackEntry) {
            // Cleared so that an entry without its own number or codec does not inherit the
            // previous one's. The choice waits until the children have been walked, since they may
            // come in any order.
            st.track = 0;
            st.codec.clear();
            if (!walkMka(data, body, bodyEnd, st, out, error, maxBytes, depth + 1)) return false;
            if (st.codec == "A_PCM/INT/LIT" && st.pcmTrack == 0) {
                if (st.bits != 16) {
                    error = "only 16-bit PCM is supported";
                    return false;
                }
                // The rate is a float of the file: checked before it becomes an integer.
                if (!(st.rate >= 1000 && st.rate <= 192000)) {
                    // NaN ends up here too: it fails both comparisons, and the test is written as
                    // a negation for that reason.
                    error = "unsupported sample rate";
                    return false;
                }
                if (!sane(static_cast<int>(st.rate), st.channels, error)) return false;
                st.pcmTrack = st.track;
                out.rate = static_cast<int>(st.rate);
                out.channels = st.channels;
            }
        } else if (isMaster(id)) {
            if (!walkMka(data, body, bodyEnd, st, out, error, maxBytes, depth + 1)) return false;
        } else if (id == IdTrackNumber) {
            st.track = readUint(data + body, length);
        } else if (id == IdCodecId) {
            st.codec.assign(reinterpret_cast<const char *>(data + body), length);
        } else if (id == IdSamplingFrequency) {
            st.rate = readFloat(data + body, length);
        } else if (id == IdChannels) {
            // Capped before the cast, so that a huge value cannot wrap into a plausible one:
            // 4294967298 would become 2 channels, while 1000 is refused by sane. The bit depth
            // below gets the same cap.
            st.channels = static_cast<int>(std::min<uint64_t>(readUint(data + body, length), 1000));
        } else if (id == IdBitDepth) {
            st.bits = static_cast<int>(std::min<uint64_t>(readUint(data + body, length), 1000));
        } else if (id == IdSimpleBlock || id == IdBlock) {
            // A block starts with its track number, then two bytes of relative time and one of
            // flags. The time is not used: blocks are joined in file order, without gaps.
            Reader b{data, bodyEnd, body};
            uint64_t track = 0;
            if (!b.vint(track) || b.pos + 3 > bodyEnd) {
                error = "damaged block";
                return false;
            }
            const unsigned char flags = data[b.pos + 2];
            b.pos += 3;
            // Blocks met before a track has been chosen are passed over, so the track entry has to
            // precede the sound.
            if (st.pcmTrack != 0 && track == st.pcmTrack) {
                if (flags & 0x06) {
                    error = "laced blocks are not supported";
                    return false;
                }
                // Checked before the samples grow, counting what is already held plus this block,
                // in bytes.
                if ((out.samples.size() + (bodyEnd - b.pos) / 2) * 2 > maxBytes) {
                    error = "file too large";
                    return false;
                }
                const size_t bytes = bodyEnd - b.pos;
                const size_t frameBytes = 2u * static_cast<size_t>(out.channels);
                appendLe16(out.samples, data + b.pos, bytes - bytes % frameBytes);
            }
        }
        // Jumping to the end of the body is what skips unknown elements and resumes after the ones
        // walked.
        r.pos = bodyEnd;
    }
    return true;
}

// The document type and track are checked after the walk because they can be found at different
// depths. A chosen track without blocks is a success with no samples.
bool readMka(const std::vector<unsigned char> &data, PcmData &out, std::string &error, size_t maxBytes) {
    MkaState st;
    if (!walkMka(data.data(), 0, data.size(), st, out, error, maxBytes, 0)) return false;
    if (!st.sawDocType) {
        error = "not a Matroska file";
        return false;
    }
    if (st.pcmTrack == 0) {
        error = "no 16-bit PCM sound track";
        return false;
    }
    return true;
}

} // namespace

bool readSoundFile(const std::string &path, PcmData &out, std::string &error, size_t maxBytes) {
    out = PcmData();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // The extra 64 KiB leaves room for the container's own bytes around the sound. A failed tellg
    // returns -1 and is refused here, before it could become a huge size.
    if (length < 0 || static_cast<uint64_t>(length) > maxBytes + 65536u) {
        error = "file too large";
        return false;
    }
    in.seekg(0);
    std::vector<unsigned char> data(static_cast<size_t>(length));
    if (length > 0 && !in.read(reinterpret_cast<char *>(data.data()), length)) {
        error = "cannot read the file";
        return false;
    }
    bool ok;
    // These bytes are the EBML id that opens a Matroska file; the content decides, not the file
    // name. Anything else goes to readWav, which checks its own signature.
    if (data.size() >= 4 && std::memcmp(data.data(), "\x1A\x45\xDF\xA3", 4) == 0)
        ok = readMka(data, out, error, maxBytes);
    else
        ok = readWav(data, out, error);
    if (!ok) out = PcmData();
    return ok;
}

// --- Writer ----------------------------------------------------------------------------------------------------

namespace {

void putLe32(unsigned char *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void putLe16(unsigned char *p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// The Id constants include their length marker, so the magnitude gives the number of bytes: 0xD7
// takes one, 0x4282 two, 0x1A45DFA3 four.
void ebmlId(std::string &out, uint32_t id) {
    if (id > 0xFFFFFF) out += static_cast<char>(id >> 24);
    if (id > 0xFFFF) out += static_cast<char>(id >> 16);
    if (id > 0xFF) out += static_cast<char>(id >> 8);
    out += static_cast<char>(id);
}
// Sizes always on eight bytes, so they can be patched in place.
void ebmlSize8(std::string &out, uint64_t size) {
    // The marker for an eight-byte size, leaving 56 bits in the seven bytes that follow: 300
    // becomes 01 00 00 00 00 00 01 2C.
    out += static_cast<char>(0x01);
    for (int i = 6; i >= 0; --i)
        out += static_cast<char>(size >> (8 * i));
}
void ebmlUint(std::string &out, uint32_t id, uint64_t v) {
    ebmlId(out, id);
    ebmlSize8(out, 8);
    for (int i = 7; i >= 0; --i)
        out += static_cast<char>(v >> (8 * i));
}
void ebmlDouble(std::string &out, uint32_t id, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    ebmlId(out, id);
    ebmlSize8(out, 8);
    for (int i = 7; i >= 0; --i)
        out += static_cast<char>(bits >> (8 * i));
}
void ebmlString(std::string &out, uint32_t id, const std::string &s) {
    ebmlId(out, id);
    ebmlSize8(out, s.size());
    out += s;
}
// The size precedes the body, so elements are built from the inside out, each complete before its
// parent is made.
void ebmlMaster(std::string &out, uint32_t id, const std::string &body) {
    ebmlId(out, id);
    ebmlSize8(out, body.size());
    out += body;
}
// The value bytes alone, as ebmlDouble writes them after the id and size; close uses it to
// overwrite the duration in place.
std::string bigEndianDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    std::string s;
    for (int i = 7; i >= 0; --i)
        s += static_cast<char>(bits >> (8 * i));
    return s;
}

} // namespace

SoundFileWriter::~SoundFileWriter() { close(); }

// A recording still open is finished first. On failure mFile is null and write returns false.
// channels must be at least 1, since flushCluster divides by it.
bool SoundFileWriter::open(const std::string &path, Format format, int rate, int channels) {
    close();
    // What is recorded (a call, a voice message) is its user's alone whatever the process's umask: made 0600, and a
    // file of the user's that it replaces loses the rights of the group and others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The mode given to open applies only to a file it creates, so an existing one needs this
    // step: 0644 & 0700 leaves 0600.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & 077) != 0)
        ::fchmod(fd, status.st_mode & 0700);
    // From here the stream owns the descriptor and fclose releases it; when fdopen fails it must
    // still be closed by hand.
    mFile = ::fdopen(fd, "wb");
    if (!mFile) {
        ::close(fd);
        return false;
    }
    mFormat = format;
    mRate = rate;
    mChannels = channels;
    mFrames = 0;
    mCluster.clear();
    mClusterStartFrame = 0;
    bool ok;
    if (format == Format::Wav) {
        // The sizes 36 and 0 describe an empty recording until close puts the real ones at offsets
        // 4 and 40.
        unsigned char header[44] = {};
        std::memcpy(header, "RIFF", 4);
        putLe32(header + 4, 36);
        std::memcpy(header + 8, "WAVEfmt ", 8);
        putLe32(header + 16, 16);
        putLe16(header + 20, 1);
        putLe16(header + 22, static_cast<uint16_t>(channels));
        putLe32(header + 24, static_cast<uint32_t>(rate));
        // Bytes per second, then bytes per frame: 8000 Hz mono gives 16000 and 2.
        putLe32(header + 28, static_cast<uint32_t>(rate * channels * 2));
        putLe16(header + 32, static_cast<uint16_t>(channels * 2));
        putLe16(header + 34, 16);
        std::memcpy(header + 36, "data", 4);
        putLe32(header + 40, 0);
        ok = std::fwrite(header, 1, sizeof header, mFile) == sizeof header;
    } else {
        std::string head;
        std::string ebml;
        ebmlUint(ebml, 0x4286, 1);
        ebmlUint(ebml, 0x42F7, 1);
        ebmlUint(ebml, 0x42F2, 4);
        ebmlUint(ebml, 0x42F3, 8);
        ebmlString(ebml, IdDocType, "matroska");
        ebmlUint(ebml, 0x4287, 4);
        ebmlUint(ebml, 0x4285, 2);
        ebmlMaster(head, IdEbml, ebml);
        ebmlId(head, IdSegment);
        mSegmentSizeOffset = static_cast<long>(head.size());
        // All 56 value bits set is EBML's unknown size, so a recording that never reaches close
        // can still be read: walkMka then takes the segment to the end of the file.
        ebmlSize8(head, 0x00FFFFFFFFFFFFFFull); // unknown until close
        mSegmentDataStart = static_cast<long>(head.size());
        std::string info;
        ebmlUint(info, IdTimecodeScale, 1000000); // milliseconds
        ebmlString(info, 0x4D80, "talvio");
        ebmlString(info, 0x5741, "talvio");
        ebmlDouble(info, IdDuration, 0.0);
        const size_t durationAt = info.size() - 8; // the value: the last eight bytes
        ebmlId(head, IdInfo);
        ebmlSize8(head, info.size());
        // Has to be computed between the size and the body of Info: head then ends exactly where
        // info will begin, which turns durationAt into a file offset.
        mDurationOffset = static_cast<long>(head.size() + durationAt);
        head += info;
        std::string audio;
        ebmlDouble(audio, IdSamplingFrequency, rate);
        ebmlUint(audio, IdChannels, static_cast<uint64_t>(channels));
        ebmlUint(audio, IdBitDepth, 16);
        std::string entry;
        ebmlUint(entry, IdTrackNumber, 1);
        ebmlUint(entry, IdTrackUid, 1);
        ebmlUint(entry, IdTrackType, 2);
        ebmlString(entry, IdCodecId, "A_PCM/INT/LIT");
        ebmlMaster(entry, IdAudio, audio);
        std::string tracks;
        ebmlMaster(tracks, IdTrackEntry, entry);
        ebmlMaster(head, IdTracks, tracks);
        ok = std::fwrite(head.data(), 1, head.size(), mFile) == head.size();
    }
    // Closed directly and not through close, which would go on to patch a header that was not
    // fully written.
    if (!ok) {
        std::fclose(mFile);
        mFile = nullptr;
    }
    return ok;
}

// Writes the held samples as one cluster with a single block, whose time is the cluster's own.
// With nothing held it succeeds without writing.
bool SoundFileWriter::flushCluster() {
    if (mCluster.empty()) return true;
    std::string block;
    block += static_cast<char>(0x81); // track 1
    block += '\0';
    block += '\0';                    // relative time 0
    // The lacing bits, 0x06, stay clear, as walkMka requires of a block it reads.
    block += static_cast<char>(0x80); // key frame
    for (const int16_t s : mCluster) {
        block += static_cast<char>(s & 0xFF);
        block += static_cast<char>((s >> 8) & 0xFF);
    }
    std::string body;
    // Derived from the frame count each time, not from a running sum of milliseconds, so rounding
    // does not build up over a long recording.
    ebmlUint(body, IdTimecode, static_cast<uint64_t>(framesToMs(mClusterStartFrame, mRate)));
    ebmlMaster(body, IdSimpleBlock, block);
    std::string cluster;
    ebmlMaster(cluster, IdCluster, body);
    // Has to precede the clear, as it takes the frames from the samples held: 96000 samples in
    // stereo advance it by 48000.
    mClusterStartFrame += static_cast<int64_t>(mCluster.size()) / mChannels;
    mCluster.clear();
    return std::fwrite(cluster.data(), 1, cluster.size(), mFile) == cluster.size();
}

// samples holds frames * mChannels interleaved values. For Matroska, true may only mean that they
// are held; a disk error shows in the call that flushes.
bool SoundFileWriter::write(const int16_t *samples, long frames) {
    if (!mFile || frames <= 0) return mFile != nullptr;
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(mChannels);
    if (mFormat == Format::Wav) {
        std::vector<unsigned char> bytes(count * 2);
        for (size_t i = 0; i < count; ++i)
            putLe16(bytes.data() + 2 * i, static_cast<uint16_t>(samples[i]));
        if (std::fwrite(bytes.data(), 1, bytes.size(), mFile) != bytes.size()) return false;
        // Counted only after a complete write, since close derives the WAVE sizes from it.
        mFrames += frames;
        return true;
    }
    mCluster.insert(mCluster.end(), samples, samples + count);
    mFrames += frames;
    // One second of sound per cluster: at 8000 Hz mono, the fiftieth write of 160 frames flushes.
    // A longer write is not split and goes out as one larger cluster.
    if (static_cast<long>(mCluster.size()) >= static_cast<long>(mRate) * mChannels) return flushCluster();
    return true;
}

// Does nothing when no file is open, so the destructor and open can call it at any time.
void SoundFileWriter::close() {
    if (!mFile) return;
    if (mFormat == Format::Wav) {
        const uint64_t dataBytes = static_cast<uint64_t>(mFrames) * static_cast<uint64_t>(mChannels) * 2u;
        // The limit is 2^32 - 1 - 36: with the 36 header bytes added, the RIFF size just reaches
        // 0xFFFFFFFF instead of wrapping round to a small number.
        const uint32_t clamped = dataBytes > 0xFFFFFFDBull ? 0xFFFFFFDBu : static_cast<uint32_t>(dataBytes);
        unsigned char v[4];
        putLe32(v, clamped + 36);
        std::fseek(mFile, 4, SEEK_SET);
        std::fwrite(v, 1, 4, mFile);
        putLe32(v, clamped);
        std::fseek(mFile, 40, SEEK_SET);
        std::fwrite(v, 1, 4, mFile);
    } else {
        // The last, partly filled cluster goes out before the end is measured, so that the segment
        // size includes it.
        flushCluster();
        std::fflush(mFile);
        const long end = std::ftell(mFile);
        std::string size;
        ebmlSize8(size, static_cast<uint64_t>(end - mSegmentDataStart));
        std::fseek(mFile, mSegmentSizeOffset, SEEK_SET);
        std::fwrite(size.data(), 1, size.size(), mFile);
        // In milliseconds, the unit set by the timecode scale in open. Like the segment size, it
        // fills exactly the eight bytes reserved for it, so nothing after it moves.
        const std::string duration = bigEndianDouble(static_cast<double>(framesToMs(mFrames, mRate)));
        std::fseek(mFile, mDurationOffset, SEEK_SET);
        std::fwrite(duration.data(), 1, duration.size(), mFile);
    }
    std::fclose(mFile);
    mFile = nullptr;
}

} // namespace talvio
