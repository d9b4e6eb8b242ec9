// The services GameFlow offers: ghosts bought for mana, hints, offers, element counts,
// property sums, the kids-safe filter, "new" marks, the switched-episode message and the
// debug completion of everything.

#include "GameFlowFixture.h"

#include "core/config/ConfigKeys.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "game/LightEconomy.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using gameflow::GameFlowTest;
using gameflow::PackageText;
using gameplay::EventRecorder;
using testing::ElementsAre;
using Counts = std::pair<std::uint32_t, std::uint32_t>;

// The unordered-looking pair a player combines, in the form that findReactionResult and
// performReaction both take.
ReactionSource pair(const std::string& a, const std::string& b)
{
    ReactionSource sources;
    sources.add(a);
    sources.add(b);
    return sources;
}

// ---- ghosts bought for mana

class InAppDevice : public testsupport::FakeDevice {
public:
    // Decides which box a player without enough mana gets: with a store the box offers yes and
    // cancel, without one just cancel.
    bool hasInAppSupport() override { return inApp; }
    bool inApp = false;
};

// One purchase attempt: the state before it, then what is expected after it. When bought is false,
// manaAfter equals mana, because a refused purchase takes nothing.
struct GhostCase {
    const char* label;
    std::uint64_t mana;
    std::uint64_t price;
    bool unlimitedPurchased;
    bool inApp;
    bool bought;
    std::uint64_t manaAfter;
    const char* boxMessage; // "" when no box shows
    // Both button texts in order; the second is "" when the box has a single button.
    std::vector<std::string> buttons;
};

class BuyGhostTest : public GameFlowTest, public testing::WithParamInterface<GhostCase> { };

// A ghost is an element that was opened but cannot be used until its time is over. Buying it must
// end the waiting, drop its timer, send the opened event and count the unlock; a refused purchase
// must leave these four untouched.
TEST_P(BuyGhostTest, PaysAndReleasesOrOffersTheShop)
{
    const GhostCase& c = GetParam();
    // The device has to be exchanged before loadWorld, and the fixture's pointer with it.
    // Otherwise the world's files would be written to the device from SetUp while the flow reads
    // from this one.
    auto* inAppDevice = new InAppDevice();
    inAppDevice->inApp = c.inApp;
    Device::setInstance(inAppDevice);
    device = inAppDevice;
    config().setULong(cfg::kManaUnlimitedPurchased, c.unlimitedPurchased ? 1 : 0);
    services.goods["mana"] = testsupport::FakeCommodity(c.mana);
    LightEconomyOverride economy(true);
    GameFlow& gameFlow = loadWorld({{"a", R"(unlocked="1")"}});
    gameFlow.switchToGame("a");
    // Ghost times are in seconds, so the clock's milliseconds are divided first: 1,700,000,000 +
    // 600 is ten minutes from now.
    const std::int64_t ghostUntil = clock.now() / 1000 + 600;
    game("a").openElement("Steam", ghostUntil, false);
    // The element and the timer list both hold the end time, so the test sets both; the purchase
    // is later checked against both.
    game("a").addGhostTimer(ghostUntil, "Steam");
    ASSERT_FALSE(game("a").isElementAvailable("Steam"));
    // Made after the ghost was opened, so the set-up above leaves nothing in the recorder and a
    // single "Steam" can come from the purchase alone.
    EventRecorder events({"event_element_opened"});

    EXPECT_EQ(gameFlow.buyGhostElement("Steam", c.price), c.bought);

    EXPECT_EQ(services.goods["mana"].getAmount(), c.manaAfter);
    EXPECT_EQ(game("a").isElementAvailable("Steam"), c.bought);
    EXPECT_EQ(game("a").getGhostTimers().empty(), c.bought);
    EXPECT_EQ(events.openedNames(), c.bought ? std::vector<std::string>{"Steam"} : std::vector<std::string>{});
    EXPECT_EQ(config().getULong(cfg::kGhostElementUnlocksCount), c.bought ? 1u : 0u);
    // An empty message in the case means that no box may show at all. Otherwise exactly one box is
    // expected, and its delegate is a GotoBankHandler even when the device has no store.
    if (*c.boxMessage == '\0') {
        EXPECT_TRUE(services.boxes.empty());
    } else {
        ASSERT_EQ(services.boxes.size(), 1u);
        const auto& box = services.boxes.front();
        EXPECT_EQ(box.templatePath, "");
        EXPECT_EQ(box.message, c.boxMessage);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<std::string>{box.button1, box.button2}), c.buttons);
        EXPECT_EQ(box.tag, 0u);
        EXPECT_NE(dynamic_cast<GotoBankHandler*>(box.delegate), nullptr);
    }
}

// With 100 mana and a price of 30, 70 are left; a price equal to the mana still succeeds and
// leaves 0. With 20 mana the same price is refused, unless unlimited mana was purchased: then it
// succeeds and the amount stops at 0 instead of going below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuyGhostTest,
    testing::Values(
        GhostCase{"free", 100, 0, false, false, true, 100, "", {}},
        GhostCase{"paid", 100, 30, false, false, true, 70, "", {}},
        GhostCase{"all_the_mana", 30, 30, false, false, true, 0, "", {}},
        GhostCase{
            "short_with_store", 20, 30, false, true, false, 20, "ENOUGH_MANA", {"MESSAGEBOX_YES", "MESSAGEBOX_CANCEL"}},
        GhostCase{"short_without_store", 20, 30, false, false, false, 20, "SHOP_NO_MANA", {"MESSAGEBOX_CANCEL", ""}},
        GhostCase{"unlimited_purchased", 20, 30, true, false, true, 0, "", {}}),
    [](const testing::TestParamInfo<GhostCase>& info) { return std::string(info.param.label); });

// The price is 0 in both attempts, so a lack of mana cannot be the cause of the refusal. First
// there is no current game, then there is a game but no mana good.
TEST_F(GameFlowTest, GhostPurchaseNeedsManaAndACurrentGame)
{
    GameFlow& gameFlow = loadWorld({{"a", R"(unlocked="1")"}});
    EXPECT_FALSE(gameFlow.buyGhostElement("Steam", 0));
    gameFlow.switchToGame("a");
    // Removes the good itself, which is different from having an amount of 0: the purchase fails
    // without showing a box.
    services.goods.clear();
    EXPECT_FALSE(gameFlow.buyGhostElement("Steam", 0));
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_EQ(config().getULong(cfg::kGhostElementUnlocksCount), 0u);
}

// Of the closings tried here, the message box closed with 1 opens the shop. The values 3 and 4 and
// a dialog of another kind must leave the screens alone, which is checked before the 1 is sent.
TEST_F(GameFlowTest, NoManaBoxOpensTheShopOnYes)
{
    GotoBankHandler handler;
    handler.dialogClosed(services.messageBoxClosedWith(3), 0);
    handler.dialogClosed(services.messageBoxClosedWith(4), 0);
    handler.dialogClosed(services.otherDialog(), 0);
    EXPECT_TRUE(services.screens.empty());
    handler.dialogClosed(services.messageBoxClosedWith(1), 0);
    EXPECT_THAT(services.screens, ElementsAre("ShopMoney"));
}

// ---- hints

TEST_F(GameFlowTest, HintsAreTakenCountedAndHeard)
{
    // The two amounts add up to the 3 hints reported below. Two uses leave 1 hint and a free
    // amount of 0, so the free part is used up before the rest.
    services.goods["hint1"] = testsupport::FakeCommodity(2, 1);
    GameFlow& gameFlow = loadWorld({{"a", R"(unlocked="1")"}, {"q", R"(unlocked="1")", "quest"}});
    gameFlow.switchToGame("a");
    EventRecorder events({"event_hint_use"});

    EXPECT_EQ(gameFlow.getHintCount(1), 3u);
    EXPECT_EQ(gameFlow.getHintCount(2), 0u);
    gameFlow.useHint(1);
    gameFlow.useHint(1);
    EXPECT_EQ(gameFlow.getHintCount(1), 1u);
    EXPECT_EQ(services.goods["hint1"].freeAmount, 0u);
    // The count is kept as a property of the current game and read here as text.
    EXPECT_EQ(game("a").getString("HINT_USED", ""), "2");
    ASSERT_EQ(events.count("event_hint_use"), 2u);
    EXPECT_EQ(events.entries[0].sender, &gameFlow);
    // The pointer is converted to ICommodity first, because the event carries it as void* and a
    // base-class pointer need not have the same address as the object.
    EXPECT_EQ(events.entries[0].param, static_cast<void*>(static_cast<ICommodity*>(&services.goods["hint1"])));

    // No such good: only the sound.
    gameFlow.useHint(2);
    EXPECT_EQ(events.count("event_hint_use"), 2u);
    EXPECT_THAT(services.sounds, ElementsAre("hint", "hint", "hint"));

    // Outside the main games the use is not counted on the game.
    gameFlow.switchToGame("q");
    // Takes the last hint. The good is still charged in a quest, so the count drops to 0 while the
    // quest gets no HINT_USED property.
    gameFlow.useHint(1);
    EXPECT_FALSE(game("q").hasProperty("HINT_USED"));
    EXPECT_EQ(gameFlow.getHintCount(1), 0u);
}

TEST_F(GameFlowTest, PossibleReactionComesFromTheCurrentGame)
{
    GameFlow& gameFlow = loadWorld({{"a", R"(unlocked="1")"}});
    // Without a current game the answer is an empty reaction, not a failure, so callers can ask at
    // any time after loading.
    EXPECT_TRUE(gameFlow.findPossibleReactions().getSources().isEmpty());
    gameFlow.switchToGame("a");
    const LogicReactionInfo hint = gameFlow.findPossibleReactions();
    ASSERT_FALSE(hint.getResults().isEmpty());
    // A useful hint needs sources the player can combine now and a result that is still to be
    // discovered. The test checks these two properties and not a particular reaction, so the
    // choice among several is left open.
    for (const std::string& source : hint.getSources())
        EXPECT_TRUE(game("a").isElementAvailable(source)) << source;
    EXPECT_FALSE(game("a").isElementOpened(*hint.getResults().begin()));
}

// ---- offers

struct OfferCase {
    // Offsets are in seconds. 0 means that the configuration value stays 0, so an end at exactly
    // this second cannot be written as a case and has its own test below.
    std::int64_t endOffset; // from now; 0 when unset
    std::int64_t boughtEndOffset;
    bool active;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const OfferCase& c, std::ostream* out)
{
    *out << "end " << c.endOffset << " bought end " << c.boughtEndOffset << (c.active ? " active" : " over");
}

class OfferTest : public GameFlowTest, public testing::WithParamInterface<OfferCase> { };

// The two ends are given to the second offer the other way round. One table therefore shows for
// both offers that either end alone keeps them active, and that neither of the two keys is
// ignored.
TEST_P(OfferTest, ActiveUntilItsEndSecondInclusive)
{
    const OfferCase& c = GetParam();
    loadWorld({{"a", R"(unlocked="1")"}});
    const std::int64_t now = clock.now() / 1000;
    // Turns an offset into the stored end second and keeps 0 as "unset"; adding it to the current
    // time would make an unset offer look like one ending now.
    auto end = [now](std::int64_t offset) { return offset == 0 ? 0ul : static_cast<unsigned long>(now + offset); };
    config().setULong(cfg::kInitgameParamsFinal, end(c.endOffset));
    config().setULong(cfg::kInitgameParamsFinalBuy, end(c.boughtEndOffset));
    config().setULong(cfg::kInitgameParamsNonpaired, end(c.boughtEndOffset));
    config().setULong(cfg::kInitgameParamsNonpairedBuy, end(c.endOffset));
    EXPECT_EQ(flow->isFinalOfferActive(), c.active);
    EXPECT_EQ(flow->isNonpairedOfferActive(), c.active);
}

// For example {0, 60} has no ordinary end but a bought one a minute away, so the offer is active.
// In {-5, -1} both ends have passed, and it is over.
INSTANTIATE_TEST_SUITE_P(Cases, OfferTest,
                         testing::Values(OfferCase{0, 0, false}, OfferCase{-1, 0, false}, OfferCase{1, 0, true},
                                         OfferCase{0, 60, true}, OfferCase{-5, -1, false}));

TEST_F(GameFlowTest, OfferEndingThisSecondIsStillActive)
{
    loadWorld({{"a", R"(unlocked="1")"}});
    // The end equals the current second and still counts as active. Advancing the clock by 1000 ms
    // makes the current second one greater than the end, and the offer is over.
    config().setULong(cfg::kInitgameParamsFinal, static_cast<unsigned long>(clock.now() / 1000));
    EXPECT_TRUE(flow->isFinalOfferActive());
    clock.advance(1000);
    EXPECT_FALSE(flow->isFinalOfferActive());
}

// ---- counts

// Main chain a -> b -> c (all unlocked), a locked main game d after c, a quest and a
// puzzle; each game opens a little beyond its Start elements.
class CountTest : public GameFlowTest {
protected:
    // The base set-up comes first, since loadWorld needs its device and application. Steam is
    // opened in both a and b to show that a shared element counts once, and Stone in the locked d
    // to show that it does not count for the chain.
    void SetUp() override
    {
        GameFlowTest::SetUp();
        loadWorld({
            {"a", R"(next="b" unlocked="1")"},
            {"b", R"(next="c" unlocked="1")"},
            {"c", R"(next="d" unlocked="1")"},
            {"d", ""},
            {"p", R"(unlocked="1")", "puzzle"},
            {"q", R"(unlocked="1")", "quest"},
        });
        game("a").openElement("Steam", 0, false);
        game("b").openElement("Steam", 0, false);
        game("b").openElement("Mud", 0, false);
        game("c").openElement("Lava", 0, false);
        game("d").openElement("Stone", 0, false);
        game("q").openElement("Stone", 0, false);
    }
};

// Each pair is opened and total; the flag says whether Start elements are included. The chain has
// the four basics plus Steam, Mud and Lava, so 7 of 9, or 3 of 5 without the basics.
TEST_F(CountTest, OpenedElementsOfTheMainChainCountOnce)
{
    EXPECT_EQ(flow->countOpenedElements("", true), Counts(7, 9));
    EXPECT_EQ(flow->countOpenedElements("", false), Counts(3, 5));
    // Games after the stop game add to the total only.
    EXPECT_EQ(flow->countOpenedElements("b", true), Counts(6, 9));
    // Stopping at a leaves Steam alone among the opened elements, while the total still covers the
    // whole chain.
    EXPECT_EQ(flow->countOpenedElements("a", false), Counts(1, 5));
    EXPECT_EQ(flow->countQuestElements(true), Counts(5, 9));
    EXPECT_EQ(flow->countPuzzleElements(false), Counts(0, 5));
    // In order main chain, quests and puzzles: 4 basics + 3, 4 basics + Stone, and the puzzle's 4
    // basics.
    EXPECT_EQ(flow->getProgressStats(), (GameProgress{7, 5, 4}));
}

// Wine is the one adult element, so hiding it lowers both numbers: 8 of 9 becomes 7 of 8. The
// filter reaches games that never opened Wine, such as q, and afterwards no game is current, so a
// caller has to switch again.
TEST_F(CountTest, KidsSafeHidesAdultElementsEverywhere)
{
    game("a").openElement("Wine", 0, false);
    EXPECT_EQ(flow->countOpenedElements("", true), Counts(8, 9));
    EXPECT_TRUE(flow->getOpenedElementNames().contains("Wine"));
    flow->switchToGame("a");

    config().setULong(cfg::kOptionsKidsSafe, 1);
    // The counts follow the option once this call has passed it on to the games.
    flow->applyKidsSafe();
    EXPECT_EQ(flow->countOpenedElements("", true), Counts(7, 8));
    EXPECT_FALSE(flow->getOpenedElementNames().contains("Wine"));
    EXPECT_TRUE(game("q").hidesAdultElements());
    EXPECT_EQ(flow->getCurrentGame(), nullptr);
    EXPECT_FALSE(flow->isMainGameCurrent());
}

// The adult mark is a property of the episode. The answer follows the option directly, with no
// applyKidsSafe in between, and an empty or unknown name counts as not blocked.
TEST_F(GameFlowTest, AdultEpisodesAreBlockedUnderKidsSafe)
{
    std::vector<PackageText> world = {{"a", R"(unlocked="1")"}, {"x", ""}};
    world[1].properties = R"(<Property key="adult">1</Property>)";
    GameFlow& gameFlow = loadWorld(world);
    EXPECT_FALSE(gameFlow.isKidsSafeBlocked("x"));
    config().setULong(cfg::kOptionsKidsSafe, 1);
    EXPECT_TRUE(gameFlow.isKidsSafeBlocked("x"));
    EXPECT_FALSE(gameFlow.isKidsSafeBlocked("a"));
    EXPECT_FALSE(gameFlow.isKidsSafeBlocked(""));
    EXPECT_FALSE(gameFlow.isKidsSafeBlocked("nope"));
}

// The sum runs over reactions done, per game: Fire+Water 2 and Earth+Fire 1 in a, then Earth+Fire
// 1 and Air+Lava -1 in q, together 3. Repeating a reaction in one game adds nothing, but the same
// reaction in another game counts again.
TEST_F(GameFlowTest, ReactionPropertiesSumOverEveryGame)
{
    LightEconomyOverride economy(false);
    GameFlow& gameFlow = loadWorld({{"a", R"(unlocked="1")"}, {"q", R"(unlocked="1")", "quest"}});
    EXPECT_EQ(gameFlow.sumReactionProperty("heat"), 0);
    gameFlow.switchToGame("a");
    // Made twice, counted once.
    for (int i = 0; i < 2; ++i)
        gameFlow.performReaction(pair("Fire", "Water"), game("a").findReactionResult(pair("Fire", "Water")));
    gameFlow.performReaction(pair("Earth", "Fire"), game("a").findReactionResult(pair("Earth", "Fire")));
    gameFlow.switchToGame("q");
    gameFlow.performReaction(pair("Earth", "Fire"), game("q").findReactionResult(pair("Earth", "Fire")));
    gameFlow.performReaction(pair("Air", "Lava"), game("q").findReactionResult(pair("Air", "Lava")));

    EXPECT_EQ(gameFlow.sumReactionProperty("heat"), 2 + 1 + 1 - 1);
    EXPECT_EQ(gameFlow.sumReactionProperty("life"), 0);
    // The conditions read the same sum through the games' hooks.
    EXPECT_EQ(GameServices::instance().sumReactionProperty("heat"), 3);
}

// ---- "new" marks and the switched-episode message

TEST_F(GameFlowTest, ClearingNewMarksOfOneTypeSendsOneEvent)
{
    GameFlow& gameFlow = loadWorld({{"a", R"(unlocked="1")"}, {"m", ""}, {"q1", "", "quest"}, {"q2", "", "quest"}});
    // Unlocking is what sets the "new" mark. One main game and two quests are marked, so a clear
    // by type has something to take and something to leave.
    for (const char* name : {"m", "q1", "q2"})
        gameFlow.unlockGame(name);
    ASSERT_TRUE(game("q1").getBool("new", false));
    EventRecorder events({"e_change_flag_new"});

    gameFlow.clearNewFlag("");
    EXPECT_EQ(events.count("e_change_flag_new"), 0u);
    gameFlow.clearNewFlag("quest");
    // Two quests lost their mark, yet listeners are told once for the whole call. The mark is set
    // to "0" and not removed, and a later call that finds no mark sends nothing.
    EXPECT_EQ(events.count("e_change_flag_new"), 1u);
    EXPECT_EQ(events.entries[0].sender, &gameFlow);
    EXPECT_EQ(game("q1").getString("new", ""), "0");
    EXPECT_EQ(game("q2").getString("new", ""), "0");
    EXPECT_EQ(game("m").getString("new", ""), "1");
    gameFlow.clearNewFlag("quest");
    EXPECT_EQ(events.count("e_change_flag_new"), 1u);
}

TEST_F(GameFlowTest, SwitchedMessageNamesTheEpisodeOfOurTexts)
{
    // The localization reads through the fake device, so the text files from the resources are
    // copied into it before the Localization is made.
    device->addFilesFrom(testsupport::resourcesDir() / "localization", "localization");
    Localization localization("localization", "EN");
    CharsetRetriever charset;
    localization.setLanguage("EN", charset);
    Localization::setInstance(&localization);
    std::vector<PackageText> world = {{"a", R"(next="b" unlocked="1")"}, {"b", R"(unlocked="1")"}};
    world[1].properties = R"(<Property key="gameName">GAME_MAIN_GAME_2</Property>)";
    GameFlow& gameFlow = loadWorld(world);

    gameFlow.switchToGame("a");
    // Leaves a message while a is current, asking to announce the next game of the chain. It is
    // consumed by the next showSwitchedMessage even when the expected game is not current, so it
    // has to be set again below.
    gameFlow.setShowLocation();
    // Not the location yet: nothing shows, and the message is used up.
    gameFlow.showSwitchedMessage();
    EXPECT_TRUE(services.boxes.empty());
    gameFlow.setShowLocation();
    gameFlow.switchToGame("b");
    gameFlow.showSwitchedMessage();

    ASSERT_EQ(services.boxes.size(), 1u);
    // The episode's gameName property is a text key; the localized name is put into the sentence.
    EXPECT_EQ(services.boxes[0].message, "You are now playing Frost and Sea.");
    EXPECT_EQ(services.boxes[0].button1, "MESSAGEBOX_CONTINUE");
    EXPECT_EQ(services.boxes[0].delegate, nullptr);
    // The last game of its chain has no location to show.
    gameFlow.setShowLocation();
    EXPECT_FALSE(application->getMessageQueue().hasMessages("showLocation"));
    // The localization is a local object, so the global pointer must be cleared before the test
    // returns.
    Localization::setInstance(nullptr);
}

// The format comes from a text file, and the call has one argument, the episode's name. The first
// %s takes it; the specifiers after it have to come out as plain text, hence "Bee %s %d" at the
// start.
TEST_F(GameFlowTest, SwitchedMessageFormatFromDataCannotReadMissingArguments)
{
    device->setFile("loc/EN/interface.xml",
                    R"(<Localization><String name="SWITCHED_TO_EPISODE">%s %s %d %n %p %08.3f</String>
                       <String name="GAME_B">Bee</String></Localization>)");
    Localization localization("loc", "EN");
    CharsetRetriever charset;
    localization.setLanguage("EN", charset);
    Localization::setInstance(&localization);
    std::vector<PackageText> world = {{"a", R"(next="b" unlocked="1")"}, {"b", R"(unlocked="1")"}};
    world[1].properties = R"(<Property key="gameName">GAME_B</Property>)";
    GameFlow& gameFlow = loadWorld(world);
    gameFlow.switchToGame("a");
    gameFlow.setShowLocation();
    gameFlow.switchToGame("b");
    gameFlow.showSwitchedMessage();

    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_THAT(services.boxes[0].message, testing::StartsWith("Bee %s %d"));
    Localization::setInstance(nullptr);
}

// ---- everything at once

TEST_F(GameFlowTest, CompleteAllGamesUnlocksAndOpensEverything)
{
    // b and q start locked, and q alone has an unlock notice, so completing everything has to
    // unlock first and should produce one notification.
    std::vector<PackageText> world = {{"a", R"(next="b" unlocked="1")"}, {"b", ""}, {"q", "", "quest"}};
    world[2].properties = R"(<Property key="unlockNotificationMsg">UNLOCK_Q</Property>
                             <Property key="gameName">GAME_Q</Property>)";
    GameFlow& gameFlow = loadWorld(world);
    gameFlow.completeAllGames();

    EXPECT_EQ(gameFlow.unlockedGameNames(), (std::set<std::string>{"a", "b", "q"}));
    for (const char* name : {"a", "b", "q"}) {
        EXPECT_TRUE(game(name).isCompleted()) << name;
        // All nine elements count, the adult one included, because the kids-safe option is not set
        // here.
        EXPECT_EQ(game(name).getOpenedElements().size(), 9u) << name;
    }
    // The purse starts at 100 in SetUp, so the call as a whole adds 1000.
    EXPECT_EQ(services.goods["mana"].freeAmount, 1100u);
    EXPECT_EQ(services.notifications.size(), 1u);
    EXPECT_EQ(services.notificationClears, 1);
    EXPECT_EQ(gameFlow.getOpenedElementNames().size(), 9u);
    // The last number is 0 because this world has no puzzle.
    EXPECT_EQ(gameFlow.getProgressStats(), (GameProgress{9, 9, 0}));
}

} // namespace
