// VP8 (libvpx) and its RTP payload (RFC 7741).
#include "media/video_codec.hh"
#include "media/video_image.hh"

#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include <libyuv/convert.h>

#include <algorithm>
#include <cstring>

namespace talvio {

namespace {

// Owns one libvpx encoder context. open() must succeed before encode() or setBitrate() is called.
// mConfig stays alive after open() because setBitrate() changes one field and hands the whole
// structure back, and encode() checks each frame against its size.
class Vp8Encoder : public VideoEncoder {
public:
    ~Vp8Encoder() override {
        // Only a context that was initialised may be destroyed; after a failed open() mOpen is
        // still false.
        if (mOpen) vpx_codec_destroy(&mCodec);
    }

    bool open(const VideoEncoderConfig &config, std::string &error) {
        if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &mConfig, 0) != VPX_CODEC_OK) {
            error = "VP8: no default configuration";
            return false;
        }
        mFps = std::max(1, config.fps);
        mConfig.g_w = static_cast<unsigned>(config.width);
        mConfig.g_h = static_cast<unsigned>(config.height);
        // Timestamps count in 90 kHz ticks, the RTP clock of VP8; encode() advances mPts in the
        // same unit.
        mConfig.g_timebase = {1, 90000};
        // 640x480 is 307200 pixels and stays on one thread; 1280x720 is 921600 and gets two.
        mConfig.g_threads = config.width * config.height > 640 * 480 ? 2 : 1;
        mConfig.g_lag_in_frames = 0; // real time: every frame out at once
        mConfig.g_error_resilient = VPX_ERROR_RESILIENT_DEFAULT;
        mConfig.rc_end_usage = VPX_CBR;
        // Zero and negative rates end up at 30 kbit/s. setBitrate() applies the same floor, so its
        // comparison with the stored target holds.
        mConfig.rc_target_bitrate = static_cast<unsigned>(std::max(30, config.bitrateKbps));
        mConfig.rc_min_quantizer = 2;
        mConfig.rc_max_quantizer = 56;
        mConfig.rc_undershoot_pct = 100;
        mConfig.rc_overshoot_pct = 15;
        // The three buffer sizes are in milliseconds of data at the target bitrate, not in bytes.
        mConfig.rc_buf_initial_sz = 500;
        mConfig.rc_buf_optimal_sz = 600;
        mConfig.rc_buf_sz = 1000;
        // Lets rate control skip frames when its buffer runs low. encode() then gets no packet and
        // returns false, which is not a codec failure.
        mConfig.rc_dropframe_thresh = 25;
        mConfig.kf_mode = VPX_KF_AUTO;
        mConfig.kf_max_dist = static_cast<unsigned>(mFps * 10); // a key frame every 10 s at least
        if (vpx_codec_enc_init(&mCodec, vpx_codec_vp8_cx(), &mConfig, 0) != VPX_CODEC_OK) {
            error = std::string("VP8: the encoder cannot start: ") + vpx_codec_error(&mCodec);
            return false;
        }
        // Set as soon as the context exists, so that the destructor releases it. The controls
        // below need an initialised context and cannot move above the init call.
        mOpen = true;
        // A higher value trades quality for speed, so screen content gets the more careful
        // setting.
        vpx_codec_control(&mCodec, VP8E_SET_CPUUSED, config.screenContent ? 8 : 16);
        vpx_codec_control(&mCodec, VP8E_SET_STATIC_THRESHOLD, 1);
        vpx_codec_control(&mCodec, VP8E_SET_NOISE_SENSITIVITY, 0);
        // Caps a key frame at three times the average frame: at 300 kbit/s and 30 fps the average
        // is 10 kbit, so a key frame aims for at most 30 kbit.
        vpx_codec_control(&mCodec, VP8E_SET_MAX_INTRA_BITRATE_PCT, 300);
        if (config.screenContent) vpx_codec_control(&mCodec, VP8E_SET_SCREEN_CONTENT_MODE, 1);
        return true;
    }

    // An unchanged target returns early and leaves the encoder's rate control undisturbed.
    void setBitrate(int kbps) override {
        const auto target = static_cast<unsigned>(std::max(30, kbps));
        if (target == mConfig.rc_target_bitrate) return;
        mConfig.rc_target_bitrate = target;
        vpx_codec_enc_config_set(&mCodec, &mConfig);
    }

    // Returns false for a frame of another size or format, for a codec error and for a frame
    // dropped by rate control. After the first two, out keeps its earlier contents.
    bool encode(const VideoFrame &frame, bool forceKeyFrame, EncodedFrame &out) override {
        if (static_cast<unsigned>(frame.width()) != mConfig.g_w ||
            static_cast<unsigned>(frame.height()) != mConfig.g_h || frame.format() != VideoFrame::Format::I420)
            return false;
        vpx_image_t image;
        vpx_img_wrap(&image, VPX_IMG_FMT_I420, mConfig.g_w, mConfig.g_h, 1, const_cast<uint8_t *>(frame.plane(0)));
        // vpx_img_wrap assumes the planes follow one another in a single buffer. The frame's own
        // plane pointers and strides replace that guess, so the pixels are read in place without a
        // copy.
        image.planes[VPX_PLANE_Y] = const_cast<uint8_t *>(frame.plane(0));
        image.planes[VPX_PLANE_U] = const_cast<uint8_t *>(frame.plane(1));
        image.planes[VPX_PLANE_V] = const_cast<uint8_t *>(frame.plane(2));
        image.stride[VPX_PLANE_Y] = frame.stride(0);
        image.stride[VPX_PLANE_U] = frame.stride(1);
        image.stride[VPX_PLANE_V] = frame.stride(2);
        const vpx_codec_pts_t pts = mPts;
        // Advanced before encoding, so a failed or dropped frame still takes its time slot and
        // timestamps keep rising, as libvpx requires. At 30 fps the step is 3000 ticks.
        mPts += 90000 / mFps;
        if (vpx_codec_encode(&mCodec, &image, pts, static_cast<unsigned long>(90000 / mFps),
                             forceKeyFrame ? VPX_EFLAG_FORCE_KF : 0, VPX_DL_REALTIME) != VPX_CODEC_OK)
            return false;
        out.data.clear();
        out.keyFrame = false;
        vpx_codec_iter_t iter = nullptr;
        // One call may yield several packets. Those that carry no frame data are skipped and the
        // rest are joined in order into one bit stream.
        while (const vpx_codec_cx_pkt_t *packet = vpx_codec_get_cx_data(&mCodec, &iter)) {
            if (packet->kind != VPX_CODEC_CX_FRAME_PKT) continue;
            const auto *bytes = static_cast<const uint8_t *>(packet->data.frame.buf);
            out.data.insert(out.data.end(), bytes, bytes + packet->data.frame.sz);
            if (packet->data.frame.flags & VPX_FRAME_IS_KEY) out.keyFrame = true;
        }
        return !out.data.empty();
    }

private:
    vpx_codec_ctx_t mCodec{};
    vpx_codec_enc_cfg_t mConfig{};
    bool mOpen = false;
    int mFps = 30;
    vpx_codec_pts_t mPts = 0;
};

// Owns one libvpx decoder context; open() must succeed before decode(). State carries over between
// calls, since delta frames refer to earlier ones.
class Vp8Decoder : public VideoDecoder {
public:
    ~Vp8Decoder() override {
        if (mOpen) vpx_codec_destroy(&mCodec);
    }
    bool open(std::string &error) {
        vpx_codec_dec_cfg_t config{};
        config.threads = 1;
        if (vpx_codec_dec_init(&mCodec, vpx_codec_vp8_dx(), &config, 0) != VPX_CODEC_OK) {
            error = "VP8: the decoder cannot start";
            return false;
        }
        mOpen = true;
        return true;
    }
    std::shared_ptr<VideoFrame> decode(const uint8_t *data, size_t size) override {
        // libvpx takes the size as an unsigned int, so a larger one would be cut short. Null data
        // with size 0 would mean a flush instead of a frame.
        if (!data || size == 0 || size > 0xFFFFFFFFu) return nullptr;
        if (vpx_codec_decode(&mCodec, data, static_cast<unsigned>(size), nullptr, 0) != VPX_CODEC_OK) return nullptr;
        std::shared_ptr<VideoFrame> out;
        vpx_codec_iter_t iter = nullptr;
        // Images belong to the decoder and may be overwritten by the next decode, hence the copy
        // into a frame of our own. If several come out, the last one wins; if none does, the
        // result is null.
        while (vpx_image_t *image = vpx_codec_get_frame(&mCodec, &iter)) {
            if (image->fmt != VPX_IMG_FMT_I420) continue;
            // d_w and d_h are the visible size; the decoder's stored planes can be larger because
            // of alignment.
            out = VideoFrame::create(VideoFrame::Format::I420, static_cast<int>(image->d_w),
                                     static_cast<int>(image->d_h));
            if (!out) return nullptr;
            libyuv::I420Copy(image->planes[VPX_PLANE_Y], image->stride[VPX_PLANE_Y], image->planes[VPX_PLANE_U],
                             image->stride[VPX_PLANE_U], image->planes[VPX_PLANE_V], image->stride[VPX_PLANE_V],
                             out->plane(0), out->stride(0), out->plane(1), out->stride(1), out->plane(2),
                             out->stride(2), out->width(), out->height());
        }
        return out;
    }

private:
    vpx_codec_ctx_t mCodec{};
    bool mOpen = false;
};

std::unique_ptr<VideoEncoder> createVp8Encoder(const VideoEncoderConfig &config, std::string &error) {
    auto encoder = std::make_unique<Vp8Encoder>();
    if (!encoder->open(config, error)) return nullptr;
    return encoder;
}

std::unique_ptr<VideoDecoder> createVp8Decoder(std::string &error) {
    auto decoder = std::make_unique<Vp8Decoder>();
    if (!decoder->open(error)) return nullptr;
    return decoder;
}

// The payload descriptor (RFC 7741, 4.2): X=1, S on the first packet of the frame, partition 0; I=1 with a 15-bit
// picture id.
void packetizeVp8(const EncodedFrame &frame, size_t maxPayload, uint16_t pictureId,
                  std::vector<std::vector<uint8_t>> &out) {
    // One byte of flags, one extension byte and two bytes of picture id.
    constexpr size_t Descriptor = 4;
    if (frame.data.empty() || maxPayload <= Descriptor) return;
    const size_t room = maxPayload - Descriptor;
    // Payloads of nearly equal size rather than full ones and a short last one.
    const size_t count = (frame.data.size() + room - 1) / room;
    // Example: 2500 bytes with maxPayload 1200 leave room for 1196 each, so count is 3 and each is
    // 834. The payloads carry 834, 834 and 832 bytes instead of 1196, 1196 and 108.
    const size_t each = (frame.data.size() + count - 1) / count;
    size_t at = 0;
    for (size_t index = 0; index < count && at < frame.data.size(); ++index) {
        const size_t n = std::min(each, frame.data.size() - at);
        std::vector<uint8_t> payload;
        payload.reserve(Descriptor + n);
        payload.push_back(static_cast<uint8_t>(0x80 | (index == 0 ? 0x10 : 0x00)));
        payload.push_back(0x80);
        // The top bit announces the 15-bit form, so bit 15 of pictureId is lost: 0x1234 is sent as
        // 92 34, and 0x9234 would look the same.
        payload.push_back(static_cast<uint8_t>(0x80 | ((pictureId >> 8) & 0x7F)));
        payload.push_back(static_cast<uint8_t>(pictureId));
        payload.insert(payload.end(), frame.data.begin() + static_cast<long>(at),
                       frame.data.begin() + static_cast<long>(at + n));
        out.push_back(std::move(payload));
        at += n;
    }
}

// The size of the payload descriptor (RFC 7741, 4.2), 0 when it does not fit the payload.
size_t descriptorSize(const uint8_t *p, size_t size) {
    if (!p || size < 1) return 0;
    size_t at = 1;
    if (p[0] & 0x80) { // X: the extension byte follows
        if (size < 2) return 0;
        const uint8_t ext = p[1];
        at = 2;
        if (ext & 0x80) { // I: picture id, 7 or 15 bits
            if (size < at + 1) return 0;
            at += (p[at] & 0x80) ? 2 : 1;
        }
        // The optional bytes are only counted here, not read, so a single length check at the end
        // is enough. T and K share one byte, which is why both together add just one.
        if (ext & 0x40) ++at;          // L: TL0PICIDX
        if (ext & (0x20 | 0x10)) ++at; // T or K: TID/Y/KEYIDX
    }
    return at <= size ? at : 0;
}

bool startsVp8Frame(const uint8_t *payload, size_t size) {
    const size_t d = descriptorSize(payload, size);
    // S alone marks the start of any partition; only together with partition index 0 does it mark
    // the start of a frame.
    return d > 0 && (payload[0] & 0x10) && (payload[0] & 0x07) == 0;
}

// Expects the payloads of exactly one frame in sending order. On false, bitStream may hold a
// partial frame and must not be decoded.
bool depacketizeVp8(const std::vector<PayloadView> &payloads, std::vector<uint8_t> &bitStream, bool &keyFrame) {
    bitStream.clear();
    keyFrame = false;
    if (payloads.empty() || !startsVp8Frame(payloads.front().data, payloads.front().size)) return false;
    for (size_t i = 0; i < payloads.size(); ++i) {
        const auto &p = payloads[i];
        const size_t d = descriptorSize(p.data, p.size);
        if (d == 0) return false;
        if (i > 0 && (p.data[0] & 0x10) && (p.data[0] & 0x07) == 0) return false; // a second frame start
        // Checked before the insert, so the buffer never grows beyond 16 MiB. The subtraction
        // cannot wrap, as descriptorSize() never returns more than the payload's size.
        if (bitStream.size() + (p.size - d) > 16u * 1024 * 1024) return false;
        bitStream.insert(bitStream.end(), p.data + d, p.data + p.size);
    }
    // The frame tag (RFC 6386, 9.1): bit 0 of the first byte is 0 for a key frame, which starts with its 3-byte tag
    // and the start code 9d 01 2a.
    if (bitStream.size() < 3) return false;
    keyFrame = (bitStream[0] & 0x01) == 0;
    // Ten bytes are the tag, the start code and two 16-bit dimensions. The length test comes
    // first, which keeps the indexes here and below in range.
    if (keyFrame && (bitStream.size() < 10 || bitStream[3] != 0x9d || bitStream[4] != 0x01 || bitStream[5] != 0x2a))
        return false;
    // A key frame declares its size (14 bits each, the top two bits are the scaling); the decoder allocates for it.
    if (keyFrame) {
        // Little-endian: bytes 80 02 give 0x0280, which is 640. With scaling bits set, 80 42 gives
        // 0x4280, and the mask brings it back to 640.
        const int width = (bitStream[6] | (bitStream[7] << 8)) & 0x3FFF;
        const int height = (bitStream[8] | (bitStream[9] << 8)) & 0x3FFF;
        if (!videoSizeAllowed(width, height)) return false;
    }
    return true;
}

} // namespace

const VideoCodecDescription &vp8Codec() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const VideoCodecDescription codec{"VP8",        createVp8Encoder, createVp8Decoder,
                                             packetizeVp8, depacketizeVp8,   startsVp8Frame};
    return codec;
}

} // namespace talvio
