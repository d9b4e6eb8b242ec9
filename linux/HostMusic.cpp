#include "linux/HostMusic.h"

#include "audio/MusicDelegate.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"

#include <algorithm>
#include <atomic>

namespace host {

namespace {

std::atomic<bool> g_followGameClock{false};

} // namespace

void HostMusic::followGameClock(bool follow)
{
    g_followGameClock = follow;
}

HostMusic::HostMusic(const std::string& file) : Music(file), m_file(file)
{
    // Read once here so that a broken file is reported at start-up; converting the samples
    // (resampling a whole track) waits for a play, off the start.
    m_length = HostAudio::probeBytes(file);
}

HostMusic::~HostMusic()
{
    halt();
    releaseSamples();
}

bool HostMusic::holdSamples()
{
    if (m_chunk != nullptr)
        return true;
    if (m_length == 0)
        return false;
    // The conversion of a whole track took milliseconds of the frame that starts it; the mixer
    // follows the converter instead.
    m_chunk = HostAudio::loadChunkInBackground(m_file);
    if (m_chunk == nullptr) {
        // Decoded at start-up, not now (changed or gone since): it stays silent from here on.
        m_length = 0;
        return false;
    }
    m_length = HostAudio::chunkBytes(m_chunk);
    return true;
}

void HostMusic::releaseSamples()
{
    HostAudio::freeChunk(m_rest);
    m_rest = nullptr;
    HostAudio::freeChunk(m_chunk);
    m_chunk = nullptr;
}

void HostMusic::play()
{
    m_wantPlay = true;
    checkEnded();
    if (!m_play)
        startAt(m_resumeOffset);
}

void HostMusic::stop()
{
    m_wantPlay = false;
    halt();
    m_resumeOffset = 0;
    releaseSamples();
}

void HostMusic::pause()
{
    m_wantPlay = false;
    checkEnded();
    m_resumeOffset = currentOffset();
    halt();
}

void HostMusic::setVolume(float volume)
{
    m_volume = volume;
    HostAudio::setVolume(m_play, volume);
}

bool HostMusic::isPlaying()
{
    checkEnded();
    return static_cast<bool>(m_play);
}

void HostMusic::update(const ZTime&)
{
    checkEnded();
    if (m_endedUntold) {
        m_endedUntold = false;
        if (MusicDelegate* delegate = getDelegate())
            delegate->onMusicFinished(this);
    }
}

ZTime HostMusic::getPosition()
{
    checkEnded();
    const int rate = HostAudio::bytesPerSecond();
    if (rate <= 0)
        return ZTime::zero;
    return ZTime::fromSeconds(static_cast<double>(currentOffset()) / rate);
}

void HostMusic::setPosition(const ZTime& position)
{
    checkEnded();
    const std::uint64_t offset = offsetOf(position);
    if (m_play) {
        halt();
        startAt(offset);
    } else {
        m_resumeOffset = offset;
    }
}

ZTime HostMusic::getDuration() const
{
    const int rate = HostAudio::bytesPerSecond();
    if (m_length == 0 || rate <= 0)
        return ZTime::zero;
    return ZTime::fromSeconds(static_cast<double>(m_length) / rate);
}

void HostMusic::startAt(std::uint64_t offset)
{
    if (!holdSamples())
        return;
    if (offset >= HostAudio::chunkBytes(m_chunk))
        offset = 0;
    HostAudio::freeChunk(m_rest);
    m_rest = nullptr;
    AudioChunk* source = m_chunk;
    if (offset > 0) {
        m_rest = HostAudio::partOf(m_chunk, offset);
        if (m_rest != nullptr)
            source = m_rest;
        else
            offset = 0;
    }
    m_play = HostAudio::start(source, 0, m_volume, true);
    if (m_play)
        ofLog(OF_VERBOSE, "music %s plays from byte %llu", m_file.c_str(), static_cast<unsigned long long>(offset));
    m_startOffset = offset;
    m_startMillis = Clock::steadyMillis();
}

void HostMusic::halt()
{
    HostAudio::stop(m_play);
    m_play = {};
}

void HostMusic::checkEnded()
{
    if (!m_play)
        return;
    if (HostAudio::chunkFailed(m_chunk)) {
        // The rest of the track cannot be converted (logged): silent from here on, not ended.
        halt();
        releaseSamples();
        m_length = 0;
        m_resumeOffset = 0;
        return;
    }
    if (g_followGameClock) {
        if (currentOffset() < HostAudio::chunkBytes(m_chunk))
            return;
        // Ended by the game's clock, whatever the mixer has played meanwhile.
        halt();
        m_resumeOffset = 0;
        m_endedUntold = true;
        return;
    }
    if (!HostAudio::isPlaying(m_play)) {
        // Only this object halts its play, and it forgets the play when it does: this one ended.
        m_play = {};
        m_resumeOffset = 0;
        m_endedUntold = true;
    }
}

std::uint64_t HostMusic::currentOffset()
{
    std::uint64_t mixed = 0;
    if (!m_play)
        return m_resumeOffset;
    if (g_followGameClock) {
        const double seconds =
            static_cast<double>(std::max<std::int64_t>(Clock::steadyMillis() - m_startMillis, 0)) / 1000.0;
        mixed = static_cast<std::uint64_t>(seconds * HostAudio::bytesPerSecond());
    } else if (!HostAudio::bytesPlayed(m_play, mixed)) {
        return m_resumeOffset;
    }
    const std::uint64_t frame = static_cast<std::uint64_t>(std::max(HostAudio::frameSize(), 1));
    const std::uint64_t offset = std::min<std::uint64_t>(m_startOffset + mixed, HostAudio::chunkBytes(m_chunk));
    return offset / frame * frame;
}

std::uint64_t HostMusic::offsetOf(const ZTime& position) const
{
    const double seconds = std::max(position.toSeconds(), 0.0);
    const std::uint64_t frame = static_cast<std::uint64_t>(std::max(HostAudio::frameSize(), 1));
    const auto bytes = static_cast<std::uint64_t>(seconds * HostAudio::bytesPerSecond());
    return bytes / frame * frame;
}

} // namespace host
