#pragma once

#include "audio/Sound.h"
#include "audio/SoundInfo.h"
#include "core/app/ZMutex.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SoundLoader;
class TiXmlElement;

// The bank of sound effects and voice lines, by the names of the definitions file
// ("sounds/sounds.xml"). A name stands for one or more variants; a request plays one of them
// chosen at random. Preloaded entries are made while the file is read, the others on a loader
// thread at their first request, and those are dropped again by unloadAll.
class SoundManager {
public:
    // The variants of one name in file order. A deque keeps every entry where it is while the
    // list grows: loader threads hold their addresses.
    using Variants = std::deque<SoundInfo>;
    using Table = std::map<std::string, Variants>;

    SoundManager();
    // Waits for running loaders, then deletes every sound object.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Replaces both tables with the definitions of the file (read through
    // Device::readResourceFile). A missing or broken file leaves them empty.
    void loadSounds(const std::string& path);
    // Deletes every sound object and empties both tables.
    void clear();

    // Plays one variant of the named sound; null when sounds are off, the name is not defined
    // or the variant is not made yet (it is then made in the background and played once).
    Sound::Handle playSound(const std::string& name, bool loop);
    // The same for voice lines.
    Sound::Handle playVoice(const std::string& name, bool loop);
    // When voices are on: a null handle stops every playing instance of every variant of the
    // voice, any other handle only that instance.
    void stopVoice(const std::string& name, Sound::Handle handle);

    // The switches affect later requests only.
    void setSoundEnabled(bool on) { m_soundsOn.store(on); }
    void setVoiceEnabled(bool on) { m_voicesOn.store(on); }

    // The number of voice variants over all names.
    std::size_t getVoiceCount() const;
    // Drops every sound object that was not preloaded, after waiting for running loaders.
    void unloadAll();

    const Table& sounds() const { return m_sounds; }
    const Table& voices() const { return m_voices; }

private:
    void readSoundInfo(const TiXmlElement* element, const std::string& path, Table& table, bool mustExist);
    Sound::Handle playVariant(Table& table, const std::string& name, bool loop);
    void stopVariants(Table& table, const std::string& name, Sound::Handle handle);
    // Deletes the finished loaders; the caller holds m_mutex.
    void reapLoaders();
    // Waits for every loader and deletes them all; the caller holds m_mutex.
    void finishLoaders();

    Table m_sounds;
    Table m_voices;
    std::vector<std::unique_ptr<SoundLoader>> m_loaders;
    std::atomic<bool> m_soundsOn{true};
    std::atomic<bool> m_voicesOn{true};
    ZMutex m_mutex;
};
