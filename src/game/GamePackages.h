#pragma once

#include "game/LogicEpisode.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

// The game file that lists every playable game.
inline constexpr const char* kGameFilePath = "data/vimble_yorn.xml";

// The playable games of the game file: one loaded episode per package, the games that
// follow and precede each other, the chains they form and the main game.
class GamePackages {
public:
    // Evaluates a condition expression ("unlocked_if", "create_if") with no widget
    // bound; nothing for a malformed expression.
    using ExpressionEvaluator = std::function<std::optional<bool>(const std::string& expression)>;
    // The evaluator comes from the widget toolkit; an empty one restores "none", in
    // which case expressions cannot be evaluated and are logged.
    static void setExpressionEvaluator(ExpressionEvaluator evaluator);

    GamePackages() = default;
    ~GamePackages();
    GamePackages(const GamePackages&) = delete;
    GamePackages& operator=(const GamePackages&) = delete;

    // Empties the list and reads the game file at `path` (a resource path). A missing or
    // broken file gives the main game alone (its packages as shipped) and logs why.
    void load(const std::string& path);
    void clear();

    const std::string& getFilePath() const { return m_filePath; }
    // All game names, ascending.
    std::set<std::string> getGameNames() const;
    const std::map<std::string, std::unique_ptr<LogicEpisode>>& getEpisodes() const { return m_episodes; }
    LogicEpisode* findEpisode(const std::string& name) const;
    // The "next" text of the game's package; empty for none or an unknown name.
    std::string getNextGameName(const std::string& name) const;
    // The first loaded package whose next is the name; empty for none.
    std::string getPreviousGameName(const std::string& name) const;
    // The first chain that holds the name: whole, or from its head up to the name.
    // Empty when no chain holds it.
    std::vector<std::string> getChain(const std::string& name, bool whole) const;
    const std::vector<std::vector<std::string>>& getChains() const { return m_chains; }
    // The name of the first package of the file when it was created; empty otherwise.
    const std::string& getMainGameName() const { return m_mainGameName; }

private:
    // The file's root element, or null (logged) when it does not load.
    static const TiXmlElement* readGameFile(const std::string& path, TiXmlDocument& document);
    void readPackages(const TiXmlElement* root, const std::string& path);
    void buildChains();
    void countChainTotals();

    std::string m_filePath;
    std::map<std::string, std::unique_ptr<LogicEpisode>> m_episodes;
    std::map<std::string, std::string> m_next;
    std::map<std::string, std::string> m_previous;
    std::vector<std::vector<std::string>> m_chains;
    std::string m_mainGameName;
};
