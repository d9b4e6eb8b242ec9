/*
 * Runs the game page and the banner widget against one described entry and checks what ends up on
 * their buttons. The entry, its place in the banner list and its button order go into the config,
 * a manager loads them and becomes the current one, and a screen is then built from a small layout
 * text and shown. The message queue is shared by the whole process and steers the page, so
 * messages are posted before the page is built. Results are read back from visibility, bound
 * commands and opened links.
 */
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/MessageQueue.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"
#include "support/FakeDevice.h"
#include "support/LayoutText.h"
#include "universe/UniverseGameLayout.h"
#include "universe/UniverseGameWidget.h"
#include "universe/UniverseManager.h"
#include "universe/UniverseRegistrations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::FakeDevice;
using testsupport::makeFromXml;

// Buttons of an entry: `main` store buttons (type 2) first, then plain ones, then platforms.
std::string entryText(int main, int plain, int platforms)
{
    std::string buttons;
    // Runs on across the three groups, so ids stay unique and match orderText(): entryText(1, 2,
    // 1) gives b0 of type 2, b1 and b2 of type 0, and b3 of type 1.
    int n = 0;
    auto add = [&](int type, int count) {
        for (int i = 0; i < count; ++i, ++n) {
            // Tests the text and not i, because i restarts at zero for each group and a second
            // group would lose its comma.
            if (!buttons.empty())
                buttons += ",";
            buttons += "{\"type\":" + std::to_string(type) + ",\"id\":\"b" + std::to_string(n) +
                       "\",\"click_uri\":\"https://games.example/" + std::to_string(n) + "\",\"img_uri\":\"/x.png\"}";
        }
    };
    add(2, main);
    add(0, plain);
    add(1, platforms);
    return "{\"id\":\"g\",\"banner_uri\":\"/b.png\",\"buttons\":[" + buttons + "]}";
}

// Uses the same b0, b1... numbering as entryText(), so count has to be the sum of its three counts
// to list all the buttons.
std::string orderText(int count)
{
    std::string ids;
    for (int n = 0; n < count; ++n)
        ids += std::string(n == 0 ? "" : ",") + "\"b" + std::to_string(n) + "\"";
    return "{\"banners\":[" + ids + "]}";
}

// Returns one string per bound command, made of the command and its first parameter; further
// parameters are dropped. A missing child and a child of another type both end as a null cast and
// give "(none)", so a comparison fails with readable text and no null is dereferenced.
std::vector<std::string> commandsOf(Widget* root, const std::string& name)
{
    std::vector<std::string> made;
    auto* button = dynamic_cast<ZButton*>(root->findChild(name, true));
    if (button == nullptr)
        return {"(none)"};
    for (const CommandBinding& binding : button->getCommands())
        made.push_back(binding.command + " " + (binding.params.empty() ? std::string() : binding.params[0]));
    return made;
}

class UniverseScreensTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Type names must be registered before makeFromXml() can build widgets from a layout. This
        // runs before each test, so registering twice has to be harmless.
        registerWidgetTypes();
        registerUniverseTypes();
        // The queue outlives the fixture; a message left by an earlier test could select another
        // entry or open a link here.
        screenServices().messageQueue().clearMessages("game_id");
        screenServices().messageQueue().clearMessages("baner_id");
        screenServices().messageQueue().clearMessages("baner_url");
    }
    // The manager is destroyed with the fixture, after this call, so clearing the pointer here
    // keeps the global from dangling.
    void TearDown() override { UniverseManager::setCurrent(nullptr); }

    // The key serves three times: as the id in the banner list, as the config key of the entry,
    // and with "_order" added as the key of the button order. All three are written before
    // reload(), and the entry goes in as given, so a test can pass an incomplete one.
    void describe(const std::string& key, const std::string& entry, const std::string& order)
    {
        config.setString(cfg::kUniverseBaners, "{\"ids\":[\"" + key + "\"]}");
        config.setString(key, entry);
        config.setString(key + "_order", order);
        UniverseManager::Sources sources;
        sources.config = &config;
        sources.device = &device;
        manager = std::make_unique<UniverseManager>(sources);
        manager->reload();
        UniverseManager::setCurrent(manager.get());
    }

    // Declared before the manager, which gets pointers to both: members are destroyed in reverse
    // order, so the manager goes first.
    FakeDevice device;
    Config config;
    std::unique_ptr<UniverseManager> manager;
};

// Both variants reuse the names bpl1 to bpl6, so a button has to be looked up inside one of the
// platforms widgets. With two columns the odd numbers stand left and the even ones right.
const char kPage[] = R"(<UniverseGameLayout name="page">
  <Widget name="desc_1col"><Text name="desc1" /></Widget>
  <Widget name="desc_2col"><Text name="desc1" /></Widget>
  <Widget name="screenshots_1col" /><Widget name="screenshots_2col" />
  <Widget name="platforms_1col">
    <Widget name="left_platforms"><Button name="bpl1" /><Button name="bpl2" /><Button name="bpl3" />
      <Button name="bpl4" /><Button name="bpl5" /><Button name="bpl6" /></Widget>
  </Widget>
  <Widget name="platforms_2col">
    <Widget name="left_platforms"><Button name="bpl1" /><Button name="bpl3" /><Button name="bpl5" /></Widget>
    <Widget name="right_platforms"><Button name="bpl2" /><Button name="bpl4" /><Button name="bpl6" /></Widget>
  </Widget>
</UniverseGameLayout>)";

struct ColumnCase {
    const char* name;
    // At most 6, the number of platform buttons in kPage.
    int platforms;
    bool twoColumns;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base.
class UniverseColumnsTest : public UniverseScreensTest, public testing::WithParamInterface<ColumnCase> { };

TEST_P(UniverseColumnsTest, SixButtonsTakeTwoColumnsFiveOne)
{
    const ColumnCase& c = GetParam();
    describe("uni_game2", entryText(0, 0, c.platforms), orderText(c.platforms));
    screenServices().messageQueue().addMessage("game_id", "uni_game2");
    auto page = makeFromXml<UniverseGameLayout>(kPage, "");
    ASSERT_NE(page, nullptr);
    page->onShow();
    EXPECT_EQ(page->findChild("platforms_2col")->isVisible(), c.twoColumns);
    EXPECT_EQ(page->findChild("platforms_1col")->isVisible(), !c.twoColumns);
    EXPECT_EQ(page->findChild("desc_2col")->isVisible(), c.twoColumns);
    EXPECT_EQ(page->findChild("screenshots_1col")->isVisible(), !c.twoColumns);
    // Searching from the variant in use keeps the lookup away from the equally named buttons of
    // the hidden one.
    Widget* used = page->findChild(c.twoColumns ? "platforms_2col" : "platforms_1col");
    for (int f = 1; f <= c.platforms; ++f) {
        // Widgets count from 1 and ids from 0: bpl1 carries b0, and bpl6 carries b5. The link must
        // come before the statistics command, as the vectors are compared in order.
        const std::string n = std::to_string(f - 1);
        EXPECT_EQ(commandsOf(used, "bpl" + std::to_string(f)),
                  (std::vector<std::string>{"url https://games.example/" + n, "send_univers_banner_stat b" + n}))
            << f;
    }
    page->onHide();
}

INSTANTIATE_TEST_SUITE_P(Columns, UniverseColumnsTest,
                         testing::Values(ColumnCase{"Five", 5, false}, ColumnCase{"Six", 6, true}),
                         [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// Seven buttons pulse down the odd numbers, then the even ones. The flag alone is not enough: five
// buttons keep plain order even when it is set.
TEST(UniversePulse, SevenButtonsInTwoColumnsPulseLeftColumnFirst)
{
    EXPECT_EQ(UniverseGameLayout::pulseOrder(7, true),
              (std::vector<std::string>{"bpl1", "bpl3", "bpl5", "bpl7", "bpl2", "bpl4", "bpl6"}));
    EXPECT_EQ(UniverseGameLayout::pulseOrder(5, true),
              (std::vector<std::string>{"bpl1", "bpl2", "bpl3", "bpl4", "bpl5"}));
    EXPECT_EQ(UniverseGameLayout::pulseOrder(6, false),
              (std::vector<std::string>{"bpl1", "bpl2", "bpl3", "bpl4", "bpl5", "bpl6"}));
}

struct BannerIdCase {
    const char* bannerId;
    const char* key;
};

class UniverseBannerIdTest : public testing::TestWithParam<BannerIdCase> { };

// The word may stand anywhere in the id, as in "promo_VIMBLEYORN_1", and its case is ignored. An
// id with none of the words selects no entry.
TEST_P(UniverseBannerIdTest, WordsInAnyCaseSelectTheirEntry)
{
    EXPECT_EQ(UniverseGameLayout::keyOfBannerId(GetParam().bannerId), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Ids, UniverseBannerIdTest,
                         testing::Values(BannerIdCase{"promo_VIMBLEYORN_1", "uni_game1"},
                                         BannerIdCase{"VimbleNokket", "uni_game2"},
                                         BannerIdCase{"x_vimbleskarn", "uni_game3"},
                                         BannerIdCase{"VIMBLETHRUND", "uni_game4"},
                                         BannerIdCase{"vimblemossets", "uni_game5"}, BannerIdCase{"other", ""}));

TEST_F(UniverseScreensTest, UnknownBannerIdOpensItsLinkAndShowsTheGameIdEntry)
{
    describe("uni_game2", entryText(0, 0, 1), orderText(1));
    screenServices().messageQueue().addMessage("game_id", "uni_game2");
    screenServices().messageQueue().addMessage("baner_id", "spring_sale");
    screenServices().messageQueue().addMessage("baner_url", "https://games.example/sale");
    // This device becomes the global instance, separate from the fixture's own one that the
    // manager was given; the link is expected on the global one.
    FakeDevice& installed = FakeDevice::install();
    auto page = makeFromXml<UniverseGameLayout>(kPage, "");
    page->onShow();
    EXPECT_EQ(installed.openedUrls, std::vector<std::string>{"https://games.example/sale"});
    // "g" is the id inside the entry text, not the config key "uni_game2".
    EXPECT_EQ(page->getEntry().id, "g");
    page->onHide();
    // Takes the fake out of the global slot once the page is hidden, so later tests don't inherit
    // it.
    Device::setInstance(nullptr);
}

// The widget's name equals the key passed to describe(), which ties the banner to its entry.
const char kBanner[] = R"(<UniverseGameWidget name="uni_game2">
  <Button name="but0" /><Button name="but1" /><Button name="but2" />
</UniverseGameWidget>)";

TEST_F(UniverseScreensTest, BannerButtonsFillFromTheTopNumberDown)
{
    describe("uni_game2", entryText(0, 3, 0), orderText(3));
    auto banner = makeFromXml<UniverseGameWidget>(kBanner, "");
    banner->onShow();
    EXPECT_TRUE(banner->isVisible());
    for (int n = 0; n < 3; ++n) {
        const std::string id = std::to_string(n);
        // Three buttons fill downwards: b0 lands on but2, b1 on but1 and b2 on but0.
        EXPECT_EQ(commandsOf(banner.get(), "but" + std::to_string(2 - n)),
                  (std::vector<std::string>{"url https://games.example/" + id, "send_univers_banner_stat b" + id}));
    }
    banner->onHide();
}

TEST_F(UniverseScreensTest, UnreadableEntryHidesItsBanner)
{
    // Well-formed text, but with neither a banner picture nor buttons, which is enough for the
    // banner to hide when shown.
    describe("uni_game2", "{\"id\":\"g\"}", "");
    auto banner = makeFromXml<UniverseGameWidget>(kBanner, "");
    banner->onShow();
    EXPECT_FALSE(banner->isVisible());
    banner->onHide();
}

} // namespace
