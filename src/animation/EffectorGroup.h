#pragma once

#include "animation/Effector.h"

#include <list>
#include <map>
#include <string>

// Runs all its effectors at once; each leaves the group (deleted when owned) in the
// update that finishes it.
class EffectorGroup : public Effector {
public:
    struct Entry {
        Effector* effector;
        bool owned;
    };
    using Entries = std::list<Entry>;

    EffectorGroup() = default;
    ~EffectorGroup() override;
    EffectorGroup(const EffectorGroup&) = delete;
    EffectorGroup& operator=(const EffectorGroup&) = delete;

    void update(const ZTime& dt) override;
    void draw() override;
    // True when every child is finished; an empty group is finished.
    bool isFinished() const override;

    void add(Effector* effector, bool owned);
    void addNamed(const std::string& name, Effector* effector, bool owned);
    void removeNamed(const std::string& name);
    Effector* findNamed(const std::string& name) const;
    // Unlinks the entry (deleting its effector when owned); returns the next entry.
    Entries::iterator remove(Entries::iterator entry);
    void clear();
    bool isEmpty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    const Entries& entries() const { return m_entries; }

private:
    Entries m_entries;
    std::multimap<std::string, Effector*> m_named;
};
