#pragma once

#include "achievements/Achievement.h"
#include "core/app/IReload.h"
#include "core/device/XmlSaveFile.h"
#include "core/events/EventListener.h"
#include "core/time/TimerListener.h"
#include "game/Game.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class GameFlow;
class SchedulerTime;
class TiXmlElement;

// The achievements of "data/achievements.xml" and the player's progress on them, kept in
// "achievements_save.xml". Unlocks them when game events satisfy the product's rules (the
// checker made by name for each check), after five discoveries in a row, on entering an
// episode, and when a delayed unlock runs out (a five-second timer). An unlock is posted as
// "event_achievement", as a social action and as an entry of the notification log. Made on
// the setup thread; events and the timer come on the main thread afterwards.
class AchievementsMng : public EventListener, public TimerListener, public IReload {
public:
    static constexpr char kDefinitionsFile[] = "data/achievements.xml";
    static constexpr char kSaveFile[] = "achievements_save.xml";
    static constexpr char kCheckerName[] = "achievements_checker";
    static constexpr char kDiscoveryCounter[] = "initgame_params_consequent_discoveries";
    static constexpr float kTimerSeconds = 5.0f;
    // Far more than the game defines; a file listing more is cut there.
    static constexpr std::size_t kMaxAchievements = 1000;
    // Delays above this (a day) are refused from a save.
    static constexpr std::int32_t kMaxDelay = 86400;

    using Map = std::map<std::string, std::unique_ptr<Achievement>>;

    // What the manager reaches outside the game model; an empty hook does nothing.
    struct Hooks {
        std::function<GameFlow*()> gameFlow;
        // Adds the achievement's entry to the notification log.
        std::function<void(const Achievement&)> notify;
        // Posts the social action of the id.
        std::function<void(const std::string&)> postSocial;
    };

    // Reads the definitions and the save at `savePath`, re-posts the states, subscribes and
    // starts its timer on the scheduler (none: no delayed unlock runs out).
    AchievementsMng(std::string savePath, Hooks hooks, SchedulerTime* scheduler);
    ~AchievementsMng() override;
    AchievementsMng(const AchievementsMng&) = delete;
    AchievementsMng& operator=(const AchievementsMng&) = delete;

    // Never consumes an event.
    bool processEvent(Event* event) override;
    void onTimer(const ZTime& elapsed) override;
    void reload() override;

    // Now (delay 0) or after the delay in seconds; nothing for an unknown or done id.
    void unlock(const std::string& id, std::int32_t delay);
    // Runs the product's rules once, then saves when they changed anything.
    void check(const std::string& eventText, const Game::ElementMap& openedElements,
               const Game::GroupMap& openedGroups);
    // Null for an unknown id.
    Achievement* find(const std::string& id) const;
    bool isDone(const std::string& id) const;
    const Map& achievements() const { return m_achievements; }
    // Every achievement back to not done, saved; pending delays stay.
    void resetAll();
    // The debug action: every achievement done, saved.
    void completeAll();
    // "event_achievement" for every done achievement (after a cloud download).
    void postDoneAchievements();
    void save();
    std::string saveText() const;
    // Applies a save text to the defined achievements; false (logged) when it is none.
    bool loadProgressText(const std::string& text);
    // The game flow of the hooks; null without one.
    GameFlow* gameFlow() const;

private:
    void clear();
    void loadDefinitions();
    void loadProgress();
    void repostStates();
    void unlockEpisodeFollowers(Achievement& achievement);
    void notify(const Achievement& achievement);
    void countDiscovery(bool discovered);
    TiXmlElement saveElement() const;

    std::string m_savePath;
    Hooks m_hooks;
    SchedulerTime* m_scheduler = nullptr;
    Map m_achievements;
    // Counts the unlocks asked for that changed something, so a check knows whether to save.
    std::uint64_t m_changes = 0;
    XmlSaveFile m_saveFile{"Achievements save", "no achievement counts as unlocked", 8};
};
