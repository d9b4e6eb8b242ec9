#include "linux/HostSound.h"

#include <algorithm>

namespace host {

namespace {

// The handle of an instance is the serial of its play: serials are never reused, so a handle
// of an instance that has ended can never name a later one.
Sound::Handle handleOf(const HostAudio::Play& play)
{
    return reinterpret_cast<Sound::Handle>(play.serial);
}

} // namespace

HostSound::HostSound(const std::string& file, bool loop) : Sound(file, loop), m_chunk(HostAudio::loadChunk(file))
{
    if (m_chunk != nullptr)
        addPlayer();
}

HostSound::~HostSound()
{
    stop();
    HostAudio::freeChunk(m_chunk);
}

void HostSound::addPlayer()
{
    m_pool.push_back(std::make_unique<Player>());
}

Sound::Handle HostSound::play(bool loop)
{
    std::lock_guard lock(m_mutex);
    reapEndedPlayers();
    // The newest idle player; none when every player sounds or the file did not load.
    Player* idle = nullptr;
    for (auto it = m_pool.rbegin(); it != m_pool.rend(); ++it) {
        if (!HostAudio::isPlaying((*it)->play)) {
            idle = it->get();
            break;
        }
    }
    if (idle == nullptr)
        return nullptr;
    idle->play = HostAudio::start(m_chunk, loop ? -1 : 0, m_playerVolume, false);
    if (!idle->play)
        return nullptr;
    // A spare player for the next request.
    addPlayer();
    return handleOf(idle->play);
}

void HostSound::stop()
{
    std::lock_guard lock(m_mutex);
    std::vector<Player*> stopped;
    for (auto& player : m_pool) {
        if (HostAudio::isPlaying(player->play)) {
            HostAudio::stop(player->play);
            stopped.push_back(player.get());
        }
    }
    for (Player* player : stopped)
        onPlayerDone(player);
}

void HostSound::stop(Handle handle)
{
    if (handle == nullptr)
        return;
    std::lock_guard lock(m_mutex);
    for (auto& player : m_pool) {
        if (player->play && handleOf(player->play) == handle) {
            HostAudio::stop(player->play);
            onPlayerDone(player.get());
            return;
        }
    }
}

void HostSound::setVolume(float volume)
{
    std::lock_guard lock(m_mutex);
    m_playerVolume = volume;
    for (auto& player : m_pool)
        HostAudio::setVolume(player->play, volume);
}

bool HostSound::isPlaying()
{
    std::lock_guard lock(m_mutex);
    reapEndedPlayers();
    return std::any_of(m_pool.begin(), m_pool.end(),
                       [](const auto& player) { return HostAudio::isPlaying(player->play); });
}

std::size_t HostSound::poolSize()
{
    std::lock_guard lock(m_mutex);
    reapEndedPlayers();
    return m_pool.size();
}

void HostSound::reapEndedPlayers()
{
    std::vector<Player*> ended;
    for (auto& player : m_pool) {
        if (player->play && !HostAudio::isPlaying(player->play))
            ended.push_back(player.get());
    }
    for (Player* player : ended)
        onPlayerDone(player);
}

void HostSound::onPlayerDone(Player* player)
{
    player->play = {};
    if (m_pool.size() > 1)
        std::erase_if(m_pool, [player](const auto& entry) { return entry.get() == player; });
}

} // namespace host
