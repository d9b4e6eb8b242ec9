/*
 * Plays a single track: one current entry and a queue of entries waiting behind it. update() moves
 * the current entry's clock, reports completed passes and hands over to queued entries; apply()
 * then poses the skeleton at that clock and reports the events passed since the last pose.
 * Replaced, cleared and finished entries go through retire(), which tells the listener and parks
 * them until the next update().
 */
#include "Spine/AnimationState.h"

#include "Spine/Skeleton.h"
#include "core/text/OfUtils.h"

#include <cmath>
#include <string>

namespace skel {

AnimationState::AnimationState(const SkeletonData& data) : m_data(data)
{
}

AnimationState::~AnimationState() = default;

const Animation* AnimationState::find(int track, std::string_view name) const
{
    if (track != 0) {
        ofLog(OF_WARNING, "skeleton: only track 0 is played, not %d", track);
        return nullptr;
    }
    const Animation* animation = m_data.findAnimation(name);
    if (!animation)
        ofLog(OF_WARNING, "skeleton: no animation named '%s'", std::string(name).c_str());
    return animation;
}

void AnimationState::emit(EventType type, const TrackEntry& entry, const Event* event)
{
    if (m_listener)
        m_listener(type, entry, event);
}

void AnimationState::retire(std::unique_ptr<TrackEntry> entry, bool interrupted)
{
    if (!entry)
        return;
    // An entry cut off by a replacement or a clear reports Interrupt before End and Dispose; a
    // queued one does so without having reported Start.
    if (interrupted)
        emit(EventType::Interrupt, *entry);
    emit(EventType::End, *entry);
    emit(EventType::Dispose, *entry);
    m_retired.push_back(std::move(entry));
}

TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop)
{
    const Animation* animation = find(track, name);
    if (!animation)
        return nullptr;
    while (!m_queue.empty()) {
        retire(std::move(m_queue.front()), true);
        m_queue.pop_front();
    }
    retire(std::move(m_current), true);
    m_current = std::make_unique<TrackEntry>();
    m_current->animation = animation;
    m_current->loop = loop;
    emit(EventType::Start, *m_current);
    return m_current.get();
}

TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay)
{
    const Animation* animation = find(track, name);
    if (!animation)
        return nullptr;
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    const TrackEntry* before = !m_queue.empty() ? m_queue.back().get() : m_current.get();
    // Behind a 1.0 s animation a delay of -0.2 becomes 0.8, and -1.5 is clamped to 0. A looping
    // animation counts as one pass.
    if (delay <= 0.0f)
        delay = before ? std::max(0.0f, delay + before->animation->duration) : 0.0f;
    entry->delay = delay;
    TrackEntry* added = entry.get();
    if (!before) {
        // With nothing to wait behind, the delay becomes a negative clock: 0.5 starts at -0.5, and
        // apply() poses nothing until update() has brought it to 0.
        entry->trackTime = -delay;
        m_current = std::move(entry);
        emit(EventType::Start, *m_current);
    } else {
        m_queue.push_back(std::move(entry));
    }
    return added;
}

void AnimationState::clearTrack(int track)
{
    if (track != 0)
        return;
    while (!m_queue.empty()) {
        retire(std::move(m_queue.front()), true);
        m_queue.pop_front();
    }
    retire(std::move(m_current), true);
}

void AnimationState::update(float dt)
{
    // Frees the entries retired earlier, so a pointer from setAnimation() or addAnimation() is
    // dead after this once its entry has left the track.
    m_retired.clear();
    dt *= timeScale;
    if (!m_current)
        return;
    const float before = m_current->trackTime;
    m_current->trackTime += dt;
    const float duration = m_current->animation->duration;
    if (duration > 0.0f && m_current->trackTime >= 0.0f) {
        // A loop completes when its count of whole passes grows: with a duration of 1, going from
        // 0.9 to 1.1 reports, and a jump from 0.9 to 3.2 still reports once. Clamping before to 0
        // keeps the end of a wait from counting, since floor(-0.1) is -1.
        const bool completed = m_current->loop ? std::floor(m_current->trackTime / duration) >
                                                     std::floor(std::max(before, 0.0f) / duration)
                                               : before < duration && m_current->trackTime >= duration;
        if (completed)
            emit(EventType::Complete, *m_current);
    }
    // Hand over to queued entries whose start has come; the leftover time carries on.
    while (m_current && !m_queue.empty() && m_current->trackTime >= m_queue.front()->delay) {
        const float handOver = m_queue.front()->delay;
        // A clock of 1.25 against a delay of 1.0 leaves 0.25 for the next entry; if that reaches
        // the following delay too, the loop hands over again.
        const float leftover = m_current->trackTime - handOver;
        // The ending entry is never posed again: its events up to the hand-over (one at its
        // very end included) are reported now.
        TrackEntry* ending = m_current.get();
        std::vector<Event> fired;
        // An entry queued late can have a delay that the last pose already passed; then no events
        // are left to report.
        if (ending->lastTime < handOver)
            ending->animation->collectEvents(ending->lastTime, handOver, ending->loop, fired);
        ending->lastTime = handOver;
        for (const Event& event : fired)
            emit(EventType::Event, *ending, &event);
        // A listener that changed the track has decided what plays next.
        if (m_current.get() != ending)
            break;
        retire(std::move(m_current), false);
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        m_current->trackTime = leftover;
        emit(EventType::Start, *m_current);
    }
}

void AnimationState::apply(Skeleton& skeleton)
{
    if (!m_current || m_current->trackTime < 0.0f)
        return;
    m_events.clear();
    m_current->animation->apply(skeleton, m_current->lastTime, m_current->trackTime, m_current->loop, &m_events);
    m_current->lastTime = m_current->trackTime;
    if (m_events.empty())
        return;
    // A listener may replace the entry; retired entries stay alive until the next update.
    const std::vector<Event> fired = m_events;
    const TrackEntry* entry = m_current.get();
    for (const Event& event : fired) {
        emit(EventType::Event, *entry, &event);
    }
}

} // namespace skel
