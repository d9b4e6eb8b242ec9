/*
 * Checks the rewards given outside the shop: a bonus paid after an advertisement, presents for
 * opened elements, and the bonus of a first visit. The tests fire the triggering events or show
 * and hide the widgets, then compare the goods' amounts with those read beforehand. Much of the
 * state sits in the configuration, such as counters, elements already counted and "already given"
 * marks, so the tests check those keys too. The present tests replace the loaded list of presents
 * and have to restore it at the end.
 */
#include "GoodsFixture.h"

#include "core/events/EventBus.h"
#include "game/Game.h"
#include "goods/CommodityPresenter.h"
#include "goods/FactorsBonus.h"

namespace {

using testsupport::EventRecorder;

// Arming announces itself with event_ad_bonus, and the payment waits for event_ad_bonus_return.
// The first return uses the pack up, so a second one adds nothing to the 100 mana already paid.
TEST_F(GoodsTest, FactorsBonusPaysAPackOnce)
{
    loadGoods();
    FactorsBonus factor;
    BonusPack pack;
    pack.items.push_back({manager.getCommodity("mana"), 100, true});
    EventRecorder events({"event_ad_bonus"});
    factor.setBonusPack(pack, 1);
    ASSERT_EQ(events.count("event_ad_bonus"), 1);
    EXPECT_EQ(events.heard_[0].text, "factorBonus");
    const std::uint64_t mana = good("mana").getFreeAmount();
    dispatchNamedEvent("event_ad_bonus_return", nullptr);
    EXPECT_EQ(good("mana").getFreeAmount(), mana + 100);
    dispatchNamedEvent("event_ad_bonus_return", nullptr);
    EXPECT_EQ(good("mana").getFreeAmount(), mana + 100);
}

TEST_F(GoodsTest, FactorsBonusPaysAGoodAndTheLastArmingWins)
{
    loadGoods();
    FactorsBonus factor;
    BonusPack pack;
    pack.items.push_back({manager.getCommodity("mana"), 100, true});
    factor.setBonusPack(pack, 2);
    // Arming with a good replaces the waiting pack, so the return pays 3 of hint2 and no mana.
    factor.setCommodity(good("hint2"), 3);
    EXPECT_FALSE(factor.hasPendingPack());
    const std::uint64_t mana = good("mana").getAmount();
    const std::uint64_t hints = good("hint2").getFreeAmount();
    dispatchNamedEvent("event_ad_bonus_return", nullptr);
    EXPECT_EQ(good("hint2").getFreeAmount(), hints + 3);
    EXPECT_EQ(good("mana").getAmount(), mana);
    // The name of the armed good is empty in the configuration once it has been paid, so a later
    // return finds nothing to pay.
    EXPECT_EQ(config().getString("FCommodityName"), "");

    factor.setBonusPack(pack, 0); // a factor of 0 pays nothing and drops the pack
    dispatchNamedEvent("event_ad_bonus_return", nullptr);
    EXPECT_EQ(good("mana").getAmount(), mana);
    EXPECT_FALSE(factor.hasPendingPack());
}

class PresentTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        // Three presents: 10 mana for each third opening, 2 of hint1 once in game_2 and without an
        // infoID, and a disabled one for key. The disabled one asks for a single opening, so it
        // would show up at once if it were counted.
        device->setFile(application->resourcePath("data/present.xml"), R"(<Presents>
            <present><infoID>INFO</infoID><gameType>main</gameType><icon>i.png</icon><name>N</name>
              <title>T</title><quantity>10</quantity><rewards>mana</rewards><openedNumber>3</openedNumber>
              <event>event_element_opened</event></present>
            <present><infoID></infoID><gameType>main</gameType><quantity>2</quantity><rewards>hint1</rewards>
              <event>event_element_opened</event><gameID>game_2</gameID></present>
            <present><enabled>0</enabled><gameType>main</gameType><quantity>5</quantity><rewards>key</rewards>
              <openedNumber>1</openedNumber><event>event_element_opened</event></present>
            </Presents>)");
        // The presents are kept by the class and not by a presenter, so they must be read again
        // after the file is set and before a presenter is shown.
        CommodityPresenter::reloadPresents();
        services.hasGame = true;
        services.gameType = "main";
        // game_1 is deliberately not the gameID of the hint1 present, which stays out of reach
        // until a test changes the name.
        services.gameName = "game_1";
    }

    // The file goes first and the list is read again after it, so these presents do not reach the
    // tests that follow.
    void TearDown() override
    {
        device->removeAllFiles();
        CommodityPresenter::reloadPresents();
        GoodsTest::TearDown();
    }
};

TEST_F(PresentTest, CountingPresentGivesEveryThirdEvent)
{
    Widget layout("layout");
    CommodityPresenter::attach(&layout);
    // Attaching again to the same layout adds no second presenter; two of them would count each
    // event twice.
    CommodityPresenter::attach(&layout);
    ASSERT_EQ(layout.getChildren().size(), 1u);
    Widget* presenter = layout.getChildren()[0];
    presenter->onShow();
    const std::uint64_t mana = good("mana").getFreeAmount();
    // The third event gives the present and sets the counter back to 0, so six events make two
    // presents: 20 mana and two notifications.
    const unsigned long expected[] = {1, 2, 0, 1, 2, 0};
    for (unsigned long counter : expected) {
        // These events carry no element, so there is no name to recognise and each of them counts.
        // With an element, a repeat within the same game is ignored.
        dispatchNamedEvent("event_element_opened", nullptr);
        EXPECT_EQ(config().getULong("reward_commodity_mana"), counter);
    }
    EXPECT_EQ(good("mana").getFreeAmount(), mana + 20);
    ASSERT_EQ(services.notifications.size(), 2u);
    EXPECT_EQ(services.notifications[0].message, "INFO");
    EXPECT_EQ(services.notifications[0].title, "T");
    EXPECT_EQ(good("key").getAmount(), 0u); // the disabled present

    // Another game type counts nothing; a hidden presenter hears nothing.
    services.gameType = "quest";
    dispatchNamedEvent("event_element_opened", nullptr);
    EXPECT_EQ(config().getULong("reward_commodity_mana"), 0u);
    services.gameType = "main";
    presenter->onHide();
    dispatchNamedEvent("event_element_opened", nullptr);
    EXPECT_EQ(config().getULong("reward_commodity_mana"), 0u);
}

// Regression: a start-over opened the game's elements again, and each opening counted toward the
// present for discoveries once more. An element pays once per game, whichever way it reopens.
TEST_F(PresentTest, AnElementsOpeningCountsOncePerGame)
{
    CommodityPresenter presenter;
    presenter.onShow();
    const auto open = [](const char* name) {
        Game::ElementInfo element;
        element.setName(name);
        dispatchNamedEvent("event_element_opened", nullptr, &element);
    };
    const struct {
        const char* game;
        const char* element;
        unsigned long counter;
    } steps[] = {
        {"game_1", "Steam", 1}, {"game_1", "Lava", 2},  {"game_1", "Steam", 2}, {"game_1", "Lava", 2},
        {"game_2", "Steam", 0}, {"game_2", "Steam", 0}, {"game_1", "Mud", 1},
    };
    const std::uint64_t mana = good("mana").getFreeAmount();
    for (const auto& step : steps) {
        services.gameName = step.game;
        open(step.element);
        EXPECT_EQ(config().getULong("reward_commodity_mana"), step.counter) << step.game << " " << step.element;
    }
    EXPECT_EQ(good("mana").getFreeAmount(), mana + 10) << "one present for three openings";
    // The list for game_1 keeps the order of first openings, joined by "|". It outlasts both the
    // visit to game_2 and the giving of the present.
    EXPECT_EQ(config().getString(CommodityPresenter::countedKey(CommodityPresenter::presents()[0], "game_1")),
              "Steam|Lava|Mud");
}

TEST_F(PresentTest, OneTimePresentIsGivenOnceForItsGame)
{
    CommodityPresenter presenter;
    const std::uint64_t hints = good("hint1").getFreeAmount();
    presenter.onShow();
    dispatchNamedEvent("event_element_opened", nullptr);
    EXPECT_EQ(good("hint1").getFreeAmount(), hints); // another game
    services.gameName = "game_2";
    presenter.onHide();
    presenter.onShow();
    // Showing the presenter in the right game is enough; no event was sent since the name changed.
    // The mark for game_2 in the configuration then stops the later event and the second showing
    // from giving it again.
    EXPECT_EQ(good("hint1").getFreeAmount(), hints + 2);
    EXPECT_EQ(config().getULong("reward_commodity_hint1_for_game_game_2"), 1u);
    dispatchNamedEvent("event_element_opened", nullptr);
    presenter.onHide();
    presenter.onShow();
    EXPECT_EQ(good("hint1").getFreeAmount(), hints + 2);
    // The counting present has seen two of its three events here, so it is not due; an empty
    // message could come from the hint1 present.
    for (const auto& note : services.notifications)
        EXPECT_NE(note.message, ""); // no entry without infoID
}

// The flag named by cfg_id is set in the configuration at the first showing, so the second one
// leaves key at 2 instead of 4.
TEST_F(PresentTest, FirstVisitBonusGivesItsPackOnce)
{
    manager.addBonusPack("{\"name\":\"welcome\",\"items\":[{\"name\":\"key\",\"amount\":2}]}");
    FirstVisitBonus bonus;
    bonus.setProperty("cfg_id", "welcome_given");
    bonus.setProperty("pack_id", "welcome");
    bonus.setProperty("desc", "FIRST_VISIT_BONUS");
    bonus.onShow();
    bonus.onHide();
    bonus.onShow();
    EXPECT_EQ(good("key").getAmount(), 2u);
    ASSERT_EQ(services.bonuses.size(), 1u);
    EXPECT_EQ(services.bonuses[0].message, "FIRST_VISIT_BONUS");
    // The pack's JSON names no stat; showing the bonus sets it on the manager's own pack.
    EXPECT_EQ(manager.getBonusPack("welcome")->stat, "first_visit_bonus");
    EXPECT_TRUE(config().getBool("welcome_given"));
}

} // namespace
