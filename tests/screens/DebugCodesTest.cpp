/*
 * Checks the debug codes from the bottom up: how four counts are packed into a number, how the
 * table runs an action for a code and key, what each built-in action does to the fakes, and how
 * the panel turns configuration keys into text. The action tests enter a code through the same
 * check call that the table tests cover, and one test enters it by pressing the sound and music
 * buttons of the options screen. Where debug codes are not built in, the action tests are skipped
 * and the table is expected to start empty.
 */
#include "OptionsFixture.h"

#include "core/app/ApplicationServices.h"
#include "core/events/MessageQueue.h"
#include "screens/options/LayoutOptions.h"
#include "screens/options/MessageBoxDebugCheat.h"
#include "support/FakeGameFlowServices.h"

#include <set>

using namespace screentest;

namespace {

using Counts = CheatManager::Counts;

// The first count goes into the highest byte: 254, 0, 0, 9 gives FF, 01, 01, 0A. Because of the
// plus one a valid code is at least 0x01010101, which leaves 0 free to mean "no code".
TEST(DebugCodes, CodesAreFourCountsEachPlusOneInAByte)
{
    struct Case {
        Counts counts;
        std::uint32_t code;
    };
    // Too few counts, a negative count, or a count of 255, which would overflow its byte after the
    // plus one, give 0. A fifth count is ignored.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0x01010101u},
        {{1, 2, 3, 4}, 0x02030405u},
        {{254, 0, 0, 9}, 0xFF01010Au},
        {{1, 2, 3}, 0u},
        {{}, 0u},
        {{1, 2, 3, 4, 5}, 0x02030405u},
        {{255, 0, 0, 0}, 0u},
        {{-1, 0, 0, 0}, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheatManager::makeCode(c.counts), c.code);
}

TEST(DebugCodes, OurCodesAndKeyArePairwiseDifferentAndEnterableAsPins)
{
    // The set starts with the key, so an action code equal to the key fails to insert just like
    // two equal action codes.
    std::set<std::uint32_t> codes = {CheatManager::makeCode(CheatManager::key())};
    for (int i = 0; i < CheatManager::kBuiltInCount; ++i) {
        const Counts counts = CheatManager::countsOf(static_cast<CheatManager::Debug>(i));
        EXPECT_TRUE(codes.insert(CheatManager::makeCode(counts)).second) << i;
        for (std::int32_t count : counts) {
            // A pin digit is 0 to 9, so a larger count could be packed but not typed as a pin.
            EXPECT_GE(count, 0);
            EXPECT_LE(count, 9);
        }
    }
    // The automatic play driver's entry too.
    EXPECT_TRUE(codes.insert(CheatManager::makeCode({1, 2, 4, 3})).second);
    // The two extra entries are the key and the play driver's code.
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(CheatManager::kBuiltInCount + 2));
    CheatManager table;
    EXPECT_EQ(table.size(), CheatManager::enabled() ? static_cast<std::size_t>(CheatManager::kBuiltInCount) : 0u);
}

TEST(DebugCodes, CheckRunsAKnownCodeWithOurKeyOnly)
{
    CheatManager table;
    int first = 0;
    int second = 0;
    const Counts code = {4, 4, 4, 4};
    table.addCode(CheatManager::makeCode(code), [&first] { ++first; });
    // A repeated code keeps its first action; code 0 and empty actions are not added.
    table.addCode(CheatManager::makeCode(code), [&second] { ++second; });
    // Taken after the repeated code, so it already counts the one real entry. The two adds that
    // follow must leave it unchanged.
    const std::size_t size = table.size();
    table.addCode(0, [&second] { ++second; });
    table.addCode(CheatManager::makeCode({8, 8, 8, 8}), nullptr);
    EXPECT_EQ(table.size(), size);

    struct Case {
        Counts entered;
        Counts key;
        int runs;
    };
    const Case cases[] = {
        {code, CheatManager::key(), 1},
        {code, {0, 0, 0, 0}, 0},                       // a wrong key
        {CheatManager::key(), CheatManager::key(), 0}, // the key as the code
        {{4, 4, 4}, CheatManager::key(), 0},           // three counts: code 0
        {{5, 5, 5, 5}, CheatManager::key(), 0},        // not in the table
        {{4, 4, 4, 4, 1}, CheatManager::key(), 1},     // only four counts are read
    };
    for (const Case& c : cases) {
        first = 0;
        // The counter is reset for each case, so runs is the number of calls from this check
        // alone. The second counter is not reset: it must stay 0 through the whole table.
        table.check(c.entered, c.key);
        EXPECT_EQ(first, c.runs);
        EXPECT_EQ(second, 0);
    }
}

// Each built-in action against the fakes, entered as a player would on the options screen.
class DebugActions : public OptionsFixture {
protected:
    // Counts the configuration requests instead of sending them.
    class Server : public ApplicationServices {
    public:
        void requestConfig() override { ++requests; }
        int requests = 0;
    };

    void SetUp() override
    {
        OptionsFixture::SetUp();
        // A skip in SetUp leaves out the test body, but TearDown still runs. Clearing the services
        // there does no harm when they were not set yet.
        if (!CheatManager::enabled())
            GTEST_SKIP() << "built without debug codes";
        application.setServices(&server);
        // A starting stock of 5 shows that the mana action adds to what is there and does not
        // replace it.
        flowServices.goods["mana"] = testsupport::FakeCommodity(5);
    }
    void TearDown() override
    {
        // The server is a member of this fixture and dies with it, so the application has to let
        // go of it first.
        application.setServices(nullptr);
        OptionsFixture::TearDown();
    }
    // Goes through the table with the right key, so the tests below also prove that each action is
    // registered under its own counts.
    void run(CheatManager::Debug action) { cheats.check(CheatManager::countsOf(action), CheatManager::key()); }

    Server server;
    testsupport::FakeGameFlowServices flowServices;
};

TEST_F(DebugActions, CompleteAllMarksTheIntroTheArtifactsAndTheAchievements)
{
    run(CheatManager::Debug::CompleteAll);
    EXPECT_EQ(config().getString("showed_intro"), "1");
    EXPECT_EQ(services.queue.takeMessage("artifacts_fill"), "true");
    EXPECT_EQ(fakes.calls, (std::vector<std::string>{"achievements"}));
}

TEST_F(DebugActions, ManaAddsTenThousandFreeAndSaysSo)
{
    run(CheatManager::Debug::Mana);
    // 5 from SetUp plus 10000. The bought amount stays 0, so the gift does not count as a
    // purchase.
    EXPECT_EQ(flowServices.goods["mana"].freeAmount, 10005u);
    EXPECT_EQ(flowServices.goods["mana"].boughtAmount, 0u);
    ASSERT_EQ(fakes.boxes.size(), 1u);
    EXPECT_EQ(fakes.boxes[0].message, "+10000");
    EXPECT_EQ(fakes.boxes[0].button1, "DISMISS");
    // Without the good the box still comes.
    flowServices.goods.clear();
    // The commodity is missing now, so this run has nothing to add to and must get through without
    // it.
    run(CheatManager::Debug::Mana);
    EXPECT_EQ(fakes.boxes.size(), 2u);
}

TEST_F(DebugActions, PromotionsRateBoxAndAdDebug)
{
    EventRecorder heard({"event_ad_show_debug"});
    run(CheatManager::Debug::PromotionRefresh);
    run(CheatManager::Debug::FullscreenPromotion);
    run(CheatManager::Debug::RateDialog);
    run(CheatManager::Debug::AdDebug);
    // Four actions leave four separate traces: one call in the fakes, one promotion, one message
    // box and one event without a parameter. Exact counts show that no action sets off the work of
    // another.
    EXPECT_EQ(fakes.calls, (std::vector<std::string>{"promotions"}));
    EXPECT_EQ(flowServices.promotions, 1);
    ASSERT_EQ(flowServices.boxes.size(), 1u);
    EXPECT_EQ(flowServices.boxes[0].templatePath, "message_box/message_box_rate_new.xml");
    EXPECT_EQ(flowServices.boxes[0].delegate, nullptr);
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_FALSE(heard.events[0].param);
}

TEST_F(DebugActions, AdvancedConfigurationTogglesSaysAndAsksTheServer)
{
    // The first run turns the setting to "1", the second back to "0". The server is asked in both
    // directions, hence two requests at the end.
    run(CheatManager::Debug::AdvancedConfiguration);
    EXPECT_EQ(config().getString("internal_advanced_configuration"), "1");
    run(CheatManager::Debug::AdvancedConfiguration);
    EXPECT_EQ(config().getString("internal_advanced_configuration"), "0");
    ASSERT_EQ(fakes.boxes.size(), 2u);
    EXPECT_EQ(fakes.boxes[0].message, "enabled");
    EXPECT_EQ(fakes.boxes[1].message, "disabled");
    EXPECT_EQ(server.requests, 2);
}

TEST_F(DebugActions, TheDebugPanelIsANewBoxEachTime)
{
    run(CheatManager::Debug::DebugPanel);
    run(CheatManager::Debug::DebugPanel);
    ASSERT_EQ(fakes.ownedBoxes.size(), 2u);
    // Both boxes are still owned by the fakes here, so different addresses really mean two boxes
    // and not one address used again.
    EXPECT_NE(fakes.ownedBoxes[0].get(), fakes.ownedBoxes[1].get());
    for (const auto& box : fakes.ownedBoxes) {
        EXPECT_NE(dynamic_cast<MessageBoxDebugCheat*>(box.get()), nullptr);
        EXPECT_EQ(box->getXmlFile(), "message_box/message_box_debug_cheat.xml");
    }
}

TEST_F(DebugActions, EnteredOnTheOptionsScreen)
{
    // The sound presses are counted and a music press ends the group, so a count of 0 is a music
    // press with no sound press before it. The code takes eight sound and four music presses in
    // total.
    auto* options = open<LayoutOptions>("Options");
    // Counts 4, 0, 0, 4 (the promotion box): four sound presses, music, music, music, four
    // sound presses, music.
    for (int group : {4, 0, 0, 4}) {
        for (int i = 0; i < group; ++i) {
            // Looks up which of the two buttons is visible before each press, since a press can
            // swap them and the hidden one is not what a player could touch.
            click(options, shown(options, "sound_on") ? "sound_on" : "sound_off");
            options->update(ZTime::zero);
        }
        click(options, shown(options, "music_on") ? "music_on" : "music_off");
        options->update(ZTime::zero);
    }
    EXPECT_EQ(flowServices.promotions, 1);
}

// ---- the panel

TEST(DebugPanelSecrets, TokensSignaturesAndTheKidsCodeAreMasked)
{
    // Keys count as secret by their names alone, no value is needed. The list has tokens, secrets,
    // signatures, passwords and the pin code, the second list has harmless keys that must stay
    // readable.
    for (const char* key : {"social_net_FacebookToken", "social_net_TwitterSecret", "options_pin_code",
                            "social_net_cloud_sas_VimbleYorn_debug_saves", "server_password"})
        EXPECT_TRUE(MessageBoxDebugCheat::isSecret(key)) << key;
    for (const char* key : {"options_sound", "support_url", "version"})
        EXPECT_FALSE(MessageBoxDebugCheat::isSecret(key)) << key;
}

using DebugPanel = OptionsFixture;

TEST_F(DebugPanel, ListsEveryKeyWithItsValueAsDrawn)
{
    MessageBoxDebugCheat panel(CheatManager::kDebugPanelTemplate);
    EXPECT_EQ(panel.getRect(), ofRectangle(0, 0, 1024, 768));
    std::vector<std::string> keys;
    config().collectKeys(keys, "", false);
    // Compares the order too, so the panel lists the keys just as the configuration collects them.
    EXPECT_EQ(panel.getKeys(), keys);
    EXPECT_EQ(MessageBoxDebugCheat::lineText("options_sound"), "options_sound = 1");
    config().setLong("options_pin_code", 4321);
    // Eight stars stand for a value of four digits, so the masked line does not give away the
    // length either.
    EXPECT_EQ(MessageBoxDebugCheat::lineText("options_pin_code"), "options_pin_code = ********");
    device->version = "3.1";
    EXPECT_EQ(MessageBoxDebugCheat::buildInfoText(),
              "3.1/" + device->getRevision() + "/vo/LINUX/sandbox/" + device->udid);
}

} // namespace
