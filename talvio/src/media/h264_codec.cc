// H.264 (openh264, constrained baseline) and its RTP payload in non-interleaved mode (RFC 6184, packetization mode
// 1): single NAL unit packets, STAP-A and FU-A.
#include "media/video_codec.hh"
#include "media/video_image.hh"

#include <wels/codec_api.h>

#include <libyuv/convert.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace talvio {

namespace {

// Encodes and decodes H.264 through openh264 and carries the coded pictures in RTP payloads,
// reached through the function table that h264Codec() returns. Outgoing, a frame becomes an Annex
// B byte stream, which is split at its start codes and packed into payloads. Incoming, payloads
// are joined back into such a stream, and its sequence parameter sets are measured before it is
// accepted for decoding. The codec objects hold state between pictures and are handed out only
// once opened; the packet functions keep none between calls. The same parameter set reader serves
// other code, beside helpers for profiles and levels.
constexpr uint8_t StartCode[4] = {0, 0, 0, 1};

// Owns one openh264 encoder for one picture size. The size is fixed by open(), and only the
// bitrate can change afterwards.
class H264Encoder : public VideoEncoder {
public:
    ~H264Encoder() override {
        // open() can fail after the encoder was created, so the destructor goes by the pointer and
        // not by whether open() succeeded.
        if (mEncoder) {
            mEncoder->Uninitialize();
            WelsDestroySVCEncoder(mEncoder);
        }
    }

    bool open(const VideoEncoderConfig &config, std::string &error) {
        if (WelsCreateSVCEncoder(&mEncoder) != 0 || !mEncoder) {
            error = "H.264: no encoder";
            return false;
        }
        int quiet = WELS_LOG_QUIET; // its warnings would go to the standard error of the program
        mEncoder->SetOption(ENCODER_OPTION_TRACE_LEVEL, &quiet);
        mWidth = config.width;
        mHeight = config.height;
        // The floor of 30 kbit/s is applied here and in setBitrate() alike, so that the two values
        // compare equal. A configured 500 gives a target of 500000 bit/s and a maximum of 750000.
        const int bps = std::max(30, config.bitrateKbps) * 1000;
        SEncParamExt p;
        mEncoder->GetDefaultParams(&p);
        p.iUsageType = config.screenContent ? SCREEN_CONTENT_REAL_TIME : CAMERA_VIDEO_REAL_TIME;
        p.iPicWidth = config.width;
        p.iPicHeight = config.height;
        p.iTargetBitrate = bps;
        p.iMaxBitrate = bps * 3 / 2;
        p.iRCMode = RC_BITRATE_MODE;
        p.fMaxFrameRate = static_cast<float>(std::max(1, config.fps));
        p.iTemporalLayerNum = 1;
        p.iSpatialLayerNum = 1;
        // The only spatial layer is the picture itself, so its size, rate and bitrates repeat
        // those set above for the whole stream.
        p.sSpatialLayers[0].iVideoWidth = config.width;
        p.sSpatialLayers[0].iVideoHeight = config.height;
        p.sSpatialLayers[0].fFrameRate = p.fMaxFrameRate;
        p.sSpatialLayers[0].iSpatialBitrate = bps;
        p.sSpatialLayers[0].iMaxSpatialBitrate = bps * 3 / 2;
        p.sSpatialLayers[0].uiProfileIdc = PRO_BASELINE;
        p.sSpatialLayers[0].sSliceArgument.uiSliceMode = SM_SINGLE_SLICE; // large slices travel as FU-A
        // The period is counted in frames: ten seconds' worth, so 300 at 30 frames a second. Key
        // frames needed sooner are forced through encode().
        p.uiIntraPeriod = static_cast<unsigned>(std::max(1, config.fps) * 10);
        p.iNumRefFrame = 1;
        p.eSpsPpsIdStrategy = CONSTANT_ID;
        p.bPrefixNalAddingCtrl = false;
        // With skipping on, the rate control may drop a picture to hold the bitrate; encode() then
        // returns false although nothing failed.
        p.bEnableFrameSkip = true;
        p.iEntropyCodingModeFlag = 0; // CAVLC: baseline
        p.iMultipleThreadIdc = 1;
        p.iComplexityMode = LOW_COMPLEXITY;
        p.bEnableDenoise = false;
        p.bEnableBackgroundDetection = true;
        p.bEnableAdaptiveQuant = true;
        p.bEnableSceneChangeDetect = true;
        p.bEnableLongTermReference = false;
        if (mEncoder->InitializeExt(&p) != cmResultSuccess) {
            error = "H.264: the encoder refuses the configuration";
            return false;
        }
        int format = videoFormatI420;
        mEncoder->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
        mBitrate = bps;
        return true;
    }

    void setBitrate(int kbps) override {
        const int bps = std::max(30, kbps) * 1000;
        // A repeated value ends here, so callers may pass the bitrate as often as they like
        // without disturbing the encoder.
        if (bps == mBitrate) return;
        mBitrate = bps;
        SBitrateInfo maximum{SPATIAL_LAYER_ALL, bps * 3 / 2};
        mEncoder->SetOption(ENCODER_OPTION_MAX_BITRATE, &maximum);
        SBitrateInfo target{SPATIAL_LAYER_ALL, bps};
        mEncoder->SetOption(ENCODER_OPTION_BITRATE, &target);
    }

    // Returns true only when out holds a coded picture. False covers a frame of another size or
    // format, an encoder error and a picture skipped by the rate control, and the caller cannot
    // tell these apart. In those cases out keeps what it held before.
    bool encode(const VideoFrame &frame, bool forceKeyFrame, EncodedFrame &out) override {
        if (frame.width() != mWidth || frame.height() != mHeight || frame.format() != VideoFrame::Format::I420)
            return false;
        SSourcePicture picture{};
        picture.iColorFormat = videoFormatI420;
        picture.iPicWidth = mWidth;
        picture.iPicHeight = mHeight;
        for (int i = 0; i < 3; ++i) {
            picture.iStride[i] = frame.stride(i);
            // The library's struct takes pointers to non-const data, hence the cast.
            picture.pData[i] = const_cast<uint8_t *>(frame.plane(i));
        }
        // Milliseconds from the first picture: its rate control reads the rate from them.
        if (mFirstUs < 0) mFirstUs = frame.timestampUs();
        // Frame times are in microseconds: a first frame at 5000000 gives 0, and one at 5033000
        // gives 33.
        picture.uiTimeStamp = (frame.timestampUs() - mFirstUs) / 1000;
        if (forceKeyFrame) mEncoder->ForceIntraFrame(true);
        SFrameBSInfo info{};
        if (mEncoder->EncodeFrame(&picture, &info) != cmResultSuccess) return false;
        if (info.eFrameType == videoFrameTypeSkip || info.eFrameType == videoFrameTypeInvalid) return false;
        out.data.clear();
        out.keyFrame = info.eFrameType == videoFrameTypeIDR;
        for (int layer = 0; layer < info.iLayerNum; ++layer) {
            const SLayerBSInfo &l = info.sLayerInfo[layer];
            // A layer's units lie one after another in its buffer, start codes included, so the
            // sum of their lengths is the number of bytes to copy.
            size_t bytes = 0;
            for (int nal = 0; nal < l.iNalCount; ++nal)
                bytes += static_cast<size_t>(l.pNalLengthInByte[nal]);
            out.data.insert(out.data.end(), l.pBsBuf, l.pBsBuf + bytes);
        }
        return !out.data.empty();
    }

private:
    ISVCEncoder *mEncoder = nullptr;
    int mWidth = 0, mHeight = 0, mBitrate = 0;
    // Negative means that no picture has been encoded yet.
    int64_t mFirstUs = -1;
};

// Owns one openh264 decoder. Pictures refer to earlier ones, so one object must be given the
// pictures of one stream in order.
class H264Decoder : public VideoDecoder {
public:
    ~H264Decoder() override {
        if (mDecoder) {
            mDecoder->Uninitialize();
            WelsDestroyDecoder(mDecoder);
        }
    }
    bool open(std::string &error) {
        if (WelsCreateDecoder(&mDecoder) != 0 || !mDecoder) {
            error = "H.264: no decoder";
            return false;
        }
        int quiet = WELS_LOG_QUIET;
        mDecoder->SetOption(DECODER_OPTION_TRACE_LEVEL, &quiet);
        SDecodingParam p{};
        p.sVideoProperty.size = sizeof p.sVideoProperty;
        p.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
        p.eEcActiveIdc = ERROR_CON_DISABLE; // a broken picture is not shown: a key frame is asked for instead
        if (mDecoder->Initialize(&p) != 0) {
            error = "H.264: the decoder cannot start";
            return false;
        }
        return true;
    }
    std::shared_ptr<VideoFrame> decode(const uint8_t *data, size_t size) override {
        // The limit of 16 MiB also keeps the size within the int that the library takes.
        if (!data || size == 0 || size > 16u * 1024 * 1024) return nullptr;
        unsigned char *planes[3] = {nullptr, nullptr, nullptr};
        SBufferInfo info{};
        const DECODING_STATE state = mDecoder->DecodeFrameNoDelay(data, static_cast<int>(size), planes, &info);
        // Null stands both for a decoding error and for data that completed no picture. A buffer
        // status of 1 means that a picture is ready.
        if (state != dsErrorFree || info.iBufferStatus != 1 || !planes[0] || !planes[1] || !planes[2]) return nullptr;
        const auto &buffer = info.UsrData.sSystemBuffer;
        auto out = VideoFrame::create(VideoFrame::Format::I420, buffer.iWidth, buffer.iHeight);
        if (!out) return nullptr;
        // The planes belong to the decoder, which reuses them, so the picture is copied into a
        // frame of its own. Both chroma planes share the second stride.
        libyuv::I420Copy(planes[0], buffer.iStride[0], planes[1], buffer.iStride[1], planes[2], buffer.iStride[1],
                         out->plane(0), out->stride(0), out->plane(1), out->stride(1), out->plane(2), out->stride(2),
                         out->width(), out->height());
        return out;
    }

private:
    ISVCDecoder *mDecoder = nullptr;
};

// Returns null with error set when the encoder cannot be opened; the half-opened object is
// released on the way out.
std::unique_ptr<VideoEncoder> createH264Encoder(const VideoEncoderConfig &config, std::string &error) {
    auto encoder = std::make_unique<H264Encoder>();
    if (!encoder->open(config, error)) return nullptr;
    return encoder;
}

std::unique_ptr<VideoDecoder> createH264Decoder(std::string &error) {
    auto decoder = std::make_unique<H264Decoder>();
    if (!decoder->open(error)) return nullptr;
    return decoder;
}

// The NAL units of an Annex B byte stream (start codes of three or four bytes).
std::vector<PayloadView> nalUnits(const std::vector<uint8_t> &stream) {
    // The views point into the stream, which must outlive them and stay unchanged. No view is
    // empty, so callers may read a unit's header byte unchecked.
    std::vector<PayloadView> out;
    const size_t n = stream.size();
    // npos means that no start code has been seen yet; bytes before the first one belong to no
    // unit and are dropped.
    size_t start = std::string::npos;
    // The bound is written as i + 2 < n because n - 2 would wrap round for a stream shorter than
    // two bytes.
    for (size_t i = 0; i + 2 < n;) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            if (start != std::string::npos) {
                size_t end = i;
                // In 00 00 00 01 the match comes at the second zero, which leaves the first at the
                // end of the unit before. A unit never ends in a zero byte, so trimming loses
                // nothing of it.
                while (end > start && stream[end - 1] == 0) // the zero of a four-byte start code
                    --end;
                if (end > start) out.push_back({stream.data() + start, end - start});
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    if (start != std::string::npos && start < n) out.push_back({stream.data() + start, n - start});
    return out;
}

// Appends the payloads of one frame to out in sending order. Units that fit are sent whole, alone
// or grouped; larger ones are cut.
void packetizeH264(const EncodedFrame &frame, size_t maxPayload, uint16_t, std::vector<std::vector<uint8_t>> &out) {
    // This leaves at least 14 bytes for the body of a fragment, so the subtraction and divisions
    // below cannot wrap or meet a zero.
    if (maxPayload < 16) return;
    const auto nals = nalUnits(frame.data);
    for (size_t i = 0; i < nals.size();) {
        const PayloadView &nal = nals[i];
        if (nal.size <= maxPayload) {
            // Small units that follow each other go together in one STAP-A (its header, then size and unit each).
            size_t total = 1 + 2 + nal.size, j = i + 1;
            // Units of 12 and 4 bytes take 1 + 2 + 12 = 15 and then 2 + 4 more, 21 bytes in all.
            // Grouping stops at the first unit that does not fit, so the order of the units is
            // kept.
            while (j < nals.size() && total + 2 + nals[j].size <= maxPayload) {
                total += 2 + nals[j].size;
                ++j;
            }
            // A unit without a companion goes as it is, which saves the three bytes of the
            // aggregate.
            if (j == i + 1) {
                out.emplace_back(nal.data, nal.data + nal.size);
            } else {
                std::vector<uint8_t> stap;
                uint8_t nri = 0, forbidden = 0;
                for (size_t k = i; k < j; ++k) {
                    // The aggregate carries the highest importance among its units, and the
                    // forbidden bit if one of them has it. Headers 0x67 and 0x68 give 0x60, and
                    // with type 24 the byte 0x78.
                    nri = std::max<uint8_t>(nri, nals[k].data[0] & 0x60);
                    forbidden |= nals[k].data[0] & 0x80;
                }
                stap.push_back(static_cast<uint8_t>(forbidden | nri | 24));
                for (size_t k = i; k < j; ++k) {
                    stap.push_back(static_cast<uint8_t>(nals[k].size >> 8));
                    stap.push_back(static_cast<uint8_t>(nals[k].size));
                    stap.insert(stap.end(), nals[k].data, nals[k].data + nals[k].size);
                }
                out.push_back(std::move(stap));
            }
            i = j;
            continue;
        }
        // FU-A: the unit's header becomes the indicator and the FU header; its body is cut in nearly equal parts.
        const uint8_t header = nal.data[0];
        // The header byte is not sent as such, so it is left out of the body; each part spends two
        // bytes on its indicator and FU header.
        const size_t body = nal.size - 1, room = maxPayload - 2;
        // Both divisions round up. A unit of 3001 bytes with payloads of 1200 has a body of 3000
        // and room for 1198, so it goes as three parts of 1000 rather than two full ones and a
        // short one. A unit that comes here needs at least two parts, so no part is marked as both
        // start and end.
        const size_t count = (body + room - 1) / room, each = (body + count - 1) / count;
        for (size_t at = 0, k = 0; at < body; ++k) {
            const size_t n = std::min(each, body - at);
            std::vector<uint8_t> fu;
            fu.reserve(2 + n);
            fu.push_back(static_cast<uint8_t>((header & 0xE0) | 28));
            // For a unit with header 0x65 in three parts, the indicator is 0x7C each time and the
            // FU headers are 0x85, 0x05 and 0x45.
            fu.push_back(static_cast<uint8_t>((k == 0 ? 0x80 : 0) | (at + n == body ? 0x40 : 0) | (header & 0x1F)));
            fu.insert(fu.end(), nal.data + 1 + at, nal.data + 1 + at + n);
            out.push_back(std::move(fu));
            at += n;
        }
        ++i;
    }
}

// The unit must have at least its header byte. keyFrame is only ever raised here (type 5, an IDR
// slice), so the caller clears it before the first unit.
void appendNal(std::vector<uint8_t> &stream, const uint8_t *nal, size_t size, bool &keyFrame) {
    stream.insert(stream.end(), StartCode, StartCode + 4);
    stream.insert(stream.end(), nal, nal + size);
    if ((nal[0] & 0x1F) == 5) keyFrame = true;
}

// Whether every sequence parameter set in an Annex B stream declares a picture we accept. Units are found the way a
// decoder finds them, by their start codes.
bool parameterSetsAllowed(const std::vector<uint8_t> &stream) {
    // The scan covers the joined stream and not the single payloads, so a parameter set that came
    // in fragments, or one that follows a start code inside a payload, is measured as well.
    const size_t n = stream.size();
    size_t at = 0;
    while (at + 3 <= n) {
        if (!(stream[at] == 0 && stream[at + 1] == 0 && stream[at + 2] == 1)) {
            ++at;
            continue;
        }
        const size_t begin = at + 3;
        size_t end = begin;
        // A unit ends before 00 00 00 or 00 00 01, whichever comes first, so a four-byte start
        // code is not counted into it.
        while (end + 3 <= n && !(stream[end] == 0 && stream[end + 1] == 0 && stream[end + 2] <= 1))
            ++end;
        // Fewer than three bytes are left, too few for another start code, so the unit runs to the
        // end of the stream.
        if (end + 3 > n) end = n;
        if (begin < end && (stream[begin] & 0x1F) == 7) {
            int width = 0, height = 0;
            // A set that cannot be read refuses the stream just as one with a size that is not
            // allowed.
            if (!h264SpsSize(stream.data() + begin, end - begin, width, height) || !videoSizeAllowed(width, height))
                return false;
        }
        // The scan resumes at the zeros that ended the unit, since they may belong to the next
        // start code.
        at = end;
    }
    return true;
}

// Joins the payloads of one frame, given in order and without gaps, into an Annex B stream. When
// it returns false, stream may hold a part of the frame and must not be used.
bool depacketizeH264(const std::vector<PayloadView> &payloads, std::vector<uint8_t> &stream, bool &keyFrame) {
    stream.clear();
    keyFrame = false;
    bool inFragment = false;
    size_t total = 0;
    for (const auto &p : payloads) {
        if (!p.data || p.size < 1) return false;
        total += p.size;
        // The sum runs over the whole frame, so many small payloads are bounded as one large one
        // is.
        if (total > 16u * 1024 * 1024) return false;
        const int type = p.data[0] & 0x1F;
        if (type >= 1 && type <= 23) { // a single NAL unit
            if (inFragment) return false;
            appendNal(stream, p.data, p.size, keyFrame);
        } else if (type == 24) { // STAP-A
            if (inFragment) return false;
            size_t at = 1;
            if (p.size < 3) return false;
            // Each turn takes a two-byte size, high byte first, and that many bytes. The loop ends
            // only when the units fill the payload exactly: a single byte left over, an empty unit
            // or a size past the end refuses the frame.
            while (at < p.size) {
                if (at + 2 > p.size) return false;
                const size_t n = (static_cast<size_t>(p.data[at]) << 8) | p.data[at + 1];
                at += 2;
                if (n == 0 || at + n > p.size) return false;
                appendNal(stream, p.data + at, n, keyFrame);
                at += n;
            }
        } else if (type == 28) { // FU-A
            if (p.size < 3) return false;
            const bool start = p.data[1] & 0x80, end = p.data[1] & 0x40;
            if (start == inFragment || (start && end)) return false; // a start inside a unit, or a part outside one
            if (start) {
                // The unit's header is put together again from the indicator's upper three bits
                // and the FU header's type: 0x7C and 0x85 give 0x65.
                const uint8_t header = static_cast<uint8_t>((p.data[0] & 0xE0) | (p.data[1] & 0x1F));
                // A fragmented unit must be a plain one; the types from 24 on are packet forms and
                // cannot be nested.
                if ((header & 0x1F) == 0 || (header & 0x1F) > 23) return false;
                stream.insert(stream.end(), StartCode, StartCode + 4);
                stream.push_back(header);
                if ((header & 0x1F) == 5) keyFrame = true;
                inFragment = true;
            }
            // The first part follows the header pushed above and later parts follow each other
            // directly, without a start code, so the unit becomes whole again.
            stream.insert(stream.end(), p.data + 2, p.data + p.size);
            if (end) inFragment = false;
        } else {
            return false; // interleaved packets (STAP-B, MTAP, FU-B) and reserved types: not in this mode
        }
    }
    // A unit whose last part did not come leaves inFragment set, and the frame is refused rather
    // than decoded cut short.
    return !inFragment && !stream.empty() && parameterSetsAllowed(stream);
}

// A unit that starts a picture: an access unit delimiter, a parameter set, or the first slice of a picture (its
// first_mb_in_slice, the first Exp-Golomb value of the slice header, is 0: a leading 1 bit).
bool startsH264Frame(const uint8_t *p, size_t size) {
    if (!p || size < 2) return false;
    int type = p[0] & 0x1F;
    const uint8_t *body = p + 1;
    size_t bodySize = size - 1;
    if (type == 24) { // STAP-A: its first unit
        // The first unit's header stands after the aggregate's own byte and the two bytes of size.
        if (size < 4) return false;
        type = p[3] & 0x1F;
        body = p + 4;
        bodySize = size - 4;
    } else if (type == 28) { // FU-A: only its first part tells
        // Later parts hold bytes from the middle of a slice, where a leading 1 bit would mean
        // nothing.
        if (!(p[1] & 0x80) || size < 3) return false;
        type = p[1] & 0x1F;
        body = p + 2;
        bodySize = size - 2;
    }
    // These two types tell by themselves. Other units that are not slices, such as type 8, do not
    // count as a start.
    if (type == 9 || type == 7) return true;
    if (type == 1 || type == 5) return bodySize > 0 && (body[0] & 0x80);
    return false;
}

} // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept.
const VideoCodecDescription &h264Codec() {
    static const VideoCodecDescription codec{"H264",        createH264Encoder, createH264Decoder,
                                             packetizeH264, depacketizeH264,   startsH264Frame};
    return codec;
}

// Goes by the profile byte alone; the constraint flags and the level have no say in it.
bool H264Profile::takesConstrainedBaseline() const {
    switch (profile) {
        case 0x42: // baseline (a constrained baseline stream is one)
        case 0x4D: // main
        case 0x58: // extended
        case 0x64: // high and the profiles above it
        case 0x6E:
        case 0x7A:
        case 0xF4:
        case 0x2C:
            return true;
        default:
            return false;
    }
}

// Splits the six hex digits into three bytes: 42e01f gives profile 0x42, constraints 0xE0 and
// level 0x1F, which is 31. A missing or malformed value gives a default H264Profile.
H264Profile h264ProfileOf(const std::string &fmtp) {
    H264Profile out;
    const std::string value = fmtpValue(fmtp, "profile-level-id");
    // Checked before the conversion because strtol would also take a sign, leading spaces or a 0x
    // prefix.
    if (value.size() != 6 || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return out;
    const long bits = std::strtol(value.c_str(), nullptr, 16);
    out.profile = static_cast<int>((bits >> 16) & 0xFF);
    out.constraints = static_cast<int>((bits >> 8) & 0xFF);
    out.level = static_cast<int>(bits & 0xFF);
    return out;
}

namespace {

// Reads the bits of a unit whose emulation prevention bytes are gone.
class BitReader {
public:
    explicit BitReader(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    bool failed() const { return mFailed; }
    unsigned bit() {
        // Reading past the end gives zeros and sets a flag that stays set, so a parser may read
        // many fields and check failed() once, before it uses the values.
        if (mAt >= mBytes.size() * 8) {
            mFailed = true;
            return 0;
        }
        const unsigned b = (mBytes[mAt / 8] >> (7 - mAt % 8)) & 1;
        ++mAt;
        return b;
    }
    unsigned bits(int count) {
        unsigned v = 0;
        while (count-- > 0)
            v = (v << 1) | bit();
        return v;
    }
    // Exp-Golomb, unsigned and signed.
    uint32_t ue() {
        // As many bits follow the first 1 as zeros came before it. 00101 has two zeros, then the
        // bits 01: 4 - 1 + 1 = 4. More than 31 zeros count as a failure, which keeps the result
        // within 32 bits.
        int zeros = 0;
        while (!mFailed && bit() == 0)
            if (++zeros > 31) mFailed = true;
        if (mFailed) return 0;
        return static_cast<uint32_t>((uint64_t{1} << zeros) - 1 + bits(zeros));
    }
    int32_t se() {
        const uint32_t v = ue();
        // Odd codes are positive and even ones negative or zero: 3 gives 2, 4 gives -2.
        return (v & 1) ? static_cast<int32_t>((v + 1) / 2) : -static_cast<int32_t>(v / 2);
    }

private:
    std::vector<uint8_t> mBytes;
    size_t mAt = 0;
    bool mFailed = false;
};

} // namespace

// Reads a sequence parameter set, its header byte first, as far as the picture's size. The size is
// that of whole macroblocks, as the cropping fields after it are not read: a 1920x1080 stream
// typically gives 1920x1088. On false, width and height are left as they were.
bool h264SpsSize(const uint8_t *nal, size_t size, int &width, int &height) {
    if (!nal || size < 4) return false;
    std::vector<uint8_t> rbsp;
    rbsp.reserve(size);
    int zeros = 0;
    for (size_t i = 1; i < size; ++i) { // the header byte is not part of it
        // An encoder puts a 3 after two zeros so that no start code appears inside a unit. Here 00
        // 00 03 01 becomes 00 00 01; with the 3 left in, each field after it would be read from
        // the wrong bits.
        if (zeros >= 2 && nal[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = nal[i] == 0 ? zeros + 1 : 0;
        rbsp.push_back(nal[i]);
    }
    BitReader r(std::move(rbsp));
    const unsigned profile = r.bits(8);
    r.bits(16); // constraint flags, level
    r.ue();     // seq_parameter_set_id
    // Only these profiles carry the chroma and scaling fields. They must be passed over bit by
    // bit, since the fields have no fixed length and the size comes after them.
    switch (profile) {
        case 100:
        case 110:
        case 122:
        case 244:
        case 44:
        case 83:
        case 86:
        case 118:
        case 128:
        case 138:
        case 139:
        case 134:
        case 135: {
            const uint32_t chroma = r.ue();
            if (chroma == 3) r.bit(); // separate_colour_plane_flag
            r.ue();                   // bit depths
            r.ue();
            r.bit();       // qpprime_y_zero_transform_bypass_flag
            if (r.bit()) { // seq_scaling_matrix_present_flag
                for (int i = 0; i < (chroma == 3 ? 12 : 8) && !r.failed(); ++i) {
                    if (!r.bit()) continue;
                    int last = 8, next = 8;
                    for (int j = 0; j < (i < 6 ? 16 : 64) && !r.failed(); ++j) {
                        // The lists are read only to get past them. Once next is 0 the rest of the
                        // list repeats the last value and takes no bits: with last at 8, a
                        // difference of -8 gives 256 % 256 = 0 and ends the reading.
                        if (next != 0) next = (last + r.se() + 256) % 256;
                        last = next == 0 ? last : next;
                    }
                }
            }
            break;
        }
        default:
            break;
    }
    r.ue(); // log2_max_frame_num_minus4
    const uint32_t pocType = r.ue();
    // Each order count type has fields of its own; type 2 has none.
    if (pocType == 0) {
        r.ue();
    } else if (pocType == 1) {
        r.bit();
        r.se();
        r.se();
        const uint32_t cycle = r.ue();
        // 255 is the most that the standard allows, and the limit bounds the loop below.
        if (cycle > 255) return false;
        for (uint32_t i = 0; i < cycle && !r.failed(); ++i)
            r.se();
    }
    r.ue();  // max_num_ref_frames
    r.bit(); // gaps_in_frame_num_value_allowed_flag
    const uint32_t widthMbs = r.ue() + 1;
    const uint32_t heightUnits = r.ue() + 1;
    const unsigned frameMbsOnly = r.bit();
    // The limits come before the multiplications, so the results fit an int: at most 65536 wide
    // and 131072 high.
    if (r.failed() || widthMbs > 4096 || heightUnits > 4096) return false;
    width = static_cast<int>(widthMbs * 16);
    // Without the frame-only flag, a height unit is a pair of macroblock rows: 34 units give 34 *
    // 2 * 16 = 1088, as do 68 units with the flag set.
    height = static_cast<int>(heightUnits * (2 - frameMbsOnly) * 16);
    return true;
}

// The largest frame of a level, in macroblocks of 16x16, with the level given as ten times its
// number. Level 31 (3.1) allows 3600, just enough for 1280x720 (80 * 45). A value between two
// steps takes the higher step's limit, so 22 gives 1620, and everything above 50 shares the last
// one.
int h264MaxFrameMacroblocks(int level) {
    if (level <= 10) return 99;
    if (level <= 20) return 396;
    if (level <= 21) return 792;
    if (level <= 30) return 1620;
    if (level <= 31) return 3600;
    if (level <= 32) return 5120;
    if (level <= 41) return 8192;
    if (level <= 42) return 8704;
    if (level <= 50) return 22080;
    return 36864;
}

} // namespace talvio
