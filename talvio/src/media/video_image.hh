#pragma once

#include "talvio/video.hh"

#include <cstdint>
#include <memory>
#include <string>

namespace talvio {

/// Microseconds of the monotonic clock (the time stamps of captured pictures).
int64_t monotonicMicros();

/// The picture in the other format (I420 <-> Rgb32), or null.
std::shared_ptr<VideoFrame> convertFrame(const VideoFrame &frame, VideoFrame::Format format);
/// An I420 picture scaled to the size (a copy of an I420 picture of that size), or null.
std::shared_ptr<VideoFrame> scaleFrame(const VideoFrame &frame, int width, int height);
/// An I420 picture of 4-byte B, G, R, X pixels (an X11 image), or null. A picture larger than videoSizeAllowed
/// takes (a very large screen) is scaled down to fit (fitVideoSizeLimit).
std::shared_ptr<VideoFrame> frameFromBgrx(const uint8_t *pixels, int stride, int width, int height);
/// Copies an I420 picture into a rectangle of another (scaled to the rectangle's size; even coordinates).
void blitFrame(const VideoFrame &from, VideoFrame &to, int x, int y, int width, int height);
/// Fills an I420 picture with one colour.
void fillFrame(VideoFrame &frame, uint8_t y, uint8_t u, uint8_t v);

/// The test pattern: seven colour bars (white, yellow, cyan, green, magenta, red, blue) over the top two thirds,
/// and below them, on black, two rows of 32 white or black blocks: the frame counter and the capture time in
/// milliseconds (low 32 bits of the monotonic clock), most significant bit first. Compression keeps blocks this big,
/// so a receiver reads them back (readTestPattern) to check what arrived and how late.
void drawTestPattern(VideoFrame &frame, uint32_t counter, uint32_t timeMs);
/// What a decoded test pattern shows. barsFound: each bar is within a tolerance of its colour.
struct TestPatternReading {
    bool barsFound = false;
    uint32_t counter = 0;
    uint32_t timeMs = 0;
};
TestPatternReading readTestPattern(const VideoFrame &frame);

/// A picture file: JPEG or binary PPM (P6). Null with the reason when it cannot be read.
std::shared_ptr<VideoFrame> loadPicture(const std::string &path, std::string &error);
/// Writes the picture into the file as a PNG picture (8-bit RGB, not compressed). false with the reason when it
/// cannot; a file left half written is removed.
bool savePng(const VideoFrame &frame, const std::string &path, std::string &error);

} // namespace talvio
