#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace host {

// One touch as the application object receives it: the slot index and the position in pixels.
struct TouchRecord {
    int id = 0;
    float x = 0;
    float y = 0;
};
using TouchRecordMap = std::map<int, TouchRecord>;

// The single-touch and multi-touch operations of the application object.
class TouchListener {
public:
    virtual ~TouchListener() = default;
    virtual void touchDown(const TouchRecord& touch) = 0;
    virtual void touchMoved(const TouchRecord& touch) = 0;
    virtual void touchUp(const TouchRecord& touch) = 0;
    virtual void touchCancelled(const TouchRecord& touch) = 0;
    virtual void touchesDown(const TouchRecordMap& touches) = 0;
    virtual void touchesMoved(const TouchRecordMap& touches) = 0;
    virtual void touchesUp(const TouchRecordMap& touches) = 0;
    virtual void touchesCancelled(const TouchRecordMap& touches) = 0;
};

// Gives every finger one of 20 slots for as long as it stays down and decides whether a
// change is reported as one touch or as a set. Fingers come from SDL touch events and the
// mouse (one finger), keyed by their platform identity.
class TouchManager {
public:
    static constexpr int kSlots = 20;

    struct PlatformTouch {
        std::int64_t key = 0;
        float x = 0; // points; multiplied by the display scale for the records
        float y = 0;
    };

    explicit TouchManager(TouchListener& listener, float scale = 1.0f) : m_listener(listener), m_scale(scale) { }

    void touchesBegan(const std::vector<PlatformTouch>& touches);
    void touchesMoved(const std::vector<PlatformTouch>& touches);
    void touchesEnded(const std::vector<PlatformTouch>& touches);
    void touchesCancelled(const std::vector<PlatformTouch>& touches);
    // Every bound touch is cancelled, as the platform does when the window loses focus.
    void cancelAll();

    int boundCount() const { return static_cast<int>(m_map.size()); }

private:
    using Slots = std::array<std::int64_t, kSlots>;
    using Map = std::map<std::int64_t, int>;

    // The touch's slot, binding it into the given tables when new; kSlots when all are full.
    static int bindTouch(std::int64_t key, Map& map, Slots& slots, std::vector<std::int64_t>& order);
    TouchRecord toSingle(std::int64_t key, int id) const;
    TouchRecordMap toMulti(const Map& map) const;
    void remember(const std::vector<PlatformTouch>& touches);
    void clearAll();
    // Drops the positions of touches that are no longer bound.
    void forgetUnbound();
    // The touches-began steps from the current state.
    void begin(const std::vector<std::int64_t>& keys);

    TouchListener& m_listener;
    float m_scale;
    Slots m_slots{}; // the key in each slot; a slot is taken while the map names it
    Map m_map;
    std::vector<std::int64_t> m_bindOrder; // keys in the order they were bound
    std::map<std::int64_t, PlatformTouch> m_positions;
    // The one finger left bound after a multi-touch gesture ended around it: it reports nothing.
    bool m_leftover = false;
};

} // namespace host
