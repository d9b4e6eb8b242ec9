#pragma once

#include "audio/Sound.h"
#include "linux/HostAudio.h"

#include <memory>
#include <mutex>
#include <vector>

namespace host {

// A sound effect on the host mixer. The file is decoded once; each play takes an idle player
// of a small pool and starts it on a mixer channel, so one effect can sound several times at
// once. The pool holds the players that sound plus one idle player; ended players leave it the
// next time the sound is used. A file that cannot be decoded gives a sound whose plays start
// nothing.
class HostSound : public Sound {
public:
    HostSound(const std::string& file, bool loop);
    // Stops every instance.
    ~HostSound() override;

    using Sound::play;
    using Sound::stop;
    Handle play(bool loop) override;
    void stop() override;
    void stop(Handle handle) override;
    void setVolume(float volume) override;
    // True while any instance sounds.
    bool isPlaying();

    // Players in the pool, after dropping the ended ones.
    std::size_t poolSize();
    bool isLoaded() const { return m_chunk != nullptr; }

private:
    struct Player {
        HostAudio::Play play;
    };

    void addPlayer();
    // Drops ended players from the pool (never the last one); the caller holds m_mutex.
    void reapEndedPlayers();
    void onPlayerDone(Player* player);

    AudioChunk* m_chunk = nullptr;
    float m_playerVolume = 1.0f;
    // Guards the pool; taken before the mixer's locks.
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Player>> m_pool; // oldest first
};

} // namespace host
