#pragma once

#include <cstdint>
#include <string>

namespace host {

// Decoded samples in the mixer's output format; made and freed by HostAudio only.
struct AudioChunk;

// The audio session of the host: SDL's audio device, and a small mixer of our own over it that
// plays chunks on a fixed set of channels, so that every play of a sound or music track can tell
// whether it still sounds. Only one session is open at a time; the channel calls are safe from
// any thread.
class HostAudio {
public:
    static constexpr int kChannels = 32;
    // The mixer runs at the rate our sounds are made at (tools/make_sounds.py): a file at
    // the mixer's rate loads without resampling, which at twice the rate cost tens of
    // milliseconds of the start-up for the same sound.
    static constexpr int kMixRate = 22050;

    // One start of a chunk on a mixer channel; a zero serial is no play.
    struct Play {
        int channel = -1;
        std::uint64_t serial = 0;
        explicit operator bool() const { return serial != 0; }
    };

    HostAudio() = default;
    // Closes the session.
    ~HostAudio();
    HostAudio(const HostAudio&) = delete;
    HostAudio& operator=(const HostAudio&) = delete;

    // Opens the audio device (SDL_AUDIODRIVER chooses the driver). False, logged, when there is
    // none: every sound then stays silent and start-up goes on.
    bool open();
    // Stops every channel and closes the device; sounds made before stay silent afterwards.
    void close();
    static bool isOpen();

    // The decoded file in the mixer's output format; null, logged once per file, when it cannot
    // be read or decoded, and null without a log while the session is closed.
    static AudioChunk* loadChunk(const std::string& file);
    // As loadChunk, but only the file is read and its first second converted here (where the
    // rate stays): a thread of the chunk's own converts the rest, and a play mixes what is
    // converted so far, waiting in silence where it catches up. The chunk has the length
    // probeBytes gives from the start. Freeing it stops the thread.
    static AudioChunk* loadChunkInBackground(const std::string& file);
    // Tests: while held, converter threads wait before their work, as threads that get no
    // processor on a busy machine do.
    static void holdConverters(bool hold);
    // The background conversion failed: the rest of the samples never come, and a play that
    // reaches them ends (logged once per file).
    static bool chunkFailed(const AudioChunk* chunk);
    // Every sample of the chunk is there.
    static bool chunkComplete(const AudioChunk* chunk);
    // Bytes the file's samples take in the mixer's output format, without converting them; 0,
    // logged once per file, when loadChunk would fail on it.
    static std::uint64_t probeBytes(const std::string& file);
    // A chunk over the samples of the whole from the byte offset on (rounded down to a frame),
    // sharing them: the samples live until both chunks are freed, in either order. Null when
    // the offset is at or past the end.
    static AudioChunk* partOf(const AudioChunk* whole, std::uint64_t offset);
    // Stops every channel that plays the chunk, then frees it.
    static void freeChunk(AudioChunk* chunk);
    // Bytes of the chunk's samples; 0 for none.
    static std::uint64_t chunkBytes(const AudioChunk* chunk);
    // The chunk's samples in the output format; only what is converted may be read.
    static const std::uint8_t* chunkData(const AudioChunk* chunk);

    // Starts the chunk on a free channel (loops: 0 once, -1 endless, n: n more times). No play
    // when no channel is free or the session is closed. With countBytes the channel counts the
    // bytes it mixes.
    static Play start(AudioChunk* chunk, int loops, float volume, bool countBytes);
    static bool isPlaying(const Play& play);
    // Stops the play when it still sounds; the channel is then free at once.
    static void stop(const Play& play);
    static void setVolume(const Play& play, float volume);
    // Bytes of the chunk mixed so far by a play started with countBytes; nothing once it ended.
    static bool bytesPlayed(const Play& play, std::uint64_t& bytes);
    // Of the output format: bytes per second, and per sample frame (all channels of one instant).
    static int bytesPerSecond();
    static int frameSize();

    // Logs the message only the first time this key is seen in the process.
    static void logOnce(const std::string& key, const std::string& message);

private:
    bool m_opened = false;
};

} // namespace host
