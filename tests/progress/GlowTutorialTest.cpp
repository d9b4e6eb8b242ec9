// The glow tutorials: who adds them, when the shop's arrow shows at the light entry, how the
// light counts its run-outs, and what takes the arrow away.
#include "ProgressFixture.h"

#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "game/LightEconomy.h"
#include "game/Pentagram.h"
#include "goods/shop/LayoutShop.h"
#include "progress/tutorial/GlowTutorialOne.h"
#include "progress/tutorial/GlowTutorialThree.h"
#include "progress/tutorial/GlowTutorialTwoAHalf.h"
#include "progress/tutorial/TutorialArrow.h"
#include "render/widgets/Label.h"
#include "render/widgets/XmlDocumentCache.h"
#include "screens/GlowTutorialStart.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

using namespace progresstest;

namespace {

// Registers itself as the screen services for as long as it lives, so code that asks for the
// layout manager gets one with the landscape aspect. The destructor sets the services to null and
// does not bring back earlier ones, so two of these must not overlap.
class LandscapeServices : public ScreenServices {
public:
    LandscapeServices()
    {
        (void)layouts.loadConfigText("<Layouts aspect=\"landscape\"/>");
        // Registered after the layouts are loaded, so whoever looks the manager up finds the
        // aspect already set.
        setScreenServices(this);
    }
    // Runs before the layouts member is destroyed, so the services pointer is cleared while the
    // manager still exists.
    ~LandscapeServices() override { setScreenServices(nullptr); }
    LayoutManager* layoutManager() override { return &layouts; }
    LayoutManager layouts;
};

// Builds a shop from XML text and walks it through show, activate, update and back. What carries
// over from one opening to the next is the counter in the config, which tests set directly or
// raise through runOutOfLight().
class GlowTutorialTest : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        const std::string resources = VY_RESOURCES_DIR;
        device->addFilesFrom(resources + "/aspect", resources + "/aspect");
        application->setResourceFolder(resources);
        application->setAspectFolder("1024x768");
        // The cache is a singleton that outlives a test, so documents read under another fixture's
        // resources are dropped here and again in TearDown.
        XmlDocumentCache::instance().clear();
        config().setULong(cfg::kInitgameParamsLightType, 1);
        // The screen is the shop's size: the arrows stay on it.
        widgets.virtualWidth = 1024.0f;
        widgets.virtualHeight = 768.0f;
    }
    // currentLayout is a plain pointer to the shop, so it is cleared before the shop is destroyed.
    // The base comes last, after everything that was built on its setup.
    void TearDown() override
    {
        if (shop)
            shop->onHide();
        widgets.currentLayout = nullptr;
        shop.reset();
        XmlDocumentCache::instance().clear();
        ProgressTest::TearDown();
    }

    // The shop with the entries of the names inside its scrolled field.
    void loadShop(const std::vector<std::string>& entries = {"light1", "light2", "light3"})
    {
        // The field's offset (24, 156) and the entry size of 940 by 88 come back as plain numbers
        // in the anchor checks, so a change here must be made there too.
        std::string xml = "<LayoutShop name=\"Shop\" width=\"1024\" height=\"768\">"
                          "<Widget name=\"scroll_field\" x=\"24\" y=\"156\" width=\"976\" height=\"520\">";
        int y = 0;
        for (const std::string& name : entries) {
            xml += "<Widget name=\"" + name + "\" y=\"" + std::to_string(y) + "\" width=\"940\" height=\"88\"/>";
            y += 92;
        }
        shop = make<LayoutShop>(xml + "</Widget></LayoutShop>");
        ASSERT_NE(shop, nullptr);
    }
    // The zero-length update gives the tutorial its turn without letting time pass, so the checks
    // that follow do not depend on an animation.
    void openShop()
    {
        widgets.currentLayout = shop.get();
        shop->onShow();
        shop->onActivate();
        shop->update(ZTime::zero);
    }
    void closeShop()
    {
        shop->onDeactivate();
        shop->onHide();
        shop->update(ZTime::zero);
    }
    // The light runs out once: some power, then none.
    void runOutOfLight()
    {
        Pentagram light;
        light.setPower(10);
        light.setPower(0);
    }
    // Searches below the direct children as well, because the arrow hangs on an entry in portrait
    // but on the shop itself in landscape.
    TutorialArrow* arrow()
    {
        return dynamic_cast<TutorialArrow*>(shop->findChild(GlowTutorialTwoAHalf::kArrowId, true));
    }
    // A removed arrow stays in the tree until the next update, so being found is not enough: the
    // mark for removal counts as gone.
    bool arrowShown()
    {
        TutorialArrow* shown = arrow();
        return shown != nullptr && shown->isVisible() && !shown->isMarkedForRemoval();
    }
    // Run-outs and the arrow share this counter. A run-out raises it, and showing the arrow raises
    // it again, so the arrow appears at 1 but not at 0 or 2.
    unsigned long endCount() { return config().getULong(cfg::kGlowEndCount); }

    LightEconomyOverride economy{true};
    std::unique_ptr<LayoutShop> shop;
};

// Follows the counter: at 0 the shop opens without an arrow, the run-out makes it 1, the next
// opening shows the arrow and makes it 2, and the opening after that shows nothing.
TEST_F(GlowTutorialTest, TheShopPointsAtTheLightEntryOnceAfterTheFirstRunOut)
{
    loadShop();
    openShop();
    EXPECT_FALSE(arrowShown());
    EXPECT_EQ(endCount(), 0u);
    closeShop();

    runOutOfLight();
    EXPECT_EQ(endCount(), 1u);
    openShop();
    ASSERT_TRUE(arrowShown());
    Widget* light1 = shop->findChild("light1", true);
    EXPECT_EQ(arrow()->getParent(), light1);
    // Showing the arrow already moves the counter, so closing the shop without a click still uses
    // the arrow up.
    EXPECT_EQ(endCount(), 2u);
    auto* label = dynamic_cast<Label*>(arrow()->findChild("text", true));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "TUT_GLOW_END_SECOND_SHOP");
    // Down and to the left, 120 units left of the entry's middle, over its top.
    EXPECT_EQ(arrow()->getXmlFile(), "tutorial/tutorial_arrow_down_left.xml");
    // Anchors are in the entry's own coordinates here. Its middle is (470, 44), so x is 350 and y
    // is 44 - 40 = 4, just below the top edge.
    EXPECT_NEAR(arrow()->getAnchor().x, 470 - 120, 1e-3);
    EXPECT_NEAR(arrow()->getAnchor().y, 44 - 88 / 2.2, 1e-3);

    closeShop();
    EXPECT_FALSE(arrowShown());
    openShop();
    EXPECT_FALSE(arrowShown());
    EXPECT_EQ(endCount(), 2u);
}

TEST_F(GlowTutorialTest, AClickOrAPurchaseTakesTheArrowAway)
{
    for (const char* event : {kEventShopItemClick, kEventShopItemBuy}) {
        SCOPED_TRACE(event);
        // The arrow of the round before left the counter at 2, so it is put back to 1 or the
        // second event would have nothing to remove.
        config().setULong(cfg::kGlowEndCount, 1);
        loadShop();
        openShop();
        ASSERT_TRUE(arrowShown());
        std::string good = "light1";
        EventLog heard({event});
        dispatchNamedEvent(event, nullptr, &good);
        // Every listener hears it: the tutorial does not consume it.
        EXPECT_EQ(heard.names.size(), 1u);
        EXPECT_FALSE(arrowShown());
        // The event already takes the arrow out of sight; this update takes it out of the tree.
        shop->update(kFrame);
        EXPECT_EQ(arrow(), nullptr);
        closeShop();
        shop.reset();
    }
}

TEST_F(GlowTutorialTest, TheArrowFollowsTheLightTypeAndTheAspect)
{
    const struct {
        const char* name;
        std::uint64_t type;
        bool landscape;
        const char* target;
        const char* file;
    } cases[] = {
        {"portrait, light 1", 1, false, "light1", "tutorial/tutorial_arrow_down_left.xml"},
        {"portrait, light 2", 2, false, "light2", "tutorial/tutorial_arrow_down_left.xml"},
        {"landscape, light 1", 1, true, "light1", "tutorial/tutorial_arrow_right.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed at the end of the round, after shop.reset() below, so the shop goes while the
        // services it was opened under still stand.
        std::optional<LandscapeServices> landscape;
        if (c.landscape)
            landscape.emplace();
        config().setULong(cfg::kInitgameParamsLightType, c.type);
        config().setULong(cfg::kGlowEndCount, 1);
        loadShop();
        openShop();
        ASSERT_TRUE(arrowShown());
        EXPECT_EQ(arrow()->getXmlFile(), c.file);
        auto* tutorial = dynamic_cast<GlowTutorialTwoAHalf*>(shop->findChild(GlowTutorialTwoAHalf::kName));
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(tutorial->getTargetName(), c.target);
        Widget* target = shop->findChild(c.target, true);
        if (c.landscape) {
            // On the screen, at the entry's left part, pointing right at it.
            EXPECT_EQ(arrow()->getParent(), shop.get());
            // In the shop's coordinates the field's offset is added: for light1 y is 156 + 0 + 44
            // = 200, and x is 494 - 427.27, about 66.7.
            const float middleY = 156 + target->getRect().y + 44;
            EXPECT_NEAR(arrow()->getAnchor().x, 24 + 470 - 940 / 2.2, 1e-3);
            EXPECT_NEAR(arrow()->getAnchor().y, middleY, 1e-3);
        } else {
            EXPECT_EQ(arrow()->getParent(), target);
        }
        closeShop();
        shop.reset();
    }
}

// Breaks one condition per row: the counter at 1, the tutorial switched on, and an entry that fits
// the light type.
TEST_F(GlowTutorialTest, NoArrowWithoutItsConditions)
{
    const struct {
        const char* name;
        unsigned long count;
        bool disabled;
        std::vector<std::string> entries;
        unsigned long countAfter;
    } cases[] = {
        {"never ran out", 0, false, {"light1"}, 0},
        {"ran out twice before", 2, false, {"light1"}, 2},
        {"switched off", 1, true, {"light1"}, 1},
        // The counter stays, so a later shop with the entry can still show it.
        {"no light entry", 1, false, {"hint1"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config().setULong(cfg::kGlowEndCount, c.count);
        // Written in every round, so the switched-off row does not leak into the one after it.
        config().setULong("glow_tutorial_two_a_half", c.disabled ? 1 : 0);
        loadShop(c.entries);
        openShop();
        EXPECT_FALSE(arrowShown());
        EXPECT_EQ(endCount(), c.countAfter);
        closeShop();
        shop.reset();
    }
}

// A run-out while the tutorials are off is lost and not made up later: two run-outs leave the
// counter at 1.
TEST_F(GlowTutorialTest, RunOutsCountOnlyWhileEnabled)
{
    config().setULong(cfg::kGlowTutorialEnable, 0);
    runOutOfLight();
    EXPECT_EQ(endCount(), 0u);
    config().setULong(cfg::kGlowTutorialEnable, 1);
    runOutOfLight();
    EXPECT_EQ(endCount(), 1u);
    EXPECT_EQ(getGlowEndCount(), 1u);
}

// Repeated start calls on one screen must add nothing new. The comparison of the whole map also
// catches an unexpected extra child.
TEST_F(GlowTutorialTest, ScreensGetEachTutorialOnce)
{
    auto screen = std::make_unique<Widget>("Groups");
    startGroupsGlowTutorials(screen.get());
    startGroupsGlowTutorials(screen.get());
    startShopGlowTutorial(screen.get());
    std::map<std::string, int> counts;
    for (Widget* child : screen->getChildren()) {
        ++counts[child->getName()];
        EXPECT_EQ(child->getZOrder(), 2000);
        EXPECT_TRUE(child->isOwnedByParent());
    }
    EXPECT_EQ(counts, (std::map<std::string, int>{{"GlowTutorialOne", 1},
                                                  {"GlowTutorialThree", 1},
                                                  {"GlowTutorialTwoAHalf", 1}}));
    EXPECT_NE(dynamic_cast<GlowTutorialOne*>(screen->findChild("GlowTutorialOne")), nullptr);
    EXPECT_NE(dynamic_cast<GlowTutorialThree*>(screen->findChild("GlowTutorialThree")), nullptr);

    // Another game of the family has none.
    device->shortGameId = "xx";
    auto other = std::make_unique<Widget>("Groups");
    startGroupsGlowTutorials(other.get());
    startShopGlowTutorial(other.get());
    EXPECT_TRUE(other->getChildren().empty());
    // There is no result to check: a null screen just has to be accepted.
    startGroupsGlowTutorials(nullptr);
}

TEST_F(GlowTutorialTest, ThePlayScreenTutorialsShowNothing)
{
    // The counter at 1 and a light1 entry would bring up the arrow in a shop, so its absence here
    // comes from the screen.
    config().setULong(cfg::kGlowEndCount, 1);
    auto screen = std::make_unique<Widget>("Groups");
    screen->addOwnedChild(std::make_unique<Widget>("light1"));
    widgets.currentLayout = screen.get();
    startGroupsGlowTutorials(screen.get());
    screen->onShow();
    screen->onActivate();
    screen->update(kFrame);
    EXPECT_EQ(screen->findChild(GlowTutorialTwoAHalf::kArrowId, true), nullptr);
    EXPECT_EQ(endCount(), 1u);
    EXPECT_EQ(GlowTutorialOne().getConfigKey(), "glow_tutorial_one");
    EXPECT_EQ(GlowTutorialThree().getConfigKey(), "glow_tutorial_three");
    // The screen is a local and dies before TearDown runs, so the pointer to it is cleared here.
    widgets.currentLayout = nullptr;
}

} // namespace
