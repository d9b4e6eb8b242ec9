/*
 * Tests the product side of the game against fake services: factory names, the rate prompt, setup
 * and teardown, the counting badges, the seasonal save conversion and the automatic play driver. A
 * typical test loads a small world into a GameFlow, drives the code through direct calls, named
 * events and scheduler steps, then reads back what the fakes recorded, often as an exact ordered
 * list of calls. loadWith and loadPlain also connect the fakes to the new flow, so they run before
 * the objects that read the game.
 */
#include "game/GameFlowFixture.h"

#include "VimbleYorn/ArtifactsBadge.h"
#include "VimbleYorn/IVimbleGame.h"
#include "VimbleYorn/ProductFactories.h"
#include "VimbleYorn/VOSaveConverter.h"
#include "VimbleYorn/VimbleYornGame.h"
#include "VimbleYorn/voAutoPlayGame.h"
#include "artifacts/ArtifactMng.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "minigames/directmatch/Bejoined.h"
#include "minigames/matchtrix/MatchTrix.h"
#include "online/MessageBoxRateNew.h"
#include "render/widgets/Badge.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

#include "support/FakeGoodsServices.h"
#include "support/FakeProductServices.h"
#include "support/TestPaths.h"
#include <tinyxml.h>

#include "support/FakeProgressServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using gameflow::PackageText;

// Adds the product and progress fakes to the game flow fixture, along with a small artifact
// catalogue. The tests for seasons and automatic play derive from it.
class ProductTest : public gameflow::GameFlowTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the lines below use its scheduler and device.
        GameFlowTest::SetUp();
        product.scheduler = &scheduler;
        // Two artifacts of start elements: assemblable from the start.
        device->setFile(ArtifactMng::kCatalogueFile,
                        R"(<Artifacts><Artifact id="a"><Elements>Air, Water</Elements></Artifact>
<Artifact id="b"><Elements>Earth, Fire</Elements></Artifact></Artifacts>)");
    }

    void TearDown() override
    {
        // The driver is one shared instance that outlives the test. Left active, it would ignore
        // the start() of the next test, because a second start does nothing.
        voAutoPlayGame::instance().stop();
        GameFlowTest::TearDown();
    }

    // The fixture world with its elements replaced.
    GameFlow& loadWith(const std::vector<PackageText>& packages, const std::string& elements)
    {
        // The order matters: the world is written first, then its element file is overwritten, and
        // only then does load read both.
        writeWorld(packages);
        device->setFile("data/flow/elements.xml", elements);
        flow = std::make_unique<GameFlow>();
        flow->load();
        // The fakes hold plain pointers, and the assignment above has just destroyed any earlier
        // flow. They need the new one after every load, for instance in the rate test, which loads
        // once per case.
        product.flow = flow.get();
        progress.flow = flow.get();
        return *flow;
    }

    // Keeps the fixture's own elements and connects the fakes as loadWith does.
    GameFlow& loadPlain(const std::vector<PackageText>& packages)
    {
        GameFlow& loaded = loadWorld(packages);
        product.flow = flow.get();
        progress.flow = flow.get();
        return loaded;
    }

    testsupport::FakeProductServices product;
    // The artifacts read the opened elements through it.
    testsupport::FakeProgressServices progress;
};

// Builds a list of numbered elements in one group: a count of 2 gives E0 and E1. Numbering from 0
// lets a test open the first n elements with a simple counter.
std::string manyElements(int count)
{
    std::string text = "<Elements>";
    for (int i = 0; i < count; ++i)
        text += "<Element group=\"G\">E" + std::to_string(i) + "</Element>";
    return text + "</Elements>";
}

TEST_F(ProductTest, RegisteredNamesCreateTheirClasses)
{
    registerProductFactories();
    auto game = createByName<IVimbleGame>(FactoryRegistry::instance(), "current_game");
    // The cast tells which class the name produced. It also fails for a name that creates nothing,
    // since casting a null pointer gives null.
    EXPECT_NE(dynamic_cast<VimbleYornGame*>(game.get()), nullptr);
    auto converter = createByName<SaveConverterCommon>(FactoryRegistry::instance(), "VimbleYornSaveConverter");
    EXPECT_NE(dynamic_cast<VOSaveConverter*>(converter.get()), nullptr);
    auto badge = createByName<Widget>(FactoryRegistry::instance(), "ArtifactsBadge");
    EXPECT_NE(dynamic_cast<ArtifactsBadge*>(badge.get()), nullptr);
    auto falling = createByName<Widget>(FactoryRegistry::instance(), "MatchTrix");
    EXPECT_NE(dynamic_cast<MatchTrix*>(falling.get()), nullptr);
    auto swap = createByName<Widget>(FactoryRegistry::instance(), "Bejoined");
    EXPECT_NE(dynamic_cast<Bejoined*>(swap.get()), nullptr);
}

TEST_F(ProductTest, ArtifactsBadgeAsksTheProductsManagerAtShow)
{
    // The default start elements of the package cover both catalogue artifacts, which is where the
    // count of 2 below comes from.
    loadPlain({PackageText("m1", "unlocked=\"1\"")});
    ArtifactsBadge badge("badge");
    badge.onShow(); // no product game object: nothing more
    badge.onHide();
    VimbleYornGame game;
    setVimbleGame(&game);
    game.setup();
    // The badge hears the count through its events; without pictures it shows none but
    // the count arrived when the listener below heard it.
    std::vector<int> heard;
    struct Ear : EventListener {
        std::vector<int>* out;
        bool processEvent(Event* event) override
        {
            if (const std::int32_t* n = event->paramAs<std::int32_t>())
                out->push_back(*n);
            return false;
        }
    } ear;
    ear.out = &heard;
    // Listening begins after setup, so the list holds only what is posted from here on, which is
    // the count sent when the badge shows.
    ear.listen("NEW_ARTIFACTS");
    badge.onShow();
    EXPECT_EQ(heard, (std::vector<int>{2}));
    badge.onHide();
    game.teardown();
    // The game is a local object, so the global pointer is cleared before it goes out of scope.
    setVimbleGame(nullptr);
}

// Plays series of reactions at chosen element counts and checks how many rate dialogs are queued.
// A dialog belongs to a listed count that has just been reached, not to each reaction made while
// the count stands there.
TEST_F(ProductTest, RateDialogAtConfiguredCountsOncePerRun)
{
    struct Case {
        const char* name;
        const char* flag;             // "config_should_suggest_rate_and_review"; null: not set
        const char* counts;           // "config_when_suggest_rate_and_review"; null: default
        std::vector<int> reactionsAt; // main-game counts after each reaction
        std::size_t dialogs;
    };
    // In the second case 20, 60 and 120 are listed by default while 19 and 21 are not, which makes
    // 3 dialogs. In the third the count stays at 20 for three reactions, and only the first one
    // queues. A list of {5, 5} queues two at once, and an object holding text queues none.
    const Case cases[] = {
        {"off by default", nullptr, nullptr, {20, 60, 120}, 0},
        {"on at the default counts", "1", nullptr, {19, 20, 21, 60, 120}, 3},
        {"unchanged count once", "1", nullptr, {20, 20, 20}, 1},
        {"twice listed, twice queued", "1", "{5, 5}", {5}, 2},
        {"not numbers", "1", "{\"a\": \"x\"}", {5, 20}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageText main("m1", "unlocked=\"1\"");
        // Without start elements the main-game count is exactly the number of elements opened
        // below.
        main.start = {};
        // 130 elements leave room for the highest count in the table, 120.
        loadWith({main}, manyElements(130));
        flow->switchToGame("m1");
        // A null entry leaves the configuration alone, so such a case relies on the defaults put
        // back at the end of the loop.
        if (c.flag != nullptr)
            config().setString(VimbleYornGame::kShouldSuggestRate, c.flag);
        if (c.counts != nullptr)
            config().setString(VimbleYornGame::kWhenSuggestRate, c.counts);
        testsupport::FakeGoodsServices goods;
        // A new game object for each case forgets the counts already prompted for; that memory
        // lasts for one run only.
        VimbleYornGame game;
        // setup is not called here, so the game is subscribed to the reaction event by hand.
        game.listen("event_element_reaction");
        int opened = 0;
        for (int at : c.reactionsAt) {
            // Opens only the difference to the previous count: for 19, 20, 21, 60, 120 that is 19,
            // 1, 1, 39 and 60 elements.
            while (opened < at)
                flow->getGame("m1")->openElement("E" + std::to_string(opened++), 0, false);
            // Guards the premise of the table: if the statistics counted differently, the number
            // of dialogs would say nothing.
            ASSERT_EQ(static_cast<int>(flow->getProgressStats().mainElements), at);
            dispatchNamedEvent("event_element_reaction", nullptr);
        }
        ASSERT_EQ(goods.queued.size(), c.dialogs);
        for (const auto& box : goods.queued) {
            ASSERT_NE(dynamic_cast<MessageBoxRateNew*>(box.box), nullptr);
            EXPECT_EQ(box.box->getXmlFile(), VimbleYornGame::kRateTemplate);
            EXPECT_EQ(box.delegate, nullptr);
            EXPECT_EQ(box.button1, "");
        }
        // The configuration outlives the loop body, so both keys go back to their defaults;
        // otherwise the next case with a null entry would inherit these values.
        config().setString(VimbleYornGame::kShouldSuggestRate, "0");
        config().setString(VimbleYornGame::kWhenSuggestRate, VimbleYornGame::kDefaultRateCounts);
    }
}

TEST_F(ProductTest, EmptyRateCountsSwitchThePromptOff)
{
    loadPlain({PackageText("m1", "unlocked=\"1\"")});
    config().setString(VimbleYornGame::kShouldSuggestRate, "1");
    config().setString(VimbleYornGame::kWhenSuggestRate, "");
    VimbleYornGame game;
    game.listen("event_element_reaction");
    dispatchNamedEvent("event_element_reaction", nullptr);
    // The reaction does more than skip the dialog: with an empty count list it writes the flag
    // itself back to off.
    EXPECT_FALSE(config().getBool(VimbleYornGame::kShouldSuggestRate));
}

// Follows one game object through its whole life: a reaction before setup, the calls made by
// setup, events for a quest and for a main game, and teardown. The call list is cleared between
// the stages, so each comparison covers one stage only.
TEST_F(ProductTest, SetupTeardownAndPlanetOnlyForMainGames)
{
    loadPlain({PackageText("m1", "unlocked=\"1\""), PackageText("q1", "unlocked=\"1\"", "quest")});
    VimbleYornGame game;
    // Before setup there is no artifact manager, and a reaction has to cope with that.
    game.onReactionDone();
    EXPECT_EQ(game.getArtifactMng(), nullptr);
    game.setup();
    EXPECT_TRUE(scheduler.contains(&game));
    EXPECT_EQ(product.calls,
              (std::vector<std::string>{"treeScreen", "tutorialHand", "addPlanetTutorials", "promo", "loadTutorials"}));
    ASSERT_NE(game.getArtifactMng(), nullptr);
    EXPECT_EQ(ArtifactMng::instance(), game.getArtifactMng());
    ASSERT_NE(game.getArtifactMng()->find("a"), nullptr);
    // The artifact can be assembled from the start, yet setup alone does not mark it; the call to
    // onReactionDone below does.
    EXPECT_FALSE(game.getArtifactMng()->find("a")->isNotified());
    game.onReactionDone();
    EXPECT_TRUE(game.getArtifactMng()->find("a")->isNotified());
#if VY_DEBUG_CODES
    ASSERT_EQ(product.tapCodes.size(), 1u);
    EXPECT_EQ(product.tapCodes[0].second, &voAutoPlayGame::start);
#else
    EXPECT_TRUE(product.tapCodes.empty());
#endif
    // One step of 100 ms is enough to show that the scheduled game passes its ticks on to the
    // tutorials.
    scheduler.update(ZTime::fromMilliseconds(100));
    EXPECT_GT(product.tutorialTicks, 0);

    product.calls.clear();
    // Two reactions are sent, first in the quest and then in the main game, but planetUpdate and
    // missionsOnReaction are each expected once. The widget event is also sent twice, and only the
    // second, sent with Planet as the current layout, is passed on.
    flow->switchToGame("q1");
    dispatchNamedEvent("event_element_reaction", nullptr);
    flow->switchToGame("m1");
    dispatchNamedEvent("event_element_reaction", nullptr);
    dispatchNamedEvent("event_widget_did_change", nullptr);
    product.currentLayout = "Planet";
    dispatchNamedEvent("event_widget_did_change", nullptr);
    EXPECT_EQ(product.calls, (std::vector<std::string>{"planetUpdate", "missionsOnReaction", "layoutChanged Planet"}));

    product.calls.clear();
    product.planetElement = true;
    EXPECT_TRUE(game.planetHasNews());
    EXPECT_EQ(product.calls, (std::vector<std::string>{"askElement"}));

    product.calls.clear();
    game.teardown();
    EXPECT_FALSE(scheduler.contains(&game));
    EXPECT_EQ(product.calls, (std::vector<std::string>{"saveTutorials", "clearTutorials"}));
    // After teardown the game no longer hears events, so the list stays at the two calls teardown
    // made.
    dispatchNamedEvent("event_element_reaction", nullptr);
    EXPECT_EQ(product.calls.size(), 2u);
}

// ---- badges that count from the game model

class FlowWidgets : public WidgetServices {
public:
    // Installs itself as the global widget services for its own lifetime, so that badges find the
    // flow under test. It keeps a plain pointer: create it after the flow is loaded and let it go
    // before the next load.
    explicit FlowWidgets(GameFlow* flow) : m_flow(flow) { setWidgetServices(this); }
    ~FlowWidgets() override { setWidgetServices(nullptr); }
    GameFlow* getGameFlow() override { return m_flow; }

private:
    GameFlow* m_flow;
};

// Checks that the badge picks its picture from the percentage gained since the last view, one step
// for each full ten percent. The index is the number of steps minus one, and -1 stands for no
// picture.
TEST_F(ProductTest, QuestProgressBadgeStepsByTenPercentGained)
{
    struct Case {
        int opened;
        const char* lastViewed;
        std::int32_t shownIndex;
        bool visible;
    };
    // With 100 elements, each opened one is worth one percent. 47 opened against 20 viewed gains
    // 27, so two full tens and index 1; 19 against 9 gains exactly 10, which already counts as a
    // step and gives index 0.
    const Case cases[] = {
        {47, "20", 1, true},   // gain 27: two steps
        {25, "20", -1, false}, // gain 5
        {30, "60", -1, false}, // a loss
        {30, "", 2, true},     // never viewed: gain 30
        {19, "9", 0, true},    // gain 10: one step
    };
    for (const Case& c : cases) {
        PackageText quest("q", "unlocked=\"1\"", "quest");
        // No start elements, or the progress would be higher than the number opened below.
        quest.start = {};
        loadWith({quest}, manyElements(100));
        FlowWidgets widgets(flow.get());
        flow->switchToGame("q");
        for (int i = 0; i < c.opened; ++i)
            game("q").openElement("E" + std::to_string(i), 0, false);
        // An empty string means the property is not set at all, which stands for a quest that was
        // never viewed.
        if (*c.lastViewed != 0)
            game("q").setProperty("last_viewed_progress", c.lastViewed);
        Widget parent("row");
        // The parent owns the badge; the plain pointer stays valid as long as the parent does, to
        // the end of this pass.
        auto* badge = new QuestProgressBadge("badge");
        parent.addOwnedChild(std::unique_ptr<Widget>(badge));
        TiXmlDocument doc;
        // Three pictures give the indexes 0 to 2, so the gain of 30 reaches the last one.
        doc.Parse("<QuestProgressBadge><File>a</File><File>b</File><File>c</File></QuestProgressBadge>");
        badge->loadFromXml("layouts/test.xml", doc.RootElement());
        badge->onShow();
        EXPECT_EQ(badge->getShownIndex(), c.shownIndex) << c.opened << " " << c.lastViewed;
        EXPECT_EQ(badge->isVisible(), c.visible) << c.opened << " " << c.lastViewed;
        badge->onHide();
    }
}

// Counts the games marked new that match the badge's game type, and counts again when one of its
// configured events arrives.
TEST_F(ProductTest, EpisodeBadgeCountsNewGamesOfItsType)
{
    loadPlain({PackageText("m1", "unlocked=\"1\""), PackageText("q1", "", "quest"), PackageText("q2", "", "quest"),
               PackageText("q3", "", "quest")});
    FlowWidgets widgets(flow.get());
    game("q1").setProperty("new", "1");
    game("q2").setProperty("new", "1");
    // The main game is new as well but of another type. Two quests give index 1; counting this
    // game too would give 2.
    game("m1").setProperty("new", "1");
    EpisodeBadge badge("badge");
    TiXmlDocument doc;
    doc.Parse(
        R"(<EpisodeBadge game_type="quest" events="games_changed"><File>a</File><File>b</File><File>c</File></EpisodeBadge>)");
    badge.loadFromXml("layouts/test.xml", doc.RootElement());
    badge.onShow();
    EXPECT_EQ(badge.getShownIndex(), 1);
    game("q3").setProperty("new", "1");
    dispatchNamedEvent("games_changed", nullptr); // recounts whatever the event carries
    // Three new quests now, so the last of the three pictures.
    EXPECT_EQ(badge.getShownIndex(), 2);
    badge.onHide();

    // Never loaded from XML, this badge has neither a game type nor pictures, so its index stays
    // at -1 although new games exist.
    EpisodeBadge untyped("untyped");
    untyped.onShow();
    EXPECT_EQ(untyped.getShownIndex(), -1);
}

// ---- seasonal conversion

constexpr const char* kWinterElements = R"(<Elements>
  <Element group="Basics">Air</Element><Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element><Element group="Basics">Water</Element>
  <Element group="Winter">Snow</Element><Element group="Winter">Ice</Element>
</Elements>)";

// Supplies a world with two finished main games and the seasonal quests still locked, as input for
// the save converter.
class SeasonalTest : public ProductTest {
protected:
    // Passing false leaves out the snow quest, to test a world that lacks one of the episodes the
    // conversion needs.
    void loadSeasons(bool withSnow = true)
    {
        std::vector<PackageText> packages = {PackageText("main_game_1", "next=\"main_game_2\" unlocked=\"1\""),
                                             PackageText("main_game_2"), PackageText("xmastree", "", "quest"),
                                             PackageText("firework", "", "quest")};
        if (withSnow)
            packages.emplace_back("snow", "", "quest");
        loadWith(packages, kWinterElements);
        for (const char* name : {"main_game_1", "main_game_2"}) {
            flow->getGame(name)->setCompleted(true);
            flow->getGame(name)->save();
        }
    }
};

// Converts a finished save and expects the winter elements in the second main game, the three
// seasonal quests unlocked and the done flag set.
TEST_F(SeasonalTest, FinishedMainGamesGetWinterElementsAndSeasonalEpisodesOnce)
{
    loadSeasons();
    VOSaveConverter converter;
    converter.convert(*flow, config());
    Game& second = game("main_game_2");
    EXPECT_TRUE(second.isElementOpened("Snow"));
    EXPECT_TRUE(second.isElementOpened("Ice"));
    for (const char* name : {"snow", "xmastree", "firework"})
        EXPECT_TRUE(game(name).isUnlocked()) << name;
    EXPECT_TRUE(config().getBool(VOSaveConverter::kConvertXmasOk));

    // A second run does nothing; a download (prepare) lets it run again.
    game("snow").setUnlocked(false);
    converter.convert(*flow, config());
    // Locking the quest by hand above is what makes a run visible: it would be unlocked again if
    // the converter had done its work a second time.
    EXPECT_FALSE(game("snow").isUnlocked());
    converter.prepare(config());
    converter.convert(*flow, config());
    EXPECT_TRUE(game("snow").isUnlocked());
}

TEST_F(SeasonalTest, WithoutTheSnowEpisodeTheFlagStaysUnset)
{
    loadSeasons(false);
    VOSaveConverter converter;
    converter.convert(*flow, config());
    EXPECT_FALSE(config().getBool(VOSaveConverter::kConvertXmasOk));
    // One missing episode holds back the others too: xmastree exists in this world but stays
    // locked.
    EXPECT_FALSE(game("xmastree").isUnlocked());
}

// Runs the same conversion on the real game data instead of the small test world, so that renaming
// an episode or element there is noticed here.
TEST_F(SeasonalTest, OurGameDataHasTheEpisodesAndElementsTheConversionNames)
{
    // Clears the files written by SetUp, so that nothing but the real data is loaded.
    device->removeAllFiles();
    device->addFilesFrom(testsupport::resourcesDir() / "data", "data");
    flow = std::make_unique<GameFlow>();
    flow->load();
    // The quests have to start out locked; otherwise the check after the conversion would pass
    // without it.
    for (const char* name : {"snow", "xmastree", "firework"})
        EXPECT_FALSE(game(name).isUnlocked()) << name;
    for (const char* name : {"main_game_1", "main_game_2"}) {
        game(name).setCompleted(true);
        game(name).save();
    }
    VOSaveConverter converter;
    converter.convert(*flow, config());
    EXPECT_TRUE(game("main_game_2").isElementOpened("Snow"));
    EXPECT_TRUE(game("main_game_2").isElementOpened("Ice"));
    for (const char* name : {"snow", "xmastree", "firework"})
        EXPECT_TRUE(game(name).isUnlocked()) << name;
    for (const char* language : {"EN", "DE"}) {
        // The file is searched as plain text. If it cannot be opened the text is empty and each
        // key below is reported as absent.
        std::ifstream file(testsupport::resourcesDir() / "localization" / language / "elements.xml");
        const std::string texts((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The quotes are part of the search, so a longer key that merely contains one of these
        // names does not match.
        for (const char* key : {"\"GAME_SNOW\"", "\"GAME_XMASTREE\"", "\"GAME_FIREWORK\"", "\"Snowflake\""})
            EXPECT_NE(texts.find(key), std::string::npos) << language << " " << key;
    }
}

// ---- automatic play driver

class AutoPlayTest : public ProductTest {
protected:
    // Imitates a screen change: the product fake names the new layout before the event goes out,
    // so both tell the driver the same. The widget lives only for the duration of the call.
    void showScreen(const std::string& name)
    {
        Widget screen(name);
        product.currentLayout = name;
        dispatchNamedEvent("event_layout_did_change", nullptr, &screen);
    }
};

// With the only game completed there is nothing to play, so start asks for the main menu and
// leaves the driver inactive.
TEST_F(AutoPlayTest, EverythingDoneGoesStraightToTheMainMenu)
{
    loadPlain({PackageText("m1", "unlocked=\"1\"")});
    game("m1").setCompleted(true);
    voAutoPlayGame::start();
    EXPECT_EQ(product.calls, (std::vector<std::string>{"layout|MainMenu"}));
    EXPECT_FALSE(voAutoPlayGame::instance().isActive());
}

// Walks the driver through a full round: open the episode, play, go back from the result, wait,
// then play again after closing open dialogs.
TEST_F(AutoPlayTest, PlaysSendsResultBackWaitsAndClosesDialogsFirst)
{
    loadPlain({PackageText("m1", "next=\"m2\" unlocked=\"1\""), PackageText("m2", "unlocked=\"1\"")});
    game("m1").setCompleted(true);
    voAutoPlayGame::start();
    voAutoPlayGame::start(); // a second start while active does nothing
    // m1 is completed, so the search follows its next link and opens m2. The single entry also
    // shows that the second start was ignored.
    EXPECT_EQ(product.calls, (std::vector<std::string>{"play_episode|m2||1"}));

    showScreen("Reaction"); // ignored while opening
    EXPECT_EQ(voAutoPlayGame::instance().getState(), voAutoPlayGame::kOpening);
    showScreen("Groups");
    EXPECT_EQ(voAutoPlayGame::instance().getState(), voAutoPlayGame::kPlaying);
    showScreen("ReactionResult");
    showScreen("Groups");
    // Back on the play screen the driver does not act at once but waits in the scheduler.
    EXPECT_TRUE(scheduler.contains(&voAutoPlayGame::instance()));
    EXPECT_EQ(product.calls, (std::vector<std::string>{"play_episode|m2||1", "cur_layout initialize", "layout|back"}));

    product.dialogs = 2;
    // The longest delay lies below 37 seconds, as the test of delayFor checks, so a step of 38
    // seconds ends the wait whatever was drawn.
    scheduler.update(ZTime::fromMilliseconds(38'000));
    EXPECT_EQ(product.calls.back(), "cur_layout initialize");
    // The dialogs are closed before the play screen is asked again, hence the second to last
    // entry.
    EXPECT_EQ(product.calls[product.calls.size() - 2], "closeAll");

    // A timer that fires on another screen does nothing.
    showScreen("Groups");
    // Changes the layout without sending an event, so the driver can notice it only by looking at
    // the current layout when its timer fires.
    product.currentLayout = "Reaction";
    const std::size_t before = product.calls.size();
    scheduler.update(ZTime::fromMilliseconds(38'000));
    EXPECT_EQ(product.calls.size(), before);
}

TEST_F(AutoPlayTest, ATouchOnThePlayScreenStopsIt)
{
    loadPlain({PackageText("m1", "unlocked=\"1\"")});
    voAutoPlayGame::start();
    showScreen("Groups");
    showScreen("Groups");
    ASSERT_TRUE(scheduler.contains(&voAutoPlayGame::instance()));
    // The touch comes during the wait. The driver has to leave the scheduler as well as stop, or
    // the timer would still fire on the main menu.
    dispatchNamedEvent("e_user_interaction", nullptr);
    EXPECT_FALSE(voAutoPlayGame::instance().isActive());
    EXPECT_FALSE(scheduler.contains(&voAutoPlayGame::instance()));
    EXPECT_EQ(product.calls.back(), "layout|MainMenu");
}

TEST_F(AutoPlayTest, AScreenOfAnotherKindIsIgnored)
{
    loadPlain({PackageText("m1", "unlocked=\"1\"")});
    voAutoPlayGame::start();
    std::string notAScreen = "Groups";
    // The event carries the right name but as a string instead of a widget, so the driver has to
    // check the type of the parameter and stay in its opening state.
    dispatchNamedEvent("event_layout_did_change", nullptr, &notAScreen);
    EXPECT_EQ(voAutoPlayGame::instance().getState(), voAutoPlayGame::kOpening);
}

// Regression: a game completed by the last combination left the driver asking its play screen
// for combinations that no longer exist, so the rest of the chain was never played.
TEST_F(AutoPlayTest, ACompletedGameGoesOnWithTheNextOpenGame)
{
    loadPlain({PackageText("m1", "next=\"m2\" unlocked=\"1\""), PackageText("m2", "unlocked=\"1\"")});
    voAutoPlayGame::start();
    flow->switchToGame("m1");
    showScreen("Groups");
    showScreen("ReactionResult");
    // Completed between the result and the return to Groups, so the driver meets a finished game
    // when its wait ends.
    game("m1").setCompleted(true);
    showScreen("Groups");
    scheduler.update(ZTime::fromMilliseconds(38'000));
    // The last entry opens m2, where an unfinished m1 would have brought a second initialize of
    // the play screen.
    EXPECT_EQ(product.calls, (std::vector<std::string>{"play_episode|m1||1", "cur_layout initialize", "layout|back",
                                                       "play_episode|m2||1"}));
    EXPECT_EQ(voAutoPlayGame::instance().getState(), voAutoPlayGame::kOpening);
}

// Regression: finished games whose next links form a cycle kept the search walking for ever.
TEST_F(AutoPlayTest, NextLinksInACycleEndTheSearch)
{
    loadPlain({PackageText("m1", "next=\"m2\" unlocked=\"1\""), PackageText("m2", "next=\"m1\" unlocked=\"1\"")});
    game("m1").setCompleted(true);
    game("m2").setCompleted(true);
    // Both games are finished and point at each other; the search has to end with an empty name.
    EXPECT_EQ(voAutoPlayGame::instance().firstOpenGame(), "");
}

// Checks how two random numbers become a waiting time, first with fixed inputs and then with
// random ones.
TEST(AutoPlayDelay, WaitsAreLongMostlyAndShortOtherwise)
{
    struct Case {
        float r1;
        float r2;
        float delay;
    };
    // The first number picks the range and the second the place in it. Below 0.85 the cases fit 22
    // + 15 * r2, so 0.999 gives 36.985; from 0.85 on they fit 2 + 8 * r2, so 0.5 gives 6.
    const Case cases[] = {{-1.0f, 0.0f, 22.0f}, {0.84f, 0.999f, 36.985f}, {0.85f, 0.0f, 2.0f}, {0.99f, 0.5f, 6.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(voAutoPlayGame::delayFor(c.r1, c.r2), c.delay, 1e-3) << c.r1 << " " << c.r2;
    for (int i = 0; i < 2000; ++i) {
        const float delay = voAutoPlayGame::delayFor(ofRandomf(), ofRandomuf());
        // The upper ends are excluded, and no delay may fall in the gap from 10 to 22 seconds.
        EXPECT_TRUE((delay >= 22.0f && delay < 37.0f) || (delay >= 2.0f && delay < 10.0f)) << delay;
    }
}

} // namespace
