/*
 * Checks the timed bonus that a purchase can start on another mana offer: which offer it picks,
 * how much it adds, when it ends and how it survives a restart. A purchase result makes the action
 * register a pack named after its target with "_auto" added, and the running actions are kept in a
 * small XML file. Destroying the action object writes that file and building one reads it, so the
 * tests imitate a restart by rebuilding the object. The fake clock and fake device make both steps
 * repeatable.
 */
#include "InAppFixture.h"

#include "goods/BonusPack.h"
#include "shop/AutoAction.h"

namespace inapptest {
namespace {

class AutoActionTest : public InAppTest {
protected:
    static constexpr const char* kFile = "docs/auto_action.xml";

    void SetUp() override
    {
        InAppTest::SetUp();
        config().setUInt("auto_action_enable", 1);
        config().setUInt("social_net_starter_kit_bought", 1);
        start();
        // Comes last because the action is built from the config values and the in-app manager
        // prepared before it.
        makeAction();
    }
    void TearDown() override
    {
        // The manager holds only a plain pointer, so it has to be detached before the action is
        // destroyed.
        inapp->setAutoActions(nullptr);
        action.reset();
        InAppTest::TearDown();
    }
    void makeAction()
    {
        inapp->setAutoActions(nullptr);
        // The old action must be gone before the new one is built: its destructor writes the file
        // that the new one reads. Assigning the new object directly would build it first and let
        // it read the older state.
        action.reset();
        action = std::make_unique<AutoAction>(config(), *inapp, kFile);
        inapp->setAutoActions(action.get());
    }
    std::vector<std::string> targets() const
    {
        std::vector<std::string> ids;
        for (const AutoAction::ActionData& data : action->actions())
            ids.push_back(data.id);
        return ids;
    }
    int autoMana(const std::string& product)
    {
        const BonusPack* pack = goods.getBonusPack(product + "_auto");
        // -1 stands for a pack that does not exist, which keeps it apart from a pack without mana.
        return pack != nullptr ? pack->getAmount("mana") : -1;
    }

    std::unique_ptr<AutoAction> action;
};

TEST_F(AutoActionTest, TheBonusIsTheConfiguredShareOfTheTargetsManaTruncated)
{
    struct Case {
        int targetMana;
        std::uint32_t percent;
        int expected;
    };
    // The second case shows the truncation: 20 percent of 499 is 99.8 and gives 99, not 100.
    const Case cases[] = {{500, 20, 100}, {499, 20, 99}, {450, 20, 90}, {1000, 35, 350}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetMana);
        config().setUInt("auto_action_bonus_percent", c.percent);
        goods.addBonusPack(R"({"name":"mana450","items":[{"name":"mana","amount":)" + std::to_string(c.targetMana) +
                           "}]}");
        inapp->setAutoActions(nullptr);
        action.reset(); // writes its file
        // Removed only after the reset, which has just written the file; otherwise the action of
        // the previous case would be read back and still be running.
        device->removeFile(kFile);
        makeAction();
        ASSERT_TRUE(inapp->buy("mana200"));
        frames(1);
        EXPECT_EQ(targets(), std::vector<std::string>{"mana450"});
        EXPECT_EQ(autoMana("mana450"), c.expected);
        const InAppManager::InAppInfo* record = inapp->getInAppInfoByName("mana450");
        ASSERT_NE(record, nullptr);
        // The bonus ends two hours after the purchase: 7200 seconds, all of them left as the clock
        // has not moved since.
        EXPECT_EQ(inapp->getInAppBonus(*record).second, Clock::nowSeconds() + 7200);
        EXPECT_EQ(action->getRemainingTime(), 7200);
        goods.removeBonusPack("mana450_auto");
        frames(4); // the purchase ends
    }
}

TEST_F(AutoActionTest, NothingStartsAfterTheLastManaOfferOrBeforeABonusedOne)
{
    action->onPurchaseResult("mana1000");
    EXPECT_TRUE(targets().empty()) << "no mana offer follows";
    // Rewrites the config entry of the offer that follows mana200, so the lookup meets an offer
    // that already has a bonus.
    config().setString("inapp2", R"({"id":"mana450","what":"mana450","bonus":"gift"})");
    action->onPurchaseResult("mana200");
    EXPECT_TRUE(targets().empty()) << "the next mana offer has its own bonus";
    config().setString("inapp2", R"({"id":"mana450","what":"mana450"})");
    config().setUInt("auto_action_enable", 0);
    action->onPurchaseResult("mana200");
    EXPECT_TRUE(targets().empty()) << "switched off";
    config().setUInt("auto_action_enable", 1);
    action->onPurchaseResult("inappStarterKit");
    EXPECT_EQ(targets(), std::vector<std::string>{"mana200"}) << "after the kit: from the first priced offer on";
    action->onPurchaseResult("mana200");
    EXPECT_EQ(targets(), (std::vector<std::string>{"mana200", "mana450"}));
    // The target of mana200 is mana450, which is already in the list, so no second entry is added.
    action->onPurchaseResult("mana200");
    EXPECT_EQ(targets(), (std::vector<std::string>{"mana200", "mana450"})) << "its action runs already";
}

TEST_F(AutoActionTest, AConfiguredMapChoosesTheTarget)
{
    config().setString("auto_action_info", R"({"mana200":"mana1000"})");
    makeAction();
    action->onPurchaseResult("mana200");
    // mana450 has no entry in the map, and no next offer is chosen in its place: a configured map
    // replaces the usual search.
    action->onPurchaseResult("mana450");
    EXPECT_EQ(targets(), std::vector<std::string>{"mana1000"});
    EXPECT_EQ(autoMana("mana1000"), 200);
}

TEST_F(AutoActionTest, AnActionRunsThroughItsLastSecondAndSurvivesARestartWhileItRuns)
{
    testsupport::EventRecorder updates({"e_update_inapp_widget"});
    action->onPurchaseResult("mana200");
    ASSERT_EQ(updates.count("e_update_inapp_widget"), 1);
    // The clock advances in milliseconds while start times are in seconds, hence the factor of
    // 1000.
    clock.advance(7200 * 1000);
    action->update();
    EXPECT_EQ(targets(), std::vector<std::string>{"mana450"}) << "start + 7200 still runs";

    // Imitates a fresh start, in which the goods do not know the pack yet; the new action has to
    // register it again from the bonus text in its file.
    goods.removeBonusPack("mana450_auto");
    makeAction();
    EXPECT_EQ(targets(), std::vector<std::string>{"mana450"});
    EXPECT_EQ(autoMana("mana450"), 90) << "registered again";

    clock.advance(1000);
    action->update();
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(autoMana("mana450"), -1);
    // One event for the start and one for the end: the restart in between sends none.
    EXPECT_EQ(updates.count("e_update_inapp_widget"), 2);
    EXPECT_EQ(action->getRemainingTime(), 0);

    // A restart after the end leaves the pack away, though the file may still name it.
    goods.addBonusPack(R"({"name":"mana450_auto","items":[{"name":"mana","amount":90}]})");
    inapp->setAutoActions(nullptr);
    action.reset(); // writes its file
    // Written after the reset, which would otherwise overwrite it. The start lies 7201 seconds
    // back, one second past the end, so the new action must drop the entry and also remove the
    // pack added by hand.
    device->setFile(kFile,
                    AutoAction::printActions({{Clock::nowSeconds() - 7201, "mana450", "inapp2",
                                               R"({"name":"mana450_auto","items":[{"name":"mana","amount":90}]})"}}));
    makeAction();
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(autoMana("mana450"), -1);
}

TEST_F(AutoActionTest, TheFileReadsBackWhatWasWritten)
{
    // The first start time is above 2147483647 and would not survive a signed 32-bit field; the
    // second action checks that empty texts come back empty.
    const std::vector<AutoAction::ActionData> actions = {{4102444800, "mana450", "inapp2", R"({"name":"x"})"},
                                                         {1, "mana1000", "", ""}};
    const std::vector<AutoAction::ActionData> read = AutoAction::parseActions(AutoAction::printActions(actions), "f");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].startTime, 4102444800);
    EXPECT_EQ(read[0].bonus, R"({"name":"x"})");
    EXPECT_EQ(read[1].infoID, "");
    EXPECT_EQ(read[1].bonus, "");
    // A file cut off in the middle yields no actions at all, not an error.
    EXPECT_TRUE(AutoAction::parseActions("<Actions><Action", "f").empty());
}

// Regression (found by the file's fuzzer): a bonus text with runs of stray '&' (which the parser
// drops) after white space, or with spaces made by references, was read with spaces that the
// written file loses, so the next start read other bonuses than the ones written.
TEST_F(AutoActionTest, WhatIsWrittenOfAnOddFileReadsBackTheSame)
{
    struct Case {
        const char* label;
        std::string text;
        std::string bonus; // of the first action read
    };
    // In the first text the stray '&'s vanish, which leaves the tab at the end, and that is
    // trimmed. In the other two, two spaces end up side by side and shrink to one, giving "{ }".
    const std::vector<Case> cases = {
        {"stray '&'s after a tab at the end",
         "<Actions><Action id=\"mana450\" infoID=\"inapp2\"><StartTime>1</StartTime>"
         "<Bonus>{\"name\"mount\"&$&&&&apos\t&</Bonus></Action><Action id=\"b\"><Bonus /></Action></Actions>",
         "{\"name\"mount\"$apos"},
        {"stray '&'s between spaces", "<Actions><Action id=\"a\"><Bonus>{ &&& }</Bonus></Action></Actions>", "{ }"},
        {"referred spaces", "<Actions><Action id=\"a\"><Bonus>&#32;{&#x20;&#32;}&#32;</Bonus></Action></Actions>",
         "{ }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<AutoAction::ActionData> read = AutoAction::parseActions(c.text, "f");
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(read[0].bonus, c.bonus);
        // The first reading may tidy up the odd text, so the comparison starts from its result:
        // writing it and reading it again must change nothing.
        const std::string written = AutoAction::printActions(read);
        const std::vector<AutoAction::ActionData> again = AutoAction::parseActions(written, "f");
        ASSERT_EQ(again.size(), read.size()) << written;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(again[i].id, read[i].id);
            EXPECT_EQ(again[i].bonus, read[i].bonus);
        }
        // The text has to be stable too, so repeated restarts do not keep altering the file.
        EXPECT_EQ(AutoAction::printActions(again), written);
    }
}

} // namespace
} // namespace inapptest
