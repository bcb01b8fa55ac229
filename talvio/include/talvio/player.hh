#pragma once

// Player, PlayerListener: how it behaves.
//
// **Built:** `Core::createLocalPlayer(card, "", nullptr)`: plays 16-bit PCM sound files (WAV, extensible WAV, and the
// Matroska audio files `Recorder` writes) to a playback device of the core's list (empty name: the current output
// device, else the default one; an unlisted name is logged and replaced by the current device) on a thread of its own
// at the device's pace; `open` (0, or -1 for an unreadable or unsupported file: other codecs, other sample sizes, rates
// outside 1-192 kHz, more than 8 channels, over 256 MiB), `start` (from the start once the end was reached), `pause`,
// `seek` (clamped), `close`, position and duration in ms; the end of the file is reported by `onEofReached` during
// `Core::iterate` (the player is then paused at the end)
//
// **Not there yet:** video (`getIsVideoAvailable` is false; display name and window are ignored), other codecs

#include <memory>
#include <string>

namespace talvio {

class Player;

/// Callbacks of a Player, called on the thread that iterates the core, from inside Core::iterate.
class PlayerListener {
public:
    virtual ~PlayerListener() = default;
    /// The whole file has been played (the player is then paused at the end).
    virtual void onEofReached(const std::shared_ptr<Player> &player) {}
};

/// Plays a sound file (16-bit PCM WAV, or a Matroska audio file as Recorder writes) to a sound device
/// (Core::createLocalPlayer). Playing runs on a thread of its own; the end of the file is reported to the listeners
/// during Core::iterate. Positions and durations are milliseconds.
class Player : public std::enable_shared_from_this<Player> {
public:
    enum class State { Closed = 0, Paused = 1, Playing = 2 };

    virtual ~Player() = default;
    /// Opens the file (closing the one open before), paused at its start. 0, or -1 when the file cannot be read or
    /// is not a supported sound file (logged).
    virtual int open(const std::string &filename) = 0;
    /// Plays from the current position (from the start when the end was reached). 0, or -1 when nothing is open or
    /// the sound device cannot be opened (logged).
    virtual int start() = 0;
    /// Stops playing and keeps the position. 0, or -1 when nothing is open.
    virtual int pause() = 0;
    /// Moves to the position (clamped to the file). 0, or -1 when nothing is open.
    virtual int seek(int timeMs) = 0;
    /// Stops and releases the file.
    virtual void close() = 0;
    virtual State getState() const = 0;
    /// Length of the open file; 0 when nothing is open.
    virtual int getDuration() const = 0;
    virtual int getCurrentPosition() const = 0;
    /// Sound files only: always false.
    virtual bool getIsVideoAvailable() const = 0;
    /// The sound device played to ("<driver>: <device name>").
    virtual std::string getSoundCard() const = 0;
    virtual void addListener(const std::shared_ptr<PlayerListener> &listener) = 0;
    virtual void removeListener(const std::shared_ptr<PlayerListener> &listener) = 0;
};

} // namespace talvio
