/*
 * Checks the shop's list of free bonuses against a small page built by hand. Entries are written
 * to the configuration, showing the page or calling rebuild places the due ones into prepared
 * rows, and a tap on a row's button goes to the list as its delegate. From there a link is opened
 * and perhaps paid, or a social network is connected first and its success or failure event
 * decides what follows. Entries have to be written before the list is filled, and the page is
 * hidden again at the end of a tap test.
 */
#include "BonusFixture.h"

#include "bonus/BonusScrollList.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/EventBus.h"
#include "online/SocialHandler.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "support/FakeInstallOffers.h"
#include "support/RecordingSocialHandlers.h"

#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace {

using testsupport::EventRecorder;
using testsupport::RecordingSocialHandlers;

// Shared by the loop that builds the rows and the one that reads them back, so both cover the same
// names.
constexpr int kRows = 4;

// A shop page: the list beside its container of prepared rows, a stub and a show button.
class BonusListTest : public BonusTest {
protected:
    void SetUp() override
    {
        BonusTest::SetUp();
        std::string goods = kAllGoods;
        // Put in before the last closing tag, so the pack is read as part of the same goods. The
        // base set-up has already loaded the plain goods, hence the clear before loading again.
        goods.insert(goods.rfind("</Commodities>"),
                     "<BonusPack name=\"link_pack\"><Commodity name=\"mana\" amount=\"50\"/></BonusPack>");
        manager.clear();
        loadGoods(goods);
        // Emptied so that a test sees rows from the entries it writes itself.
        for (const char* key :
             {"shop_bonus_0", "shop_bonus_1", "shop_bonus_2", "shop_bonus_4", "shop_bonus_5", "shop_bonus_6"})
            config().setString(key, "");
        page = std::make_unique<Widget>("page");
        auto rows = std::make_unique<Widget>("rows");
        for (int i = 0; i < kRows; ++i) {
            auto row = std::make_unique<Widget>("free" + std::to_string(i));
            row->addOwnedChild(std::make_unique<ZButton>("btn"));
            row->addOwnedChild(std::make_unique<Label>("price"));
            rows->addOwnedChild(std::move(row));
        }
        rows->addOwnedChild(std::make_unique<Widget>("stub_image"));
        page->addOwnedChild(std::move(rows));
        page->addOwnedChild(std::make_unique<ZButton>("show"));
        TiXmlDocument xml;
        xml.Parse("<BonusList name=\"list\" container=\"rows\" show_btn=\"show\"/>");
        // The list is loaded before it joins the page, so at that point it has just the names
        // "rows" and "show"; the widgets themselves can be looked up only once it has a parent.
        auto made = std::make_unique<BonusScrollList>();
        made->loadFromXml("", xml.RootElement());
        // The page owns the list; this pointer is good until TearDown resets the page.
        list = static_cast<BonusScrollList*>(page->addOwnedChild(std::move(made)));
    }
    void TearDown() override
    {
        // The widgets go while the hub and the goods of the base fixture still exist.
        page.reset();
        BonusTest::TearDown();
    }

    // The rows lie one level below the page's own children, so the search has to go deep.
    Widget* row(int i) { return page->findChild("free" + std::to_string(i), true); }
    ZButton* button(int i) { return childAs<ZButton>(row(i), "btn"); }
    std::vector<std::string> visibleRows()
    {
        std::vector<std::string> names;
        for (int i = 0; i < kRows; ++i) {
            if (row(i)->isConditionVisible())
                names.push_back(row(i)->getName());
        }
        return names;
    }

    std::unique_ptr<Widget> page;
    BonusScrollList* list = nullptr;
    FakeOfferWalls walls;
};

struct FillCase {
    // Also the name of the generated test, so it is limited to letters, digits and underscores.
    const char* name;
    // Configuration key and description, written in this order before the page is shown.
    std::vector<std::pair<const char*, const char*>> entries;
    std::vector<std::string> rows;
    bool stub;
};

// With a broken text in shop_bonus_0 and a class without handler in shop_bonus_1, the link in
// shop_bonus_2 still lands in free0: skipped entries leave no gap. The mail case rests on the test
// body, which turns HTML mail off.
const FillCase kFillCases[] = {
    {"NoEntries", {}, {}, true},
    // An unavailable wall takes no row: the next entry fills the first one.
    {"UnavailableWallGivesItsRowOn",
     {{"shop_bonus_0", R"({"type":"custom","class":"bonus_tabresearch"})"},
      {"shop_bonus_1", R"({"type":"facebook","uri":"facebook","action":"checked","id":"link_pack"})"},
      {"shop_bonus_2", R"({"type":"custom","class":"bonus_ironsrc"})"}},
     {"free0", "free1"},
     false},
    {"BrokenAndUnknownClassSkipped",
     {{"shop_bonus_0", "{not json"},
      {"shop_bonus_1", R"({"type":"custom","class":"bonus_nothing"})"},
      {"shop_bonus_2", R"({"type":"timed","uri":"https://example.org","action":"timed","id":"link_pack"})"}},
     {"free0"},
     false},
    {"SubscribeNeedsMail", {{"shop_bonus_4", R"({"type":"custom","class":"bonus_subscribe"})"}}, {}, true},
};

class BonusListFill : public BonusListTest, public ::testing::WithParamInterface<FillCase> { };

TEST_P(BonusListFill, RowsFollowTheDueEntries)
{
    const FillCase& c = GetParam();
    // The one wall made available; bonus_tabresearch gets none and so counts as unavailable.
    walls.walls["ironsrc"] = true;
    device->htmlMail = false;
    for (const auto& [key, value] : c.entries)
        config().setString(key, value);
    // Listens before the page is shown, since the list is filled, and the event sent, inside
    // onShow.
    EventRecorder empty({"bonusscrolllist_empty"});
    page->onShow();
    EXPECT_EQ(visibleRows(), c.rows);
    EXPECT_EQ(page->findChild("stub_image", true)->isVisible(), c.stub);
    // Stub and show button exclude each other: without rows the stub is up, the button hidden and
    // one empty event is sent; with rows it is the other way round and no event goes out.
    EXPECT_EQ(page->findChild("show")->isVisible(), !c.stub);
    EXPECT_EQ(empty.names().size(), c.stub ? 1u : 0u);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(button(static_cast<int>(i))->getDelegate(), list) << i;
    page->onHide();
    // A hidden list lets go of its container, so it holds no pointer into rows that may be
    // destroyed; the next onShow has to find it again.
    EXPECT_EQ(list->container(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, BonusListFill, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// A completed entry with a timeout comes back once its time is up, its state cleared; one
// without a timeout never does.
TEST_F(BonusListTest, ACompletedEntryReturnsAfterItsTimeout)
{
    config().setString("shop_bonus_1",
                       R"({"type":"timed","uri":"https://example.org","action":"timed","timeout":3600})");
    config().setString("shop_bonus_2", R"({"type":"once","uri":"https://example.org","action":"once"})");
    for (const char* key : {"shop_bonus_1", "shop_bonus_2"}) {
        config().setString(std::string(key) + "_state", "completed");
        config().setULong(std::string(key) + "_last_use", 1000);
    }
    struct Step {
        std::int64_t now;
        std::vector<std::string> listed;
    };
    // Last use 1000 plus a timeout of 3600 gives 4600: at 4599 the entry is still held back, at
    // 4600 it is listed. The stored times are seconds and the clock takes milliseconds, hence the
    // factor 1000.
    for (const Step& step : {Step{1000, {}}, Step{4599, {}}, Step{4600, {"shop_bonus_1"}}}) {
        clock.set(step.now * 1000);
        list->rebuild();
        EXPECT_EQ(list->listedKeys(), step.listed) << step.now;
    }
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "");
    EXPECT_EQ(config().getULong("shop_bonus_1_last_use"), 0u);
    EXPECT_EQ(config().getString("shop_bonus_2_state"), "completed");
}

// A timed link opens, pays its pack now (stat filled in) and is completed at this time.
TEST_F(BonusListTest, ATimedLinkPaysAndStampsItsUse)
{
    config().setString("shop_bonus_1", R"({"type":"timed","uri":"https://example.org/x","action":"timed",)"
                                       R"("timeout":3600,"id":"link_pack"})");
    // Makes sure the pack was loaded, so that an absent reward box below would point to the
    // payment and not to the goods.
    ASSERT_NE(manager.getBonusPack("link_pack"), nullptr);
    EventRecorder clicks({"event_inapp_offer_click"});
    page->onShow();
    list->onButtonClicked(button(0));
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{"https://example.org/x"});
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
    EXPECT_EQ(config().getULong("shop_bonus_1_last_use"), static_cast<unsigned long>(now()));
    ASSERT_EQ(services.queued.size(), 1u) << "the reward box";
    // The pack in the goods text has no statistic name; the list writes one into the shared pack
    // when it pays.
    EXPECT_EQ(manager.getBonusPack("link_pack")->stat, "shop_bonus_timed");
    EXPECT_EQ(clicks.names().size(), 1u);
    page->onHide();
}

// A timed link whose page could not be opened pays nothing and stays on offer; once the page
// opens, it pays.
TEST_F(BonusListTest, ATimedLinkThatDidNotOpenPaysNothing)
{
    config().setString("shop_bonus_1", R"({"type":"timed","uri":"https://example.org/x","action":"timed",)"
                                       R"("timeout":3600,"id":"link_pack"})");
    // The fake device still records the address but reports that it did not open, so one opened
    // url and no payment belong together here.
    device->linksOpen = false;
    page->onShow();
    list->onButtonClicked(button(0));
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{"https://example.org/x"});
    EXPECT_NE(config().getString("shop_bonus_1_state"), "completed");
    EXPECT_TRUE(services.queued.empty()) << "no reward box";
    EXPECT_EQ(visibleRows(), std::vector<std::string>{"free0"});

    device->linksOpen = true;
    // The same button works again without showing the page anew: the failed try left the row and
    // its entry in place.
    list->onButtonClicked(button(0));
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
    EXPECT_EQ(services.queued.size(), 1u) << "the reward box";
    page->onHide();
}

// Not connected: a tap connects; a failure shows the network's box, whose YES connects again
// and NO does nothing more.
TEST_F(BonusListTest, ATwitterConnectFailureOffersARetry)
{
    RecordingSocialHandlers social;
    config().setString("shop_bonus_2", R"({"type":"twitter","uri":"twitter","action":"checked","id":"link_pack"})");
    page->onShow();
    list->onButtonClicked(button(0));
    // The entry is marked for a check at the tap, before the connection has ended either way.
    EXPECT_EQ(config().getString("shop_bonus_2_state"), "check");
    ASSERT_EQ(social.started.size(), 1u);
    EXPECT_TRUE(list->isConnectPending());
    struct Answer {
        const char* button;
        std::size_t connects;
    };
    // The first failure is answered with Yes: a second connect starts and is pending again, which
    // is why the second failure is heard at all. That one is answered with No, so the count stays
    // at 2 and nothing is pending afterwards.
    for (const Answer& answer : {Answer{"left", 2}, Answer{"right", 2}}) {
        char network[] = "twitter";
        dispatchNamedEvent("event_social_net_connection_fail", nullptr, network);
        ASSERT_FALSE(services.shown.empty());
        EXPECT_EQ(services.shown.back().message, "MESSAGEBOX_TWITTER_CONNECT_ERROR");
        EXPECT_EQ(services.shown.back().button1, "MESSAGEBOX_YES");
        services.answer(answer.button);
        EXPECT_EQ(social.started.size(), answer.connects) << answer.button;
        if (std::string(answer.button) == "left")
            EXPECT_TRUE(list->isConnectPending());
    }
    EXPECT_FALSE(list->isConnectPending());
    // The network's page belongs to a successful connection, and there was none.
    EXPECT_TRUE(device->openedUrls.empty());
    page->onHide();
}

// A Twitter that fails its connect before the connect returns, as the host's does.
class FailingTwitter : public SocialHandler {
public:
    void connect() override
    {
        char network[] = "twitter";
        dispatchNamedEvent("event_social_net_connection_fail", nullptr, network);
        finish();
    }
};

// Regression: the pending connect was marked only after connect returned, so a failure
// reported inside it was dropped and no box came up.
TEST_F(BonusListTest, AConnectFailingAtOnceStillShowsTheBox)
{
    // Takes the place of the usual handler for this name. The registry is shared by the whole
    // process, so the entry is emptied at the end and later tests do not get the failing class.
    FactoryRegistry::instance()["twitter"] = &createFactoryObject<FailingTwitter>;
    config().setString("shop_bonus_2", R"({"type":"twitter","uri":"twitter","action":"checked"})");
    page->onShow();
    list->onButtonClicked(button(0));
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown.back().message, "MESSAGEBOX_TWITTER_CONNECT_ERROR");
    services.answer("left");
    // The second failure also comes inside connect, so its box is there by the time the answer
    // returns.
    EXPECT_EQ(services.shown.size(), 2u) << "Yes connects again, and fails again";
    page->onHide();
    FactoryRegistry::instance()["twitter"] = nullptr;
}

// Connected later: the success event opens the network's page and checks.
TEST_F(BonusListTest, AConnectionSuccessOpensTheNetwork)
{
    RecordingSocialHandlers social;
    config().setString("shop_bonus_2", R"({"type":"twitter","uri":"twitter","action":"checked"})");
    page->onShow();
    list->onButtonClicked(button(0));
    char network[] = "twitter";
    dispatchNamedEvent("event_social_net_connection_success", nullptr, network);
    // What is opened is the entry's own uri, which in this entry is the bare word "twitter".
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{"twitter"});
    EXPECT_FALSE(list->isConnectPending());
    page->onHide();
}

// The built-in entry: a row only while an offer not installed has its picture downloaded;
// on a host that cannot tell installed games, none.
TEST_F(BonusListTest, TheInstallEntryShowsWhileAnOfferIsReady)
{
    testsupport::FakeInstallOffers offers;
    InstallOffer game;
    game.gameName = "Other game";
    game.gamePlatformId = "othergame";
    game.shopIcon = "/cache/other.png";
    offers.offers = {game};
    // The first pair is written with an equals sign in place of a colon. The reader has to accept
    // this form, or the last step would show no row.
    config().setString("shop_bonus_0", R"({"class" = "bonus_install", "reward" : 100, "type" : "custom",)"
                                       R"( "action" : "checked", "timeout": 0, "text": "100"})");
    struct Step {
        bool detects;
        bool ready;
        std::vector<std::string> rows;
    };
    // The row needs both conditions: a device that can tell installed games and an offer whose
    // picture is ready. The page is shown and hidden in each step because the rows are chosen at
    // show time.
    for (const Step& step : {Step{false, true, {}}, Step{true, false, {}}, Step{true, true, {"free0"}}}) {
        device->detectsInstalledApps = step.detects;
        offers.allReady = step.ready;
        page->onShow();
        EXPECT_EQ(visibleRows(), step.rows) << step.detects << step.ready;
        page->onHide();
    }
    // Three shows and hides later no lock is left, so a hidden page keeps no hold on the offers.
    EXPECT_EQ(offers.locks, 0);
}

// A server link is completed and opened; nothing is paid here.
TEST_F(BonusListTest, AServerLinkPaysNothing)
{
    config().setString("shop_bonus_1",
                       R"({"type":"site","uri":"https://example.org","action":"server","id":"link_pack"})");
    page->onShow();
    list->onButtonClicked(button(0));
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
    EXPECT_EQ(device->openedUrls.size(), 1u);
    // The entry names link_pack, which exists, so the empty queue shows that the pack was passed
    // over and not that it could not be found.
    EXPECT_TRUE(services.queued.empty());
    page->onHide();
}

} // namespace
