/*
 * Runs queued effectors one after another, removing each as it finishes and deleting those it
 * owns. Null entries are skipped and count as finished.
 */
#include "animation/EffectorChain.h"

EffectorChain::~EffectorChain()
{
    clear();
}

void EffectorChain::update(const ZTime& dt)
{
    ZTime remaining = dt;
    while (!m_entries.empty()) {
        Effector* effector = m_entries.front().effector;
        if (effector) {
            effector->update(remaining);
            if (!effector->isFinished())
                return;
        }
        removeFirst();
        // The next effector starts within the same update but with no time, so what its
        // predecessor left unused is not passed on.
        remaining = ZTime::zero;
    }
}

void EffectorChain::draw()
{
    if (Effector* effector = current())
        effector->draw();
}

bool EffectorChain::isFinished() const
{
    for (const Entry& entry : m_entries)
        if (entry.effector && !entry.effector->isFinished())
            return false;
    return true;
}

void EffectorChain::add(Effector* effector, bool owned)
{
    m_entries.push_back({effector, owned});
}

void EffectorChain::removeFirst()
{
    // Copied because the pop destroys the queued entry; the effector is deleted only after it has
    // left the queue.
    Entry entry = m_entries.front();
    m_entries.pop_front();
    if (entry.owned)
        delete entry.effector;
}

void EffectorChain::clear()
{
    while (!m_entries.empty())
        removeFirst();
}
