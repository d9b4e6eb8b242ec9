/*
 * Poses a skeleton for a moment of an animation and gathers the events crossed since the previous
 * one. Animation first maps the caller's two times into the clip, wrapping or clamping them, then
 * hands both to the timelines in stored order. Bone, colour, attachment and draw order timelines
 * look up the key in force at the current time and write to the skeleton, while event timelines
 * use the span between the two times. Before its first key a timeline leaves its target as it is,
 * so what was there earlier stays.
 */
#include "Spine/Animation.h"

#include "Spine/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace skel {

namespace {

// One coordinate of a cubic curve whose end points are fixed at 0 and 1, so only the two inner
// control values are passed.
float bezier(float p1, float p2, float t)
{
    const float u = 1.0f - t;
    return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
}

// Index of the last key at or before time, -1 before the first.
template <class Key> int keyAt(const std::vector<Key>& keys, float time)
{
    // Needs keys sorted by time. Of several keys at the same time the last one wins, and an empty
    // list gives -1.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// The eased fraction between key i and the next, or -1 when there is no next key.
template <class Key> float fractionAt(const std::vector<Key>& keys, int i, float time)
{
    if (i + 1 >= static_cast<int>(keys.size()))
        return -1.0f;
    const float span = keys[i + 1].time - keys[i].time;
    const float percent = span > 0.0f ? std::clamp((time - keys[i].time) / span, 0.0f, 1.0f) : 1.0f;
    return keys[i].curve.apply(percent);
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Brings an angle into -180 to 180, so a difference becomes the shorter turn: 350 gives -10 and
// -190 gives 170.
float wrapDegrees(float degrees)
{
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f)
        degrees -= 360.0f;
    else if (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

} // namespace

float Curve::apply(float percent) const
{
    switch (kind) {
    case Kind::Linear:
        return percent;
    case Kind::Stepped:
        // Zero keeps the current key's value until the next key is reached.
        return 0.0f;
    case Kind::Bezier:
        break;
    }
    // x(t) is monotonic for control x in [0, 1]: bisect for t, then read y(t).
    float low = 0.0f;
    float high = 1.0f;
    // Each pass halves the interval, so 24 passes pin t down to about 1/16,000,000.
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (low + high);
        if (bezier(cx1, cx2, mid) < percent)
            low = mid;
        else
            high = mid;
    }
    return bezier(cy1, cy2, 0.5f * (low + high));
}

void BoneTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*) const
{
    const int i = keyAt(keys, time);
    if (i < 0)
        return;
    Bone& target = skeleton.bones()[bone];
    const Key& key = keys[i];
    const float t = fractionAt(keys, i, time);
    float x = key.x;
    float y = key.y;
    // False both for -1, where keys[i + 1] would be past the end, and for 0, where the key's own
    // value already holds.
    if (t > 0.0f) {
        const Key& next = keys[i + 1];
        // Rotation takes the shorter way round: from 170 to -170 the difference of -340 wraps to
        // 20, so halfway is 180 and not 0.
        x = kind == Kind::Rotate ? key.x + wrapDegrees(next.x - key.x) * t : lerp(key.x, next.x, t);
        y = lerp(key.y, next.y, t);
    }
    // Keys are relative to the bone's setup data: rotation and translation add to it, scale
    // multiplies it. Writing from the setup values keeps repeated calls from accumulating.
    switch (kind) {
    case Kind::Rotate:
        target.rotation = target.data->rotation + wrapDegrees(x);
        break;
    case Kind::Translate:
        target.x = target.data->x + x;
        target.y = target.data->y + y;
        break;
    case Kind::Scale:
        target.scaleX = target.data->scaleX * x;
        target.scaleY = target.data->scaleY * y;
        break;
    }
}

void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*) const
{
    const int i = keyAt(keys, time);
    if (i < 0)
        return;
    Color color = keys[i].color;
    const float t = fractionAt(keys, i, time);
    if (t > 0.0f) {
        const Color& next = keys[i + 1].color;
        color = {lerp(color.r, next.r, t), lerp(color.g, next.g, t), lerp(color.b, next.b, t),
                 lerp(color.a, next.a, t)};
    }
    // Unlike bone values, the key's colour replaces the slot's colour outright.
    skeleton.slots()[slot].color = color;
}

void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*) const
{
    const int i = keyAt(keys, time);
    if (i >= 0)
        skeleton.setAttachment(slot, keys[i].name);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*) const
{
    const int i = keyAt(keys, time);
    if (i < 0)
        return;
    const std::vector<int>& order = keys[i].order;
    // An empty order stands for the slots' own sequence, 0, 1, 2 and so on. Any other order is
    // copied whole, so it has to list the full sequence.
    if (order.empty()) {
        for (std::size_t s = 0; s < skeleton.drawOrder.size(); ++s)
            skeleton.drawOrder[s] = static_cast<int>(s);
    } else {
        skeleton.drawOrder = order;
    }
}

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<Event>* fired) const
{
    collect(lastTime, time, fired);
}

void EventTimeline::collect(float lastTime, float time, std::vector<Event>* fired) const
{
    if (!fired)
        return;
    for (const Event& event : events) {
        // The start is excluded and the end included, so an event on a frame's exact time fires
        // once when the next call starts from that time.
        if (event.time > lastTime && event.time <= time)
            fired->push_back(event);
    }
}

namespace {

// The times an animation plays between: with loop they wrap at the duration, and the end of
// a pass just left comes first (its events fire before those of the new pass).
struct PlayedTimes {
    float lastTime;
    float time;
    bool wrapped = false;
    float wrappedFrom = 0.0f;
};

PlayedTimes playedTimes(float duration, float lastTime, float time, bool loop)
{
    PlayedTimes played{lastTime, time};
    // A zero duration takes the clamping branch, as the division and fmod below need a positive
    // one.
    if (loop && duration > 0.0f) {
        const bool firstPass = lastTime < 0.0f;
        played.wrapped = !firstPass && std::floor(time / duration) > std::floor(lastTime / duration);
        played.time = std::fmod(time, duration);
        // A negative lastTime marks a fresh start. It stays at -1 so that an event at time 0 still
        // passes the strict comparison in collect.
        played.lastTime = firstPass ? -1.0f : std::fmod(lastTime, duration);
        // With duration 1, going from 0.9 to 1.2 gives wrappedFrom 0.9, lastTime -1 and time 0.2:
        // events after 0.9 up to 1 come first, then those from 0 to 0.2.
        if (played.wrapped) {
            played.wrappedFrom = played.lastTime;
            played.lastTime = -1.0f;
        }
    } else {
        played.time = std::min(time, duration);
        // Once both times are past the end they are equal, so the last pose holds and no event
        // fires again.
        played.lastTime = std::min(lastTime, duration);
    }
    return played;
}

} // namespace

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events) const
{
    const PlayedTimes played = playedTimes(duration, lastTime, time, loop);
    if (played.wrapped) {
        // Only events are taken from the pass just left; the pose comes solely from the new time
        // below.
        for (const auto& timeline : timelines) {
            if (const auto* eventTimeline = dynamic_cast<const EventTimeline*>(timeline.get()))
                eventTimeline->collect(played.wrappedFrom, duration, events);
        }
    }
    for (const auto& timeline : timelines)
        timeline->apply(skeleton, played.lastTime, played.time, events);
}

// Gathers the same events in the same order as apply, without a skeleton to pose.
void Animation::collectEvents(float lastTime, float time, bool loop, std::vector<Event>& events) const
{
    const PlayedTimes played = playedTimes(duration, lastTime, time, loop);
    for (const bool endOfPass : {true, false}) {
        if (endOfPass && !played.wrapped)
            continue;
        for (const auto& timeline : timelines) {
            if (const auto* eventTimeline = dynamic_cast<const EventTimeline*>(timeline.get())) {
                if (endOfPass)
                    eventTimeline->collect(played.wrappedFrom, duration, &events);
                else
                    eventTimeline->collect(played.lastTime, played.time, &events);
            }
        }
    }
}

} // namespace skel
