// The statistics event mapping: game and platform events into the statistics queue (read back
// from its forms), the free build's row, and what a parameter of the wrong kind sends.

#include "../goods/GoodsFixture.h"
#include "achievements/Achievement.h"
#include "achievements/AchievementsMng.h"
#include "core/events/EventNames.h"
#include "core/events/ZEvent.h"
#include "core/json/Json.h"
#include "core/text/StringUtils.h"
#include "core/time/ZTime.h"
#include "online/Networking.h"
#include "online/StatisticsEventListener.h"
#include "online/StatisticsFreeEventListener.h"
#include "online/StatisticsManager.h"
#include "online/ofxHttpUtils.h"
#include "progress/BaseInfo.h"
#include "screens/Layout.h"
#include "support/FakeGameServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Sent = std::pair<std::string, std::string>;
using testing::ElementsAre;
using testing::IsEmpty;

// Stands in for the device: it answers the game type from a field that a test can set, and keeps
// platform statistics in call order so they can be compared apart from the queue.
class StatDevice : public testsupport::FakeDevice {
public:
    int getGameType() override { return gameType; }
    void sendPlatformStat(const std::string& name, const std::string& text) override
    {
        platformStats.emplace_back(name, text);
    }
    int gameType = 0;
    std::vector<Sent> platformStats;
};

// Wires the real listener to a real StatisticsManager, so a test posts an event and then reads
// what was queued. The listeners are singletons that outlive a test, which is why SetUp attaches a
// sink and TearDown detaches it.
class StatisticsMappingTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // The replacement happens after the base SetUp and before the goods load. The global
        // instance and the fixture's own pointer both move to the new object, so files a test sets
        // through device reach the device that the code asks.
        statDevice = new StatDevice();
        Device::setInstance(statDevice);
        device = statDevice;
        loadGoods();
        networking = std::make_unique<Networking>(http, config());
        StatisticsManager::Sources sources;
        // This fixed name is what the GameReset case expects back as its value.
        sources.currentGame = [] { return std::string("main_game_1"); };
        stats = std::make_unique<StatisticsManager>(*networking, config(), "docs/statistics.xml", std::move(sources));
        StatisticsEventListener::instance().init(stats.get());
    }
    void TearDown() override
    {
        // Detaching comes first because both listeners may still hold the raw stats pointer. The
        // rest goes in reverse order of construction: the manager was built on networking, and
        // networking on http.
        StatisticsEventListener::instance().detach();
        StatisticsFreeEventListener::instance().detach();
        http.shutdown();
        stats.reset();
        networking.reset();
        GoodsTest::TearDown();
    }

    // Each queued event's name and value as the listener gave them (the queue encodes once).
    std::vector<Sent> sent() const
    {
        std::vector<Sent> result;
        for (const HttpForm& form : stats->forms()) {
            // Takes the name between the two markers (7 and 8 characters long) and the value from
            // the second marker to the end, so amount has to be the last parameter. An action
            // ending in "&event=STAT_SHOP_OPEN&amount=" gives the name STAT_SHOP_OPEN and an empty
            // value. One decoding undoes the queue's encoding, so any %20 left in a result was put
            // there by the listener.
            const std::size_t event = form.action.find("&event=");
            const std::size_t amount = form.action.find("&amount=");
            result.emplace_back(form.action.substr(event + 7, amount - event - 7),
                                urlDecode(form.action.substr(amount + 8)));
        }
        return result;
    }

    StatDevice* statDevice = nullptr;
    ofxHttpUtils http;
    std::unique_ptr<Networking> networking;
    std::unique_ptr<StatisticsManager> stats;
};

// The pointer's static type goes on to the dispatcher, and the wrong-kind cases depend on it. A
// derived object therefore has to be cast to the type the row reads, as the hint case does with
// ICommodity. The sender is a void pointer and loses its type here, so it too must be cast to the
// expected base first.
template <class T> void post(const char* name, T* param, void* sender = nullptr)
{
    dispatchNamedEvent(name, sender, param);
}

// Posts with no parameter at all, which some rows treat differently from a parameter of the wrong
// kind.
void postNone(const char* name, void* sender = nullptr)
{
    dispatchNamedEvent(name, sender);
}

// Hands the list back in the order given, so the sorting seen in an expected value is the
// listener's work.
std::vector<std::string> texts(std::vector<std::string> list)
{
    return list;
}

// The event is posted from a function because its parameters are locals that must live through the
// dispatch, and because some need the fixture to be set up: the hint case looks up a commodity
// after the goods are loaded. An empty expected list means nothing was queued, while a pair with
// an empty second text means an event was queued without a value.
struct MappingCase {
    const char* label;
    std::function<void()> send;
    std::vector<Sent> expected;
};

// A function-local static is built on first use, so the suite registration, which needs the
// table's size before main runs, and the test body read the same finished table.
const std::vector<MappingCase>& mappingCases()
{
    static const std::vector<MappingCase> cases = {
        {"EmptyRowReadsNoParameter",
         [] {
             // The text is posted to show that it is dropped: the value stays empty.
             std::string text = "ignored";
             post(kEventShopOpen, &text);
         },
         {{"STAT_SHOP_OPEN", ""}}},
        {"TextEncoded",
         [] {
             // The row encodes the text itself, with the space as %20 and the ampersand as %26,
             // before the queue adds its own encoding.
             std::string text = "red hat&co";
             post(kEventShopItemClick, &text);
         },
         {{"STAT_SHOP_ITEM_CLICK", "red%20hat%26co"}}},
        {"TextEncodedWithoutParameter", [] { postNone(kEventBannerClick); }, {{"STAT_BANNER_CLICK", ""}}},
        {"TextEncodedOfAnotherKind",
         [] {
             // A number where a text is read stops the event entirely, whereas the banner case
             // before it, with no parameter, still sends an empty value.
             std::int32_t number = 5;
             post(kEventShopItemClick, &number);
         },
         {}},
        {"LanguageWithoutParameter", [] { postNone(kEventChangeLanguage); }, {}},
        {"Language",
         [] {
             // This row needs its text: without a parameter it sends nothing, unlike the banner
             // click.
             std::string text = "DE";
             post(kEventChangeLanguage, &text);
         },
         {{"STAT_CHANGE_LANGUAGE", "DE"}}},
        {"TextUnchanged",
         [] {
             // Same text as in the encoded case, but this row passes it on raw, so the two
             // expected values differ just by the row's encoding.
             std::string text = "red hat&co";
             post(kEventFortuneSpin, &text);
         },
         {{"STAT_FORTUNE_SPIN", "red hat&co"}}},
        {"TextUnchangedWithoutParameter", [] { postNone(kEventNeedFactor); }, {}},
        {"TextUnchangedOfAnotherKind",
         [] {
             // Json is not accepted as a text, even though it could be written out as one.
             Json json(R"({"a":1})");
             post(kEventNeedFactor, &json);
         },
         {}},
        {"CommonStat",
         [] {
             // Here the statistic's name travels as the sender and the value as a plain char
             // array. The value is encoded and the name is used as it stands.
             char value[] = "v w";
             post(kEventCommonSendStatCstring, value, const_cast<char*>("STAT_OWN"));
         },
         {{"STAT_OWN", "v%20w"}}},
        {"CommonStatWithoutValue",
         [] { postNone(kEventCommonSendStatCstring, const_cast<char*>("STAT_OWN")); },
         {{"STAT_OWN", ""}}},
        {"CommonStatWithoutName",
         [] {
             // With no sender there is no name to send under, so the value is dropped.
             char value[] = "v";
             post(kEventCommonSendStatCstring, value);
         },
         {}},
        {"CommonStatWithATextObject",
         [] {
             // A std::string does not pass for the char pointer this event reads, and the valid
             // name in the sender does not help.
             std::string value = "v";
             post(kEventCommonSendStatCstring, &value, const_cast<char*>("STAT_OWN"));
         },
         {}},
        {"HintUseUnchanged",
         [] { post(kEventHintUse, static_cast<ICommodity*>(CommodityManager::instance()->getCommodity("hint1"))); },
         {{"STAT_HINT_USE", "hint1"}}},
        {"ShopItemBuyWithoutParameter", [] { postNone(kEventShopItemBuy); }, {{"STAT_SHOP_ITEM_BUY", ""}}},
        {"AchievementName",
         [] {
             Achievement achievement;
             achievement.name = "ACH_MIRROR";
             post(kEventAchievement, &achievement);
         },
         {{"STAT_ACHIEVEMENT", "ACH_MIRROR"}}},
        {"AchievementWithoutName",
         [] {
             // The name is left at its default, and an achievement without a name is not counted.
             Achievement achievement;
             post(kEventAchievement, &achievement);
         },
         {}},
        {"ArtifactEncoded",
         [] {
             // The value comes from the first constructor argument; the other two do not appear in
             // it.
             BaseInfo artifact("art 1", "n", "d");
             post(kEventArtifactCreation, &artifact);
         },
         {{"STAT_ARTIFACT_CREATION", "art%201"}}},
        {"ArtifactAttemptSorted",
         [] {
             // The artifact is the sender and the ingredients are the parameter. The names are
             // sorted before they are joined, so c, a, b gives art_a_b_c and the same set yields
             // one value in whatever order it was tried.
             BaseInfo artifact("art", "n", "d");
             std::vector<std::string> names = texts({"c", "a", "b"});
             post(kEventArtifactCreationAttempt, &names, &artifact);
         },
         {{"STAT_ARTIFACT_CREATION_ATTEMPT", "art_a_b_c"}}},
        {"ArtifactAttemptWithoutArtifact",
         [] {
             // Without the artifact the event still goes out, but with an empty value: the
             // ingredient names are not sent alone.
             std::vector<std::string> names = texts({"a"});
             post(kEventArtifactCreationAttempt, &names);
         },
         {{"STAT_ARTIFACT_CREATION_ATTEMPT", ""}}},
        {"ProgressWithoutAGame", [] { postNone(kEventPuzzleOpen); }, {{"STAT_PUZZLE_OPEN", "0"}}},
        {"GameReset", [] { postNone(kEventGameReset); }, {{"STAT_GAME_RESET", "main_game_1"}}},
        {"GameCompleteWithoutGame", [] { postNone(kEventGameComplete); }, {}},
        {"PentagramDepleted",
         [] {
             // The event fires on any change of power, but the statistic counts just the change to
             // 0.
             std::uint64_t power = 0;
             post(kPentagramPowerChanged, &power);
         },
         {{"STAT_PENTAGRAM_DEPLETED", ""}}},
        {"PentagramNotDepleted",
         [] {
             std::uint64_t power = 3;
             post(kPentagramPowerChanged, &power);
         },
         {}},
        {"PentagramWithoutPower", [] { postNone(kPentagramPowerChanged); }, {}},
        {"ManaReward",
         [] {
             std::uint64_t amount = 25;
             post(kEventManaRewardReceived, &amount);
         },
         {{"STAT_MANA_REWARD_RECEIVED", "25"}}},
        {"ManaRewardOfZero",
         [] {
             // A reward of zero is not worth an event, so nothing is queued rather than "0".
             std::uint64_t amount = 0;
             post(kEventManaBonusReceived, &amount);
         },
         {}},
        {"KidsSafeOn",
         [] {
             // A flag of 1 reads as on, and a missing flag counts as off instead of suppressing
             // the event.
             std::int32_t on = 1;
             post(kEventKidsSafeToggle, &on);
         },
         {{"STAT_KIDS_SAFE_TOGGLE", "on"}}},
        {"KidsSafeOff", [] { postNone(kEventKidsSafeToggle); }, {{"STAT_KIDS_SAFE_TOGGLE", "off"}}},
        {"TeaserWatchTime",
         [] {
             Layout teaser;
             teaser.setName("Teaser");
             // The fraction is cut, not rounded: 1234.9 ms is sent as 1234. The part before the
             // underscore is the sender widget's name.
             ZTime watched = ZTime::fromMilliseconds(1234.9);
             post(kEventTeaserWatchTime, &watched, static_cast<Widget*>(&teaser));
         },
         {{"STAT_TEASER_WATCH_TIME", "Teaser_1234"}}},
        {"SocialConnected",
         [] {
             // The network name becomes the key of a small JSON object with an empty value. The
             // expected text spells out the spaces the writer adds, since they are encoded too.
             std::string network = "facebook";
             post(kEventStatSocialNetConnected, &network);
         },
         {{"STAT_SOCIAL_NET_CONNECTED", urlEncode(R"({ "facebook" : "" })")}}},
        {"MiniGameStartEncoded",
         [] {
             // The object is written out again before encoding, so the spacing of the input is
             // lost and the writer's own spacing is expected.
             Json json(R"({"game": "m", "time": 5})");
             post("e_start_mini_games", &json);
         },
         {{"STAT_START_MINI_GAME", urlEncode(R"({ "game" : "m", "time" : 5 })")}}},
        {"MiniGameFinishUnchanged",
         [] {
             // Finishing uses the same JSON writer as starting, but its row leaves the text
             // unencoded.
             Json json(R"({"game": "m"})");
             post("e_finish_mini_games", &json);
         },
         {{"STAT_FINISH_MINI_GAME", R"({ "game" : "m" })"}}},
        {"PentagramBoxJoined",
         [] {
             std::vector<std::string> list = texts({"a", "b"});
             post(kEventMessageboxPentagramOpen, &list);
         },
         {{"STAT_MESSAGEBOX_PENTAGRAM_OPEN", "a,b"}}},
        {"BannerActionIsOpen",
         [] {
             // The second text is ignored for the banner action: "clicked" goes in and the fixed
             // value "open" comes out.
             std::vector<std::string> list = texts({"STAT_BANNER_ACTION", "clicked"});
             post(kEventAdsActionStatic, &list);
         },
         {{"STAT_BANNER_ACTION", "open"}}},
        {"VideoActionSkipsEmptyTexts",
         [] {
             // Empty texts are passed over before the name and value are picked, so the second and
             // fourth entries become the pair.
             std::vector<std::string> list = texts({"", "STAT_VIDEO_ACTION", "", "shown"});
             post(kEventAdsActionStatic, &list);
         },
         {{"STAT_VIDEO_ACTION", "shown"}}},
        {"OtherAdsActionSendsNothing",
         [] {
             std::vector<std::string> list = texts({"STAT_OTHER", "x"});
             post(kEventAdsActionStatic, &list);
         },
         {}},
        {"AdsInsteadOfInApp",
         [] {
             // Unlike the ads action event, this one accepts a name it does not know, and it sends
             // the value raw.
             std::vector<std::string> list = texts({"STAT_ANY", "v w"});
             post(kEventAdsInstreadOfInapp, &list);
         },
         {{"STAT_ANY", "v w"}}},
        {"DigitalStar",
         [] {
             // The text is itself the statistic's name and the value stays empty. The next case
             // shows that another name is refused.
             std::string text = "STAT_DIGITAL_DOWNLOAD";
             post(kEventDigitalStar, &text);
         },
         {{"STAT_DIGITAL_DOWNLOAD", ""}}},
        {"DigitalStarOther",
         [] {
             std::string text = "STAT_X";
             post(kEventDigitalStar, &text);
         },
         {}},
        {"UnmappedEvent", [] { postNone("event_nobody_maps"); }, {}},
    };
    return cases;
}

// The parameter is an index into mappingCases(), so the test body and the test's label look up the
// same row.
class StatisticsMapping : public StatisticsMappingTest, public testing::WithParamInterface<std::size_t> { };

TEST_P(StatisticsMapping, SendsWhatTheRowSays)
{
    mappingCases()[GetParam()].send();
    EXPECT_EQ(sent(), mappingCases()[GetParam()].expected);
}

// The range ends at the table's size, so an added row is run without a change here. The labels
// become test names, which gtest requires to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, StatisticsMapping, testing::Range<std::size_t>(0, mappingCases().size()),
                         [](const auto& info) { return std::string(mappingCases()[info.param].label); });

// The fields are the expected post fields in order; an empty list means the form carries none.
struct PurchaseCase {
    const char* label;
    const char* id;
    const char* ticket;
    const char* value;
    std::vector<Sent> fields;
};

class InAppPurchaseStatistic : public StatisticsMappingTest, public testing::WithParamInterface<PurchaseCase> { };

TEST_P(InAppPurchaseStatistic, GoesAsAPostForm)
{
    Json purchase;
    purchase.add("id", JsonType::String).setString(GetParam().id);
    purchase.add("ticket", JsonType::String).setString(GetParam().ticket);
    post(kEventInappBuy, &purchase);
    // The form has to exist before front() is called, and a single one shows that the purchase was
    // not split into several events.
    ASSERT_EQ(stats->forms().size(), 1u);
    const HttpForm form = stats->forms().front();
    EXPECT_EQ(form.method, HttpForm::kPost);
    EXPECT_EQ(sent(), (std::vector<Sent>{{"STAT_INAPP_BUY", GetParam().value}}));
    std::vector<Sent> fields;
    // IDs and Values run in parallel, so index i in both makes one field.
    for (std::size_t i = 0; i < form.IDs.size(); ++i)
        fields.emplace_back(form.IDs[i], form.Values[i]);
    EXPECT_EQ(fields, GetParam().fields);
}

// An id containing "fortumo" with four pieces is split: the first two form the value and the last
// two become price and currency. The double space in the first case shows that empty pieces are
// skipped. With two pieces, or without that word, the id stays whole. An empty ticket adds no
// field, and a filled one is encoded.
INSTANTIATE_TEST_SUITE_P(
    Table, InAppPurchaseStatistic,
    testing::Values(PurchaseCase{"Fortumo",
                                 "fortumo  pack 1.99 EUR",
                                 "r e",
                                 "fortumo pack",
                                 {{"ticket", "r%20e"}, {"price", "1.99"}, {"currency", "EUR"}}},
                    PurchaseCase{"FortumoTwoPieces", "x_fortumo y", "", "x_fortumo y", {}},
                    PurchaseCase{"Plain", "com.game.mana 10", "receipt", "com.game.mana 10", {{"ticket", "receipt"}}},
                    PurchaseCase{"NoTicket", "com.game.mana", "", "com.game.mana", {}}),
    [](const auto& info) { return std::string(info.param.label); });

struct LaunchCase {
    const char* label;
    std::function<void(Application&)> launch;
    const char* value;
};

class LaunchStatistic : public StatisticsMappingTest, public testing::WithParamInterface<LaunchCase> { };

TEST_P(LaunchStatistic, NamesWhatStartedTheGame)
{
    // The launch state is set before posting because the value is worked out when the event
    // arrives. Both events expect the same value, so reporting the launch must not use up the
    // state.
    GetParam().launch(*application);
    postNone(kEventApplicationLaunch);
    postNone(kEventApplicationReturn);
    EXPECT_THAT(sent(), ElementsAre(Sent{"STAT_APPLICATION_LAUNCH", GetParam().value},
                                    Sent{"STAT_APPLICATION_RETURN", GetParam().value}));
}

INSTANTIATE_TEST_SUITE_P(Table, LaunchStatistic,
                         testing::Values(LaunchCase{"Plain", [](Application&) {}, ""},
                                         LaunchCase{"Push",
                                                    [](Application& a) { a.queueUrl(R"({"vimble":{"id":"1"}})"); },
                                                    "launch_push_notification"},
                                         LaunchCase{"Local", [](Application& a) { a.setLaunchedByNotification(); },
                                                    "launch_local_notification"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The states re-posted at start count nothing; an unlock counts once, by its name.
TEST_F(StatisticsMappingTest, TheAchievementsRepostIsSilentAndAnUnlockCounts)
{
    // Both files must be in place before the manager is constructed: one names the achievements,
    // the other marks 605892 as already done.
    device->setFile("data/achievements.xml", R"(<Achievements>
  <Achievement openfeintid="605892" name="ACH_MIRROR"/><Achievement openfeintid="605732" name="ACH_SIX"/>
</Achievements>)");
    device->setFile(
        "docs/achievements_save.xml",
        R"(<Achievements><Achievement done="1" animationComplete="1" openfeintid="605892"/></Achievements>)");
    AchievementsMng achievements("docs/achievements_save.xml", {}, nullptr);
    EXPECT_THAT(sent(), IsEmpty());
    // The second call finds the achievement already unlocked and must not add another event.
    achievements.unlock("605732", 0);
    achievements.unlock("605732", 0);
    EXPECT_THAT(sent(), ElementsAre(Sent{"STAT_ACHIEVEMENT", "ACH_SIX"}));
}

TEST_F(StatisticsMappingTest, AFailedReactionGoesToThePlatformOnly)
{
    // The elements travel as JSON text in the event itself with no parameter, which post() cannot
    // express. The two names are joined with an underscore for the platform.
    ZEvent failed(kEventElementReactionFailed, nullptr, R"({"element1":"Air","element2":"Fire"})");
    dispatchEvent(&failed);
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_THAT(statDevice->platformStats, ElementsAre(Sent{"STAT_REACTION_FAILED", "Air_Fire"}));
}

TEST_F(StatisticsMappingTest, MappedEventsReachTheOtherListeners)
{
    // The recorder would count 0 if the statistics listener consumed the event it maps.
    testsupport::EventRecorder after({kEventShopOpen});
    postNone(kEventShopOpen);
    EXPECT_EQ(after.count(kEventShopOpen), 1u);
    // Pins the size of the row table, so adding or removing a row means changing this number as
    // well.
    EXPECT_EQ(StatisticsEventListener::rows().size(), 61u);
}

TEST_F(StatisticsMappingTest, ADetachedListenerSendsNothingAndANullInitKeepsTheSink)
{
    // A null init leaves the earlier sink in place, so the next event is still queued. After
    // detach() a null init does not bring the sink back, and the count stays at 1.
    StatisticsEventListener::instance().init(nullptr);
    postNone(kEventShopOpen);
    EXPECT_EQ(sent().size(), 1u);
    StatisticsEventListener::instance().detach();
    StatisticsEventListener::instance().init(nullptr);
    postNone(kEventShopOpen);
    EXPECT_EQ(sent().size(), 1u);
}

// opened is the number of elements already opened, and sent tells whether that number is one the
// free build reports.
struct FreeCase {
    const char* label;
    int gameType;
    std::uint32_t opened;
    bool sent;
};

class FreeBuildStatistic : public StatisticsMappingTest, public testing::WithParamInterface<FreeCase> { };

TEST_P(FreeBuildStatistic, CountsOnlyTheChosenDiscoveries)
{
    statDevice->gameType = GetParam().gameType;
    // The value comes from the opened count and not from the event's parameter, which is 1 in each
    // case. The ordinary listener is attached as well, so an empty queue also shows that it sends
    // nothing for this event.
    testsupport::FakeGameServices games;
    games.openedCount = GetParam().opened;
    StatisticsFreeEventListener::instance().init(stats.get());
    std::int32_t count = 1;
    post(kEventElementDiscovered, &count);
    if (GetParam().sent)
        EXPECT_THAT(sent(), ElementsAre(Sent{"STAT_ELEMENT_DISCOVERED", std::to_string(GetParam().opened)}));
    else
        EXPECT_THAT(sent(), IsEmpty());
}

// With game type 1, the counts 6, 8, 10 and 15 are sent while their neighbours 5, 11 and 16 are
// not. Types 0, 4 and 16 send nothing even at 6 or 15, so the type has to match exactly.
INSTANTIATE_TEST_SUITE_P(Table, FreeBuildStatistic,
                         testing::Values(FreeCase{"Five", 1, 5, false}, FreeCase{"Six", 1, 6, true},
                                         FreeCase{"Eight", 1, 8, true}, FreeCase{"Ten", 1, 10, true},
                                         FreeCase{"Eleven", 1, 11, false}, FreeCase{"Fifteen", 1, 15, true},
                                         FreeCase{"Sixteen", 1, 16, false}, FreeCase{"PaidBuild", 0, 6, false},
                                         FreeCase{"Type16", 16, 6, false}, FreeCase{"Type4", 4, 15, false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
