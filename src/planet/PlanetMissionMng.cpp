/*
 * Holds the mission list behind one instance created on first use and mirrors it to a save file. A
 * reaction drives the pacing: the counters step, expired missions go, opened targets complete, and
 * a free place may be filled with a target from the search engine. The created number steps while
 * there is room, and the mission count remembers which group of six the last mission fell in.
 * Dropping, completing and adding missions save at once, while removeMission and reset leave
 * saving to the caller. Pointers from the find methods last only until their mission leaves the
 * list.
 */
#include "planet/PlanetMissionMng.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/json/Json.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "planet/PlanetMission.h"
#include "planet/PlanetServices.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

PlanetMissionMng* s_missionMng = nullptr;

int readCounter(const TiXmlElement* element, const char* name)
{
    // A missing or empty attribute gives 0 at once; other text goes to the number reader with the
    // bounds 0 and kMaxCounter.
    const char* text = element->Attribute(name);
    if (text == nullptr || *text == '\0')
        return 0;
    return readNumberOr<int>(text, 0, NumberSource{xmlFileName(element), name}, 0, PlanetMissionMng::kMaxCounter);
}

// Counters never pass the limit a save may hold.
void addOne(int& counter)
{
    // The sum is taken before the limit applies; at most it is 1,000,000,001, which still fits an
    // int.
    counter = std::min(counter + 1, PlanetMissionMng::kMaxCounter);
}

} // namespace

std::string missionSavePath()
{
    // Without an application the bare file name is used, which is relative to the working
    // directory.
    const Application* application = Application::instance();
    return application != nullptr ? application->documentsPath(PlanetMissionMng::kSaveFile)
                                  : std::string(PlanetMissionMng::kSaveFile);
}

PlanetMissionMng& PlanetMissionMng::instance()
{
    if (s_missionMng == nullptr) {
        // The pointer is set before loading, so a call to instance() made meanwhile gets this
        // object instead of starting a second one. The info is read first because loaded missions
        // are handed its pointer.
        s_missionMng = new PlanetMissionMng();
        s_missionMng->readMissionInfo();
        s_missionMng->load();
    }
    return *s_missionMng;
}

void PlanetMissionMng::destroyInstance()
{
    // The destructor clears the static pointer, so the next instance() call builds and loads
    // afresh. Without an instance, deleting null does nothing.
    delete s_missionMng;
}

// The random value is cut to 0 or 1. addMission steps the counter before testing for odd, so a
// start of 0 picks the first mission for a deadline and a start of 1 the second.
PlanetMissionMng::PlanetMissionMng() : m_deadlineCounter(static_cast<int>(ofRandom(0.0f, 1.9f)))
{
}

PlanetMissionMng::~PlanetMissionMng()
{
    if (s_missionMng == this)
        s_missionMng = nullptr;
}

void PlanetMissionMng::readMissionInfo()
{
    const Application* application = Application::instance();
    Device* device = Device::instance();
    const std::string path = application != nullptr ? application->resourcePath(kMissionInfoFile) : kMissionInfoFile;
    std::string text;
    // The file is optional: without it missions carry no info.
    if (device == nullptr || !device->readResourceFile(path, text))
        return;
    auto info = std::make_unique<Json>(text);
    if (info->hasError()) {
        ofLog(OF_ERROR, "Mission info %s is not JSON (%s, line %d); missions carry no info.", path.c_str(),
              info->errorMessage(), info->errorLine());
        return;
    }
    // Stored only once it has parsed, so a missing or broken file leaves the pointer null.
    m_missionInfo = std::move(info);
}

void PlanetMissionMng::onReaction()
{
    const int previous = m_reactionCount;
    addOne(m_reactionCount);
    // The first reaction since the counters were reset creates nothing.
    if (previous < 1)
        return;
    // Expired missions go before targets are checked, so opening an element after the deadline
    // completes nothing. Open missions are counted after both, so places freed by either can be
    // used in the same reaction. A counter step that creates no mission is not written by itself;
    // it goes out with the next save.
    removeFinishedMissions();
    checkCompletedMissions();
    if (countOpenMissions() < kMaxMissions) {
        addOne(m_missionCreatedNumber);
        if (canCreateMission())
            createMission();
    }
}

void PlanetMissionMng::removeFinishedMissions()
{
    // Complete missions stay whatever their deadline, since their reward is still to be collected.
    const auto expired = [](const std::unique_ptr<PlanetMission>& mission) {
        return !mission->isComplete() && mission->hasDeadline() && mission->remainingTime() == 0;
    };
    const auto kept = std::remove_if(m_missions.begin(), m_missions.end(), expired);
    if (kept == m_missions.end())
        return;
    m_missions.erase(kept, m_missions.end());
    save();
}

void PlanetMissionMng::checkCompletedMissions()
{
    const GameFlow* flow = PlanetServices::instance().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr)
        return;
    const Game::ElementMap& opened = game->getOpenedElements();
    bool completed = false;
    for (const std::unique_ptr<PlanetMission>& mission : m_missions) {
        // The map is asked first because checkTarget changes the mission. One save after the loop
        // covers all that completed.
        if (opened.count(mission->getId()) != 0 && mission->checkTarget(mission->getId()))
            completed = true;
    }
    if (completed)
        save();
}

int PlanetMissionMng::countOpenMissions() const
{
    return static_cast<int>(std::count_if(m_missions.begin(), m_missions.end(),
                                          [](const auto& mission) { return !mission->isComplete(); }));
}

bool PlanetMissionMng::canCreateMission() const
{
    const GameFlow* flow = PlanetServices::instance().getGameFlow();
    const Config* config = Application::currentConfig();
    // A game the player fully reset gives no more missions.
    if (flow != nullptr && config != nullptr && config->has(flow->getCurrentGameName() + "_reset_count"))
        return false;
    if (m_reactionCount < 2)
        return false;
    const int open = countOpenMissions();
    // With no open mission the pacing is skipped. Otherwise the number must have entered a new
    // group of six: after a mission made at 7 the count is 7 / 6 = 1, so 8 to 11 are refused and
    // 12 / 6 = 2 passes.
    if (open > 0 && m_missionCreatedNumber / kMissionDivisor <= m_missionCount)
        return false;
    return open < kMaxMissions;
}

void PlanetMissionMng::createMission()
{
    // Complete missions not yet collected count too.
    if (m_missions.size() >= static_cast<std::size_t>(kMaxMissions))
        return;
    std::vector<std::string> avoid;
    for (const std::unique_ptr<PlanetMission>& mission : m_missions)
        avoid.push_back(mission->getId());
    // The search gets the targets already in the list to avoid; if it finds none, addMission
    // ignores the empty name.
    addMission(m_targetSearch.findTarget(avoid), false);
}

// The limit of kMaxMissions is checked by createMission, not here, so a direct caller has to watch
// it.
void PlanetMissionMng::addMission(const std::string& target, bool count)
{
    if (target.empty())
        return;
    if (count)
        addOne(m_missionCreatedNumber);
    ++m_deadlineCounter;
    auto mission = std::make_unique<PlanetMission>(target, m_missionCreatedNumber, m_missionInfo.get());
    // Odd counter values get the deadline, provided the configuration switches it on. The length
    // is held between 0 and 31,536,000 seconds (365 days) and counts from the last update time.
    if (m_deadlineCounter % 2 == 1 && planetConfigLong("planet_miss_timer_enable", 0) != 0) {
        const long seconds = std::clamp(planetConfigLong("planet_mission_time", 300), 0L, 365L * 24 * 3600);
        mission->setEndTime(PlanetServices::instance().getLastUpdateTime() + seconds);
    }
    mission->buildRewardPack();
    m_missions.push_back(std::move(mission));
    // Remembers the group of this number even when no mission was open, so the wait for the next
    // one starts from here.
    m_missionCount = m_missionCreatedNumber / kMissionDivisor;
    save();
}

PlanetMission* PlanetMissionMng::findMission(const std::string& target) const
{
    if (target.empty())
        return nullptr;
    for (const std::unique_ptr<PlanetMission>& mission : m_missions) {
        if (mission->getId() == target)
            return mission.get();
    }
    return nullptr;
}

std::unique_ptr<PlanetMission> PlanetMissionMng::removeMission(const std::string& target)
{
    const auto found = std::find_if(m_missions.begin(), m_missions.end(),
                                    [&](const auto& mission) { return mission->getId() == target; });
    if (found == m_missions.end())
        return nullptr;
    // Ownership moves out before the erase, which would otherwise destroy the mission. A caller
    // that ignores the result deletes it, and pointers to it from findMission then dangle.
    std::unique_ptr<PlanetMission> mission = std::move(*found);
    m_missions.erase(found);
    return mission;
}

PlanetMission* PlanetMissionMng::findCompletedMission() const
{
    for (const std::unique_ptr<PlanetMission>& mission : m_missions) {
        if (mission->isComplete())
            return mission.get();
    }
    return nullptr;
}

int PlanetMissionMng::countNewMissions() const
{
    return static_cast<int>(
        std::count_if(m_missions.begin(), m_missions.end(), [](const auto& mission) { return mission->isNew(); }));
}

TiXmlElement PlanetMissionMng::saveElement() const
{
    TiXmlElement planet("Planet");
    // The element with the counters and the entries inside it share one name; loadText relies on
    // this nesting to tell them apart.
    TiXmlElement* counters = addXmlElement(&planet, "Mission");
    counters->SetAttribute("reactionCount", m_reactionCount);
    counters->SetAttribute("missionCreatedNumber", m_missionCreatedNumber);
    counters->SetAttribute("enabled", m_enabled ? 1 : 0);
    counters->SetAttribute("missionCount", m_missionCount);
    for (const std::unique_ptr<PlanetMission>& mission : m_missions)
        mission->save(addXmlElement(counters, "Mission"));
    return planet;
}

std::string PlanetMissionMng::saveText() const
{
    return XmlSaveFile::print(saveElement());
}

void PlanetMissionMng::save()
{
    m_saveFile.save(missionSavePath(), saveElement());
}

void PlanetMissionMng::load()
{
    const std::string path = missionSavePath();
    m_saveFile.load(path, [&](const std::string& text) { return loadText(text, path); });
}

// Merges instead of replacing: a listed id already in memory is updated in place, a new one is
// appended, and missions the text does not list stay. Both failures return before a counter or
// mission changes.
bool PlanetMissionMng::loadText(const std::string& text, const std::string& path)
{
    TiXmlDocument document(path);
    if (!m_saveFile.parse(text, path, document))
        return false;
    const TiXmlElement* counters = document.RootElement()->FirstChildElement("Mission");
    if (counters == nullptr) {
        ofLog(OF_ERROR, "Mission save %s has no Mission element; %s.", path.c_str(), m_saveFile.fallback().c_str());
        return false;
    }
    m_enabled = getAttrBool(counters, "enabled", false);
    m_missionCreatedNumber = readCounter(counters, "missionCreatedNumber");
    m_reactionCount = readCounter(counters, "reactionCount");
    m_missionCount = readCounter(counters, "missionCount");
    std::size_t read = 0;
    for (const TiXmlElement* entry = counters->FirstChildElement("Mission"); entry != nullptr;
         entry = entry->NextSiblingElement("Mission")) {
        // Counts entries read, not missions held: the 65th entry ends the loop and the first 64
        // stay loaded.
        if (++read > kMaxSavedMissions) {
            ofLog(OF_ERROR, "Mission save %s lists more than %zu missions; the rest are left out.", path.c_str(),
                  kMaxSavedMissions);
            break;
        }
        const std::string id = getAttrString(entry, "id", "");
        PlanetMission* mission = findMission(id);
        if (mission == nullptr) {
            m_missions.push_back(std::make_unique<PlanetMission>(id, 0, m_missionInfo.get()));
            mission = m_missions.back().get();
        }
        mission->load(entry);
    }
    return true;
}

// The mission info and the deadline counter are kept. Clearing the list destroys the missions, so
// no pointer to one may be held across this call. With the reaction count back at 0, the next
// reaction creates nothing.
void PlanetMissionMng::reset()
{
    m_enabled = false;
    m_missionCreatedNumber = 0;
    m_missionCount = 0;
    m_reactionCount = 0;
    m_targetSearch.rebuild(nullptr);
    m_missions.clear();
}
