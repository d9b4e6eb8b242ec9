/*
 * Runs one playlist of background music: it picks items, plays them at base volume times a fade
 * level, and follows a track that has ended with the next. start() activates the list, and from
 * then on update() drives both the fade and the succession. A finished fade-out pauses the list,
 * after which update() does nothing until start() is called again.
 */
#include "audio/MusicManager.h"

#include "core/time/Random.h"

#include <algorithm>

Music* MusicManager::PlayList::currentMusic() const
{
    return hasCurrent() ? static_cast<Music*>(m_items[m_index].track->getSound()) : nullptr;
}

// m_played counts the plays of the current item and m_target how many it gets. In order, an item
// gets one play; shuffled, a min of 2 and a max of 4 give a span of 3 and so 2 to 4 plays. A
// shuffled list of one item leaves m_target alone and settles on index 0.
void MusicManager::PlayList::advance()
{
    if (m_items.empty())
        return;
    ++m_played;
    if (m_played <= m_target)
        return;

    if (m_type == kShuffle) {
        const int count = static_cast<int>(m_items.size());
        if (count < 2) {
            m_index = 0;
        } else {
            const int previous = m_index;
            int index;
            // Draws again while the same item comes up, which can end because there are at least
            // two items here.
            do {
                index = static_cast<int>(Random::next() % static_cast<unsigned>(count));
            } while (previous >= 0 && previous < count && index == previous);
            m_index = index;
            const Item& item = m_items[m_index];
            // A "max" below "min" plays the item "min" times.
            const int span = std::max(item.max - item.min, 0) + 1;
            m_target = static_cast<unsigned>(std::max(item.min + static_cast<int>(Random::next() % span), 0));
        }
    } else {
        m_index = m_index + 1 < static_cast<int>(m_items.size()) ? m_index + 1 : 0;
        m_target = 1;
    }
    m_played = 1;
}

void MusicManager::PlayList::start()
{
    m_active = true;
    if (!hasCurrent())
        advance();
    playCurrent();
}

void MusicManager::PlayList::playCurrent()
{
    Music* music = currentMusic();
    if (music == nullptr)
        return;
    music->setVolume(music->getBaseVolume() * m_level);
    music->play();
}

void MusicManager::PlayList::pause()
{
    if (!hasCurrent())
        return;
    m_active = false;
    if (Music* music = currentMusic())
        music->pause();
}

bool MusicManager::PlayList::isPlaying() const
{
    Music* music = currentMusic();
    return music != nullptr && music->isPlaying();
}

void MusicManager::PlayList::setLevel(float level)
{
    m_level = level;
    if (Music* music = currentMusic())
        music->setVolume(music->getBaseVolume() * m_level);
}

void MusicManager::PlayList::setFadeState(int state)
{
    m_fadeState = state;
    // A fade-out keeps the present level, so a fade-in that is cut short turns back from where it
    // got to.
    m_fadeElapsed = ZTime::zero;
    float level = m_level;
    if (state == kFadingIn)
        level = 0.0f;
    else if (state == kNoFade)
        level = 1.0f;
    if (level != m_level)
        setLevel(level);
}

void MusicManager::PlayList::update(const ZTime& dt)
{
    if (!hasCurrent() || !m_active)
        return;

    // Each step covers the fraction dt / remaining of the way to the goal, so the goal is
    // reached when the fade time is used up, from whatever level the fade started.
    const ZTime remaining = m_fadeDuration - m_fadeElapsed;
    float level = m_level;
    if (m_fadeState == kFadingOut) {
        if (remaining <= ZTime::zero || m_level <= 0.0f) {
            m_fadeElapsed = ZTime::zero;
            m_fadeState = kNoFade;
            pause();
            level = 0.0f;
        } else {
            // With 0.5 s in all and steps of 0.1 s, the level goes from 1 to 0.8, then loses a
            // quarter of that and reaches 0.6.
            level = m_level - m_level * static_cast<float>(dt / remaining);
            m_fadeElapsed += dt;
        }
    } else if (m_fadeState == kFadingIn) {
        if (remaining <= ZTime::zero || m_level >= 1.0f) {
            m_fadeElapsed = ZTime::zero;
            m_fadeState = kNoFade;
            level = 1.0f;
        } else {
            level = m_level + (1.0f - m_level) * static_cast<float>(dt / remaining);
            m_fadeElapsed += dt;
        }
    }
    level = std::clamp(level, 0.0f, 1.0f);
    if (level != m_level)
        setLevel(level);

    // A fade-out that ended above has cleared m_active, so its paused track is not taken for one
    // that has ended.
    if (m_active && !isPlaying()) {
        advance();
        playCurrent();
    }
    if (Music* music = currentMusic())
        music->update(dt);
}
