#pragma once

#include "core/events/EventListener.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class Layout;

// Screen names of "layouts.xml" used across the program.
namespace layouts {
extern const std::string kGameChanging, kMainMenu, kGroups, kReaction, kReactionResult, kBejoined, kOptions, kPlayMenu,
    kQuestsMenu, kPuzzlesMenu, kArtifactsMenu, kMainGameMenu, kMiniGamesMenu, kPinCode, kLanguage, kHint1, kShop,
    kShopMoney, kCredits, kTeaser;
} // namespace layouts

// Every screen by name: the descriptions of "layouts.xml", the screens created on demand
// with their use counts, and the landscape flag of the file. Main thread only.
class LayoutManager : public EventListener {
public:
    struct Description {
        std::string className;
        std::string xmlFile;
    };

    LayoutManager() = default;
    ~LayoutManager() override;
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    // Reads the file (a path as given); false, logged, when it cannot be read.
    bool loadConfig(const std::string& fileName);
    // The same from XML text, for tests and embedded configurations.
    // `source` names the text in errors.
    bool loadConfigText(const std::string& text, const std::string& source = "<text>");
    void registerLayout(const std::string& name, const std::string& xmlFile, const std::string& className);
    Layout* acquire(const std::string& name);
    Layout* find(const std::string& name) const;
    void release(const std::string& name);
    void purgeUnused();
    void purgeAllExcept(Layout* keep);
    bool isLandscape() const { return m_landscape; }
    bool processEvent(Event* event) override;

    const std::map<std::string, Description>& descriptions() const { return m_descriptions; }
    // The use count of a loaded screen; -1 when not loaded.
    long long useCount(const std::string& name) const;
    bool isLoaded(const std::string& name) const { return m_loaded.contains(name); }

private:
    bool readRoot(const class TiXmlElement* root, const std::string& source);
    Layout* createLayout(const std::string& name);

    std::map<std::string, Description> m_descriptions;
    std::map<std::string, std::pair<Layout*, std::uint64_t>> m_loaded;
    bool m_landscape = false;
};
