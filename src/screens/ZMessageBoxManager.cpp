/*
 * Recycles message boxes by template path. A spawn moves a box from the free set of its path to
 * the in-use set, building one only when none is free, and a release, which the box itself asks
 * for in onHide, moves it back. Sets that become empty are erased from their map, so a path found
 * there has at least one box to take.
 */
#include "screens/ZMessageBoxManager.h"

#include "screens/ZMessageBox.h"

#include <cassert>

ZMessageBoxManager::~ZMessageBoxManager()
{
    m_free.clear();
    m_inUse.clear();
}

ZMessageBox* ZMessageBoxManager::spawn(const std::string& templatePath)
{
    ZMessageBox* box = nullptr;
    auto freeIt = m_free.find(templatePath);
    if (freeIt != m_free.end()) {
        box = *freeIt->second.begin();
        freeIt->second.erase(freeIt->second.begin());
        if (freeIt->second.empty())
            m_free.erase(freeIt);
        // A reused box must not show what its last caller stored.
        box->resetContent();
    } else {
        box = new ZMessageBox(templatePath);
        box->setPool(this);
    }
    [[maybe_unused]] const bool inserted = m_inUse[templatePath].insert(box).second;
    assert(inserted);
    box->setDialogId("");
    return box;
}

// A null box, or one not listed as in use, is ignored, so a second release cannot file it twice.
void ZMessageBoxManager::release(ZMessageBox* box)
{
    if (!box)
        return;
    auto it = m_inUse.find(box->getPoolKey());
    if (it == m_inUse.end() || !it->second.contains(box))
        return;
    it->second.erase(box);
    m_free[box->getPoolKey()].insert(box);
    if (it->second.empty())
        m_inUse.erase(it);
}

void ZMessageBoxManager::clear()
{
    for (auto& [path, boxes] : m_free)
        for (ZMessageBox* box : boxes)
            delete box;
    m_free.clear();
}

void ZMessageBoxManager::clearAll()
{
    clear();
    // Taken out first: a box's destructor must not find itself in the pool.
    Boxes inUse;
    inUse.swap(m_inUse);
    for (auto& [path, boxes] : inUse)
        for (ZMessageBox* box : boxes)
            delete box;
}

std::size_t ZMessageBoxManager::freeCount(const std::string& path) const
{
    auto it = m_free.find(path);
    return it == m_free.end() ? 0 : it->second.size();
}

std::size_t ZMessageBoxManager::inUseCount(const std::string& path) const
{
    auto it = m_inUse.find(path);
    return it == m_inUse.end() ? 0 : it->second.size();
}
