/*
 * Keeps the children in a list and their names in a separate multimap that owns nothing. Entries
 * leave the list through remove, which also drops a name record and deletes an owned child, so
 * update, removeNamed and clear share one way out. Erasing or appending list entries leaves
 * iterators to the others valid, which the update loop relies on.
 */
#include "animation/EffectorGroup.h"

EffectorGroup::~EffectorGroup()
{
    clear();
}

void EffectorGroup::update(const ZTime& dt)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Effector* effector = it->effector;
        if (effector)
            effector->update(dt);
        // Tested after the child's own update, so its last step still takes effect; null entries
        // are dropped here too.
        if (!effector || effector->isFinished())
            it = remove(it);
        else
            ++it;
    }
}

void EffectorGroup::draw()
{
    for (const Entry& entry : m_entries)
        if (entry.effector)
            entry.effector->draw();
}

bool EffectorGroup::isFinished() const
{
    for (const Entry& entry : m_entries)
        if (entry.effector && !entry.effector->isFinished())
            return false;
    return true;
}

void EffectorGroup::add(Effector* effector, bool owned)
{
    m_entries.push_back({effector, owned});
}

void EffectorGroup::addNamed(const std::string& name, Effector* effector, bool owned)
{
    if (!name.empty())
        m_named.emplace(name, effector);
    add(effector, owned);
}

void EffectorGroup::removeNamed(const std::string& name)
{
    auto [first, last] = m_named.equal_range(name);
    std::list<Effector*> targets;
    for (auto it = first; it != last; ++it)
        targets.push_back(it->second);
    // remove edits m_named as well, so the pointers were copied first and the range's iterators
    // are not used from here on.
    m_named.erase(name);
    for (Effector* target : targets) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->effector == target) {
                remove(it);
                break;
            }
        }
    }
}

Effector* EffectorGroup::findNamed(const std::string& name) const
{
    auto it = m_named.find(name);
    return it == m_named.end() ? nullptr : it->second;
}

EffectorGroup::Entries::iterator EffectorGroup::remove(Entries::iterator entry)
{
    for (auto it = m_named.begin(); it != m_named.end(); ++it) {
        if (it->second == entry->effector) {
            m_named.erase(it);
            break;
        }
    }
    // Copied because erase destroys the entry; the delete waits until the entry is unlinked.
    Entry removed = *entry;
    auto next = m_entries.erase(entry);
    if (removed.owned)
        delete removed.effector;
    return next;
}

void EffectorGroup::clear()
{
    while (!m_entries.empty())
        remove(m_entries.begin());
}
