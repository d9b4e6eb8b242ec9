/*
 * Stands in for real audio output by recording what the audio managers ask of it. The factory
 * gives ownership of each player to the caller and keeps only a raw pointer by file name, which
 * the player's destructor removes through forget. A sound's play takes a handle from the factory,
 * notes the play in itself and then reports it, which wakes tests blocked in waitForPlays. Sounds
 * and the factory each have a mutex and do not hold both at once, while music tracks take no lock
 * of their own.
 */
#include "FakePlayers.h"

#include "audio/MusicDelegate.h"

namespace audiotest {

FakeSound::FakeSound(FakeSoundFactory& factory, const std::string& file, bool loop)
    : Sound(file, loop), m_factory(factory)
{
}

FakeSound::~FakeSound()
{
    m_factory.forget(this);
}

Sound::Handle FakeSound::play(bool loop)
{
    // Taken before the sound's own lock, because newHandle locks the factory and the two locks
    // must not nest.
    const Handle handle = m_factory.newHandle();
    {
        std::lock_guard lock(m_mutex);
        m_playLoops.push_back(loop);
        m_playing.insert(handle);
    }
    // Reported last, so a test woken by this play already finds it in playingCount and playLoops.
    m_factory.recordPlay(getFile(), loop);
    return handle;
}

void FakeSound::stop()
{
    std::lock_guard lock(m_mutex);
    m_playing.clear();
}

void FakeSound::stop(Handle handle)
{
    std::lock_guard lock(m_mutex);
    m_playing.erase(handle);
}

void FakeSound::setVolume(float volume)
{
    std::lock_guard lock(m_mutex);
    m_volume = volume;
}

std::vector<bool> FakeSound::playLoops() const
{
    std::lock_guard lock(m_mutex);
    return m_playLoops;
}

std::size_t FakeSound::playingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_playing.size();
}

float FakeSound::volume() const
{
    std::lock_guard lock(m_mutex);
    return m_volume;
}

FakeMusic::FakeMusic(FakeSoundFactory& factory, const std::string& file) : Music(file), m_factory(factory)
{
}

FakeMusic::~FakeMusic()
{
    m_factory.forget(this);
}

void FakeMusic::play()
{
    // The position is left alone, so play after pause continues; m_plays counts such a resume as
    // well as a fresh start.
    m_playing = true;
    ++m_plays;
}

void FakeMusic::stop()
{
    m_playing = false;
    m_position = ZTime::zero;
}

void FakeMusic::pause()
{
    m_playing = false;
}

void FakeMusic::update(const ZTime& dt)
{
    if (m_playing)
        m_position += dt;
}

void FakeMusic::finish()
{
    // The state is reset before the delegate is told, so a delegate that starts this track again
    // does not have its play undone.
    m_playing = false;
    m_position = ZTime::zero;
    if (getDelegate() != nullptr)
        getDelegate()->onMusicFinished(this);
}

std::unique_ptr<Sound> FakeSoundFactory::newSound(const std::string& file, bool loop)
{
    std::unique_lock lock(m_mutex);
    // Waiting releases the mutex, so openGate and the other methods can still get in while a
    // loader is held here.
    m_changed.wait(lock, [this] { return m_gateOpen; });
    // Attempts are counted, not successes: a file that fails twice has a made count of 2.
    ++m_made[file];
    if (m_failing.count(file) != 0)
        return nullptr;
    auto sound = std::make_unique<FakeSound>(*this, file, loop);
    // A second sound of the same file replaces the first in the map, so lookups return the latest
    // one.
    m_sounds[file] = sound.get();
    return sound;
}

std::unique_ptr<Music> FakeSoundFactory::newMusic(const std::string& file)
{
    std::lock_guard lock(m_mutex);
    ++m_made[file];
    if (m_failing.count(file) != 0)
        return nullptr;
    auto music = std::make_unique<FakeMusic>(*this, file);
    m_music[file] = music.get();
    return music;
}

void FakeSoundFactory::failFile(const std::string& file)
{
    std::lock_guard lock(m_mutex);
    m_failing.insert(file);
}

void FakeSoundFactory::unfailFile(const std::string& file)
{
    std::lock_guard lock(m_mutex);
    m_failing.erase(file);
}

void FakeSoundFactory::closeGate()
{
    std::lock_guard lock(m_mutex);
    m_gateOpen = false;
}

void FakeSoundFactory::openGate()
{
    {
        std::lock_guard lock(m_mutex);
        m_gateOpen = true;
    }
    // Gate waiters and play waiters share this condition variable, so waking just one could pick a
    // thread whose condition is still false.
    m_changed.notify_all();
}

std::vector<bool> FakeSoundFactory::plays(const std::string& file) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_plays.find(file);
    return found == m_plays.end() ? std::vector<bool>() : found->second;
}

int FakeSoundFactory::madeCount(const std::string& file) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_made.find(file);
    return found == m_made.end() ? 0 : found->second;
}

bool FakeSoundFactory::waitForPlays(const std::string& file, std::size_t count) const
{
    std::unique_lock lock(m_mutex);
    // The entry is looked up at each wake-up because the file may have no plays when the wait
    // begins. On timeout the result is the condition's last value.
    return m_changed.wait_for(lock, std::chrono::seconds(5), [&] {
        const auto found = m_plays.find(file);
        return found != m_plays.end() && found->second.size() >= count;
    });
}

FakeSound* FakeSoundFactory::sound(const std::string& file) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_sounds.find(file);
    return found == m_sounds.end() ? nullptr : found->second;
}

FakeMusic* FakeSoundFactory::music(const std::string& file) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_music.find(file);
    return found == m_music.end() ? nullptr : found->second;
}

std::vector<std::string> FakeSoundFactory::playingMusic() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> playing;
    for (const auto& [file, music] : m_music) {
        if (music->isPlaying())
            playing.push_back(file);
    }
    return playing;
}

void FakeSoundFactory::recordPlay(const std::string& file, bool loop)
{
    {
        std::lock_guard lock(m_mutex);
        m_plays[file].push_back(loop);
    }
    m_changed.notify_all();
}

void FakeSoundFactory::forget(const BaseSound* sound)
{
    std::lock_guard lock(m_mutex);
    // Matching by pointer rather than by file keeps the entry of a newer player when an older one
    // of the same file is destroyed.
    std::erase_if(m_sounds, [sound](const auto& entry) { return entry.second == sound; });
    std::erase_if(m_music, [sound](const auto& entry) { return entry.second == sound; });
}

Sound::Handle FakeSoundFactory::newHandle()
{
    std::lock_guard lock(m_mutex);
    // Handles count up from 0x1000, so none is null, which callers read as nothing played or as a
    // request to stop every instance.
    return reinterpret_cast<Sound::Handle>(m_nextHandle++);
}

CrossfadeDevice& CrossfadeDevice::install(bool crossfade)
{
    auto* device = new CrossfadeDevice();
    device->crossfade = crossfade;
    Device::setInstance(device);
    return *device;
}

} // namespace audiotest
