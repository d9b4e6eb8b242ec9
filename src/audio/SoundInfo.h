#pragma once

#include "audio/BaseSound.h"
#include "core/app/ZMutex.h"

#include <atomic>
#include <memory>
#include <string>

// One definition of a sound, voice line or music track, and the player object made for it.
// The entry owns that object. Loader threads make it under `mutex` and publish it whole, so
// the main thread may read getSound() without the lock. Entries are neither copied nor moved:
// loader threads hold their address.
class SoundInfo {
public:
    SoundInfo() = default;
    ~SoundInfo() { delete m_sound.load(); }
    SoundInfo(const SoundInfo&) = delete;
    SoundInfo& operator=(const SoundInfo&) = delete;

    std::string file;
    float volume = 1.0f;
    bool loop = false;
    // Made while the definitions are read (and kept across unloading) rather than on demand.
    bool preload = true;
    // Guards the making of the sound object.
    ZMutex mutex;

    // Null while the object is not made.
    BaseSound* getSound() const { return m_sound.load(std::memory_order_acquire); }
    // Replaces the object (deleting the old one) and publishes the new one.
    void setSound(std::unique_ptr<BaseSound> sound)
    {
        delete m_sound.exchange(sound.release(), std::memory_order_acq_rel);
    }
    void deleteSound() { setSound(nullptr); }

private:
    std::atomic<BaseSound*> m_sound{nullptr};
};
