#pragma once

#include "Spine/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace skel {

class Skeleton;

// An event fired by an animation at its key time.
struct Event {
    const EventData* data = nullptr;
    float time = 0.0f;
    std::string text;
    int intValue = 0;
    float floatValue = 0.0f;
};

// How a key eases towards the next one.
struct Curve {
    enum class Kind { Linear, Stepped, Bezier } kind = Kind::Linear;
    float cx1 = 0.0f, cy1 = 0.0f, cx2 = 1.0f, cy2 = 1.0f;
    // The eased fraction of the way to the next key for a time fraction in [0, 1].
    float apply(float percent) const;
};

class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses the skeleton at time; events fired in (lastTime, time] are appended.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events) const = 0;
    virtual float lastKeyTime() const = 0;
};

// Rotation (degrees added to the setup), translation (added) or scale (multiplied) of a bone.
class BoneTimeline : public Timeline {
public:
    enum class Kind { Rotate, Translate, Scale };
    struct Key {
        float time = 0.0f;
        float x = 0.0f; // angle for rotation
        float y = 0.0f;
        Curve curve;
    };
    BoneTimeline(Kind kind, int bone) : kind(kind), bone(bone) { }
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events) const override;
    float lastKeyTime() const override { return keys.empty() ? 0.0f : keys.back().time; }

    Kind kind;
    int bone;
    std::vector<Key> keys;
};

class ColorTimeline : public Timeline {
public:
    struct Key {
        float time = 0.0f;
        Color color;
        Curve curve;
    };
    explicit ColorTimeline(int slot) : slot(slot) { }
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events) const override;
    float lastKeyTime() const override { return keys.empty() ? 0.0f : keys.back().time; }

    int slot;
    std::vector<Key> keys;
};

// Stepped: the attachment named by the key at or before the time (empty name: none).
class AttachmentTimeline : public Timeline {
public:
    struct Key {
        float time = 0.0f;
        std::string name;
    };
    explicit AttachmentTimeline(int slot) : slot(slot) { }
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events) const override;
    float lastKeyTime() const override { return keys.empty() ? 0.0f : keys.back().time; }

    int slot;
    std::vector<Key> keys;
};

// Stepped: a whole draw order per key (slot indices), empty for the setup order.
class DrawOrderTimeline : public Timeline {
public:
    struct Key {
        float time = 0.0f;
        std::vector<int> order;
    };
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events) const override;
    float lastKeyTime() const override { return keys.empty() ? 0.0f : keys.back().time; }

    std::vector<Key> keys;
};

class EventTimeline : public Timeline {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events) const override;
    // The events after lastTime up to time, in order.
    void collect(float lastTime, float time, std::vector<Event>* fired) const;
    float lastKeyTime() const override { return events.empty() ? 0.0f : events.back().time; }

    std::vector<Event> events; // ordered by time
};

class Animation {
public:
    // Poses the skeleton at time; with loop the times wrap at the duration and events on
    // both sides of a wrap fire. lastTime < 0 means the first pass (events at 0 fire).
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events) const;
    // The events apply would report for these times, without posing anything.
    void collectEvents(float lastTime, float time, bool loop, std::vector<Event>& events) const;

    std::string name;
    float duration = 0.0f;
    std::vector<std::unique_ptr<Timeline>> timelines;
};

} // namespace skel
