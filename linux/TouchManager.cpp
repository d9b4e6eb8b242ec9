/*
 * Turns finger changes from the platform into calls on a listener: one bound finger is reported as
 * a single touch, two or more as a whole set. The entry points first store the new positions, then
 * build their records from the bound keys in m_map and the positions in m_positions. Lifted or
 * cancelled fingers are unbound only after the report, and their positions are dropped last, so a
 * finger is still reported where it left the screen.
 */
#include "linux/TouchManager.h"

#include <algorithm>
#include <iterator>

namespace host {

int TouchManager::bindTouch(std::int64_t key, Map& map, Slots& slots, std::vector<std::int64_t>& order)
{
    const auto found = map.find(key);
    if (found != map.end())
        return found->second;
    for (int i = 0; i < kSlots; ++i) {
        // A slot is free when no entry of the map holds it, and the lowest free one is given: with
        // 0 and 1 taken, a new key gets 2. When all are taken, the tables stay as they were.
        if (std::find_if(map.begin(), map.end(), [i](const auto& entry) { return entry.second == i; }) == map.end()) {
            slots[i] = key;
            map[key] = i;
            order.push_back(key);
            return i;
        }
    }
    return kSlots;
}

TouchRecord TouchManager::toSingle(std::int64_t key, int id) const
{
    TouchRecord record;
    record.id = id;
    const auto at = m_positions.find(key);
    if (at != m_positions.end()) {
        record.x = at->second.x * m_scale;
        record.y = at->second.y * m_scale;
    }
    return record;
}

TouchRecordMap TouchManager::toMulti(const Map& map) const
{
    TouchRecordMap out;
    for (const auto& [key, id] : map)
        out[id] = toSingle(key, id);
    return out;
}

void TouchManager::remember(const std::vector<PlatformTouch>& touches)
{
    for (const PlatformTouch& touch : touches)
        m_positions[touch.key] = touch;
}

void TouchManager::forgetUnbound()
{
    for (auto it = m_positions.begin(); it != m_positions.end();)
        it = m_map.count(it->first) != 0 ? std::next(it) : m_positions.erase(it);
}

void TouchManager::cancelAll()
{
    touchesCancelled({});
}

void TouchManager::clearAll()
{
    m_leftover = false;
    m_map.clear();
    m_slots = {};
    m_bindOrder.clear();
}

void TouchManager::begin(const std::vector<std::int64_t>& keys)
{
    // Binding works on copies, so m_map still tells what was bound before: its size picks the
    // report, and its one entry names the touch to cancel when a second finger joins.
    Map map = m_map;
    Slots slots = m_slots;
    std::vector<std::int64_t> order = m_bindOrder;
    for (std::int64_t key : keys)
        (void)bindTouch(key, map, slots, order);
    const std::size_t before = m_map.size();
    const std::size_t after = map.size();
    if (after == before) {
        // Nothing new was bound (a 21st finger): no report.
    } else if (before == 0 && after == 1) {
        m_listener.touchDown(toSingle(map.begin()->first, map.begin()->second));
    } else if (after >= 2) {
        // A single touch that grows into a set is cancelled before the set is announced. A
        // leftover finger has no single touch open, so there is nothing to cancel for it.
        if (before == 1 && !m_leftover)
            m_listener.touchCancelled(toSingle(m_map.begin()->first, m_map.begin()->second));
        m_leftover = false;
        m_listener.touchesDown(toMulti(map));
    }
    m_map = std::move(map);
    m_slots = slots;
    m_bindOrder = std::move(order);
}

void TouchManager::touchesBegan(const std::vector<PlatformTouch>& touches)
{
    remember(touches);
    std::vector<std::int64_t> keys;
    for (const PlatformTouch& touch : touches)
        keys.push_back(touch.key);
    begin(keys);
    forgetUnbound();
}

void TouchManager::touchesMoved(const std::vector<PlatformTouch>& touches)
{
    remember(touches);
    if (m_map.size() == 1 && !m_leftover)
        m_listener.touchMoved(toSingle(m_map.begin()->first, m_map.begin()->second));
    else if (m_map.size() >= 2)
        m_listener.touchesMoved(toMulti(m_map));
}

void TouchManager::touchesEnded(const std::vector<PlatformTouch>& touches)
{
    remember(touches);
    if (m_map.empty())
        return;
    if (m_map.size() == 1) {
        if (!m_leftover)
            m_listener.touchUp(toSingle(m_map.begin()->first, m_map.begin()->second));
        clearAll();
        forgetUnbound();
        return;
    }
    // The set still includes the fingers that stay down. With slots 0, 1 and 2 bound and the
    // finger of slot 0 lifted, touchesUp gets all three; the other two then come back through
    // begin as a touchesDown with ids 0 and 1.
    m_listener.touchesUp(toMulti(m_map));
    for (const PlatformTouch& touch : touches) {
        m_map.erase(touch.key);
        m_bindOrder.erase(std::remove(m_bindOrder.begin(), m_bindOrder.end(), touch.key), m_bindOrder.end());
    }
    if (m_map.empty()) {
        clearAll();
        forgetUnbound();
        return;
    }
    // The remaining fingers start a new gesture, renumbered from 0 in binding order. A
    // single one left over is no new touch: its release would be a tap nobody made.
    const std::vector<std::int64_t> remaining = m_bindOrder;
    clearAll();
    if (remaining.size() == 1) {
        Map map;
        (void)bindTouch(remaining.front(), map, m_slots, m_bindOrder);
        m_map = std::move(map);
        m_leftover = true;
    } else {
        begin(remaining);
    }
    forgetUnbound();
}

void TouchManager::touchesCancelled(const std::vector<PlatformTouch>& touches)
{
    remember(touches);
    if (m_map.size() == 1 && !m_leftover)
        m_listener.touchCancelled(toSingle(m_map.begin()->first, m_map.begin()->second));
    else if (m_map.size() >= 2)
        m_listener.touchesCancelled(toMulti(m_map));
    // All bindings go, whichever keys were given; cancelAll relies on this with its empty list.
    clearAll();
    forgetUnbound();
}

} // namespace host
