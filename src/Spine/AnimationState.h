#pragma once

#include "Spine/Animation.h"

#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace skel {

// Numbered as listeners expect them; Event is 5.
enum class EventType { Start = 0, Interrupt = 1, End = 2, Complete = 3, Dispose = 4, Event = 5 };

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    // Seconds after the entry before it began (queued entries).
    float delay = 0.0f;
    // Seconds since this entry began; negative while it waits.
    float trackTime = 0.0f;
    float lastTime = -1.0f;
};

// One track of animations: set replaces at once (no mixing), add queues behind.
class AnimationState {
public:
    using Listener = std::function<void(EventType type, const TrackEntry& entry, const Event* event)>;

    explicit AnimationState(const SkeletonData& data);
    ~AnimationState();

    void setListener(Listener listener) { m_listener = std::move(listener); }

    // Null (and nothing changed) for an unknown name or another track than 0.
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    // Starts delay seconds after the entry before it began; a delay of 0 or less adds that
    // entry's duration, so it starts when that entry ends.
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks() { clearTrack(0); }

    void update(float dt);
    // Poses the skeleton with the current entry and reports its events.
    void apply(Skeleton& skeleton);

    const TrackEntry* current() const { return m_current.get(); }
    std::size_t queued() const { return m_queue.size(); }
    float timeScale = 1.0f;

private:
    const Animation* find(int track, std::string_view name) const;
    void emit(EventType type, const TrackEntry& entry, const Event* event = nullptr);
    void retire(std::unique_ptr<TrackEntry> entry, bool interrupted);

    const SkeletonData& m_data;
    std::unique_ptr<TrackEntry> m_current;
    std::deque<std::unique_ptr<TrackEntry>> m_queue;
    // Entries replaced while a listener runs live until the next update.
    std::vector<std::unique_ptr<TrackEntry>> m_retired;
    Listener m_listener;
    std::vector<Event> m_events;
};

} // namespace skel
