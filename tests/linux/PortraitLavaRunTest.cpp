// A player on the portrait set, in process and headless at 768 × 1024 on our content (the
// stepped clock and seeded random of headless runs, temporary documents): from the menus to
// the first episode's drawer; "Basics" then "Living" open side by side; Fire dropped on Seed wobbles; Earth then
// Fire make Lava; "Reaction" shows it in the centre, "ReactionResult" with its group's tile,
// ray, title and quote; back opens the drawer from the page's tile, Land badged; a second
// start on the same documents shows Lava in Land. Touches go through the touch manager at
// the centres of the widgets.
#include "PortraitRun.h"

#include "app/AppFrame.h"
#include "core/app/Application.h"
#include "goods/MessageBoxDailyBonus.h"
#include "linux/VOApp.h"
#include "play/groups/GroupImage.h"
#include "play/pictures/ElementImage.h"
#include "play/portrait/LayoutGroups.h"
#include "play/reaction/BaseLayoutReaction.h"
#include "play/reaction/LayoutReactionResultPortrait.h"
#include "play/reaction/QuoteWidget.h"
#include "play/reaction/ReactionRecord.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetPath.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace portraitrun;

// What the first run saw, checked once the game has closed.
struct FirstRun {
    std::string firstScreen;
    bool drawer = false;
    ofRectangle basicsTile;
    bool twoPanes = false;
    ofRectangle leftTile, rightTile, fire, seed;
    double fireShare = 0, seedShare = 0;
    float dragScale = 0;
    int fireWidth = 0, dragWidth = 0;
    bool seedWobbled = false;
    std::string record;
    std::string said;
    ofRectangle reactionLava;
    double reactionLavaShare = 0, reactionLeftLavaShare = 0;
    bool resultPage = false;
    std::string title, quote;
    ofRectangle resultLava, resultTile;
    double resultLavaShare = 0, resultTileShare = 0, titleWhite = 0, quoteWhite = 0;
    bool rayTurning = false;
    std::string groupsInitial;
    std::string backTo;
    ofRectangle landOpening;
    bool basicsOpeningOffscreen = false;
    bool drawerAgain = false;
    // The first reaction made the daily bonus due: its box came, day 1 was taken.
    bool dailyBox = false;
    ofRectangle landDrawer;
    std::string landBadge;
    double badgeRed = 0, landShare = 0;
};

struct SecondRun {
    bool drawer = false;
    std::vector<std::string> groups;
    ofRectangle lava;
    double lavaShare = 0;
};

TEST(PortraitRun, FromTheDrawerToLavaItsResultPageBackAndASecondStart)
{
    testsupport::TempDir dir;
    const std::filesystem::path set = testsupport::resourcesDir() / "resolution" / "768x1024";
    const auto colours = keyColours(set / "elements" / "elements.xml");
    const auto groupColours = keyColours(set / "groups" / "groups.xml");
    ASSERT_TRUE(colours.contains("Fire") && colours.contains("Seed") && colours.contains("Lava"));
    ASSERT_TRUE(groupColours.contains("Land"));
    const std::uint32_t fireKey = colours.at("Fire");
    const std::uint32_t seedKey = colours.at("Seed");
    const std::uint32_t lavaKey = colours.at("Lava");
    const std::uint32_t landKey = groupColours.at("Land");
    constexpr std::uint32_t kBadgeRed = 0xE8412C;

    // The planet has shown Lava already, so the page's back leads straight into the drawer
    // (the way through the planet's cinema is the flow tests').
    std::filesystem::create_directories(dir.path() / "docs");
    testsupport::writeFileBytes(dir.path() / "docs" / "planet_save.xml",
                                "<Planet><Elements><Element id=\"lava\"><showed>1</showed></Element>"
                                "</Elements></Planet>");
    FirstRun seen;
    FirstEpisodeByTouch road;
    int step = 0;
    int wait = 0;
    ofPoint finger;
    const bool firstFinished = startGame(dir, 3600, [&](host::VOApp& app, host::HostWindow& window, Player& player) {
        LayoutGroups* screen = settledGroups(app);
        const std::string current = app.frame()->currentScreenName();
        switch (step) {
        case 0:
            // From the menus to the first episode by touches.
            if (seen.firstScreen.empty())
                seen.firstScreen = current;
            if (road.lostAfterStep(app, player, step))
                return true;
            break;
        case 1:
            if (screen == nullptr || screen->getState() != GroupsLayoutState::Drawer)
                break;
            seen.drawer = true;
            seen.basicsTile = screen->findGroupTile("Basics")->getRect();
            player.tap(centre(seen.basicsTile));
            step = 2;
            break;
        case 2:
            if (screen == nullptr || screen->getState() != GroupsLayoutState::LeftOpen)
                break;
            player.tap(centre(screen->findGroupTile("Living")->getRect()));
            step = 3;
            break;
        case 3: {
            if (screen == nullptr || screen->getState() != GroupsLayoutState::BothOpen)
                break;
            seen.twoPanes = true;
            seen.leftTile = screen->getLeftPane().tile->getRect();
            seen.rightTile = screen->getRightPane().tile->getRect();
            seen.fire = screen->getLeftPane().find("Fire")->getRect();
            seen.seed = screen->getRightPane().find("Seed")->getRect();
            const host::Pixels pixels = frameShown(window, "portrait_panes.png");
            seen.fireShare = shareNear(pixels, seen.fire, fireKey);
            seen.seedShare = shareNear(pixels, seen.seed, seedKey);
            seen.fireWidth = keySpan(pixels, centre(seen.fire), fireKey, static_cast<int>(seen.fire.width * 0.75f));
            // Fire lifted and held over Seed: the finger stays down for a frame.
            finger = centre(seen.seed);
            player.press(centre(seen.fire), finger, 6);
            step = 4;
            break;
        }
        case 4: {
            auto* groups = dynamic_cast<LayoutGroups*>(app.frame()->currentScreen());
            const ElementImage* lifted = groups != nullptr ? groups->getDragPicture() : nullptr;
            if (lifted != nullptr) {
                seen.dragScale = lifted->getScale().x;
                const host::Pixels pixels = frameShown(window, "portrait_drag.png");
                // Fire's key colour is 1.2 times as wide as on its resting picture.
                seen.dragWidth = keySpan(pixels, finger, fireKey, static_cast<int>(seen.fire.width * 0.75f));
            }
            player.release(finger);
            step = 5;
            break;
        }
        case 5:
            if (screen != nullptr)
                seen.seedWobbled = screen->wobbleOffset(screen->getRightPane().find("Seed")) != 0.0f;
            wait = 40;
            step = 6;
            break;
        case 6:
            if (--wait > 0 || screen == nullptr)
                break;
            testing::internal::CaptureStdout();
            player.tap(centre(screen->getLeftPane().find("Earth")->getRect()));
            player.tap(centre(screen->getLeftPane().find("Fire")->getRect()));
            wait = 600;
            step = 7;
            break;
        case 7: {
            // "Reaction" takes the record as it shows; once its time has run, Lava stands in
            // the centre alone.
            auto* reaction = dynamic_cast<BaseLayoutReaction*>(app.frame()->currentScreen());
            if (reaction == nullptr || current != "Reaction") {
                if (--wait <= 0)
                    return true;
                break;
            }
            if (seen.said.empty())
                seen.said = testing::internal::GetCapturedStdout() + " ";
            seen.record = reaction->getRecordText();
            if (reaction->getElapsed() < reaction->getDuration())
                break;
            for (Widget* widget : reaction->createdWidgets()) {
                auto* picture = dynamic_cast<ElementImage*>(widget);
                if (picture != nullptr && picture->isVisible() && picture->getElementName() == "Lava")
                    seen.reactionLava = worldRect(*picture);
            }
            const host::Pixels pixels = frameShown(window, "portrait_reaction.png");
            seen.reactionLavaShare = shareNear(pixels, seen.reactionLava, lavaKey, 24);
            seen.reactionLeftLavaShare = shareNear(pixels, ofRectangle(0, 400, 200, 240), lavaKey, 24);
            wait = 600;
            step = 8;
            break;
        }
        case 8: {
            auto* page = dynamic_cast<LayoutReactionResultPortrait*>(app.frame()->currentScreen());
            if (page == nullptr || current != "ReactionResult") {
                if (--wait <= 0)
                    return true;
                break;
            }
            if (!seen.resultPage) {
                // The tiles fly in for 0.2 s; a second later everything stands.
                seen.resultPage = true;
                wait = 60;
            }
            if (--wait > 0)
                break;
            const host::Pixels pixels = frameShown(window, "portrait_reaction_result.png");
            for (const auto& entry : page->entries()) {
                if (entry.picture->getElementName() != "Lava")
                    continue;
                seen.resultLava = worldRect(*entry.picture);
                seen.resultTile = worldRect(*entry.tile);
                seen.rayTurning =
                    entry.ray->isVisible() && entry.ray->getTexture() != nullptr && entry.ray->getScale().x > 1.0f;
            }
            seen.resultLavaShare = shareNear(pixels, seen.resultLava, lavaKey, 24);
            seen.resultTileShare = shareNear(pixels, seen.resultTile, landKey, 40);
            if (auto* title = dynamic_cast<Label*>(findWidgetByPath("title_element", page))) {
                seen.title = title->getText();
                seen.titleWhite = shareNear(pixels, worldRect(*title), 0xFFFFFF, 40);
            }
            if (auto* quote = dynamic_cast<QuoteWidget*>(findWidgetByPath("quote", page))) {
                seen.quote = quote->getQuote().getText();
                seen.quoteWhite = shareNear(pixels, worldRect(*quote), 0xFFFFFF, 40);
            }
            seen.groupsInitial = page->groupsInitialText();
            Widget* back = findWidgetByPath("back", page);
            if (back == nullptr)
                return true;
            player.tap(centre(worldRect(*back)));
            wait = 600;
            step = 9;
            break;
        }
        case 9: {
            // The drawer's first frame: the tiles start where the page left them.
            auto* groups = dynamic_cast<LayoutGroups*>(app.frame()->currentScreen());
            if (groups == nullptr || current != "Groups" || groups->findGroupTile("Land") == nullptr) {
                if (--wait <= 0)
                    return true;
                break;
            }
            seen.backTo = current;
            seen.landOpening = groups->findGroupTile("Land")->getRect();
            const ofRectangle basics = groups->findGroupTile("Basics")->getRect();
            seen.basicsOpeningOffscreen = basics.x + basics.width <= 0.0f || basics.x >= 768.0f;
            step = 10;
            break;
        }
        case 10: {
            // The daily bonus box over the drawer: day 1 opened, then "thank you".
            if (auto* daily = dynamic_cast<MessageBoxDailyBonus*>(app.frame()->getDialogManager().getCurrentDialog())) {
                seen.dailyBox = true;
                if (daily->isAnimating() || --wait > 0)
                    break;
                Widget* button = daily->findChild(daily->isOpened() ? "left" : "open_bonus", true);
                if (button != nullptr && button->isVisibleInTree())
                    player.tap(centre(worldRect(*button)));
                wait = 90;
                break;
            }
            // Once the box has gone, its backdrop fades before the drawer is looked at.
            if (seen.dailyBox && --wait > 0)
                break;
            // The first settled frame: the tiles the transition's end put in place.
            if (screen == nullptr || screen->getState() != GroupsLayoutState::Drawer)
                break;
            seen.drawerAgain = true;
            GroupImage* land = screen->findGroupTile("Land");
            seen.landDrawer = land->getRect();
            seen.landBadge = land->getBadgePath();
            const host::Pixels pixels = frameShown(window, "portrait_drawer_land.png");
            seen.landShare = shareNear(pixels, seen.landDrawer, landKey, 40);
            seen.badgeRed = shareNear(pixels, worldRect(land->getBadge()), kBadgeRed, 40);
            return true;
        }
        default:
            break;
        }
        return false;
    });
    if (seen.said.empty() && step >= 7)
        seen.said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(firstFinished) << "the first run stopped at step " << step;
    EXPECT_EQ(road.lostAt(), "") << "the way from the menus to the first episode";

    EXPECT_EQ(seen.firstScreen, "MainMenu");
    ASSERT_TRUE(seen.drawer);
    // Two groups in the drawer: one column of 0.7 × 128 tiles centred in the field
    // (x 128, y 112, 512 × 800); "Basics" first.
    EXPECT_EQ(seen.basicsTile, ofRectangle(339, 423, 89, 89));
    ASSERT_TRUE(seen.twoPanes);
    // The panes' tiles half outside the field's edges (cells of 128), their pictures beside
    // them inside the field: Fire third of the four Basics, Seed first of the right column,
    // where the three Seeds held stand one under the other.
    EXPECT_EQ(seen.leftTile, ofRectangle(0, 112 + (800 - 4 * 128) / 2 + (4 * 128 - 256) / 2, 256, 256));
    EXPECT_EQ(seen.rightTile.x, 128.0f + 512.0f - 128.0f);
    EXPECT_EQ(seen.fire, ofRectangle(256, 112 + (800 - 4 * 128) / 2 + 2 * 128, 128, 128));
    EXPECT_EQ(seen.seed, ofRectangle(384, 112 + (800 - 3 * 128) / 2, 128, 128));
    EXPECT_GT(seen.fireShare, 0.15) << "Fire's key colour in its picture";
    EXPECT_GT(seen.seedShare, 0.15) << "Seed's key colour in its picture";
    EXPECT_FLOAT_EQ(seen.dragScale, 1.2f);
    ASSERT_GT(seen.fireWidth, 40);
    EXPECT_NEAR(static_cast<double>(seen.dragWidth) / seen.fireWidth, 1.2, 0.05)
        << seen.dragWidth << " against " << seen.fireWidth << " pixels";
    EXPECT_TRUE(seen.seedWobbled);

    EXPECT_NE(seen.said.find("screen requested: Reaction"), std::string::npos) << seen.said;
    const ReactionRecord record = ReactionRecord::parse(seen.record);
    EXPECT_EQ(record.game, "main_game_1");
    ASSERT_EQ(record.elements.size(), 2u) << seen.record;
    EXPECT_EQ(record.elements[0].name, "Fire");
    EXPECT_EQ(record.elements[0].rect, seen.fire);
    EXPECT_EQ(record.elements[1].name, "Earth");
    EXPECT_EQ(record.results, (std::vector<ReactionRecord::Result>{{"Lava", true}}));
    EXPECT_EQ(record.sources, (std::vector<std::string>{"Earth", "Fire"}));
    EXPECT_EQ(record.properties, (std::vector<ReactionRecord::Property>{{"heat", "1", "+"}}));

    // "Reaction": Lava in the centre (384, 520) and nowhere at the side.
    EXPECT_EQ(centre(seen.reactionLava), ofPoint(384, 520, 0));
    EXPECT_GT(seen.reactionLavaShare, 0.15);
    EXPECT_EQ(seen.reactionLeftLavaShare, 0.0);

    // "ReactionResult": Lava in the middle of "elements" (0, 310, 768 × 150), the Land tile
    // of 0.8 × 128 in the middle of "groups" (0, 150, 768 × 120), the growing ray, the
    // title and the quote.
    ASSERT_TRUE(seen.resultPage);
    EXPECT_EQ(centre(seen.resultLava), ofPoint(384, 385, 0));
    // The result's sparkles fly over part of the picture, more or less by the frame and by
    // the random draws made before it; without the picture the share is 0.
    EXPECT_GT(seen.resultLavaShare, 0.08);
    EXPECT_EQ(seen.resultTile, ofRectangle(384 - 51.2f, 210 - 51.2f, 102.4f, 102.4f));
    EXPECT_GT(seen.resultTileShare, 0.15);
    EXPECT_TRUE(seen.rayTurning);
    EXPECT_EQ(seen.title, "Lava");
    EXPECT_GT(seen.titleWhite, 0.01);
    EXPECT_EQ(seen.quote, "Held in the fire long enough, the ground gives up what it was hiding.");
    EXPECT_GT(seen.quoteWhite, 0.005);

    // Back: the drawer opens from where the page's tile stood, Basics from off the screen,
    // and shows Land with its badge of one new element.
    EXPECT_EQ(seen.backTo, "Groups");
    const auto initial = LayoutGroups::parseStartList(seen.groupsInitial);
    ASSERT_EQ(initial.size(), 1u) << seen.groupsInitial;
    EXPECT_EQ(initial[0].first, "Land");
    const ofPoint from = centre(initial[0].second);
    const ofPoint to = centre(seen.landDrawer);
    const ofPoint opening = centre(seen.landOpening);
    EXPECT_LT(std::hypot(opening.x - from.x, opening.y - from.y), std::hypot(opening.x - to.x, opening.y - to.y))
        << "Land's first frame is nearer the page's tile than its place in the drawer";
    EXPECT_TRUE(seen.basicsOpeningOffscreen);
    EXPECT_TRUE(seen.dailyBox) << "the daily bonus box after the first reaction";
    ASSERT_TRUE(seen.drawerAgain);
    EXPECT_EQ(seen.landBadge, "interface/new1.png");
    EXPECT_GT(seen.landShare, 0.15);
    EXPECT_GT(seen.badgeRed, 0.3);

    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "main_game_1_save.xml");
    EXPECT_NE(save.find("Lava"), std::string::npos) << save;

    // A second start on the same documents: Land is in the drawer and holds Lava.
    SecondRun again;
    FirstEpisodeByTouch roadAgain;
    int stepAgain = 0;
    const bool secondFinished = startGame(dir, 1800, [&](host::VOApp& app, host::HostWindow& window, Player& player) {
        LayoutGroups* screen = settledGroups(app);
        switch (stepAgain) {
        case 0:
            if (roadAgain.lostAfterStep(app, player, stepAgain))
                return true;
            break;
        case 1:
            if (screen == nullptr || screen->getState() != GroupsLayoutState::Drawer)
                break;
            again.drawer = true;
            for (const auto& [name, tile] : screen->getGroupTiles())
                again.groups.push_back(name);
            if (screen->findGroupTile("Land") == nullptr)
                return true;
            player.tap(centre(screen->findGroupTile("Land")->getRect()));
            stepAgain = 2;
            break;
        case 2: {
            if (screen == nullptr || screen->getState() != GroupsLayoutState::LeftOpen)
                break;
            if (const ElementImage* lava = screen->getLeftPane().find("Lava")) {
                again.lava = lava->getRect();
                const host::Pixels pixels = frameShown(window, "portrait_second_start.png");
                again.lavaShare = shareNear(pixels, again.lava, lavaKey, 24);
            }
            return true;
        }
        default:
            break;
        }
        return false;
    });
    EXPECT_TRUE(secondFinished) << "the second run stopped at step " << stepAgain;
    EXPECT_EQ(roadAgain.lostAt(), "") << "the way from the menus to the first episode, again";
    ASSERT_TRUE(again.drawer);
    EXPECT_EQ(again.groups, (std::vector<std::string>{"Basics", "Land", "Living"}));
    EXPECT_GT(again.lava.width, 0.0f);
    EXPECT_GT(again.lavaShare, 0.15);
}

} // namespace
