/*
 * Keeps the achievements, their progress and the save file in step. Definitions come from a
 * resource file, and saved progress is then laid over them by id. Events lead either straight to
 * unlock() or, as a short text, through check() to a checker created by name that is handed this
 * manager. unlock() either starts a countdown, which onTimer() finishes, or marks the entry done,
 * tells listeners and hooks, and saves. m_changes counts accepted unlocks so that check() can tell
 * whether a save is due.
 */
#include "achievements/AchievementsMng.h"

#include "achievements/IAchievementsChecker.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "core/time/SchedulerTime.h"
#include "core/time/ZTime.h"
#include "game/GameFlow.h"

#include <tinyxml.h>

#include <cmath>
#include <utility>

namespace {

constexpr char kRoot[] = "Achievements";
constexpr char kEntry[] = "Achievement";

// The ids whose unlock is announced on every entry into their game, not once.
bool isEpisodeFollower(const std::string& id)
{
    return id == "go_to_main_game_2" || id == "go_to_main_game_3" || id == "go_to_main_game_4";
}

} // namespace

AchievementsMng::AchievementsMng(std::string savePath, Hooks hooks, SchedulerTime* scheduler)
    : m_savePath(std::move(savePath)), m_hooks(std::move(hooks)), m_scheduler(scheduler)
{
    // The order matters: progress is matched only to ids already defined, and the states are
    // reposted once both are in. Listening and the timer start last, when the map is complete.
    loadDefinitions();
    loadProgress();
    repostStates();
    for (const char* name : {kEventCheckAchievement, kManaSubtracted, kEventInappBuy, kEventStepNextEpisode,
                             kEventElementDiscovered, kEventElementReactionFailed})
        listen(name);
    if (m_scheduler != nullptr)
        m_scheduler->add(this, -1, kTimerSeconds);
}

AchievementsMng::~AchievementsMng()
{
    clear();
    unlistenAll();
    if (m_scheduler != nullptr)
        m_scheduler->remove(this);
}

GameFlow* AchievementsMng::gameFlow() const
{
    return m_hooks.gameFlow ? m_hooks.gameFlow() : nullptr;
}

bool AchievementsMng::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    const std::string& name = event->name;
    if (name == kEventStepNextEpisode) {
        const GameFlow* flow = gameFlow();
        // With "main_game_2" as the current game the id is "go_to_main_game_2". An id without a
        // definition, such as the bare "go_to_" when there is no flow, is ignored by unlock().
        unlock("go_to_" + (flow != nullptr ? flow->getCurrentGameName() : std::string()), 0);
        return false;
    }
    // Discoveries and failures only feed the counter and do not run the checker.
    if (name == kEventElementDiscovered || name == kEventElementReactionFailed) {
        countDiscovery(name == kEventElementDiscovered);
        return false;
    }
    std::string text;
    if (name == kEventCheckAchievement) {
        if (const std::string* param = event->paramAs<std::string>())
            text = *param;
    } else if (name == kManaSubtracted) {
        // The mana good sends the amount as a 32-bit number; other senders a count. The kind is
        // asked first, so the usual number is not logged as a mismatch.
        if (event->hasParam(EventParamKind::Number))
            text = "Mana," + std::to_string(*event->paramAs<std::int32_t>());
        else if (const std::uint64_t* count = event->paramAs<std::uint64_t>())
            text = "Mana," + std::to_string(*count);
        else
            text = "Mana,";
    } else if (name == kEventInappBuy) {
        text = "Fan Club Member\n";
    } else {
        return false;
    }
    // check() takes references, so these empty maps stand in when there is no current game, and
    // checks that need only the text still run.
    static const Game::ElementMap noElements;
    static const Game::GroupMap noGroups;
    const GameFlow* flow = gameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game != nullptr)
        check(text, game->getOpenedElements(), game->getOpenedGroups());
    else
        check(text, noElements, noGroups);
    return false;
}

void AchievementsMng::countDiscovery(bool discovered)
{
    Config* config = Application::currentConfig();
    if (config == nullptr)
        return;
    if (!discovered) {
        config->setULong(kDiscoveryCounter, 0);
        return;
    }
    // The run is kept in the config, so it continues across sessions until a failed reaction sets
    // it to 0. inRow is the length before this discovery: at 4, the counter becomes 5 and the
    // fifth discovery in a row unlocks. Later ones call unlock() again, which returns once the
    // entry is done.
    const unsigned long inRow = config->getULong(kDiscoveryCounter);
    config->setULong(kDiscoveryCounter, inRow + 1);
    if (inRow >= 4)
        unlock("701332", 0);
}

void AchievementsMng::check(const std::string& eventText, const Game::ElementMap& openedElements,
                            const Game::GroupMap& openedGroups)
{
    // A new checker is made for each check, so it keeps nothing in itself from one event to the
    // next; without a registered one, no check takes place.
    std::unique_ptr<IAchievementsChecker> checker =
        createByName<IAchievementsChecker>(FactoryRegistry::instance(), kCheckerName);
    if (!checker)
        return;
    // A check that changed nothing leaves the file as it is: it already says the same.
    const std::uint64_t before = m_changes;
    checker->check(*this, eventText, openedElements, openedGroups);
    // An immediate unlock has saved already; this matters for a delayed one, which unlock() only
    // records in memory.
    if (m_changes != before)
        save();
}

void AchievementsMng::unlock(const std::string& id, std::int32_t delay)
{
    const auto found = m_achievements.find(id);
    // Unknown ids and finished achievements stop here, so callers may repeat a request freely.
    if (found == m_achievements.end() || found->second->done)
        return;
    Achievement& achievement = *found->second;
    ++m_changes;
    // A delayed unlock only stores its countdown; nothing is announced yet. Another delayed call
    // for the same id before it ends replaces the remaining time.
    if (delay != 0) {
        achievement.dt = delay;
        return;
    }
    // Set before the dispatch, so that listeners read the finished state and a nested unlock() of
    // the same id returns at once.
    achievement.done = true;
    dispatchNamedEvent(kEventAchievement, this, &achievement);
    if (m_hooks.postSocial)
        m_hooks.postSocial(achievement.openfeintid);
    notify(achievement);
    unlockEpisodeFollowers(achievement);
}

void AchievementsMng::notify(const Achievement& achievement)
{
    if (m_hooks.notify)
        m_hooks.notify(achievement);
}

void AchievementsMng::unlockEpisodeFollowers(Achievement& achievement)
{
    // A follower goes back to not done after its announcement, so the next entry into its game can
    // announce it again. The others are marked as announced, which keeps loadProgress() from
    // notifying a second time.
    if (isEpisodeFollower(achievement.openfeintid)) {
        achievement.done = false;
        achievement.animationComplete = false;
    } else {
        achievement.animationComplete = true;
    }
    save();
}

void AchievementsMng::onTimer(const ZTime& elapsed)
{
    const double seconds = elapsed.toSeconds();
    bool pending = false;
    // An unlock() in this loop dispatches events, so a listener must not call reload() from there:
    // it would empty the map being walked.
    for (auto& [id, achievement] : m_achievements) {
        if (achievement->dt == 0)
            continue;
        pending = true;
        // The rest is cut to whole seconds: 10 less 1.5 is 8.5 and is stored as 8. A rest below 1
        // becomes 0 and unlocks on this tick.
        const double left = std::trunc(static_cast<double>(achievement->dt) - seconds);
        if (left <= 0.0) {
            // Cleared first, since unlock() does not touch dt when it completes an entry and the
            // countdown would stay pending.
            achievement->dt = 0;
            unlock(id, 0);
        } else {
            achievement->dt = static_cast<std::int32_t>(left);
        }
    }
    // Saved on each tick with a countdown running, so the time left survives a restart.
    if (pending)
        save();
}

void AchievementsMng::reload()
{
    // Ends all current entries, so pointers obtained from find() before this call are no longer
    // valid. Listeners and the timer stay registered.
    clear();
    loadDefinitions();
    loadProgress();
    repostStates();
}

Achievement* AchievementsMng::find(const std::string& id) const
{
    const auto found = m_achievements.find(id);
    return found != m_achievements.end() ? found->second.get() : nullptr;
}

bool AchievementsMng::isDone(const std::string& id) const
{
    const Achievement* achievement = find(id);
    return achievement != nullptr && achievement->done;
}

void AchievementsMng::resetAll()
{
    for (auto& [id, achievement] : m_achievements) {
        // Only the two flags are reset; a pending countdown keeps running and can still unlock its
        // entry.
        achievement->done = false;
        achievement->animationComplete = false;
    }
    save();
}

void AchievementsMng::completeAll()
{
    for (auto& [id, achievement] : m_achievements)
        achievement->done = true;
    save();
}

void AchievementsMng::postDoneAchievements()
{
    for (auto& [id, achievement] : m_achievements) {
        if (achievement->done)
            dispatchNamedEvent(kEventAchievement, this, achievement.get());
    }
}

void AchievementsMng::repostStates()
{
    // Without its name the statistics count nothing; platform listeners re-report the state.
    for (auto& [id, achievement] : m_achievements) {
        // The name is moved aside for the dispatch and put back afterwards. The explicit clear()
        // is needed because a moved-from string has no guaranteed content.
        std::string name = std::move(achievement->name);
        achievement->name.clear();
        dispatchNamedEvent(kEventAchievement, this, achievement.get());
        achievement->name = std::move(name);
    }
}

void AchievementsMng::clear()
{
    m_achievements.clear();
}

void AchievementsMng::loadDefinitions()
{
    // The device finds resource files itself.
    const std::string path = kDefinitionsFile;
    Device* device = Device::instance();
    std::string text;
    // On a failed read or parse the map keeps no entries, so later lookups find nothing and
    // unlock() has no effect.
    if (device == nullptr || !device->readResourceFile(path, text)) {
        ofLog(OF_WARNING, "Achievements file %s could not be read; there are no achievements.", path.c_str());
        return;
    }
    TiXmlDocument document(path);
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "Achievements file %s is no XML; there are no achievements.", path.c_str());
        return;
    }
    std::size_t read = 0;
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(kEntry); entry != nullptr;
         entry = entry->NextSiblingElement(kEntry)) {
        // Counts entries read, not entries kept, so repeated ids use up the limit too.
        if (++read > kMaxAchievements) {
            ofLog(OF_ERROR, "Achievements file %s defines more than %zu achievements; the rest are left out.",
                  path.c_str(), kMaxAchievements);
            break;
        }
        auto achievement = std::make_unique<Achievement>();
        achievement->points = getAttrInt(entry, "points", 0);
        achievement->name = getAttrString(entry, "name", "");
        achievement->desc = getAttrString(entry, "desc", "");
        achievement->openfeintid = getAttrString(entry, "openfeintid", "");
        achievement->image = getAttrString(entry, "image", "");
        const std::string id = achievement->openfeintid;
        // A repeated id replaces the earlier definition. Entries lacking the attribute share the
        // empty id, so only the last of them remains.
        m_achievements[id] = std::move(achievement);
    }
}

void AchievementsMng::loadProgress()
{
    m_saveFile.load(m_savePath, [this](const std::string& text) { return loadProgressText(text); });
    bool announced = false;
    for (auto& [id, achievement] : m_achievements) {
        // Catches entries that were saved as done without having been announced. The flag is set
        // along with the notice and saved once after the loop, so the next start stays silent.
        if (achievement->done && !achievement->animationComplete) {
            achievement->animationComplete = true;
            notify(*achievement);
            announced = true;
        }
    }
    if (announced)
        save();
}

bool AchievementsMng::loadProgressText(const std::string& text)
{
    TiXmlDocument document(m_savePath);
    // False reports text that could not be parsed, before any entry has been changed.
    if (!m_saveFile.parse(text, m_savePath, document))
        return false;
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(kEntry); entry != nullptr;
         entry = entry->NextSiblingElement(kEntry)) {
        Achievement* achievement = find(getAttrString(entry, "openfeintid", ""));
        // Progress for an id that is no longer defined is skipped, and it disappears from the file
        // at the next save, which writes defined entries only.
        if (achievement == nullptr)
            continue;
        achievement->done = getAttrInt(entry, "done", 0) != 0;
        achievement->animationComplete = getAttrInt(entry, "animationComplete", 0) != 0;
        const int delay = getAttrInt(entry, "dt", 0);
        // A delay outside 0 to kMaxDelay is dropped, but the entry's other values are kept.
        if (delay < 0 || delay > kMaxDelay) {
            ofLog(OF_ERROR, "Achievements save %s: delay %d of %s is out of range; no unlock is pending.",
                  m_savePath.c_str(), delay, achievement->openfeintid.c_str());
            achievement->dt = 0;
        } else {
            achievement->dt = delay;
        }
    }
    return true;
}

TiXmlElement AchievementsMng::saveElement() const
{
    TiXmlElement root(kRoot);
    // Only the id and the player's state are written; names, points and pictures come from the
    // definitions at each load.
    for (const auto& [id, achievement] : m_achievements) {
        TiXmlElement entry(kEntry);
        entry.SetAttribute("done", achievement->done ? 1 : 0);
        entry.SetAttribute("animationComplete", achievement->animationComplete ? 1 : 0);
        entry.SetAttribute("openfeintid", achievement->openfeintid.c_str());
        entry.SetAttribute("dt", achievement->dt);
        root.InsertEndChild(entry);
    }
    return root;
}

std::string AchievementsMng::saveText() const
{
    return XmlSaveFile::print(saveElement());
}

void AchievementsMng::save()
{
    m_saveFile.save(m_savePath, saveElement());
}
