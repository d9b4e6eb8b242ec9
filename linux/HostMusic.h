#pragma once

#include "audio/Music.h"
#include "linux/HostAudio.h"

#include <cstdint>
#include <string>

namespace host {

// A music track on the host mixer: the whole file decoded and played on a mixer channel of its
// own, so that two tracks can sound together while playlists cross-fade. The channel counts
// the bytes it mixes, which gives the position; pausing remembers it, and the next play starts
// from there over the rest of the samples. The file is decoded once when the track is made, so
// a broken one is reported at start-up, but the samples are kept only from a play to its stop:
// decoded tracks are megabytes each. A play converts them in the background and starts at once
// (HostAudio::loadChunkInBackground). Used on the main thread only.
class HostMusic : public Music {
public:
    explicit HostMusic(const std::string& file);
    ~HostMusic() override;

    // Starts, or continues after pause; from the beginning after stop or the end of the track.
    void play() override;
    // Stops and rewinds.
    void stop() override;
    void setVolume(float volume) override;
    bool isPlaying() override;
    // Tells the delegate when the track has ended by itself.
    void update(const ZTime& dt) override;
    void pause() override;
    ZTime getPosition() override;
    bool canSeek() override { return true; }
    void setPosition(const ZTime& position) override;

    // The file decodes: the track can play.
    bool isLoaded() const { return m_length > 0; }
    // The samples are held now (from a play to its stop).
    bool holdsSamples() const { return m_chunk != nullptr; }
    ZTime getDuration() const;

    // Headless runs: the position (and the end of a track) follows the game's clock, which
    // steps frame by frame, instead of the audio thread, which runs in real time.
    static void followGameClock(bool follow);

private:
    // Starts the samples from the byte offset (the beginning when it is past the end).
    void startAt(std::uint64_t offset);
    void halt();
    // Notices a play that ended by itself: rewinds and leaves the delegate to be told.
    void checkEnded();
    std::uint64_t currentOffset();
    std::uint64_t offsetOf(const ZTime& position) const;
    // Decodes the samples again if they were let go; false when that fails.
    bool holdSamples();
    void releaseSamples();

    std::string m_file;
    // Bytes of the decoded samples; 0 when the file does not decode.
    std::uint64_t m_length = 0;
    AudioChunk* m_chunk = nullptr;
    // The part of m_chunk from the resume offset on, sharing its samples.
    AudioChunk* m_rest = nullptr;
    HostAudio::Play m_play;
    std::uint64_t m_startOffset = 0;
    // The game's clock when the play started (for followGameClock).
    std::int64_t m_startMillis = 0;
    std::uint64_t m_resumeOffset = 0;
    bool m_wantPlay = false;
    bool m_endedUntold = false;
    float m_volume = 1.0f;
};

} // namespace host
