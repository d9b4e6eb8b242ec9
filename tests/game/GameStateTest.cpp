/*
 * Exercises a game's play state: which elements and groups are opened, visible, discovered and
 * counted, and how loading, resetting, unlocking and completing change that. A test first calls
 * loadEpisode, which leaves nothing opened, or startGame, which leaves the four start elements
 * opened and the save counter at zero. It then acts on the game and compares its views, the
 * recorded events and the number of saves. An EventRecorder has to be created after the preparing
 * steps, or their events would end up in the expected lists. Saving and loading are observed
 * through the test game's counters and its onLoad hook, which plays the part of reading a save.
 */
#include "GamePlayFixture.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventNames.h"
#include "game/GameServices.h"

#include <gmock/gmock.h>

#include <limits>

using namespace gameplay;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A recorder hears only the names it is given, so an empty recording proves silence for these
// seven events and for no others. A test about a further event has to add its name here first.
const std::vector<std::string> kGameEvents = {"event_element_opened",    "e_group_opened",      "e_game_unlocked",
                                              "event_check_achievement", "event_game_complete", "event_game_reset",
                                              "event_element_reaction"};

class GameStateTest : public GamePlayTest { };

TEST_F(GameStateTest, InitMakesOneRecordPerDefinition)
{
    // Without a reset after the load, the records exist but nothing is opened yet, which is why
    // the opened view is still empty at the end of this test.
    loadEpisode();
    EXPECT_EQ(game->getAllElements().size(), 14u);
    const Game::ElementInfo* coin = game->findElement("Coin");
    // This has to stop the test on failure, since the lines below dereference the pointer.
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->isConsumable());
    EXPECT_EQ(coin->getGhostTime(), 0);
    EXPECT_EQ(coin->getInitial(), 0);
    EXPECT_FALSE(coin->isFinal());
    EXPECT_EQ(game->findElement("Unknown"), nullptr);
    EXPECT_EQ(game->getGameType(), "main");
    EXPECT_TRUE(game->isMainGame());
    EXPECT_THAT(game->getOpenedElements(), IsEmpty());
}

TEST_F(GameStateTest, AdultFilterShapesTheVisibleViews)
{
    startGame();
    EXPECT_EQ(game->getVisibleElements().size(), 14u);
    EXPECT_THAT(namesOf(game->getVisibleGroups()),
                ElementsAre("Drinks", "Life", "Nature", "Night", "Treasure", "Weather"));

    // Both are opened while the filter is off, so that switching it on has an opened adult element
    // to hide and an ordinary one in the same group to keep.
    game->openElement("Beer", 0, false);
    game->openElement("Tea", 0, false);
    EXPECT_TRUE(game->isElementAvailable("Beer"));

    game->setHideAdultElements(true);
    EXPECT_TRUE(game->hidesAdultElements());
    // Beer and Wine are the two adult elements, so 14 records leave 12 visible.
    EXPECT_EQ(game->getVisibleElements().size(), 12u);
    EXPECT_FALSE(game->getVisibleElements().contains("Wine"));
    // Night has only adult elements; Drinks keeps its ordinary Tea.
    EXPECT_THAT(namesOf(game->getVisibleGroups()), ElementsAre("Drinks", "Life", "Nature", "Treasure", "Weather"));
    EXPECT_FALSE(game->getOpenedElements().contains("Beer"));
    EXPECT_FALSE(game->isElementAvailable("Beer"));
    // The filter hides an opened element without closing it. The unfiltered view still holds Beer,
    // and that is how it comes back below without being opened a second time.
    EXPECT_TRUE(game->getAllOpenedElements().contains("Beer"));
    EXPECT_THAT(namesOf(game->getOpenedElementsByGroup().at("Drinks")), ElementsAre("Tea"));

    game->setHideAdultElements(false);
    EXPECT_TRUE(game->isElementAvailable("Beer"));
    EXPECT_THAT(namesOf(game->getOpenedElementsByGroup().at("Drinks")), ElementsAre("Beer", "Tea"));
}

TEST_F(GameStateTest, FirstOpeningSendsElementAndGroupEvents)
{
    startGame();
    EventRecorder events(kGameEvents);
    // Steam is the first element of Weather, so it sends an element event and a group event. Rain
    // joins the group already opened and sends only its own. The third call finds Rain opened and
    // does nothing visible; the fourth asks to count again, which raises the count to 2 but sends
    // no event.
    game->openElement("Steam", 0, false);
    game->openElement("Rain", 0, false);
    game->openElement("Rain", 0, false);
    game->openElement("Rain", 0, true);

    EXPECT_THAT(events.names(), ElementsAre("event_element_opened", "e_group_opened", "event_element_opened"));
    // The pointer goes through Game* before it becomes void*, because a void pointer keeps the
    // address of the exact type it was converted from. A direct conversion from the derived class
    // could give another address if the base did not lie at its start.
    EXPECT_EQ(events.entries[0].sender, static_cast<void*>(static_cast<Game*>(game.get())));
    EXPECT_EQ(events.entries[0].param, game->findElement("Steam"));
    EXPECT_EQ(static_cast<ElementGroupInfo*>(events.entries[1].param)->name, "Weather");
    EXPECT_THAT(events.openedNames(), ElementsAre("Steam", "Rain"));

    const Game::ElementInfo* rain = game->findElement("Rain");
    EXPECT_TRUE(rain->isDiscovered());
    EXPECT_EQ(rain->getCount(), 2); // once, then once more by count-again
    EXPECT_THAT(namesOf(game->getOpenedGroups()), ElementsAre("Nature", "Weather"));
}

TEST_F(GameStateTest, OpeningAHiddenAdultElementIsSilent)
{
    startGame();
    game->setHideAdultElements(true);
    EventRecorder events(kGameEvents);
    // The state changes in full while nothing is announced: Wine becomes discovered and its group
    // opened in the unfiltered views, but the filtered views, the events and the list of new
    // elements leave it out.
    game->openElement("Wine", 0, false);

    EXPECT_THAT(events.names(), IsEmpty());
    EXPECT_TRUE(game->isDiscovered("Wine"));
    EXPECT_TRUE(game->getAllOpenedElements().contains("Wine"));
    EXPECT_FALSE(game->getOpenedElements().contains("Wine"));
    EXPECT_TRUE(game->getAllOpenedGroups().contains("Night"));
    EXPECT_FALSE(game->getOpenedGroups().contains("Night"));
    EXPECT_FALSE(game->getNewElementsOfLastReaction().contains("Wine"));
}

TEST_F(GameStateTest, UnknownNamesAreIgnored)
{
    startGame();
    EventRecorder events(kGameEvents);
    // The last argument asks to count again, so this also shows that such a request does not
    // create a record for a name without a definition.
    game->openElement("Nothing", 0, true);
    game->openElement("", 0, true);
    game->consumeElement("Nothing", true);
    game->clearGhost("Nothing", 0);
    EXPECT_THAT(events.names(), IsEmpty());
    EXPECT_FALSE(game->isDiscovered("Nothing"));
    // Still the four start elements and nothing more.
    EXPECT_EQ(game->getAllOpenedElements().size(), 4u);
}

TEST_F(GameStateTest, RememberedElementFollowsAsLast)
{
    startGame();
    game->openElement("Animal", 0, false);
    EXPECT_EQ(game->getRememberedElement(), "Animal");
    // Moves the remembered element away from Animal, otherwise the second opening could not be
    // told apart from no effect at all.
    game->setRememberedElement("Fire");
    // Opening it again changes nothing else but sets the remembered element again.
    EventRecorder events(kGameEvents);
    game->openElement("Animal", 0, false);
    EXPECT_EQ(game->getRememberedElement(), "Animal");
    EXPECT_THAT(events.names(), IsEmpty());
    EXPECT_EQ(game->findElement("Animal")->getCount(), 1);
}

TEST_F(GameStateTest, GroupElementsListConsumablesPerPiece)
{
    startGame();
    // One opening and two count-agains give Coin a count of 3, which becomes three entries in the
    // list.
    game->openElement("Coin", 0, false);
    game->openElement("Coin", 0, true);
    game->openElement("Coin", 0, true);
    std::vector<Game::ElementInfo*> list;

    // Captures the list by reference, so each call reads what the latest getGroupElements call
    // left in it.
    auto names = [&list] {
        std::vector<std::string> result;
        for (const Game::ElementInfo* record : list)
            result.push_back(record->getName());
        return result;
    };
    // Gold has not been opened, yet it is listed when the flag is false. With the flag true it
    // drops out and only the pieces of Coin remain.
    game->getGroupElements("Treasure", false, list);
    EXPECT_THAT(names(), ElementsAre("Coin", "Coin", "Coin", "Gold"));
    // The same vector is passed again without being emptied. The result has three entries and not
    // seven, so the call replaces the old contents instead of appending to them.
    game->getGroupElements("Treasure", true, list);
    EXPECT_THAT(names(), ElementsAre("Coin", "Coin", "Coin"));

    // The order is looked up when a list is asked for: changing the setting affects the next call
    // without a new load.
    services.reverseAlphabet = true;
    game->getGroupElements("Nature", false, list);
    EXPECT_THAT(names(), ElementsAre("Water", "Fire", "Earth", "Air"));

    // A group without an opened visible element lists nothing.
    game->getGroupElements("Weather", false, list);
    // The vector held the four Nature elements before this call, so an empty result also shows
    // that the early way out clears it.
    EXPECT_THAT(list, IsEmpty());
    game->getGroupElements("NoSuchGroup", false, list);
    EXPECT_THAT(list, IsEmpty());
}

TEST_F(GameStateTest, HugeSavedCountsStayBounded)
{
    startGame();
    game->openElement("Coin", 0, false);
    Game::ElementInfo* coin = game->findElement("Coin");
    coin->setCount(std::numeric_limits<std::int64_t>::max()); // as a save may carry it

    std::vector<Game::ElementInfo*> list;
    game->getGroupElements("Treasure", true, list);
    // One entry per piece would ask for more than nine quintillion pointers here. The list stops
    // at 1000 entries while the stored count itself stays as it was.
    EXPECT_EQ(list.size(), 1000u);

    // Counting again at the largest count does not wrap to a negative count.
    game->openElement("Coin", 0, true);
    EXPECT_EQ(coin->getCount(), std::numeric_limits<std::int64_t>::max());
}

TEST_F(GameStateTest, FreshLoadOpensTheStartElementsAndSaves)
{
    // No save file is set up, so the load takes the path of a fresh game: the Start elements open
    // as given ones with an initial count of 1, and the result is saved once.
    loadEpisode();
    game->reset(Game::kResetLoad);
    EXPECT_THAT(namesOf(game->getOpenedElements()), ElementsAre("Air", "Earth", "Fire", "Water"));
    EXPECT_EQ(game->findElement("Fire")->getInitial(), 1);
    EXPECT_EQ(game->saves, 1);
    // The conversion step runs even though there was no save text to read.
    EXPECT_EQ(game->conversions, 1);
    EXPECT_THAT(game->loadedTexts, IsEmpty());
    // Pair flags are computed at the end of every reset.
    EXPECT_FALSE(game->findElement("Fire")->isFinal());
    // Fire takes part in a reaction, so it has a pair and is not final.
    EXPECT_TRUE(game->findElement("Fire")->hasPair());
}

TEST_F(GameStateTest, LoadWithASaveOpensStartAndResetOnlyWhenShort)
{
    struct Case {
        const char* name;
        std::vector<std::string> saved; // elements the save opens
        // Also used for Fire below: a short save gets the Start and the Reset lists together, so a
        // single flag describes both.
        bool expectCoin;                // the Reset list was opened
    };
    // One opened element counts as short and four as enough. The table does not pin down the exact
    // limit between them.
    const Case cases[] = {
        {"short save gets start and reset", {"Steam"}, true},
        {"full save is left alone", {"Steam", "Rain", "Plant", "Animal"}, false},
    };
    for (const Case& c : cases) {
        EpisodeText text;
        text.reset = {"Coin"};
        // Loading inside the loop gives each case a new game, so the expected single save belongs
        // to that case alone.
        loadEpisode(text);
        device->setFile("lab_save.xml", "<Save/>");
        // The save text is only a token here. The hook opens the case's elements in its place,
        // which happens before the game decides whether the save is short.
        game->onLoad = [&c](TestGame& g, const std::string&) {
            for (const std::string& name : c.saved)
                g.openElement(name, 0, false);
        };
        game->reset(Game::kResetLoad);
        EXPECT_THAT(game->loadedTexts, ElementsAre("<Save/>")) << c.name;
        EXPECT_EQ(game->getAllOpenedElements().contains("Coin"), c.expectCoin) << c.name;
        EXPECT_EQ(game->getAllOpenedElements().contains("Fire"), c.expectCoin) << c.name;
        EXPECT_EQ(game->saves, 1) << c.name;
    }
}

TEST_F(GameStateTest, PuzzleLoadOpensStartOnlyWhenNothingIsOpened)
{
    EpisodeText text;
    text.gameType = "puzzle";
    loadEpisode(text);
    device->setFile("lab_save.xml", "<Save/>");
    // A single opened element is enough to keep the Start list closed in a puzzle. A main game
    // with the same save would get its Start elements as well.
    game->onLoad = [](TestGame& g, const std::string&) { g.openElement("Steam", 0, false); };
    game->reset(Game::kResetLoad);
    EXPECT_THAT(namesOf(game->getAllOpenedElements()), ElementsAre("Steam"));

    // Without the hook the save opens nothing, so the Start list is used. Steam from the first
    // load is gone, because the reset clears the game before it loads.
    game->onLoad = nullptr;
    game->reset(Game::kResetLoad);
    EXPECT_THAT(namesOf(game->getAllOpenedElements()), ElementsAre("Air", "Earth", "Fire", "Water"));
}

TEST_F(GameStateTest, ResetRestoresDefinitionsAndKeepsGhostTimes)
{
    startGame();
    game->openElement("Steam", 5000, false);
    game->openElement("Coin", 0, true);
    game->setCompleted(true);
    // This value matches none of the named kinds, so no loading, opening or saving follows the
    // common clearing step.
    game->reset(99); // only the clearing
    EXPECT_THAT(game->getAllOpenedElements(), IsEmpty());
    EXPECT_FALSE(game->isCompleted());
    EXPECT_FALSE(game->isDiscovered("Steam"));
    EXPECT_EQ(game->findElement("Coin")->getCount(), 0);
    // Discovery and count are gone, but the ghost time outlives the clearing.
    EXPECT_EQ(game->findElement("Steam")->getGhostTime(), 5000);
    EXPECT_EQ(game->saves, 0);
    // The next first opening overwrites the kept time.
    game->openElement("Steam", 0, false);
    EXPECT_EQ(game->findElement("Steam")->getGhostTime(), 0);
}

TEST_F(GameStateTest, FullResetStartsOverAndCounts)
{
    Application application;
    // The count of resets is kept in the application's config, so an application with a config has
    // to be in place before the full reset.
    Application::setInstance(&application);
    application.createConfig();

    EpisodeText text;
    text.reset = {"Coin"};
    text.extra = R"(<Actions><Condition id="1" class="initial" cmd="a"/><Condition id="2" cmd="b"/></Actions>)";
    startGame(text);
    testsupport::FakeConditionList& lists = conditions();
    // A second game over the same episode file acts as the source of inherited progress. Its
    // episode is loaded before init, and init comes before the reset that opens its start
    // elements.
    TestGame other;
    LogicEpisode otherEpisode("other");
    otherEpisode.load("lab/episode.xml");
    other.init(&otherEpisode);
    other.reset(Game::kResetLoad);
    other.openElement("Rain", 0, false);
    other.setHideAdultElements(true);
    other.openElement("Wine", 0, false); // opened but not visible there: not inherited
    // The episode names its source only by text, so the other game has to be registered under that
    // same name for the reset to reach it.
    services.games["other"] = &other;
    episode->setInheritProgress("other");

    // From here to markAllDone every kind of state is given something to lose: an opened element,
    // a property, a group count and finished conditions.
    game->openElement("Steam", 0, false);
    game->setProperty("score", "5");
    game->addCount("Weather", 2);
    lists.markAllDone();
    EventRecorder events(kGameEvents);
    game->reset(Game::kResetFull);

    // Steam is lost. Air, Earth, Fire and Water come from Start, Coin from Reset and Rain from the
    // other game, which makes six; Wine is missing because the filter hid it there.
    EXPECT_THAT(namesOf(game->getAllOpenedElements()), ElementsAre("Air", "Coin", "Earth", "Fire", "Rain", "Water"));
    // Taken over from the other game: found here, not given (the share found counts it).
    EXPECT_EQ(game->findElement("Rain")->getInitial(), 0);
    EXPECT_EQ(game->findElement("Coin")->getInitial(), 1);
    EXPECT_EQ(game->findElement("Air")->getInitial(), 1) << "the own start stays given";
    EXPECT_FALSE(game->hasProperty("score"));
    EXPECT_EQ(game->getString("HINT_USED", ""), "0");
    EXPECT_EQ(game->getCount("Weather"), 0u);
    // A full reset clears each condition, including the one that is not of class initial. A reload
    // is more selective, as the next test shows.
    for (ILogicCondition* condition : lists.getConditions())
        EXPECT_FALSE(condition->isDone()) << condition->getId();
    EXPECT_EQ(events.count("event_game_reset"), 1u);
    // The last recorded event carries the game itself, so a listener is told about the reset only
    // after the elements have been opened.
    EXPECT_EQ(events.entries.back().param, static_cast<void*>(static_cast<Game*>(game.get())));
    EXPECT_EQ(game->saves, 1);
    EXPECT_EQ(application.getConfig()->getULong("lab_reset_count"), 1u);
    // The counter lives outside the game's own state, so a second full reset raises it to 2
    // instead of starting it over.
    game->reset(Game::kResetFull);
    EXPECT_EQ(application.getConfig()->getULong("lab_reset_count"), 2u);

    // The application is a local object of this test. The global pointer has to be cleared before
    // it goes out of scope, or later tests would reach a destroyed object.
    Application::setInstance(nullptr);
}

TEST_F(GameStateTest, ReloadReadsTheSaveWithoutSaving)
{
    EpisodeText text;
    text.extra = R"(<Actions><Condition id="1" class="initial" cmd="a"/><Condition id="2" cmd="b"/></Actions>)";
    startGame(text);
    conditions().markAllDone();

    // No save and a locked game: nothing opens.
    game->reset(Game::kResetReload);
    EXPECT_THAT(game->getAllOpenedElements(), IsEmpty());
    EXPECT_EQ(game->saves, 0);
    // Only the condition of class initial is made ready to run again by a reload; the other one
    // stays done.
    EXPECT_FALSE(conditions().find("1")->isDone());
    EXPECT_TRUE(conditions().find("2")->isDone());

    // Unlocked: the Start elements open.
    episode->setUnlockedAtStart(true);
    game->reset(Game::kResetReload);
    EXPECT_EQ(game->getAllOpenedElements().size(), 4u);

    device->setFile("lab_save.xml", "<Save/>");
    // Once a save exists it decides alone: Plant is opened and the Start elements are not added,
    // although the game still counts as unlocked.
    game->onLoad = [](TestGame& g, const std::string&) { g.openElement("Plant", 0, false); };
    game->reset(Game::kResetReload);
    EXPECT_THAT(namesOf(game->getAllOpenedElements()), ElementsAre("Plant"));
    EXPECT_EQ(game->conversions, 1); // only the load of startGame
    EXPECT_EQ(game->saves, 0);
}

TEST_F(GameStateTest, UnlockAnnouncesTheOpenedElements)
{
    startGame();
    EXPECT_FALSE(game->isUnlocked());
    EventRecorder events(kGameEvents);
    // The four elements were opened before the recorder existed. Unlocking announces them again,
    // and the unlock event follows after them with no parameter.
    game->setUnlocked(true);
    EXPECT_THAT(events.openedNames(), ElementsAre("Air", "Earth", "Fire", "Water"));
    EXPECT_EQ(events.names().back(), "e_game_unlocked");
    EXPECT_EQ(events.entries.back().param, nullptr);
    EXPECT_EQ(game->getString("new", ""), "1");
    EXPECT_EQ(game->saves, 1);

    game->setUnlocked(true); // unchanged
    EXPECT_EQ(game->saves, 1);

    // Emptied so that the next check sees the events of locking only. Locking uses the same event
    // name as unlocking but announces no elements.
    events.entries.clear();
    // A value other than the one unlocking would write, so that the last check can tell keeping
    // from overwriting.
    game->setProperty("new", "0");
    game->setUnlocked(false);
    EXPECT_THAT(events.names(), ElementsAre("e_game_unlocked"));
    EXPECT_EQ(game->saves, 2);
    game->setUnlocked(true);
    EXPECT_EQ(game->getString("new", ""), "0"); // kept when present
}

TEST_F(GameStateTest, PackageDefaultsStandInForOwnFlags)
{
    loadEpisode();
    EXPECT_FALSE(game->isUnlocked());
    EXPECT_TRUE(game->canBeOpened()); // canopened defaults to true
    // The package settings change after the game was set up and still take effect, so they are
    // read at each question and not copied beforehand.
    episode->setUnlockedAtStart(true);
    episode->setCanOpenedAtStart(false);
    EXPECT_TRUE(game->isUnlocked());
    EXPECT_FALSE(game->canBeOpened());
    // The game's own flag now wins over the package value, which is still false. Setting it also
    // saves.
    game->setCanOpened(true);
    EXPECT_TRUE(game->canBeOpened());
    EXPECT_EQ(game->saves, 1);
}

TEST_F(GameStateTest, CompletionReportsToTheSocialLayerByKind)
{
    struct Case {
        const char* gameType;
        const char* openGraphId;
        std::vector<testsupport::FakeGameServices::Completion> expected;
    };
    // Three kinds are reported, each under its own label: main goes out as episode. The kind
    // bejoined is not reported even with an id, and a main game with an empty id is not reported
    // either.
    const Case cases[] = {
        {"main", "og-1", {{"episode", "og-1"}}},
        {"puzzle", "og-2", {{"puzzle", "og-2"}}},
        {"quest", "og-3", {{"quest", "og-3"}}},
        {"bejoined", "og-4", {}},
        {"main", "", {}},
    };
    for (const Case& c : cases) {
        EpisodeText text;
        text.gameType = c.gameType;
        text.rootAttributes = "";
        text.extra =
            std::string("<Properties><Property key=\"openGraphId\">") + c.openGraphId + "</Property></Properties>";
        startGame(text);
        // The fake services outlive a single pass, so reports of the case before have to be
        // dropped here. The game is new in each pass and its save counter starts at zero.
        services.completions.clear();
        EventRecorder events(kGameEvents);
        game->setCompletedAndReport(true);
        EXPECT_EQ(services.completions, c.expected) << c.gameType << " " << c.openGraphId;
        // Both events are sent for each kind, reported or not, and the achievement check comes
        // before the completion event.
        EXPECT_THAT(events.names(), ElementsAre("event_check_achievement", "event_game_complete"));
        EXPECT_EQ(events.entries[1].param, static_cast<void*>(static_cast<Game*>(game.get())));
        EXPECT_TRUE(game->isCompleted());
        EXPECT_EQ(game->saves, 1);
    }
    // Continues with the game of the last case, so its second save is expected. Taking completion
    // back saves too.
    game->setCompletedAndReport(false);
    EXPECT_FALSE(game->isCompleted());
    EXPECT_EQ(game->saves, 2);
}

TEST_F(GameStateTest, OpenAllOpensEverythingVisibleAndCompletes)
{
    EpisodeText text;
    text.extra = R"(<Actions><Condition id="1" cmd="a"><Action cmd="b"/></Condition></Actions>)";
    startGame(text);
    // The filter has to be on before everything is opened. Beer and Wine then stay closed, leaving
    // 12 of 14.
    game->setHideAdultElements(true);
    game->openAll();
    EXPECT_EQ(game->getOpenedElements().size(), 12u);
    EXPECT_FALSE(game->getAllOpenedElements().contains("Wine"));
    // Nothing here made the condition pass: opening everything marks the script as done
    // regardless.
    EXPECT_TRUE(conditions().find("1")->isDone());
    EXPECT_TRUE(game->isCompleted());
}

TEST_F(GameStateTest, ProgressCountsFoundElements)
{
    // Start: Air Earth Fire Water (initial 1); 14 elements, Fog not required, Plant a
    // quest target.
    struct Case {
        const char* name;
        std::function<void(TestGame&, LogicEpisode&)> setUp;
        bool countStart;
        bool byDiscovered;
        // The number of found elements, then the total they are measured against.
        std::pair<std::uint32_t, std::uint32_t> expected;
    };
    // The totals follow from the 14 elements. Without Fog there are 13, without the four start
    // elements 9, and with the two adult ones hidden 7. A completed game and a quest with its
    // targets found both give {1, 1}, and an old save version gives {0, 1}, whatever the elements
    // say.
    const Case cases[] = {
        {"fresh, start not counted", [](TestGame&, LogicEpisode&) {}, false, false, {0, 9}},
        {"fresh, start counted", [](TestGame&, LogicEpisode&) {}, true, false, {4, 13}},
        {"a found element", [](TestGame& g, LogicEpisode&) { g.openElement("Steam", 0, false); }, false, false, {1, 9}},
        {"not required for win",
         [](TestGame& g, LogicEpisode&) { g.openElement("Fog", 0, false); },
         false,
         false,
         {0, 9}},
        {"a ghost is not found",
         [](TestGame& g, LogicEpisode&) { g.openElement("Steam", 99, false); },
         false,
         false,
         {0, 9}},
        {"a ghost is discovered",
         [](TestGame& g, LogicEpisode&) { g.openElement("Steam", 99, false); },
         false,
         true,
         {1, 9}},
        {"used-up consumable is discovered only",
         [](TestGame& g, LogicEpisode&) {
             // One piece is opened and then consumed, so the count is back at zero and Coin no
             // longer counts as found.
             g.openElement("Coin", 0, false);
             g.consumeElement("Coin", true);
         },
         false,
         false,
         {0, 9}},
        {"adult filter shrinks the total",
         [](TestGame& g, LogicEpisode&) { g.setHideAdultElements(true); },
         false,
         false,
         {0, 7}},
        {"completed", [](TestGame& g, LogicEpisode&) { g.setCompleted(true); }, false, false, {1, 1}},
        {"old save version", [](TestGame& g, LogicEpisode&) { g.setSaveVersion(1); }, false, false, {0, 1}},
        {"all quest targets found",
         [](TestGame& g, LogicEpisode&) { g.openElement("Plant", 0, false); },
         false,
         false,
         {1, 1}},
    };
    for (const Case& c : cases) {
        // Each case changes the game, so it needs a new one; otherwise Steam from one row would be
        // counted in the next.
        startGame();
        c.setUp(*game, *episode);
        EXPECT_EQ(game->getProgress(c.countStart, false, c.byDiscovered), c.expected) << c.name;
    }
    // The reset flag counts the given elements too.
    startGame();
    EXPECT_EQ(game->getProgress(false, true, false), (std::pair<std::uint32_t, std::uint32_t>{4, 13}));
}

TEST_F(GameStateTest, SpecTotalReplacesTheCountedTotal)
{
    EpisodeText text;
    // The attribute replaces only the total: one found element gives {1, 50} where it would
    // otherwise give {1, 9}.
    text.rootAttributes = R"(spec_total="50")";
    startGame(text);
    game->openElement("Steam", 0, false);
    EXPECT_EQ(game->getProgress(false, false, false), (std::pair<std::uint32_t, std::uint32_t>{1, 50}));
}

TEST_F(GameStateTest, SaveVersionIsProbedFromTheSaveFile)
{
    struct Case {
        const char* name;
        const char* file; // nullptr: no save file
        int expected;
    };
    // A file that cannot be parsed or has another root is treated like no file and gives 2. A
    // proper Save root without a usable number gives 0.
    const Case cases[] = {
        {"no file", nullptr, 2},
        {"version 1", R"(<Save save_version="1"/>)", 1},
        {"version -1", R"(<Save save_version="-1"/>)", -1},
        {"missing attribute", "<Save/>", 0},
        {"not a number", R"(<Save save_version="abc"/>)", 0},
        {"other root", R"(<Other save_version="1"/>)", 2},
        {"broken text", "<Save save_version=", 2},
    };
    for (const Case& c : cases) {
        loadEpisode();
        if (c.file != nullptr)
            device->setFile("lab_save.xml", c.file);
        EXPECT_EQ(game->getSaveVersion(), c.expected) << c.name;
        // Removing the file shows whether the next answer is remembered or read anew, as a new
        // probe can now only give 2. Version 1 answers 1 and then 1 again; version -1 answers -1
        // and then 2.
        device->removeFile("lab_save.xml");
        // A known version is kept; a negative one is probed again.
        EXPECT_EQ(game->getSaveVersion(), c.expected >= 0 ? c.expected : 2) << c.name << ": after the probe";
        // Forgetting the version forces a probe even where a valid one was known, and without a
        // file that gives 2.
        game->clearSaveVersion();
        EXPECT_EQ(game->getSaveVersion(), 2) << c.name;
    }
}

TEST_F(GameStateTest, ConditionsGiveTheNextCommand)
{
    EpisodeText text;
    text.extra = R"(<Actions><Condition id="1" cmd="first"><Action cmd="second"/></Condition>
                    <Condition id="2" cmd="third"/></Actions>)";
    startGame(text);
    EXPECT_FALSE(game->hasReadyCondition());
    EXPECT_EQ(game->getNextCommand(), nullptr);

    // The second condition alone is ready, so its command is offered although the first stands
    // earlier in the script.
    conditions().find("2")->passes = true;
    ASSERT_TRUE(game->hasReadyCondition());
    EXPECT_EQ(game->getNextCommand()->command, "third");

    // With both ready the earlier condition goes first. Its commands are its own cmd followed by
    // the nested Action, and marking one completed moves on to the next. Only when both are
    // completed does the second condition get its turn again.
    conditions().find("1")->passes = true;
    EXPECT_EQ(game->getNextCommand()->command, "first");
    game->getNextCommand()->completed = true;
    EXPECT_EQ(game->getNextCommand()->command, "second");
    game->getNextCommand()->completed = true;
    EXPECT_EQ(game->getNextCommand()->command, "third");
}

TEST_F(GameStateTest, SocialScoreComesFromUserData)
{
    startGame();
    // The function takes a pointer and accepts null. A missing game, missing user data and user
    // data without a score all give 0.
    EXPECT_EQ(Game::getSocialScore(nullptr), 0);
    EXPECT_EQ(Game::getSocialScore(game.get()), 0);
    game->setProperty("userData", "level = 3;score = 120;");
    EXPECT_EQ(Game::getSocialScore(game.get()), 120);
    game->setProperty("userData", "level = 3;");
    EXPECT_EQ(Game::getSocialScore(game.get()), 0);
}

TEST_F(GameStateTest, NewElementCountsPerGroup)
{
    loadEpisode();
    EXPECT_EQ(game->getCount("Weather"), 0u);
    game->addCount("Weather", 1);
    game->addCount("Weather", 2);
    EXPECT_EQ(game->getCount("Weather"), 3u);
    // The result tells whether there was anything to remove, so the second call returns false.
    EXPECT_TRUE(game->removeCount("Weather"));
    EXPECT_FALSE(game->removeCount("Weather"));
    EXPECT_EQ(game->getCount("Weather"), 0u);
}

TEST_F(GameStateTest, ElementMapHelpersCopy)
{
    loadEpisode();
    // The old entry is there to show that filling replaces the map's contents rather than adding
    // to them; otherwise there would be 15 records.
    std::map<std::string, Game::ElementInfo> records = {{"Old", Game::ElementInfo()}};
    fillElementInfoMap(records, episode->getElementList().getElements());
    EXPECT_EQ(records.size(), 14u);
    EXPECT_FALSE(records.contains("Old"));
    EXPECT_TRUE(records.at("Coin").isConsumable());

    Game::ElementMap copy = {{"Old", nullptr}};
    copyElementMap(copy, game->getVisibleElements());
    // The values are pointers, so equality means that both maps refer to the same records and not
    // to equal copies of them.
    EXPECT_EQ(copy, game->getVisibleElements());
}

TEST_F(GameStateTest, ElementCountOperations)
{
    Game::ElementInfo record;
    // At zero the count stays put instead of going negative.
    record.decrementCount();
    EXPECT_EQ(record.getCount(), 0);
    // Holding an element guarantees at least one piece: 0 becomes 1, while the 4 set below is left
    // alone. Letting go drops whatever is left, here 3, to zero.
    record.setHeld(true);
    EXPECT_EQ(record.getCount(), 1);
    record.setCount(4);
    record.setHeld(true);
    EXPECT_EQ(record.getCount(), 4);
    record.decrementCount();
    EXPECT_EQ(record.getCount(), 3);
    record.setHeld(false);
    EXPECT_FALSE(record.hasCount());
}

// Broken or missing data: the game stays usable and empty, nothing crashes.
TEST_F(GameStateTest, BrokenEpisodesGiveAnEmptyGame)
{
    struct Case {
        const char* name;
        const char* elements;
        const char* reactions;
    };
    // The first two rows lose the elements while the reactions are readable. The third keeps good
    // elements and garbles the reactions, so each side is seen failing alone.
    const Case cases[] = {
        {"broken elements", "<Elements><Element group=", "Fire,Water,Steam\n"},
        {"elements without root", "<Other/>", "Fire,Water,Steam\n"},
        {"binary reactions", kLabElements, "\x01\x02,\xff\n,,,\n\"unterminated"},
    };
    for (const Case& c : cases) {
        EpisodeText text;
        text.elements = c.elements;
        text.reactions = c.reactions;
        startGame(text);
        game->reset(Game::kResetFull);
        game->tryReaction(ReactionSource("Fire", "Water"));
        // The progress and hint calls that follow are made only to show that they return, so their
        // results are dropped.
        EXPECT_TRUE(game->findReactionResult(ReactionSource("Fire", "Water")).isEmpty()) << c.name;
        (void)game->getProgress(false, false, false);
        (void)game->pickHintReaction();
    }

    // A game without an episode answers with defaults.
    TestGame bare;
    // This game never went through init and has no episode, so each call has to cope with that by
    // itself. Both resets run, since they take different paths after the clearing.
    bare.reset(Game::kResetLoad);
    bare.reset(Game::kResetFull);
    bare.openAll();
    bare.tryReaction(ReactionSource("Fire", "Water"));
    EXPECT_TRUE(bare.getVisibleElements().empty());
    EXPECT_FALSE(bare.hasReadyCondition());
    EXPECT_EQ(bare.getNextCommand(), nullptr);
    EXPECT_EQ(bare.getGameType(), "");
    EXPECT_FALSE(bare.usesLight());
    EXPECT_TRUE(bare.pickHintResult().getSources().isEmpty());
}

} // namespace
