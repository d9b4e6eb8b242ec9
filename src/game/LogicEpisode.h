#pragma once

#include "core/text/StringStringProperty.h"
#include "game/ElementList.h"
#include "game/IConditionList.h"
#include "game/LogicReactionTable.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The unchanging definition of one game, read from its episode file: screen, kind of
// game, elements and groups, reactions, scripted conditions, save name, start and reset
// elements, needed artifacts, free parameters and its own properties; plus the package
// settings the game packages reader hands it.
class LogicEpisode : public StringStringProperty {
public:
    explicit LogicEpisode(const std::string& packageName);
    ~LogicEpisode() override;
    LogicEpisode(const LogicEpisode&) = delete;
    LogicEpisode& operator=(const LogicEpisode&) = delete;

    // Reads the episode file at `path` (a resource path; paths inside it are resolved
    // against it). A missing or broken file leaves everything cleared and logs why.
    virtual void load(const std::string& path);

    const std::string& getName() const { return m_name; }
    // The path given to load.
    const std::string& getFile() const { return m_file; }
    int getVersion() const { return m_version; }

    ElementList& getElementList() { return m_elementList; }
    const ElementList& getElementList() const { return m_elementList; }
    LogicReactionTable& getReactionTable() { return m_reactionTable; }
    const LogicReactionTable& getReactionTable() const { return m_reactionTable; }
    IConditionList& getConditions() { return *m_conditions; }
    const IConditionList& getConditions() const { return *m_conditions; }
    bool isReactionsCsv() const { return m_reactionsCsv; }
    // The reactions file (a resource path) when it is missing, broken, empty, cut short or
    // names elements the episode lacks (logged); empty when it loaded whole.
    const std::string& getDamagedReactionsFile() const { return m_damagedReactionsFile; }

    const std::string& getSaveName() const { return m_saveName; }
    // Empty when the file names none (the game is then shown by "Groups").
    const std::string& getLayoutName() const { return m_layout; }
    // "main", "quest", "puzzle", ...; empty only when the file could not be read.
    const std::string& getGameType() const { return m_gameType; }
    const std::set<std::string>& getStartElements() const { return m_startElements; }
    const std::set<std::string>& getResetElements() const { return m_resetElements; }
    const std::map<std::string, std::string>& getParameters() const { return m_parameters; }
    // The episode's property of that name when it is not empty, else its Param; "" for neither.
    std::string getParameter(const std::string& name) const;
    const std::vector<std::string>& getNeedArtifacts() const { return m_needArtifacts; }
    // Above 0: the total that the game's progress counts against.
    int getSpecTotal() const { return m_specTotal; }

    // Package settings.
    bool isUnlockedAtStart() const { return m_unlockedAtStart; }
    void setUnlockedAtStart(bool unlocked) { m_unlockedAtStart = unlocked; }
    void setUnlocked(bool unlocked) { setUnlockedAtStart(unlocked); }
    bool canOpenedAtStart() const { return m_canOpenedAtStart; }
    void setCanOpenedAtStart(bool canOpened) { m_canOpenedAtStart = canOpened; }
    void setCanOpened(bool canOpened) { setCanOpenedAtStart(canOpened); }
    // A full reset of this game also resets the next game of its chain.
    bool isResetNext() const { return m_resetNext; }
    void setResetNext(bool resetNext) { m_resetNext = resetNext; }
    // The game whose progress a full reset takes over.
    const std::string& getInheritProgress() const { return m_inheritProgress; }
    void setInheritProgress(const std::string& game) { m_inheritProgress = game; }
    // Distinct element and group names over the episode's chain of games.
    int getChainElementTotal() const { return m_chainElementTotal; }
    void setChainElementTotal(int total) { m_chainElementTotal = total; }
    int getChainGroupTotal() const { return m_chainGroupTotal; }
    void setChainGroupTotal(int total) { m_chainGroupTotal = total; }

private:
    std::string m_file;
    std::string m_inheritProgress;
    ElementList m_elementList;
    LogicReactionTable m_reactionTable;
    std::unique_ptr<IConditionList> m_conditions;
    bool m_reactionsCsv = false;
    std::string m_damagedReactionsFile;
    std::set<std::string> m_startElements;
    std::set<std::string> m_resetElements;
    std::string m_saveName;
    std::map<std::string, std::string> m_parameters;
    std::string m_layout;
    std::string m_gameType;
    bool m_unlockedAtStart = false;
    bool m_resetNext = false;
    std::string m_name;
    bool m_canOpenedAtStart = true;
    int m_specTotal = 0;
    std::vector<std::string> m_needArtifacts;
    int m_version = 0;
    int m_chainElementTotal = 0;
    int m_chainGroupTotal = 0;
};
