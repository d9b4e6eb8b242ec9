#pragma once

#include "audio/Music.h"
#include "audio/MusicDelegate.h"
#include "audio/Sound.h"
#include "audio/SoundFactory.h"
#include "support/FakeDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace audiotest {

class FakeSoundFactory;

// A sound effect that remembers its plays. Loader threads play it too, so it locks.
class FakeSound : public Sound {
public:
    FakeSound(FakeSoundFactory& factory, const std::string& file, bool loop);
    ~FakeSound() override;

    using Sound::play;
    using Sound::stop;
    Handle play(bool loop) override;
    void stop() override;
    void stop(Handle handle) override;
    void setVolume(float volume) override;

    std::vector<bool> playLoops() const;
    std::size_t playingCount() const;
    float volume() const;

private:
    FakeSoundFactory& m_factory;
    mutable std::mutex m_mutex;
    std::vector<bool> m_playLoops;
    std::set<Handle> m_playing;
    float m_volume = -1.0f;
};

// A music track on a fake clock: its position runs while it plays and update is called.
class FakeMusic : public Music {
public:
    FakeMusic(FakeSoundFactory& factory, const std::string& file);
    ~FakeMusic() override;

    void play() override;
    void stop() override;
    void setVolume(float volume) override { m_volume = volume; }
    bool isPlaying() override { return m_playing; }
    void update(const ZTime& dt) override;
    void pause() override;
    ZTime getPosition() override { return m_position; }
    bool canSeek() override { return true; }
    void setPosition(const ZTime& position) override { m_position = position; }

    // The track ends by itself: it rewinds and tells its delegate.
    void finish();

    float volume() const { return m_volume; }
    int plays() const { return m_plays; }

private:
    FakeSoundFactory& m_factory;
    bool m_playing = false;
    ZTime m_position;
    float m_volume = -1.0f;
    int m_plays = 0;
};

// Makes fake players and keeps a list of what it made, what was played and what failed.
class FakeSoundFactory : public SoundFactory {
public:
    std::unique_ptr<Sound> newSound(const std::string& file, bool loop) override;
    std::unique_ptr<Music> newMusic(const std::string& file) override;

    // Files for which nothing is made.
    void failFile(const std::string& file);
    void unfailFile(const std::string& file);
    // While closed, newSound waits (a loader thread stays busy making its sound).
    void closeGate();
    void openGate();

    // Every play of a sound of that file, in order, with its loop flag.
    std::vector<bool> plays(const std::string& file) const;
    int madeCount(const std::string& file) const;
    // Waits up to five seconds for that many plays of the file; false when they did not come.
    bool waitForPlays(const std::string& file, std::size_t count) const;

    FakeSound* sound(const std::string& file) const;
    FakeMusic* music(const std::string& file) const;
    // The tracks playing now, by file name.
    std::vector<std::string> playingMusic() const;

    // Called by the players.
    void recordPlay(const std::string& file, bool loop);
    void forget(const BaseSound* sound);
    Sound::Handle newHandle();

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::set<std::string> m_failing;
    bool m_gateOpen = true;
    std::map<std::string, std::vector<bool>> m_plays;
    std::map<std::string, int> m_made;
    std::map<std::string, FakeSound*> m_sounds;
    std::map<std::string, FakeMusic*> m_music;
    std::uintptr_t m_nextHandle = 0x1000;
};

// FakeDevice that can cross-fade music.
class CrossfadeDevice : public testsupport::FakeDevice {
public:
    static CrossfadeDevice& install(bool crossfade);
    bool supportsMusicCrossfade() override { return crossfade; }
    bool crossfade = true;
};

// Records the tracks that finished.
class RecordingDelegate : public MusicDelegate {
public:
    void onMusicFinished(Music* music) override { finished.push_back(music); }
    std::vector<Music*> finished;
};

} // namespace audiotest
