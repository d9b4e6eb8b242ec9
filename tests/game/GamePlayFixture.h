/*
 * Gives game tests a small invented episode, a game that reports its saves and loads, and a
 * recorder of events. A test describes its episode in a struct of texts; the fixture writes these
 * as files into the fake device, loads the episode from them and initialises a game with it. The
 * game keeps using the episode object it was given, so the episode has to outlive it, and both
 * setup and teardown drop the game first. Opening the start elements is a separate step after
 * loading, which lets a test prepare the game in between. The name helpers turn game containers
 * into plain lists that matchers can compare.
 */
#pragma once

#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "support/FakeConditionList.h"
#include "support/FakeDevice.h"
#include "support/FakeGameServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gameplay {

// Records the events of the given names in order, with sender and parameter.
class EventRecorder : public EventListener {
public:
    // The name is a copy, but sender and param are bare pointers that the recorder does not keep
    // alive. Follow them only while the objects behind them still exist.
    struct Entry {
        std::string name;
        void* sender = nullptr;
        void* param = nullptr;
    };

    // Subscribes on construction, so events sent earlier are missing from the record.
    explicit EventRecorder(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    ~EventRecorder() override { unlistenAll(); }

    // The entry is stored before onEvent runs, so the callback already finds the current event at
    // the back of entries. The result is false whatever the callback does.
    bool processEvent(Event* event) override
    {
        entries.push_back({event->name, event->sender, event->param});
        if (onEvent)
            onEvent(*event);
        return false;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Entry& entry : entries)
            result.push_back(entry.name);
        return result;
    }
    // The element names of the "event_element_opened" entries.
    std::vector<std::string> openedNames() const
    {
        // The cast holds just for this event name, whose param is an element record. Names are
        // read now, not when the event came, so call this before the game that owns the records
        // goes away.
        std::vector<std::string> result;
        for (const Entry& entry : entries) {
            if (entry.name == "event_element_opened")
                result.push_back(static_cast<Game::ElementInfo*>(entry.param)->getName());
        }
        return result;
    }
    std::size_t count(const std::string& name) const
    {
        std::size_t n = 0;
        for (const Entry& entry : entries)
            n += entry.name == name ? 1 : 0;
        return n;
    }

    std::vector<Entry> entries;
    std::function<void(Event&)> onEvent;
};

// A Game whose save file entry points are observed: saves are counted, and a "loaded"
// save is applied by the test's function. With realSaves set, the game's own save, load
// and conversion run as well, through the device's files.
class TestGame : public Game {
public:
    // The call is counted even when realSaves is off, in which case nothing is written.
    void save() override
    {
        ++saves;
        if (realSaves)
            Game::save();
    }
    void loadXml(const std::string& text) override
    {
        // The order matters to onLoad: it runs last, so with realSaves on it sees the state the
        // real load left and can still change it.
        loadedTexts.push_back(text);
        if (realSaves)
            Game::loadXml(text);
        if (onLoad)
            onLoad(*this, text);
    }
    void convertSave() override
    {
        ++conversions;
        if (realSaves)
            Game::convertSave();
    }

    // Set this before the first reset that should read a save file; while it is off, loadXml
    // leaves the game's state to onLoad.
    bool realSaves = false;
    int saves = 0;
    int conversions = 0;
    std::vector<std::string> loadedTexts;
    std::function<void(TestGame&, const std::string&)> onLoad;
};

// The default small episode: four basic elements, weather, life, a consumable, an adult
// only group and a group with one adult element.
inline constexpr const char* kLabElements = R"(<Elements>
  <Element group="Nature">Fire</Element>
  <Element group="Nature">Water</Element>
  <Element group="Nature">Earth</Element>
  <Element group="Nature">Air</Element>
  <Element group="Weather">Steam</Element>
  <Element group="Weather">Rain</Element>
  <Element group="Weather" requiredForWin="false">Fog</Element>
  <Element group="Life" quest="true">Plant</Element>
  <Element group="Life" remember="true">Animal</Element>
  <Element group="Treasure" consumable="true">Coin</Element>
  <Element group="Treasure">Gold</Element>
  <Element group="Night" adult="true">Wine</Element>
  <Element group="Drinks" adult="true">Beer</Element>
  <Element group="Drinks">Tea</Element>
</Elements>)";

// Coin and Tea are neither in the default start list nor at the end of a row, so a test that needs
// them has to supply them, for example through EpisodeText::start.
inline constexpr const char* kLabReactions = "Fire,Water,Steam\n"
                                             "Water,Air,Rain\n"
                                             "Earth,Water,Plant\n"
                                             "Plant,Fire,Animal\n"
                                             "Coin,Fire,Gold\n"
                                             "Coin,Coin,Gold,Fog\n"
                                             "Plant,Water,Wine\n"
                                             "Wine,Water,Beer\n"
                                             "Tea,Water,Fog\n";

// The texts are pasted into the episode XML unescaped, so they must already be valid there.
struct EpisodeText {
    std::string elements = kLabElements;
    std::string reactions = kLabReactions;
    // Left empty, the GameType element is omitted altogether rather than written empty.
    std::string gameType = "main";
    std::vector<std::string> start = {"Air", "Earth", "Fire", "Water"};
    std::vector<std::string> reset;
    std::string saveName = "lab_save.xml";
    // Further children of the Episode element (Actions, Properties ...).
    std::string extra;
    // Goes inside the opening Episode tag, so it takes the form key="value".
    std::string rootAttributes;
};

// A FakeDevice with the episode's files, the fake services and condition lists, one
// loaded episode and one TestGame initialised with it.
class GamePlayTest : public testing::Test {
protected:
    void SetUp() override { device = &testsupport::FakeDevice::install(); }
    // The game goes before the episode it points to, and both go while the fake device is still
    // installed.
    void TearDown() override
    {
        game.reset();
        episode.reset();
        Device::setInstance(nullptr);
    }

    void loadEpisode(const EpisodeText& text = EpisodeText())
    {
        device->setFile("lab/elements.xml", text.elements);
        device->setFile("lab/reactions.csv", text.reactions);
        std::string start;
        // With start holding Air and Earth this builds
        // <Element>Air</Element><Element>Earth</Element>, which is wrapped in Start below.
        for (const std::string& name : text.start)
            start += "<Element>" + name + "</Element>";
        std::string reset;
        for (const std::string& name : text.reset)
            reset += "<Element>" + name + "</Element>";
        std::string episodeXml = "<Episode " + text.rootAttributes + "><Elements>elements.xml</Elements>" +
                                 "<Reactions type=\"csv\">reactions.csv</Reactions>";
        if (!text.gameType.empty())
            episodeXml += "<GameType>" + text.gameType + "</GameType>";
        episodeXml += "<Save>" + text.saveName + "</Save><Start>" + start + "</Start><Reset>" + reset + "</Reset>" +
                      text.extra + "</Episode>";
        device->setFile("lab/episode.xml", episodeXml);
        // On a second call in one test the old game must go first, since the next line destroys
        // the episode it was initialised with.
        game.reset();
        episode = std::make_unique<LogicEpisode>("lab");
        episode->load("lab/episode.xml");
        game = std::make_unique<TestGame>();
        game->init(episode.get());
    }

    // Loads the episode and opens the Start elements (a fresh game without a save).
    void startGame(const EpisodeText& text = EpisodeText())
    {
        loadEpisode(text);
        game->reset(Game::kResetLoad);
        // Saves made while starting are not counted, so a test sees just those its own actions
        // cause. The conversions and loadedTexts records are kept.
        game->saves = 0;
    }

    // Returns the list made last; at least one must have been made, as back() on an empty
    // container is undefined.
    testsupport::FakeConditionList& conditions() { return *conditionLists.made.back(); }

    testsupport::FakeDevice* device = nullptr;
    testsupport::FakeGameServices services;
    testsupport::FakeConditionListScope conditionLists;
    std::unique_ptr<LogicEpisode> episode;
    std::unique_ptr<TestGame> game;
};

// Names come in the map's own iteration order, which order-sensitive matchers such as ElementsAre
// then check.
inline std::vector<std::string> namesOf(const Game::ElementMap& map)
{
    std::vector<std::string> names;
    for (const auto& [name, record] : map)
        names.push_back(name);
    return names;
}

inline std::vector<std::string> namesOf(const Game::GroupMap& map)
{
    std::vector<std::string> names;
    for (const auto& [name, group] : map)
        names.push_back(name);
    return names;
}

inline std::vector<std::string> namesOf(const ReactionInfoBase& set)
{
    return {set.begin(), set.end()};
}

} // namespace gameplay
