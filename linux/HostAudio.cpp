#include "linux/HostAudio.h"

#include "core/text/OfUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <mutex>
#include <set>

namespace host {

namespace {

// Channel assignment and stopping take this lock, so a channel cannot change hands between
// the check that a play still owns it and the call that acts on it. It is taken before
// the mixer's own lock and never inside a mixer callback.
std::mutex g_assignMutex;
// The serial of the play that owns each channel; 0 for a free channel. Cleared by the mixer's
// channel-finished callback (audio thread, or the thread that halts the channel).
std::atomic<std::uint64_t> g_owner[HostAudio::kChannels];
std::atomic<std::uint64_t> g_bytes[HostAudio::kChannels];
std::atomic<std::uint64_t> g_nextSerial{1};
std::atomic<bool> g_open{false};
std::atomic<int> g_bytesPerSecond{0};
std::atomic<int> g_frameSize{0};

void onChannelFinished(int channel)
{
    if (channel >= 0 && channel < HostAudio::kChannels)
        g_owner[channel].store(0, std::memory_order_release);
}

void countBytes(int channel, void*, int length, void*)
{
    if (channel >= 0 && channel < HostAudio::kChannels && length > 0)
        g_bytes[channel].fetch_add(static_cast<std::uint64_t>(length), std::memory_order_relaxed);
}

int toMixerVolume(float volume)
{
    if (!(volume > 0.0f))
        return 0;
    return volume >= 1.0f ? MIX_MAX_VOLUME : static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}

bool owns(const HostAudio::Play& play)
{
    return play.serial != 0 && play.channel >= 0 && play.channel < HostAudio::kChannels &&
           g_owner[play.channel].load(std::memory_order_acquire) == play.serial;
}

} // namespace

HostAudio::~HostAudio()
{
    close();
}

bool HostAudio::open()
{
    if (m_opened)
        return true;
    std::lock_guard lock(g_assignMutex);
    if (g_open.load()) {
        ofLog(OF_ERROR, "Audio is already open in this process; a second session stays silent.");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logOnce("audio-init", std::string("No audio device (") + SDL_GetError() + "); the game runs without sound.");
        return false;
    }
    if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logOnce("audio-open",
                std::string("Audio cannot be opened (") + Mix_GetError() + "); the game runs without sound.");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const int frame = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    g_frameSize.store(frame);
    g_bytesPerSecond.store(frequency * frame);

    Mix_AllocateChannels(kChannels);
    for (int channel = 0; channel < kChannels; ++channel) {
        g_owner[channel].store(0);
        g_bytes[channel].store(0);
    }
    Mix_ChannelFinished(&onChannelFinished);
    g_open.store(true);
    m_opened = true;
    return true;
}

void HostAudio::close()
{
    if (!m_opened)
        return;
    std::lock_guard lock(g_assignMutex);
    g_open.store(false);
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (int channel = 0; channel < kChannels; ++channel)
        g_owner[channel].store(0);
    m_opened = false;
}

bool HostAudio::isOpen()
{
    return g_open.load();
}

Mix_Chunk* HostAudio::loadChunk(const std::string& file)
{
    if (!g_open.load())
        return nullptr;
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (stream == nullptr) {
        logOnce("file:" + file, "Audio file " + file + " is missing or cannot be opened; it stays silent.");
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
    if (chunk == nullptr) {
        logOnce("file:" + file, "Audio file " + file + " cannot be decoded (" + Mix_GetError() + "); it stays silent.");
        return nullptr;
    }
    if (chunk->alen == 0) {
        logOnce("file:" + file, "Audio file " + file + " holds no samples; it stays silent.");
        Mix_FreeChunk(chunk);
        return nullptr;
    }
    return chunk;
}

void HostAudio::freeChunk(Mix_Chunk* chunk)
{
    if (chunk == nullptr)
        return;
    std::lock_guard lock(g_assignMutex);
    // Mix_FreeChunk silences its channels without the finished callback, which would leave them
    // owned for good: halting calls it.
    if (g_open.load()) {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (Mix_GetChunk(channel) == chunk)
                Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(chunk);
}

HostAudio::Play HostAudio::start(Mix_Chunk* chunk, int loops, float volume, bool withCount)
{
    if (chunk == nullptr)
        return {};
    std::lock_guard lock(g_assignMutex);
    if (!g_open.load())
        return {};
    int channel = 0;
    while (channel < kChannels && g_owner[channel].load(std::memory_order_acquire) != 0)
        ++channel;
    if (channel == kChannels) {
        logOnce("no-channel", "Every sound channel is busy; a sound is dropped.");
        return {};
    }
    const std::uint64_t serial = g_nextSerial.fetch_add(1);
    g_owner[channel].store(serial, std::memory_order_release);
    g_bytes[channel].store(0, std::memory_order_relaxed);
    // Effects end with the play; an old one is removed first in case it did not.
    Mix_UnregisterEffect(channel, &countBytes);
    if (withCount)
        Mix_RegisterEffect(channel, &countBytes, nullptr, nullptr);
    Mix_Volume(channel, toMixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loops) < 0) {
        logOnce("play-failed", std::string("A sound cannot start (") + Mix_GetError() + ").");
        g_owner[channel].store(0, std::memory_order_release);
        return {};
    }
    return {channel, serial};
}

bool HostAudio::isPlaying(const Play& play)
{
    return owns(play);
}

void HostAudio::stop(const Play& play)
{
    std::lock_guard lock(g_assignMutex);
    if (owns(play))
        Mix_HaltChannel(play.channel);
}

void HostAudio::setVolume(const Play& play, float volume)
{
    std::lock_guard lock(g_assignMutex);
    if (owns(play))
        Mix_Volume(play.channel, toMixerVolume(volume));
}

bool HostAudio::bytesPlayed(const Play& play, std::uint64_t& bytes)
{
    if (!owns(play))
        return false;
    bytes = g_bytes[play.channel].load(std::memory_order_relaxed);
    // The count belongs to this play only if the channel did not change hands meanwhile.
    return owns(play);
}

int HostAudio::bytesPerSecond()
{
    return g_bytesPerSecond.load();
}

int HostAudio::frameSize()
{
    return g_frameSize.load();
}

void HostAudio::logOnce(const std::string& key, const std::string& message)
{
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        std::lock_guard lock(mutex);
        if (!seen.insert(key).second)
            return;
    }
    ofLog(OF_ERROR, "%s", message.c_str());
}

} // namespace host
