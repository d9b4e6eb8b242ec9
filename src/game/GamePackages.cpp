/*
 * Reads the game file into one LogicEpisode per accepted package and works out which games follow
 * one another. Loading empties the old state, parses the file or else a built-in two-package
 * document, and fills the episode map and the next and previous links from the Package elements.
 * Chains are built from those maps only once the last package is read, because a next link may
 * name a package further down. The element and group totals are then counted per chain and written
 * back into its episodes.
 */
#include "game/GamePackages.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "game/LogicReactionTable.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace {

// What the main game needs when the game file does not load: its two packages as we ship
// them. The player keeps the main game; the other games wait for a whole file.
constexpr const char* kMainGameFallback =
    "<Game>"
    "<Package name=\"main_game_1\" file=\"episodes/main_game_1.xml\" next=\"main_game_2\" unlocked=\"1\" "
    "reset=\"next\"/>"
    "<Package name=\"main_game_2\" file=\"episodes/main_game_2.xml\" inherit_progress=\"main_game_1\"/>"
    "</Game>";

// One evaluator serves every GamePackages object. It is built on first use, so installing one does
// not depend on the order of static initialization.
GamePackages::ExpressionEvaluator& evaluator()
{
    static GamePackages::ExpressionEvaluator s_evaluator;
    return s_evaluator;
}

// An expression that cannot be evaluated (no evaluator, or malformed) counts as false, as
// everywhere conditions are read; the log names the file and the package.
bool evaluate(const std::string& expression, const std::string& path, const std::string& package, const char* attribute)
{
    constexpr bool fallback = false;
    std::optional<bool> value;
    if (evaluator())
        value = evaluator()(expression);
    if (!value) {
        ofLog(OF_ERROR, "Game file %s: %s \"%s\" of package %s cannot be evaluated; taken as %s.", path.c_str(),
              attribute, expression.c_str(), package.c_str(), fallback ? "true" : "false");
        return fallback;
    }
    return *value;
}

} // namespace

// Conditions are evaluated only while packages are being read, so the evaluator must be set before
// load; games already loaded keep their answers.
void GamePackages::setExpressionEvaluator(ExpressionEvaluator newEvaluator)
{
    evaluator() = std::move(newEvaluator);
}

GamePackages::~GamePackages() = default;

// Destroys the episodes, so pointers handed out by findEpisode dangle after this or after another
// load.
void GamePackages::clear()
{
    m_episodes.clear();
    m_next.clear();
    m_previous.clear();
    m_chains.clear();
    m_mainGameName.clear();
}

void GamePackages::load(const std::string& path)
{
    // A named local lives until load returns and so spans the reading of all episodes; a temporary
    // would be gone after this line.
    const LogicReactionTable::SharedReading sharedReactions;
    clear();
    m_filePath = path;
    // The root element belongs to its document, so both documents are declared here and outlive
    // readPackages.
    TiXmlDocument document;
    const TiXmlElement* root = readGameFile(path, document);
    TiXmlDocument fallback;
    if (root == nullptr) {
        parseXml(fallback, kMainGameFallback);
        root = fallback.FirstChildElement("Game");
    }
    // The original path is passed even with the fallback: the episode files are still resolved
    // against it.
    readPackages(root, path);
}

// Returns an element owned by the caller's document, or null once the reason has been logged.
const TiXmlElement* GamePackages::readGameFile(const std::string& path, TiXmlDocument& document)
{
    std::string text;
    Device* device = Device::instance();
    if (!device || !device->readResourceFile(path, text)) {
        ofLog(OF_ERROR, "Game file %s cannot be read; only the main game can be played.", path.c_str());
        return nullptr;
    }
    parseXml(document, text);
    if (document.Error()) {
        ofLog(OF_ERROR, "Game file %s is not valid XML (%s, row %d); only the main game can be played.", path.c_str(),
              document.ErrorDesc(), document.ErrorRow());
        return nullptr;
    }
    const TiXmlElement* root = document.FirstChildElement("Game");
    if (!root)
        ofLog(OF_ERROR, "Game file %s has no Game element; only the main game can be played.", path.c_str());
    return root;
}

void GamePackages::readPackages(const TiXmlElement* root, const std::string& path)
{
    // Counts every Package element from 0, including those skipped below, so the number in the
    // warning is the position in the file.
    int index = 0;
    for (const TiXmlElement* package = root->FirstChildElement("Package"); package;
         package = package->NextSiblingElement("Package"), ++index) {
        const std::string name = getAttrString(package, "name", "");
        const std::string file = getAttrString(package, "file", "");
        const std::string next = getAttrString(package, "next", "");
        const std::string reset = getAttrString(package, "reset", "");
        const std::string inheritProgress = getAttrString(package, "inherit_progress", "");
        const int unlockedValue = getAttrInt(package, "unlocked", 0);
        const std::string unlockedIf = getAttrString(package, "unlocked_if", "");
        const int canOpened = getAttrInt(package, "canopened", 1);
        const std::string createIf = getAttrString(package, "create_if", "");

        // The condition can only add permission: unlocked="1" stays unlocked even when unlocked_if
        // is false.
        bool unlocked = unlockedValue == 1;
        if (!unlockedIf.empty() && evaluate(unlockedIf, path, name, "unlocked_if"))
            unlocked = true;
        // A package dropped here leaves no episode and no links, so a game that only it names as
        // next becomes the head of its own chain.
        if (!createIf.empty() && !evaluate(createIf, path, name, "create_if"))
            continue;
        if (index == 0)
            m_mainGameName = name;
        if (name.empty() || file.empty()) {
            ofLog(OF_WARNING, "Game file %s: package %d has no name or no file; it gives no game.", path.c_str(),
                  index);
            continue;
        }
        // A repeated name is dropped whole: taking its next link would tie the first
        // package's chain to a game that chain never reaches.
        if (m_episodes.contains(name)) {
            ofLog(OF_WARNING, "Game file %s: package %s is listed twice; the first one is used.", path.c_str(),
                  name.c_str());
            continue;
        }

        auto episode = std::make_unique<LogicEpisode>(name);
        episode->load(resolvePath(path, file));
        episode->setUnlocked(unlocked);
        episode->setCanOpened(canOpened == 1);
        episode->setResetNext(reset == "next");
        episode->setInheritProgress(inheritProgress);

        // The move leaves the local pointer null, so all settings are made before it.
        m_episodes.emplace(name, std::move(episode));
        m_next.emplace(name, next);
        // The first claim stays: if A and then B name C as next, the previous game of C is A.
        if (!next.empty())
            m_previous.emplace(next, name);
    }

    buildChains();
    countChainTotals();
}

// A chain starts at a game that no accepted package names as next and follows the links until one
// is empty or unknown. With the fallback, main_game_1 is the only head and gives {main_game_1,
// main_game_2}. Games that form a closed ring have no head and get no chain.
void GamePackages::buildChains()
{
    for (const auto& [head, episode] : m_episodes) {
        if (m_previous.contains(head))
            continue;
        std::vector<std::string> chain{head};
        for (auto link = m_next.find(head); link != m_next.end(); link = m_next.find(chain.back())) {
            const std::string& next = link->second;
            // A next link back into the chain (a cycle) ends it.
            if (!m_episodes.contains(next) || std::find(chain.begin(), chain.end(), next) != chain.end())
                break;
            chain.push_back(next);
        }
        m_chains.push_back(std::move(chain));
    }
}

// The sets count a name shared by several games once: {fire, water} followed by {water, steam}
// gives both episodes a total of 3.
void GamePackages::countChainTotals()
{
    for (const std::vector<std::string>& chain : m_chains) {
        std::set<std::string> elements;
        std::set<std::string> groups;
        for (const std::string& name : chain) {
            const ElementList& list = m_episodes.at(name)->getElementList();
            for (const auto& [element, info] : list.getElements())
                elements.insert(element);
            for (const auto& [group, info] : list.getGroups())
                groups.insert(group);
        }
        // A second pass is needed because the totals are complete only after the last game of the
        // chain.
        for (const std::string& name : chain) {
            LogicEpisode& episode = *m_episodes.at(name);
            episode.setChainElementTotal(static_cast<int>(elements.size()));
            episode.setChainGroupTotal(static_cast<int>(groups.size()));
        }
    }
}

std::set<std::string> GamePackages::getGameNames() const
{
    std::set<std::string> names;
    for (const auto& [name, episode] : m_episodes)
        names.insert(name);
    return names;
}

// The map keeps ownership; null means no accepted package has the name.
LogicEpisode* GamePackages::findEpisode(const std::string& name) const
{
    const auto it = m_episodes.find(name);
    return it == m_episodes.end() ? nullptr : it->second.get();
}

// Gives the link as the file states it, which may name a game that was not loaded. Empty for an
// unknown name or a game without a next.
std::string GamePackages::getNextGameName(const std::string& name) const
{
    const auto it = m_next.find(name);
    return it == m_next.end() ? std::string() : it->second;
}

std::string GamePackages::getPreviousGameName(const std::string& name) const
{
    const auto it = m_previous.find(name);
    return it == m_previous.end() ? std::string() : it->second;
}

std::vector<std::string> GamePackages::getChain(const std::string& name, bool whole) const
{
    for (const std::vector<std::string>& chain : m_chains) {
        const auto it = std::find(chain.begin(), chain.end(), name);
        if (it == chain.end())
            continue;
        // The + 1 includes the named game: in {a, b, c}, asking for b gives {a, b}, or all three
        // when whole is set.
        return whole ? chain : std::vector<std::string>(chain.begin(), it + 1);
    }
    return {};
}
