/*
 * Checks the store that remembers which elements a player has found, apart from the games
 * themselves, with one record for main games and one for each quest, saved in two files. Elements
 * reach it by a direct addElement call, by a game's opened event or by a reaction event, and a
 * second, visible view of the main record leaves out adult elements in kids safe mode. The tests
 * watch the records, the dirty flag and the files of a fake device that counts writes and can make
 * reads and writes fail. The device and application must be in place before a game or store
 * starts, and the store must go first, since its destructor saves.
 */
#include "GamePlayFixture.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "game/OpenedElementsManager.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <tinyxml.h>

#include <algorithm>

using namespace gameplay;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// These names must agree with the documents folder "docs" that SetUp gives the application.
const std::string kMainPath = "docs/opened_elements_save.xml";
const std::string kQuestPath = "docs/quest_opened_elements_save.xml";

// A device that counts writes per path.
class StoreDevice : public testsupport::FakeDevice {
public:
    // The count goes up before the write is tried, so failed attempts are counted too; the test of
    // failing writes expects 2 after two saves that wrote nothing.
    bool writeFile(const std::string& path, const std::string& data) override
    {
        ++writes[path];
        return FakeDevice::writeFile(path, data);
    }

    // Reading a count with square brackets adds a zero entry for that path, so a check that the
    // whole map is empty has to come before such a read.
    std::map<std::string, int> writes;
};

class OpenedElementsManagerTest : public GamePlayTest {
protected:
    // This replaces the base SetUp without calling it, because the counting device has to be the
    // installed one. The plain pointers are taken before the move, as owned is null afterwards,
    // and both point to the same object; store merely gives access to the write counts.
    void SetUp() override
    {
        auto owned = std::make_unique<StoreDevice>();
        device = owned.get();
        store = owned.get();
        Device::setInstance(std::move(owned));
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        startGame();
        game->setUnlocked(true);
    }
    // The order matters. The manager's destructor may still write, so it runs while the device and
    // application stand. Games go before the episodes whose plain pointers they were given, and
    // the global application pointer is cleared before its object is destroyed.
    void TearDown() override
    {
        manager.reset();
        others.clear();
        otherEpisodes.clear();
        Application::setInstance(nullptr);
        application.reset();
        GamePlayTest::TearDown();
    }

    // Another game over the lab elements, with its own package name and type.
    TestGame& addGame(const std::string& name, const std::string& type, bool unlocked)
    {
        // The new episode uses the lab's own element and reaction files, so the same element names
        // exist in it. The name given here is also the key under which a quest's record is found
        // later.
        device->setFile("lab/" + name + ".xml",
                        "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">reactions.csv</Reactions>"
                        "<GameType>" +
                            type + "</GameType><Save>" + name + "_save.xml</Save></Episode>");
        auto episodeOf = std::make_unique<LogicEpisode>(name);
        episodeOf->load("lab/" + name + ".xml");
        auto other = std::make_unique<TestGame>();
        other->init(episodeOf.get());
        other->setUnlocked(unlocked);
        // Both objects are owned by the fixture's lists. Growing a list moves just the owning
        // pointers, so the returned reference holds until others is cleared.
        otherEpisodes.push_back(std::move(episodeOf));
        others.push_back(std::move(other));
        return *others.back();
    }

    // This changes the configuration alone. A manager picks it up at init, so call it before
    // start(), or call applyKidsSafe() on a running manager.
    void setKidsSafe(bool on) { application->getConfig()->setString("options_kids_safe", on ? "1" : "0"); }

    // On a second call the new manager is built first, then the old one is destroyed and saves
    // what it still has pending, and then init reads the files. A test that sets a file before
    // calling start() again therefore relies on the old manager having nothing left to save.
    OpenedElementsManager& start()
    {
        manager = std::make_unique<OpenedElementsManager>();
        manager->init();
        return *manager;
    }

    // The record is ordered by name, so the lists compared with ElementsAre are in alphabetical
    // order, not in the order of discovery.
    static std::vector<std::string> keys(const OpenedElementsManager::Record& record)
    {
        std::vector<std::string> names;
        for (const auto& [name, element] : record)
            names.push_back(name);
        return names;
    }
    // An unknown quest gives an empty list instead of a failure, so a test can use this to show
    // that nothing was recorded.
    std::vector<std::string> questNames(const std::string& quest) const
    {
        auto it = manager->getQuestRecord().find(quest);
        return it != manager->getQuestRecord().end() ? keys(it->second) : std::vector<std::string>{};
    }

    // The marker tells a file that does not exist from one that exists and is empty.
    std::string file(const std::string& path) const
    {
        auto it = device->files().find(path);
        return it != device->files().end() ? it->second : std::string("<missing>");
    }

    StoreDevice* store = nullptr;
    std::unique_ptr<Application> application;
    std::vector<std::unique_ptr<LogicEpisode>> otherEpisodes;
    // Declared after otherEpisodes so that the games are destroyed before the episodes they were
    // started with.
    std::vector<std::unique_ptr<TestGame>> others;
    std::unique_ptr<OpenedElementsManager> manager;
};

struct AddCase {
    const char* name;
    const char* type; // "" for the lab main game
    bool unlocked;
    std::int64_t ghostTime;
    bool recorded;
    bool inMain;
    bool inQuest;
};

// A ghost time of 5000 marks the element as not yet available, which keeps it out of the record
// even in an unlocked game. Puzzles and mini games are refused although they are unlocked, and a
// recorded element lands in exactly one of the two records.
const AddCase kAddCases[] = {
    {"UnlockedMain", "", true, 0, true, true, false},       {"LockedMain", "main", false, 0, false, false, false},
    {"UnlockedQuest", "quest", true, 0, true, false, true}, {"LockedQuest", "quest", false, 0, false, false, false},
    {"Puzzle", "puzzle", true, 0, false, false, false},     {"MiniGame", "bejoined", true, 0, false, false, false},
    {"GhostInMain", "", true, 5000, false, false, false},   {"GhostInQuest", "quest", true, 5000, false, false, false},
};

TEST_F(OpenedElementsManagerTest, AddElementRecordsOnlyUnlockedMainGamesAndQuests)
{
    for (const AddCase& test : kAddCases) {
        SCOPED_TRACE(test.name);
        // The old manager goes before the files do, since a save from its destructor would bring
        // them back for the next case.
        manager.reset();
        device->removeFile(kMainPath);
        device->removeFile(kQuestPath);
        startGame();
        game->setUnlocked(true);
        start();
        // Only the direct call records here, not the game's opened events.
        manager->stop();
        // An empty type means the lab game, which is unlocked a few lines above whatever the case
        // says. The cast to Game& gives both branches a common type.
        Game& target = *test.type == '\0' ? static_cast<Game&>(*game) : addGame("g", test.type, test.unlocked);
        target.openElement("Steam", test.ghostTime, false);
        Game::ElementInfo* steam = target.findElement("Steam");
        EXPECT_EQ(manager->addElement(&target, steam), test.recorded);
        EXPECT_EQ(manager->getMainRecord().contains("Steam"), test.inMain);
        EXPECT_EQ(manager->getOpenedElements().contains("Steam"), test.inMain);
        EXPECT_EQ(questNames("g") == std::vector<std::string>{"Steam"}, test.inQuest);
        EXPECT_EQ(manager->isDirty(), test.recorded);
        // Once is enough.
        EXPECT_FALSE(manager->addElement(&target, steam));
        others.clear();
        otherEpisodes.clear();
    }
    start();
    EXPECT_FALSE(manager->addElement(nullptr, game->findElement("Fire")));
    EXPECT_FALSE(manager->addElement(game.get(), nullptr));
    // An element without a name has no key to be recorded under. The refused calls must also leave
    // the store clean, so that they cause no write.
    Game::ElementInfo unnamed;
    EXPECT_FALSE(manager->addElement(game.get(), &unnamed));
    EXPECT_FALSE(manager->isDirty());
}

TEST_F(OpenedElementsManagerTest, CopiesKeepTheRecordWithPairFlagsSet)
{
    start();
    manager->stop();
    game->openElement("Coin", 0, true);
    game->openElement("Coin", 0, true);
    Game::ElementInfo* coin = game->findElement("Coin");
    // Both flags are set to the opposite of what the copy must have, so the test would notice if
    // they were simply copied over.
    coin->setFinal(true);
    coin->setHasPair(false);
    ASSERT_TRUE(manager->addElement(game.get(), coin));
    const Game::ElementInfo& copy = *manager->getMainRecord().at("Coin");
    EXPECT_NE(&copy, coin);
    EXPECT_EQ(copy.getCount(), coin->getCount());
    EXPECT_TRUE(copy.isConsumable());
    EXPECT_EQ(copy.getGroup(), "Treasure");
    EXPECT_FALSE(copy.isFinal());
    EXPECT_TRUE(copy.hasPair());
    // The visible view points at the very object the main record holds, so there is one copy for
    // both and no second one to keep in step.
    EXPECT_EQ(manager->getOpenedElements().at("Coin"), &copy);
}

TEST_F(OpenedElementsManagerTest, OpenedEventsAreRecordedOnceAvailable)
{
    start();
    TestGame& questA = addGame("quest_a", "quest", true);
    TestGame& questB = addGame("quest_b", "quest", true);
    // The opened event for a ghost goes by without a record. When the ghost is cleared, the test
    // sends the opened event again by hand, and this time the element is taken.
    game->openElement("Rain", 5000, false); // a ghost first
    EXPECT_FALSE(manager->getMainRecord().contains("Rain"));
    game->clearGhost("Rain", 0);
    dispatchNamedEvent(kEventElementOpened, static_cast<Game*>(game.get()), game->findElement("Rain"));
    EXPECT_TRUE(manager->getMainRecord().contains("Rain"));

    // The same name opened in two quests and the main game has to appear in three places; being
    // known in one record must not block the others.
    questA.openElement("Plant", 0, false);
    questB.openElement("Plant", 0, false);
    game->openElement("Plant", 0, false);
    EXPECT_THAT(questNames("quest_a"), ElementsAre("Plant"));
    EXPECT_THAT(questNames("quest_b"), ElementsAre("Plant"));
    EXPECT_TRUE(manager->getMainRecord().contains("Plant"));

    // A reset of the main game forgets its elements, not the store's.
    game->reset(Game::kResetFull);
    EXPECT_FALSE(game->isElementOpened("Plant"));
    EXPECT_TRUE(manager->getOpenedElements().contains("Plant"));
    EXPECT_TRUE(manager->getOpenedElements().contains("Rain"));

    // After stop the game still opens elements, but its events no longer reach the store.
    manager->stop();
    game->openElement("Gold", 0, false);
    EXPECT_FALSE(manager->getMainRecord().contains("Gold"));
}

TEST_F(OpenedElementsManagerTest, ReactionsAnnounceAbsolutelyNewElements)
{
    start();
    std::vector<std::int32_t> counts;
    EventRecorder events({kEventElementAbsolutelyNewDiscovered});
    events.onEvent = [&](Event& event) {
        // The event comes from the store and not from the game, and its parameter is the number of
        // new results.
        EXPECT_EQ(event.sender, manager.get());
        counts.push_back(*event.paramAs<std::int32_t>());
    };

    // The game opens the results before it reports the reaction, and its opened events
    // already record them, so only results the events missed count here.
    manager->stop();
    game->openElement("Coin", 0, true);
    game->openElement("Coin", 0, true);
    game->tryReaction(ReactionSource("Coin", "Coin")); // Gold and Fog
    EXPECT_THAT(counts, IsEmpty());

    // This report is made by hand, so it can name results the store missed. Gold and Fog were
    // opened by the Coin reaction while the store was stopped; Unicorn was not opened here.
    LogicReactionInfo logic;
    logic.getResults().add("Gold");
    logic.getResults().add("Fog");
    logic.getResults().add("Unicorn");
    Game::ReactionInfo reaction(logic);
    dispatchNamedEvent(kEventElementReaction, static_cast<Game*>(game.get()), &reaction);
    EXPECT_THAT(counts, IsEmpty()); // not listening

    // Calling init again makes the store listen once more. Of the three results it counts two,
    // Gold and Fog, and Unicorn adds nothing. The same report sent a second time finds both
    // recorded and announces nothing, which is why the list stays at a single 2.
    manager->init();
    dispatchNamedEvent(kEventElementReaction, static_cast<Game*>(game.get()), &reaction);
    EXPECT_THAT(counts, ElementsAre(2));
    dispatchNamedEvent(kEventElementReaction, static_cast<Game*>(game.get()), &reaction);
    EXPECT_THAT(counts, ElementsAre(2));
    // A missing sender, a missing reaction and a parameter of another type must be passed over
    // without an announcement or a crash. The last one shows that the type is checked before the
    // parameter is used.
    dispatchNamedEvent(kEventElementReaction, nullptr, &reaction);
    dispatchNamedEvent(kEventElementReaction, static_cast<Game*>(game.get()), nullptr);
    std::string wrongKind = "Gold";
    dispatchNamedEvent(kEventElementReaction, static_cast<Game*>(game.get()), &wrongKind);
    EXPECT_THAT(counts, ElementsAre(2));

    // Through the game: a new result is recorded by its opened event.
    game->tryReaction(ReactionSource("Fire", "Water"));
    EXPECT_TRUE(manager->getMainRecord().contains("Steam"));
}

// A result recorded by its opened event is not new again when its reaction is heard, unless
// the record was cleared in between.
TEST_F(OpenedElementsManagerTest, AReactionCountsOnlyResultsTheRecordLacksWhenHeard)
{
    start();
    std::vector<std::int32_t> counts;
    EventRecorder events({kEventElementAbsolutelyNewDiscovered});
    events.onEvent = [&](Event& event) { counts.push_back(*event.paramAs<std::int32_t>()); };
    game->tryReaction(ReactionSource("Fire", "Water"));
    EXPECT_TRUE(manager->getMainRecord().contains("Steam"));
    EXPECT_THAT(counts, IsEmpty());

    game->openElement("Gold", 0, false);
    ASSERT_TRUE(manager->getMainRecord().contains("Gold"));
    // Clearing the record does not close Gold in the game, so the reaction below finds an opened
    // element that the record lacks and counts 1.
    manager->clearMain();
    LogicReactionInfo logic;
    logic.getResults().add("Gold");
    Game::ReactionInfo reaction(logic);
    dispatchNamedEvent(kEventElementReaction, static_cast<Game*>(game.get()), &reaction);
    EXPECT_THAT(counts, ElementsAre(1));
    EXPECT_TRUE(manager->getMainRecord().contains("Gold"));
}

TEST_F(OpenedElementsManagerTest, KidsSafeHidesAdultElementsFromTheVisibleRecordOnly)
{
    setKidsSafe(true);
    start();
    EXPECT_TRUE(manager->isKidsSafe());
    game->openElement("Wine", 0, false);
    game->openElement("Tea", 0, false);
    EXPECT_TRUE(manager->getMainRecord().contains("Wine"));
    EXPECT_FALSE(manager->getOpenedElements().contains("Wine"));
    EXPECT_TRUE(manager->getOpenedElements().contains("Tea"));
    manager->save();
    // The file is written from the full record, so hiding an element on screen does not lose it
    // from the save.
    const std::string written = file(kMainPath);
    EXPECT_NE(written.find("name=\"Wine\""), std::string::npos);
    // Kept to show that switching the mode alters the visible view without making the store dirty:
    // the later save must leave this count as it is.
    const int writes = store->writes[kMainPath];

    setKidsSafe(false);
    manager->applyKidsSafe();
    EXPECT_TRUE(manager->getOpenedElements().contains("Wine"));
    manager->save();
    EXPECT_EQ(store->writes[kMainPath], writes);

    // Loading applies the flag read at init.
    setKidsSafe(true);
    start();
    EXPECT_TRUE(manager->getMainRecord().contains("Wine"));
    EXPECT_FALSE(manager->getOpenedElements().contains("Wine"));
}

TEST_F(OpenedElementsManagerTest, WritesOnlyWhenSomethingWasAdded)
{
    start();
    manager->save();
    EXPECT_THAT(store->writes, IsEmpty());
    // Steam belongs to the main record alone, yet the save writes the quest file as well.
    game->openElement("Steam", 0, false);
    manager->save();
    EXPECT_EQ(store->writes[kMainPath], 1);
    EXPECT_EQ(store->writes[kQuestPath], 1);
    manager->save();
    // Opening a recorded element again changes nothing in the store, so the following save has
    // nothing to write.
    game->openElement("Steam", 0, true);
    manager->save();
    EXPECT_EQ(store->writes[kMainPath], 1);

    // The destructor saves what is left.
    game->openElement("Rain", 0, false);
    manager.reset();
    EXPECT_EQ(store->writes[kMainPath], 2);
    EXPECT_NE(file(kMainPath).find("name=\"Rain\""), std::string::npos);
}

// Per frame the record waits the save delay: a burst of discoveries is written once.
TEST_F(OpenedElementsManagerTest, PendingRecordsAreWrittenOnceAfterTheSaveDelay)
{
    start();
    // Each frame is a quarter of the delay. The first update comes before any discovery and must
    // not count towards it. After Steam the waiting adds up to one, two and three quarters without
    // a write, and the fourth update writes. Rain arrives after the first quarter and does not
    // start the wait afresh, or the write would come a frame later.
    const ZTime frame = ZTime::fromSeconds(Game::kSaveDelaySeconds / 4);
    manager->updatePendingSave(frame);
    game->openElement("Steam", 0, false);
    manager->updatePendingSave(frame);
    game->openElement("Rain", 0, false);
    manager->updatePendingSave(frame);
    manager->updatePendingSave(frame);
    EXPECT_EQ(store->writes[kMainPath], 0);
    manager->updatePendingSave(frame);
    EXPECT_EQ(store->writes[kMainPath], 1);
    EXPECT_NE(file(kMainPath).find("name=\"Rain\""), std::string::npos);
    // Eight frames are twice the delay, enough to show that the wait does not run again when
    // nothing is pending.
    for (int i = 0; i < 8; ++i)
        manager->updatePendingSave(frame);
    EXPECT_EQ(store->writes[kMainPath], 1);
}

TEST_F(OpenedElementsManagerTest, FilesMatchTheGoldenFormAndLoadBack)
{
    start();
    TestGame& quest = addGame("quest_a", "quest", true);
    game->openElement("Steam", 0, false);
    // Wine is passed in as an edited copy and not opened in the game, so that fields such as the
    // count, tags and discovered flag have values worth saving. The JSON text holds quotes and
    // angle brackets, which must be escaped in XML and come back unchanged.
    Game::ElementInfo wine(*game->findElement("Wine"));
    wine.setCount(3);
    wine.setInitial(1);
    wine.setDiscovered(true);
    wine.setTags("night drink");
    wine.setJsonData(R"({"a":"<b>"})");
    ASSERT_TRUE(manager->addElement(game.get(), &wine));
    quest.openElement("Plant", 0, false);
    quest.openElement("Animal", 0, false);
    manager->save();
    // The comparison is byte for byte, so a change to the order, spacing or fields of the written
    // form also needs new expected files in the data folder.
    EXPECT_EQ(file(kMainPath), testsupport::readFileBytes(testsupport::dataDir() / "game/opened_elements_save.xml"));
    EXPECT_EQ(file(kQuestPath),
              testsupport::readFileBytes(testsupport::dataDir() / "game/quest_opened_elements_save.xml"));

    // This second store calls load without init, so it reads the files without listening to the
    // games. It must come out clean, or its destructor would write the files again.
    OpenedElementsManager loaded;
    loaded.load();
    // The Start elements were opened before the store listened.
    ASSERT_THAT(keys(loaded.getMainRecord()), ElementsAre("Steam", "Wine"));
    for (const auto& [name, record] : manager->getMainRecord()) {
        SCOPED_TRACE(name);
        const Game::ElementInfo& copy = *loaded.getMainRecord().at(name);
        EXPECT_EQ(copy.getCount(), record->getCount());
        EXPECT_EQ(copy.getInitial(), record->getInitial());
        EXPECT_EQ(copy.getGhostTime(), record->getGhostTime());
        EXPECT_EQ(copy.isDiscovered(), record->isDiscovered());
        EXPECT_EQ(copy.hasPair(), record->hasPair());
        EXPECT_EQ(copy.isConsumable(), record->isConsumable());
        EXPECT_EQ(copy.getGroup(), record->getGroup());
        EXPECT_EQ(copy.isAdult(), record->isAdult());
        EXPECT_EQ(copy.getTags(), record->getTags());
        EXPECT_EQ(copy.getJsonData(), record->getJsonData());
    }
    EXPECT_EQ(loaded.getMainRecord().at("Wine")->getCount(), 3);
    ASSERT_EQ(loaded.getQuestRecord().size(), 1u);
    EXPECT_THAT(keys(loaded.getQuestRecord().at("quest_a")), ElementsAre("Animal", "Plant"));
    EXPECT_FALSE(loaded.isDirty());
}

// Discoveries wait for the ordered record until it is read: meanwhile they are known to a
// repeat, to a reaction and to a load, come out in name order, and go with a clear.
TEST_F(OpenedElementsManagerTest, DiscoveriesWaitingForTheOrderedRecordAreKnownSavedAndCleared)
{
    start();
    std::vector<std::int32_t> counts;
    EventRecorder events({kEventElementAbsolutelyNewDiscovered});
    events.onEvent = [&](Event& event) { counts.push_back(*event.paramAs<std::int32_t>()); };
    // Opened out of name order on purpose, as the record must come out sorted whatever order the
    // discoveries had.
    for (const char* name : {"Wine", "Rain", "Tea", "Gold"})
        game->openElement(name, 0, true);
    EXPECT_FALSE(manager->addElement(game.get(), game->findElement("Tea")));
    LogicReactionInfo logic;
    for (const char* name : {"Gold", "Tea", "Rain"})
        logic.getResults().add(name);
    Game::ReactionInfo reaction(logic);
    dispatchNamedEvent(kEventElementReaction, static_cast<Game*>(game.get()), &reaction);
    EXPECT_THAT(counts, IsEmpty());

    TiXmlDocument loaded;
    // Loading here adds to what is waiting instead of replacing it. Rain is known already with a
    // count of 1, so the 9 from the XML is ignored, while Coin is new and comes in with its 2.
    loaded.Parse(R"(<Elements><Element name="Rain" count="9"/><Element name="Coin" count="2"/></Elements>)");
    manager->loadXml(loaded.RootElement());
    EXPECT_THAT(keys(manager->getMainRecord()), ElementsAre("Coin", "Gold", "Rain", "Tea", "Wine"));
    EXPECT_EQ(manager->getMainRecord().at("Rain")->getCount(), 1);
    EXPECT_EQ(manager->getMainRecord().at("Coin")->getCount(), 2);
    game->openElement("Steam", 0, false);
    manager->save();
    const std::string written = file(kMainPath);
    // Collects where each name stands in the file; rising positions mean name order. A name that
    // is not found gives npos, the largest value, which could pass as sorted at the end of the
    // list, so the last position is checked as well.
    std::vector<std::size_t> at;
    for (const char* name : {"Coin", "Gold", "Rain", "Steam", "Tea", "Wine"})
        at.push_back(written.find("name=\"" + std::string(name) + "\""));
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.back() != std::string::npos) << written;

    manager->clearMain();
    EXPECT_THAT(manager->getMainRecord(), IsEmpty());
    // The clear must also drop discoveries that were still waiting. Gold, Tea and Rain remain
    // opened in the game, so the same reaction that announced nothing before now counts 3.
    dispatchNamedEvent(kEventElementReaction, static_cast<Game*>(game.get()), &reaction);
    EXPECT_THAT(counts, ElementsAre(3));
    EXPECT_THAT(keys(manager->getMainRecord()), ElementsAre("Gold", "Rain", "Tea"));
}

TEST_F(OpenedElementsManagerTest, LoadKeepsTheFirstOfRepeatedNamesAndSkipsUnnamed)
{
    // The root's name does not matter, but the children must be called Element. The first Fire
    // wins with 3, and the nameless one and the Other are skipped.
    device->setFile(kMainPath, R"(<Anything>
        <Element name="Fire" count="3"/>
        <Element name="Fire" count="9"/>
        <Element count="1"/>
        <Other name="Water"/>
        <Element name="Wine"><Adult>1</Adult></Element>
      </Anything>)");
    // Within q1 the first Plant wins, and having no count it loads as 0 instead of taking the 4. A
    // group without a name is kept under the empty string, unlike an element without one, so two
    // quests are expected.
    device->setFile(kQuestPath, R"(<Quests>
        <Elements name="q1"><Element name="Plant"/><Element name="Plant" count="4"/><Element/></Elements>
        <Elements><Element name="Tea"/></Elements>
        <Other name="q2"><Element name="Gold"/></Other>
      </Quests>)");
    // Set before start so that the loaded Wine, marked as adult in the file, is in the main record
    // but not in the visible view.
    setKidsSafe(true);
    start();
    EXPECT_THAT(keys(manager->getMainRecord()), ElementsAre("Fire", "Wine"));
    EXPECT_EQ(manager->getMainRecord().at("Fire")->getCount(), 3);
    EXPECT_THAT(namesOf(manager->getOpenedElements()), ElementsAre("Fire"));
    EXPECT_THAT(questNames("q1"), ElementsAre("Plant"));
    EXPECT_EQ(manager->getQuestRecord().at("q1").at("Plant")->getCount(), 0);
    EXPECT_THAT(questNames(""), ElementsAre("Tea"));
    EXPECT_EQ(manager->getQuestRecord().size(), 2u);
}

// Fault guarded: the store used to clear its dirty flag whatever the write gave, so a
// failed write lost the additions until the next one.
TEST_F(OpenedElementsManagerTest, FailedWriteKeepsTheStoreDirtyAndRetries)
{
    start();
    game->openElement("Steam", 0, false);
    device->writesFail = true;
    manager->save();
    EXPECT_TRUE(manager->isDirty());
    manager->save();
    // Two saves make two attempts, because the store stays dirty after the first failure and tries
    // again.
    EXPECT_EQ(store->writes[kMainPath], 2);
    EXPECT_EQ(file(kMainPath), "<missing>");

    device->writesFail = false;
    manager->save();
    EXPECT_FALSE(manager->isDirty());
    EXPECT_NE(file(kMainPath).find("name=\"Steam\""), std::string::npos);
    EXPECT_NE(file(kQuestPath), "<missing>");
}

// Fault guarded: a missing main file used to stop the quest file from being read.
TEST_F(OpenedElementsManagerTest, EachFileLoadsOnItsOwn)
{
    device->setFile(kQuestPath, R"(<Quests><Elements name="q1"><Element name="Plant"/></Elements></Quests>)");
    start();
    EXPECT_THAT(manager->getMainRecord(), IsEmpty());
    EXPECT_THAT(questNames("q1"), ElementsAre("Plant"));

    device->setFile(kMainPath, R"(<Elements><Element name="Fire"/></Elements>)");
    // The quest file is now cut off in the middle of a tag, while the main file is whole. The
    // manager still running found nothing new, so replacing it in start() does not write over
    // these two files.
    device->setFile(kQuestPath, "<Quests><Elements");
    start();
    EXPECT_THAT(keys(manager->getMainRecord()), ElementsAre("Fire"));
    EXPECT_THAT(manager->getQuestRecord(), IsEmpty());
}

struct ProtectCase {
    const char* name;
    std::string path;
    std::string content;
    // True makes the device fail to read a file that exists, so the content itself may be valid.
    bool unreadable;
};

// Valid XML nested far deeper than the store writes: refused before the recursive parser.
std::string deeplyNested()
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "<Elements>";
    for (int i = 0; i < 5000; ++i)
        text += "</Elements>";
    return text;
}

// The paths are strings built at run time; being defined above in the same file, they are ready
// before this list copies them.
const ProtectCase kProtectCases[] = {
    {"BrokenMainFile", kMainPath, "<Elements><Element name=\"Fire\"", false},
    {"BrokenQuestFile", kQuestPath, "<Quests><Elements name=\"q\">", false},
    {"MainFileWithoutRoot", kMainPath, "<!-- nothing -->", false},
    {"UnreadableMainFile", kMainPath, "<Elements><Element name=\"Fire\"/></Elements>", true},
    {"UnreadableQuestFile", kQuestPath, "<Quests/>", true},
    {"MainFileNestedTooDeep", kMainPath, deeplyNested(), false},
};

// Fault guarded: a file that exists but did not load was first written over with the
// records the store had without it, destroying what the player had found; then it was
// kept, but the run's discoveries were silently dropped (the write answered success); then
// only a file that did not parse was kept aside, while one whose bytes could not be read
// was left alone and the run's discoveries were still not written. Every failed load now
// keeps the file aside and writes the run's records.
TEST_F(OpenedElementsManagerTest, AFileThatFailedToLoadIsKeptAsideAndTheRunIsWritten)
{
    for (const ProtectCase& test : kProtectCases) {
        SCOPED_TRACE(test.name);
        // The manager of the case before goes before its files and games are replaced, so that a
        // late save cannot leave anything behind for this case.
        manager.reset();
        device->removeAllFiles();
        startGame();
        game->setUnlocked(true);
        store->writes.clear();
        device->unreadableFiles.clear();
        device->setFile(test.path, test.content);
        // The file must be in place and marked before start(), since the load in init is what has
        // to fail.
        if (test.unreadable)
            device->unreadableFiles.insert(test.path);
        start();
        TestGame& quest = addGame("q", "quest", true);
        game->openElement("Steam", 0, false);
        quest.openElement("Plant", 0, false);
        testing::internal::CaptureStdout();
        manager->save();
        // The second save must find nothing to do, so the write count for the file below is still
        // 1.
        manager->save();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(manager->isDirty());
        const std::string written = test.path == kMainPath ? "name=\"Steam\"" : "name=\"Plant\"";
        // The original bytes must turn up under the new name, also in the cases where the file
        // could not be read.
        EXPECT_EQ(file(test.path + ".broken"), test.content);
        EXPECT_NE(file(test.path).find(written), std::string::npos) << file(test.path);
        EXPECT_EQ(store->writes[test.path], 1);
        EXPECT_NE(log.find(test.path + ".broken"), std::string::npos) << log;
        // The other file is written as usual.
        const std::string& other = test.path == kMainPath ? kQuestPath : kMainPath;
        EXPECT_EQ(store->writes[other], 1);
        EXPECT_EQ(file(other + ".broken"), "<missing>");
        manager.reset();

        // Once the file loads again, it is written again, and nothing more is kept aside.
        device->removeFile(test.path + ".broken");
        // The root matches what the path holds, and the file is valid but empty of records, so the
        // next start loads it without trouble.
        device->setFile(test.path, test.path == kMainPath ? "<Elements/>" : "<Quests/>");
        start();
        game->openElement("Rain", 0, false);
        manager->save();
        EXPECT_EQ(file(test.path + ".broken"), "<missing>");
        EXPECT_NE(file(test.path), test.content);
        others.clear();
        otherEpisodes.clear();
    }
}

// A file that did not load and cannot be kept aside is not written over; both are tried
// again.
TEST_F(OpenedElementsManagerTest, AFileThatFailedToLoadIsNotWrittenOverBeforeItIsKept)
{
    const std::string broken = "<Elements><Element name=\"Fire\"";
    const std::string unreadable = "<Elements><Element name=\"Fire\"/></Elements>";
    // Both kinds of failed load are covered: text that does not parse, and valid text whose bytes
    // cannot be read.
    for (const bool readFails : {false, true}) {
        SCOPED_TRACE(readFails ? "unreadable" : "broken");
        manager.reset();
        device->removeAllFiles();
        startGame();
        game->setUnlocked(true);
        store->writes.clear();
        const std::string& content = readFails ? unreadable : broken;
        device->setFile(kMainPath, content);
        if (readFails)
            device->unreadableFiles.insert(kMainPath);
        start();
        game->openElement("Steam", 0, false);
        // Failing writes also stop the file from being kept aside. The store must then leave the
        // main path alone: the count stays 0, and as failed attempts are counted too, it did not
        // even try.
        device->writesFail = true;
        manager->save();
        EXPECT_TRUE(manager->isDirty());
        EXPECT_EQ(file(kMainPath), content);
        EXPECT_EQ(store->writes[kMainPath], 0);

        device->writesFail = false;
        // With writes working again one save does both steps: the old bytes go under the other
        // name, then Steam is written in their place.
        manager->save();
        EXPECT_FALSE(manager->isDirty());
        EXPECT_EQ(file(kMainPath + ".broken"), content);
        EXPECT_NE(file(kMainPath).find("name=\"Steam\""), std::string::npos);
    }
}

TEST_F(OpenedElementsManagerTest, AnEmptyFileHoldsNothingAndIsWritten)
{
    // A file of zero bytes has no root element to read, but that must not keep the run's
    // discoveries from being written.
    device->setFile(kMainPath, "");
    start();
    game->openElement("Steam", 0, false);
    manager->save();
    EXPECT_NE(file(kMainPath).find("name=\"Steam\""), std::string::npos);
}

TEST_F(OpenedElementsManagerTest, ClearingForgetsRecordsAndTheNextLoadReplacesThem)
{
    start();
    addGame("q", "quest", true).openElement("Plant", 0, false);
    game->openElement("Steam", 0, false);
    // Saved before the clear so that the file has Steam in it. clearMain empties the main record
    // and the visible view in memory and leaves the quests and the file alone, which is why the
    // later init brings Steam back.
    manager->save();
    // Stopped first so that init below starts from a store that is no longer listening.
    manager->stop();
    manager->clearMain();
    EXPECT_THAT(manager->getMainRecord(), IsEmpty());
    EXPECT_THAT(manager->getOpenedElements(), IsEmpty());
    EXPECT_THAT(questNames("q"), ElementsAre("Plant"));
    manager->init();
    EXPECT_TRUE(manager->getOpenedElements().contains("Steam"));
    // Unlike clearMain, this drops the quest records as well.
    manager->clear();
    EXPECT_THAT(manager->getQuestRecord(), IsEmpty());
}

} // namespace
