#pragma once

#include "core/time/ZTime.h"

#include <string>
#include <vector>

class TiXmlElement;

// A guided step bound to one or more screens: the manager starts it when one of them becomes
// current and stops it when another replaces it. Once it has shown itself it is complete and
// never starts again.
class ATutorial {
public:
    // Stores the id and takes the screen name unless it is empty.
    ATutorial(const std::string& layout, const std::string& id);
    virtual ~ATutorial() = default;
    ATutorial(const ATutorial&) = delete;
    ATutorial& operator=(const ATutorial&) = delete;

    virtual void onStart() { }
    virtual void onStop() { }
    virtual void tick(const ZTime& elapsed) { }
    // Writes "id" and "complete".
    virtual void save(TiXmlElement* element) const;
    // Takes "complete"; the id is not read back.
    virtual void load(const TiXmlElement* element);
    // Clears both flags; the running count is left to the manager.
    virtual void resetStarted();

    // Starts a tutorial that is neither complete nor active, and counts it as running.
    void activate();
    // Stops an active tutorial; the running count never goes below 0.
    void deactivate();
    // Called when the tutorial shows itself: the first call makes it complete and saves the
    // manager's file at once.
    void markStarted();

    void addLayout(const std::string& layout);
    bool hasLayout(const std::string& layout) const;

    const std::string& getId() const { return m_id; }
    bool isComplete() const { return m_complete; }
    bool isActive() const { return m_active; }
    const std::vector<std::string>& getLayouts() const { return m_layouts; }

private:
    std::string m_id;
    bool m_complete = false;
    bool m_active = false;
    std::vector<std::string> m_layouts;
};
