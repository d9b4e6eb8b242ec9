#pragma once

#include "core/app/IReload.h"
#include "core/device/XmlSaveFile.h"
#include "planet/PlanetTargetSearchEngine.h"

#include <memory>
#include <string>
#include <vector>

class Json;
class PlanetMission;
class TiXmlElement;

// Paces the planet missions of the main games: creates them as the player combines, marks
// them complete when their target is opened, drops expired ones, and keeps them in
// "mission_save.xml". One per process, main thread only.
class PlanetMissionMng : public IReload {
public:
    static constexpr char kSaveFile[] = "mission_save.xml";
    static constexpr char kMissionInfoFile[] = "data/planet_mission_info.json";
    static constexpr int kMissionDivisor = 6;
    static constexpr int kMaxMissions = 4;
    // Far more missions than the game ever holds; a save listing more is cut there.
    static constexpr std::size_t kMaxSavedMissions = 64;
    // Counters in a save above this are refused; play never comes near it.
    static constexpr int kMaxCounter = 1'000'000'000;

    // Created on first use: reads the mission info, then the save.
    static PlanetMissionMng& instance();
    // Deletes the instance (tests, fuzzing).
    static void destroyInstance();

    ~PlanetMissionMng() override;
    PlanetMissionMng(const PlanetMissionMng&) = delete;
    PlanetMissionMng& operator=(const PlanetMissionMng&) = delete;

    // After every successful reaction of a main game.
    void onReaction();
    // The mission of that target, or null (also for an empty name).
    PlanetMission* findMission(const std::string& target) const;
    // Takes the first mission of that target out of the list; null when there is none.
    std::unique_ptr<PlanetMission> removeMission(const std::string& target);
    PlanetMission* findCompletedMission() const;
    int countNewMissions() const;
    int countOpenMissions() const;
    bool canCreateMission() const;
    void createMission();
    // An empty target adds nothing; count adds a step to the pacing counter first.
    void addMission(const std::string& target, bool count);
    void removeFinishedMissions();
    void checkCompletedMissions();

    // Writes the save whole; a failure is logged and the missions stay in memory.
    void save();
    void load();
    // Empties the list and the counters; nothing is saved.
    void reset();
    // The product game object reloads the missions itself after a cloud download.
    void reload() override { }

    std::string saveText() const;
    // Applies a save text on top of the current state; false (logged) when it is not one.
    bool loadText(const std::string& text, const std::string& path);

    const std::vector<std::unique_ptr<PlanetMission>>& getMissions() const { return m_missions; }
    int getMissionCreatedNumber() const { return m_missionCreatedNumber; }
    int getMissionCount() const { return m_missionCount; }
    int getReactionCount() const { return m_reactionCount; }
    bool isEnabled() const { return m_enabled; }
    PlanetTargetSearchEngine& getTargetSearch() { return m_targetSearch; }

private:
    PlanetMissionMng();
    void readMissionInfo();
    TiXmlElement saveElement() const;

    std::vector<std::unique_ptr<PlanetMission>> m_missions;
    int m_missionCreatedNumber = 0;
    int m_missionCount = 0;
    bool m_enabled = false;
    int m_reactionCount = 0;
    // Every second mission gets a deadline (when switched on); a random start picks which.
    int m_deadlineCounter = 0;
    PlanetTargetSearchEngine m_targetSearch;
    std::unique_ptr<Json> m_missionInfo;
    // The save holds three levels; anything far deeper is refused before the parser sees it.
    XmlSaveFile m_saveFile{"Mission save", "the missions start afresh", 16};
};

// The save file's full path in the documents folder.
std::string missionSavePath();
