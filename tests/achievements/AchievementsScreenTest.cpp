// The achievements screen over a manager of fixture achievements: the progress line, the
// entries, the box of one achievement, and the social toggles of that box.
#include "achievements/AchievementsMng.h"
#include "achievements/screen/AchievementsLayout.h"
#include "achievements/screen/AchievementsScreenRegistration.h"
#include "achievements/screen/SocialCheck.h"
#include "achievements/screen/SocialSelector.h"
#include "core/app/Application.h"
#include "core/localization/CharsetRetriever.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetTypes.h"
#include "screens/ZMessageBox.h"
#include "support/FakeDevice.h"
#include "support/FakeOptionsServices.h"
#include "support/LayoutText.h"
#include "support/RecordingSocialHandlers.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Forty achievements, "a00" to "a39".
std::string fortyAchievements()
{
    std::string text = "<Achievements>";
    for (int i = 0; i < 40; ++i) {
        // Pads a one-digit number with a zero so that each id has three characters: 9 gives "a09"
        // and 10 gives "a10". The tests write ids by hand, and an unpadded "a5" would not match
        // their "a05".
        const std::string id = (i < 10 ? "a0" : "a") + std::to_string(i);
        text += "<Achievement openfeintid=\"" + id + "\" name=\"ACH_" + id + "\" desc=\"ACH_" + id +
                "_DESC\" image=\"/achievements/" + id + ".png\" points=\"5\"/>";
    }
    return text + "</Achievements>";
}

// Lists two of the forty achievements, which is why the progress expects "of 2". A button is named
// "a" plus the achievement's id, so a00 is found under "aa00". The colour of achi_percent,
// ff336699, comes back in the expected progress text, so a change here has to be carried into the
// expectations.
constexpr char kScreen[] = R"(<LayoutAchievements name="achievements">
  <Text name="achi_percent" width="400" height="30" color="ff336699" />
  <Widget name="reset" width="100" height="40" />
  <Widget name="list">
    <Button name="aa00" width="200" height="80">
      <Text name="atext_name" width="100" height="20" />
      <Text name="atext" width="100" height="20" />
      <Image name="icon" width="64" height="64" />
    </Button>
    <Button name="aa05" width="200" height="80" />
  </Widget>
</LayoutAchievements>)";

class AchievementsScreenTest : public testing::Test {
protected:
    // The device and its definitions file are in place before the manager is made, and the widget
    // types are registered before makeFromXml builds them from kScreen. The screen is built but
    // not shown, so a test that reads its shown state calls onShow itself.
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        device->setFile(AchievementsMng::kDefinitionsFile, fortyAchievements());
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerAchievementsScreenTypes();
        localization = testsupport::installEnglishTexts(*device, charset, {{"ACHIEVEMENTS_PROGRESS", "%s of %s"}});
        manager = std::make_unique<AchievementsMng>("docs/achievements_save.xml", AchievementsMng::Hooks{}, nullptr);
        options.achievementsManager = manager.get();
        screen = testsupport::makeFromXml<AchievementsLayout>(kScreen, "");
    }
    // The screen goes before the manager it works with, and both go before the global localization
    // and device pointers are cleared, so neither meets a cleared instance while it is destroyed.
    void TearDown() override
    {
        screen.reset();
        manager.reset();
        Localization::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    Label& progress() { return *childAs<Label>(screen.get(), "achi_percent"); }
    // Dereferences the lookup without a check, so it takes only ids that kScreen lists, a00 and
    // a05. The manager knows a17 as well, but there is no button for it here.
    ZButton& entry(const std::string& id) { return *childAs<ZButton>(screen.get(), "a" + id); }

    testsupport::FakeDevice* device = nullptr;
    CharsetRetriever charset;
    std::unique_ptr<Localization> localization;
    testsupport::FakeOptionsServices options;
    std::unique_ptr<AchievementsMng> manager;
    std::unique_ptr<AchievementsLayout> screen;
};

TEST_F(AchievementsScreenTest, TheProgressCountsUnlockedInTheLabelsColour)
{
    ASSERT_NE(screen, nullptr);
    screen->onShow();
    // Of the forty only the two with an entry are counted: the header counts what is listed.
    EXPECT_EQ(progress().getText(), "{{color=ff336699}}0{{/color}} of 2");
    EXPECT_FALSE(screen->findChild("reset")->isVisible());
    // One of the forty, but without an entry: the count stays at 0 while the reset widget appears.
    // The screen is hidden and shown again before the checks, so the test makes no claim that an
    // unlock refreshes a screen already on show.
    manager->unlock("a17", 0);
    screen->onHide();
    screen->onShow();
    EXPECT_EQ(progress().getText(), "{{color=ff336699}}0{{/color}} of 2");
    EXPECT_TRUE(screen->findChild("reset")->isVisible()) << "an unlisted unlock can be reset all the same";
    // One id with an entry and one without: a00 raises the count to 1 and a39 leaves it. Three
    // achievements are unlocked by now, yet the text reads 1 of 2.
    for (const char* id : {"a00", "a39"})
        manager->unlock(id, 0);
    screen->onHide();
    screen->onShow();
    EXPECT_EQ(progress().getText(), "{{color=ff336699}}1{{/color}} of 2");
    EXPECT_TRUE(screen->findChild("reset")->isVisible());
    // An entry shows its texts and the picture of its state.
    EXPECT_EQ(childAs<Label>(&entry("a00"), "atext_name")->getText(), "ACH_a00");
    EXPECT_EQ(childAs<Label>(&entry("a00"), "atext")->getText(), "ACH_a00_DESC");
    screen->onHide();
}

// Leading zeros have to survive: 0x0000000a comes out as "0000000a", not as "a". A count of 0 is
// written out too.
TEST_F(AchievementsScreenTest, CountTextsCarryTheColourInEightDigits)
{
    const struct {
        std::uint32_t color;
        unsigned long count;
        const char* text;
    } cases[] = {
        {0xff336699, 3, "{{color=ff336699}}3{{/color}}"},
        {0x0000000a, 0, "{{color=0000000a}}0{{/color}}"},
        {0xffffffff, 40, "{{color=ffffffff}}40{{/color}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AchievementsLayout::countText(c.color, c.count), c.text);
}

TEST_F(AchievementsScreenTest, ABoxOffersSharingOnlyForAnUnlockedAchievement)
{
    device->facebookSupport = true;
    manager->unlock("a05", 0);
    screen->onShow();
    // Two conditions decide the buttons: the achievement is unlocked and the device supports
    // sharing. The first case fails on the lock and the second meets both. The check after the
    // loop turns the support off, and the unlocked a05 then gets the single DISMISS button as
    // well.
    const struct {
        const char* id;
        const char* button1;
        const char* button2;
    } cases[] = {
        {"a00", "DISMISS", ""}, // locked, though sharing is ready
        {"a05", "MESSAGEBOX_YES", "MESSAGEBOX_NO"},
    };
    for (const auto& c : cases) {
        options.boxes.clear();
        screen->onButtonClicked(&entry(c.id));
        ASSERT_EQ(options.boxes.size(), 1u) << c.id;
        EXPECT_EQ(options.boxes[0].box, screen->getBox());
        EXPECT_EQ(options.boxes[0].button1, c.button1) << c.id;
        EXPECT_EQ(options.boxes[0].button2, c.button2) << c.id;
        EXPECT_EQ(options.boxes[0].tag, AchievementsLayout::kAchievementTag);
    }
    // Without sharing on the device an unlocked one is only shown.
    device->facebookSupport = false;
    options.boxes.clear();
    screen->onButtonClicked(&entry("a05"));
    ASSERT_EQ(options.boxes.size(), 1u);
    EXPECT_EQ(options.boxes[0].button1, "DISMISS");
    screen->onHide();
}

TEST_F(AchievementsScreenTest, ALockedBoxHidesTheSharingRow)
{
    device->facebookSupport = true;
    TiXmlDocument document;
    document.Parse(R"(<Dialog name="message_box">
  <Image name="icon" width="64" height="64" />
  <Text name="caption" width="100" height="20" />
  <SocialSelector name="sharing" width="400" height="40">
    <SocialCheck name="facebook" social_id="facebook" width="100" height="40" />
  </SocialSelector>
</Dialog>)");
    ASSERT_NE(document.RootElement(), nullptr);
    auto box = std::make_unique<ZMessageBox>();
    box->loadFromXml("", document.RootElement());
    box->onShow();
    // The click has to come first, because dialogShown is given a box and a tag but no
    // achievement. The screen knows from the click that a00 is meant.
    screen->onButtonClicked(&entry("a00"));
    screen->dialogShown(box.get(), AchievementsLayout::kAchievementTag);
    EXPECT_EQ(box->getButtonMode(), 1);
    EXPECT_EQ(box->getTexts().at(ZMessageBox::kMiddleText), "DISMISS");
    EXPECT_FALSE(box->findChild("sharing")->isVisible());
    EXPECT_EQ(childAs<Label>(box.get(), "caption")->getText(), "ACH_a00");

    // Unlocks a00 without a new click and fills the same box again. The state is looked up anew by
    // dialogShown, so the row hidden by the first call has to be made visible by the second, not
    // merely left alone.
    manager->unlock("a00", 0);
    screen->dialogShown(box.get(), AchievementsLayout::kAchievementTag);
    EXPECT_EQ(box->getButtonMode(), 2);
    EXPECT_TRUE(box->findChild("sharing")->isVisible());
    screen->dialogClosed(box.get(), AchievementsLayout::kAchievementTag);
}

// The folder "2x" goes in front of the last part of the path. A bare "name.png" has no folder to
// split off and becomes "2x/name.png"; at single size the path comes back unchanged.
TEST_F(AchievementsScreenTest, DoubleSizePicturesLiveInTheirOwnFolder)
{
    const struct {
        const char* image;
        bool doubleSize;
        const char* shown;
    } cases[] = {
        {"/achievements/605892.png", true, "/achievements/2x/605892.png"},
        {"/achievements/605892.png", false, "/achievements/605892.png"},
        {"folder/name.png", true, "folder/2x/name.png"},
        {"name.png", true, "2x/name.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AchievementsLayout::boxPicture(c.image, c.doubleSize), c.shown) << c.image;
}

// Without parameters the command is still handled, hence the true result, but it opens no box. The
// asking case has to stay last, since the list is cleared at the start of each pass and the checks
// after the loop read boxes[0].
TEST_F(AchievementsScreenTest, ResetAsksWhenBoundWithAParameter)
{
    const struct {
        std::vector<std::string> params;
        std::size_t boxes;
    } cases[] = {{{}, 0}, {{"ask"}, 1}};
    for (const auto& c : cases) {
        options.boxes.clear();
        EXPECT_TRUE(screen->processCommand("reset", c.params));
        ASSERT_EQ(options.boxes.size(), c.boxes);
    }
    EXPECT_EQ(options.boxes[0].message, "RESET_ACHIEVEMENTS");
    EXPECT_EQ(options.boxes[0].button1, "MESSAGEBOX_YES");
    EXPECT_EQ(options.boxes[0].button2, "MESSAGEBOX_NO");
    EXPECT_EQ(options.boxes[0].tag, 0u);
    EXPECT_FALSE(screen->processCommand("goto_game_center", {}));
}

TEST_F(AchievementsScreenTest, TogglesSitSideBySideInTheMiddle)
{
    auto row = testsupport::makeFromXml<SocialSelector>(R"(<SocialSelector name="sharing" width="400" height="40">
  <SocialCheck name="facebook" social_id="facebook" x="3" y="5" width="100" height="40" />
  <SocialCheck name="hidden" social_id="ms_share" width="90" height="40" visible="0" />
  <SocialCheck name="twitter" social_id="twitter" y="7" width="100" height="40" />
  <Widget name="other" width="30" height="40" />
  <SocialCheck name="googleplus" social_id="googleplus" width="50" height="40" />
</SocialSelector>)",
                                                        "");
    ASSERT_NE(row, nullptr);
    row->onShow();
    ASSERT_EQ(row->getChecks().size(), 3u);
    // The visible toggles are 100, 100 and 50 wide, 250 together, so in a row of 400 the first
    // starts at (400 - 250) / 2 = 75 and the others follow at 175 and 275. The hidden toggle and
    // the plain widget take no room. The y of a toggle is kept, while the x of 3 is overwritten.
    const float xs[] = {75, 175, 275};
    const float ys[] = {5, 7, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(row->getChecks()[i]->getRect().x, xs[i]) << i;
        EXPECT_FLOAT_EQ(row->getChecks()[i]->getRect().y, ys[i]) << i;
    }
}

TEST_F(AchievementsScreenTest, ATogglesStartsOffUnconnectedAndFlipsOnEachTouch)
{
    auto row = testsupport::makeFromXml<SocialSelector>(R"(<SocialSelector name="sharing" width="400" height="40">
  <SocialCheck name="facebook" social_id="facebook" width="100" height="40" />
</SocialSelector>)",
                                                        "");
    ASSERT_NE(row, nullptr);
    row->onShow();
    SocialCheck& check = *row->getChecks().at(0);
    EXPECT_EQ(check.getNetwork(), "facebook");
    // No handler for the network: not connected.
    EXPECT_FALSE(check.isOn());
    std::vector<std::string> selected;
    row->getSelected(selected);
    EXPECT_TRUE(selected.empty());
    // Touches come in the row's space; the single toggle sits in its middle.
    const ofPoint inside(check.getRect().x + 50, 20);
    ASSERT_TRUE(check.touchDown(inside));
    check.touchUp(inside);
    EXPECT_TRUE(check.isOn());
    row->getSelected(selected);
    EXPECT_EQ(selected, std::vector<std::string>{"facebook"});
    ASSERT_TRUE(check.touchDown(inside));
    check.touchUp(inside);
    EXPECT_FALSE(check.isOn());
    EXPECT_FALSE(check.touchDown(ofPoint(500, 20)));
}

TEST_F(AchievementsScreenTest, TogglesStartOnForConnectedNetworks)
{
    const struct {
        std::set<std::string> connected;
        bool facebookOn;
        bool twitterOn;
    } cases[] = {
        {{}, false, false},
        {{"facebook"}, true, false},
        {{"facebook", "twitter"}, true, true},
    };
    testsupport::RecordingSocialHandlers handlers;
    auto row = testsupport::makeFromXml<SocialSelector>(R"(<SocialSelector name="sharing" width="400" height="40">
  <SocialCheck name="facebook" social_id="facebook" width="100" height="40" />
  <SocialCheck name="twitter" social_id="twitter" width="100" height="40" />
</SocialSelector>)",
                                                        "");
    ASSERT_NE(row, nullptr);
    for (const auto& c : cases) {
        // The connections are read when the row is shown, so they are set before it is hidden and
        // shown again. The row is the same in each pass, and the size check below also proves that
        // showing it repeatedly does not add its toggles twice.
        handlers.connected = c.connected;
        row->onHide();
        row->onShow();
        ASSERT_EQ(row->getChecks().size(), 2u);
        EXPECT_EQ(row->getChecks()[0]->isOn(), c.facebookOn);
        EXPECT_EQ(row->getChecks()[1]->isOn(), c.twitterOn);
    }
}

TEST_F(AchievementsScreenTest, YesSharesTheUnlockedAchievementToTheChosenNetworks)
{
    device->facebookSupport = true;
    testsupport::RecordingSocialHandlers handlers;
    // With both networks connected the two toggles start on without a touch, which gives the
    // accepting button two networks to share to.
    handlers.connected = {"facebook", "twitter"};
    manager->unlock("a05", 0);
    TiXmlDocument document;
    document.Parse(R"(<Dialog name="message_box">
  <Image name="icon" width="64" height="64" />
  <SocialSelector name="sharing" width="400" height="40">
    <SocialCheck name="facebook" social_id="facebook" width="100" height="40" />
    <SocialCheck name="twitter" social_id="twitter" width="100" height="40" />
  </SocialSelector>
  <Button name="left" width="100" height="40" />
  <Button name="right" x="200" width="100" height="40" />
</Dialog>)");
    ASSERT_NE(document.RootElement(), nullptr);
    const struct {
        const char* button;
        std::size_t shares;
    } cases[] = {{"right", 0}, {"left", 2}};
    // Each pass builds a fresh box from the same document and keeps the order of real use: entry,
    // dialogShown, button, dialogClosed. Shares are counted after the close. The accepting "left"
    // comes last because the checks after the loop read what it started.
    for (const auto& c : cases) {
        handlers.started.clear();
        auto box = std::make_unique<ZMessageBox>();
        box->loadFromXml("", document.RootElement());
        box->onShow();
        screen->onButtonClicked(&entry("a05"));
        screen->dialogShown(box.get(), AchievementsLayout::kAchievementTag);
        box->onButtonClicked(box->getButton(c.button));
        screen->dialogClosed(box.get(), AchievementsLayout::kAchievementTag);
        ASSERT_EQ(handlers.started.size(), c.shares) << c.button;
    }
    EXPECT_EQ(handlers.started[0].network, "facebook");
    EXPECT_NE(handlers.started[0].link, "");
    EXPECT_EQ(handlers.started[1].network, "twitter");
    EXPECT_EQ(handlers.started[1].link, "");
}

} // namespace
