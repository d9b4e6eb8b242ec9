#pragma once

#include "animation/Effector.h"

#include <list>

// Runs its effectors one after the other. The next one starts in the frame in which its
// predecessor ends, with a zero time step: the predecessor's surplus time is dropped.
class EffectorChain : public Effector {
public:
    struct Entry {
        Effector* effector;
        bool owned;
    };

    EffectorChain() = default;
    ~EffectorChain() override;
    EffectorChain(const EffectorChain&) = delete;
    EffectorChain& operator=(const EffectorChain&) = delete;

    void update(const ZTime& dt) override;
    // Draws the running effector only.
    void draw() override;
    bool isFinished() const override;

    void add(Effector* effector, bool owned);
    void clear();
    bool isEmpty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    // The running effector, null when the chain is empty.
    Effector* current() const { return m_entries.empty() ? nullptr : m_entries.front().effector; }

private:
    void removeFirst();

    std::list<Entry> m_entries;
};
