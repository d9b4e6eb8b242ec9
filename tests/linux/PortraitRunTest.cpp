// A player on the portrait set, in process and headless at 768 × 1024 on our content (the
// stepped clock and seeded random of headless runs, temporary documents): from the main menu
// through the play menu to the drawer, then the shop. Touches go through the touch manager at
// the centres of the widgets.
#include "PortraitRun.h"

#include "animation/SkeletonWidget.h"
#include "app/AppFrame.h"
#include "bonus/ShopBonusMessageBox.h"
#include "core/app/Application.h"
#include "linux/VOApp.h"
#include "play/portrait/LayoutGroups.h"
#include "render/widgets/WidgetPath.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

using namespace portraitrun;

// From start-up to play through the portrait menus: the main menu with its play button
// where the portrait layout puts it, the play menu, the first episode's start button, the
// drawer; then the shop the hint rows ask for, at its second hint's entry.
TEST(PortraitRun, MainMenuPlayMenuDrawerAndShop)
{
    testsupport::TempDir dir;
    struct Seen {
        std::string firstScreen;
        ofRectangle play;
        double playGreen = 0;
        bool playMenu = false;
        bool mascot = false;
        ofRectangle start;
        bool drawer = false;
        bool shop = false;
        bool hint2Visible = false;
        ofRectangle hint2;
        double hint2Panel = 0;
        bool gift = false;
    } seen;
    constexpr std::uint32_t kShopEntryPanel = 0x24487A;
    int step = 0;
    int wait = 90;
    const bool finished = startGame(dir, 3000, [&](host::VOApp& app, host::HostWindow& window, Player& player) {
        Widget* screen = app.frame()->currentScreen();
        const std::string current = app.frame()->currentScreenName();
        switch (step) {
        case 0: {
            if (seen.firstScreen.empty())
                seen.firstScreen = current;
            // The buttons fly in first.
            if (--wait > 0)
                break;
            Widget* play = findWidgetByPath("play", screen);
            if (current != "MainMenu" || play == nullptr)
                return true;
            seen.play = worldRect(*play);
            seen.playGreen = channelShare(frameShown(window, "portrait_main_menu.png"), seen.play, 1);
            player.tap(centre(seen.play));
            wait = 600;
            step = 1;
            break;
        }
        case 1: {
            if (current != "PlayMenu") {
                if (--wait <= 0)
                    return true;
                break;
            }
            seen.playMenu = true;
            wait = 120;
            step = 2;
            break;
        }
        case 2: {
            // The entry and the episode pages settle.
            if (--wait > 0)
                break;
            Widget* start = findWidgetByPath("right/*/main_game_1/*/play", screen);
            if (start == nullptr)
                return true;
            seen.start = worldRect(*start);
            (void)frameShown(window, "portrait_play_menu.png");
            // The mascot's atlas comes from the landscape pictures, as the pictures do.
            if (auto* mascot = dynamic_cast<SkeletonWidget*>(findWidgetByPath("mascot", screen)))
                seen.mascot = mascot->skeleton() != nullptr;
            player.tap(centre(seen.start));
            wait = 600;
            step = 3;
            break;
        }
        case 3: {
            LayoutGroups* groups = settledGroups(app);
            if (groups == nullptr || groups->getState() != GroupsLayoutState::Drawer) {
                if (--wait <= 0)
                    return true;
                break;
            }
            seen.drawer = true;
            // What the hint row's buy button asks for.
            EXPECT_TRUE(app.application()->processCommand("layout", {"Shop", ""}));
            wait = 600;
            step = 4;
            break;
        }
        case 4: {
            if (current != "Shop") {
                if (--wait <= 0)
                    return true;
                break;
            }
            if (!seen.shop) {
                seen.shop = true;
                wait = 90;
            }
            if (--wait > 0)
                break;
            // The first visit's gift in the reward box, closed before the shop is looked at.
            if (auto* gift = dynamic_cast<ShopBonusMessageBox*>(app.frame()->getDialogManager().getCurrentDialog())) {
                seen.gift = true;
                Widget* close = gift->findChild("middle", true);
                if (!gift->isAnimating() && close != nullptr)
                    player.tap(centre(worldRect(*close)));
                wait = 30;
                break;
            }
            if (Widget* entry = findWidgetByPath("scroll_field/hint2", screen)) {
                seen.hint2Visible = entry->isVisibleInTree();
                seen.hint2 = worldRect(*entry);
                seen.hint2Panel = shareNear(frameShown(window, "portrait_shop.png"), seen.hint2, kShopEntryPanel, 12);
            }
            return true;
        }
        default:
            break;
        }
        return false;
    });
    EXPECT_TRUE(finished) << "the run stopped at step " << step;
    EXPECT_EQ(seen.firstScreen, "MainMenu");
    // The play button centred under the carousel, green as its picture.
    EXPECT_EQ(seen.play, ofRectangle(234, 660, 300, 96));
    EXPECT_GT(seen.playGreen, 0.4);
    EXPECT_TRUE(seen.playMenu);
    EXPECT_TRUE(seen.mascot);
    // The first episode's start button inside the pane under the top band.
    EXPECT_GE(seen.start.y, 220.0f);
    EXPECT_LE(seen.start.x + seen.start.width, 768.0f);
    EXPECT_TRUE(seen.drawer);
    ASSERT_TRUE(seen.shop);
    EXPECT_TRUE(seen.hint2Visible);
    EXPECT_EQ(seen.hint2.width, 680.0f);
    EXPECT_LE(seen.hint2.y + seen.hint2.height, 1024.0f);
    EXPECT_GT(seen.hint2Panel, 0.2);
    EXPECT_TRUE(seen.gift) << "the shop's first visit shows its gift";
}

} // namespace
