// A player asks for hints on the portrait set, in process and headless at 768 × 1024 on our
// content: the hints button opens the dialog with its three rows above it; hint 1 shows
// "Hint1" with the element to make before its turning glow; back returns to the drawer; the
// second row's "buy" opens the shop scrolled to the entry "hint2". Touches go through the touch
// manager at the centres of the widgets; the frames are read back and checked by colour.
#include "PortraitRun.h"

#include "app/AppFrame.h"
#include "bonus/ShopBonusMessageBox.h"
#include "core/app/Application.h"
#include "core/events/MessageQueue.h"
#include "game/GameFlow.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/MessageBoxPentagram.h"
#include "goods/hints/StaticHintItem.h"
#include "linux/HostWindow.h"
#include "linux/VOApp.h"
#include "play/hint/LayoutHint1.h"
#include "play/portrait/LayoutGroups.h"
#include "render/widgets/Label.h"
#include "render/widgets/containers/ScrollView.h"
#include "screens/PriceTag.h"
#include "screens/ZMessageBox.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using portraitrun::centre;
using portraitrun::channel;
using portraitrun::frameShown;
using portraitrun::keyColours;
using portraitrun::near;
using portraitrun::Player;
using portraitrun::share;
using portraitrun::startGame;

// A widget's rectangle in the coordinates of the screen it belongs to.
ofRectangle onScreen(const Widget& widget, const Widget& screen)
{
    // The widget's corner is converted to the screen's coordinates, while width and height are
    // passed on as they are, so a scale between widget and screen would not show in the result.
    const ofRectangle& b = widget.getBounds();
    const ofPoint at = widget.convertPointTo(ofPoint(b.x, b.y, 0.0f), &screen);
    return ofRectangle(at.x, at.y, b.width, b.height);
}

// What the script notes while it runs, checked only after startGame returns. The script's callback
// returns a bool, so gtest's fatal ASSERT macros cannot be used inside it. The defaults are values
// that fail: a rowShare left at 0 misses its 0.3, so a skipped step does not pass unnoticed.
struct Seen {
    ofRectangle button, dialog;
    std::vector<std::string> rows;
    double rowShare = 0;
    std::string element;
    double elementShare = 0, glowShare = 0;
    float glowTurn = 0;
    bool backInDrawer = false;
    // The shop's first visit showed its gift in a reward box.
    bool gift = false;
    // Both stay 0 if the steps are never reached, and the check "after + 1 equals before" then
    // fails with 1 against 0.
    std::uint64_t hint1Before = 0, hint1After = 0;
    std::string said;
    std::string shown;
    float entryY = 0, contentY = 0;
    std::string scrollLeft;
    std::uint64_t manaBefore = 0, manaAfter = 0, hint2Before = 0, hint2After = 0;
    std::string question, tagBefore, tagAfter, savedConfig;
    ofRectangle tagRect;
    host::Pixels shopBefore;
    double tagChanged = 0;
    // Starts at -1 because 0 is the value the test expects; a power never read must not look like
    // an empty one.
    int power = -1, charges = 0;
    host::Pixels beforeBox;
    std::string boxScreen, boxTitle;
    ofRectangle box, boxButton;
    double boxChanged = 0, boxPanel = 0, titleInk = 0;
};

std::uint64_t goodAmount(const char* name)
{
    // Gives 0 both for a good with nothing left and for a missing manager or good, so a caller
    // cannot tell these apart by the amount.
    CommodityManager* goods = CommodityManager::instance();
    Commodity* good = goods != nullptr ? goods->getCommodity(name) : nullptr;
    return good != nullptr ? good->getAmount() : 0;
}

std::string readText(const std::string& path)
{
    // A file that cannot be opened gives an empty string, and the searches in it then fail with
    // the empty text as their message.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The share of the rectangle's pixels that differ between two frames.
double changedShare(const host::Pixels& before, const host::Pixels& after, const ofRectangle& r)
{
    // The earlier frame is read at the later one's coordinates, so both must have the same size.
    // For frames that differ in size the answer is 0, which fails the "greater than" checks made
    // on it.
    if (before.width != after.width || before.height != after.height)
        return 0.0;
    // The shift drops the earlier pixel's low byte and leaves the 24-bit colour that near takes as
    // its second argument, like 0x2B3F6B elsewhere. Differences within the tolerance of 24 do not
    // count as a change.
    return share(after, r, [&before](int x, int y, std::uint32_t p) { return !near(p, before.at(x, y) >> 8, 24); });
}

std::uint64_t hintCount(host::VOApp& app)
{
    // Reads the count of hint 1 alone, and gives 0 while there is no game flow.
    GameFlow* flow = app.frame()->getGameFlow();
    return flow != nullptr ? flow->getHintCount(1) : 0;
}

TEST(HintRun, DialogRowsHintOneScreenBackAndBuy)
{
    // Must outlive the run: the saved config is read back from its docs folder in step 9.
    testsupport::TempDir dir;
    const auto colours =
        keyColours(testsupport::resourcesDir() / "resolution" / "768x1024" / "elements" / "elements.xml");

    Seen seen;
    // The callback is a state machine: each call looks at the current screen and runs one case,
    // which either breaks to be tried again on the next call or acts and sets the next step.
    // Returning true ends the script, so the step reached tells where it stopped. The wait counter
    // is a delay in some steps and a deadline in others; settle counts calls with a box already on
    // screen.
    int step = 0;
    int wait = 0;
    int settle = 0;
    const bool finished = startGame(dir, 1800, [&](host::VOApp& app, host::HostWindow& window, Player& player) {
        // Looked up afresh on each call, since a tap may have replaced the screen in between; no
        // widget pointer is kept from one call to the next. On screens other than the drawer's,
        // groups is null and the two flags below are false.
        Widget* current = app.frame()->currentScreen();
        auto* groups = dynamic_cast<LayoutGroups*>(current);
        const bool drawer = groups != nullptr && app.frame()->currentScreenName() == "Groups" &&
                            !groups->isTransitionRunning() && groups->getState() == GroupsLayoutState::Drawer;
        const Dialog* dialog = groups != nullptr ? groups->getHintDialog() : nullptr;
        const bool dialogUp = groups != nullptr && groups->isHintDialogShown() && !dialog->isAnimating();
        // Use only while dialogUp holds: neither the dialog nor the two lookups are checked for
        // null. The button is sought inside its row, so its name need only be right there.
        const auto rowButton = [&](const char* row, const char* button) {
            Widget* found = const_cast<Dialog*>(dialog)->findChild(row)->findChild(button);
            return centre(onScreen(*found, *groups));
        };
        switch (step) {
        case 0: {
            GameFlow* flow = app.frame()->getGameFlow();
            if (flow->getCurrentGameName() != "main_game_1")
                flow->switchToGame("main_game_1");
            // The change is only asked for here; step 1 waits until the drawer is really shown
            // with no transition running.
            app.application()->changeLayout("Groups", "");
            step = 1;
            break;
        }
        case 1:
            if (!drawer)
                break;
            seen.button = onScreen(*groups->findChild("hints", true), *groups);
            player.tap(centre(seen.button));
            step = 2;
            break;
        case 2: {
            // A dialog still animating would give a rectangle and button centres that no longer
            // hold when the tap lands.
            if (!dialogUp)
                break;
            seen.dialog = dialog->getRect();
            // A row that is missing or of another type is left out of the list, so the comparison
            // after the run shows which one.
            for (const char* name : {"1", "2", "3"})
                if (dynamic_cast<StaticHintItem*>(const_cast<Dialog*>(dialog)->findChild(name)) != nullptr)
                    seen.rows.push_back(name);
            const host::Pixels pixels = frameShown(window, "hint_dialog.png");
            seen.rowShare = share(pixels, seen.dialog, [](int, int, std::uint32_t p) { return near(p, 0x2B3F6B, 12); });
            seen.hint1Before = hintCount(app);
            // Capturing starts before the tap so that the "screen requested" line cannot be
            // missed. gtest allows one stdout capture at a time, so step 3 has to end this one
            // before step 5 starts the next.
            testing::internal::CaptureStdout();
            player.tap(rowButton("1", "use_enable"));
            wait = 60;
            step = 3;
            break;
        }
        case 3: {
            auto* hint = dynamic_cast<LayoutHint1*>(current);
            // The counter is decremented only once the hint's screen is up, because the earlier
            // conditions short-circuit. From 60, the first 59 such calls break and the 60th goes
            // on, which leaves the glow time to turn before its rotation is read.
            if (hint == nullptr || app.frame()->currentScreenName() != "Hint1" || --wait > 0)
                break;
            // Appended, not assigned: the text of this capture and of the shop's later one are
            // searched together after the run.
            seen.said += testing::internal::GetCapturedStdout();
            seen.hint1After = hintCount(app);
            seen.element = hint->getElementName();
            seen.glowTurn = hint->findChild("glow")->getRotation().turns();
            const host::Pixels pixels = frameShown(window, "hint1_screen.png");
            const ofRectangle result = onScreen(*hint->findChild("result"), *hint);
            // An unknown name would make at() throw. It is skipped here and reported by the ASSERT
            // after the run.
            if (colours.contains(seen.element)) {
                const std::uint32_t key = colours.at(seen.element);
                seen.elementShare =
                    share(pixels, result, [key](int, int, std::uint32_t p) { return near(p, key, 30); });
            }
            // Around the picture, where only the glow's rays lie over the dark backdrop.
            const ofPoint c = centre(result);
            // Counts bright pixels in a ring from 75 to 110 pixels around the centre, then divides
            // by the ring's part of the 220 × 220 square. That part is π · (12100 − 5625) / 48400,
            // about 0.42, so a fully lit ring gives about 1, and the bound of 0.2 asks for a fifth
            // of it.
            seen.glowShare = share(pixels, ofRectangle(c.x - 110, c.y - 110, 220, 220),
                                   [c](int x, int y, std::uint32_t p) {
                                       const double d = std::hypot(x - c.x, y - c.y);
                                       return d >= 75 && d <= 110 && channel(p, 0) > 0x50;
                                   }) /
                             (M_PI * (110 * 110 - 75 * 75) / (220.0 * 220.0));
            player.tap(centre(onScreen(*hint->findChild("back"), *hint)));
            step = 4;
            break;
        }
        case 4:
            if (!drawer)
                break;
            seen.backInDrawer = true;
            // Using the hint left the dialog's screen, so the dialog is opened again for the
            // second row.
            player.tap(centre(onScreen(*groups->findChild("hints", true), *groups)));
            step = 5;
            break;
        case 5:
            if (!dialogUp)
                break;
            testing::internal::CaptureStdout();
            player.tap(rowButton("2", "buy"));
            wait = 300;
            step = 6;
            break;
        // Goes on as soon as the shop shows, or after 300 calls whatever is on screen. Either way
        // the capture is closed and the screen's name noted, so a wrong screen is named by the
        // check.
        case 6:
            // The portrait shop shows and scrolls to the hint's entry.
            if (--wait > 0 && app.frame()->currentScreenName() != "Shop")
                break;
            seen.said += testing::internal::GetCapturedStdout();
            seen.shown = app.frame()->currentScreenName();
            // Time for the shop to finish scrolling and for a gift box to come up before anything
            // is measured.
            wait = 300;
            step = 7;
            break;
        case 7: {
            if (--wait > 0)
                break;
            // The first visit's gift comes in a reward box: closed before the purchase.
            if (auto* gift = dynamic_cast<ShopBonusMessageBox*>(app.frame()->getDialogManager().getCurrentDialog())) {
                // Tapped once only: the flag keeps later looks at the closing box from tapping
                // again.
                if (!seen.gift && !gift->isAnimating() && gift->findChild("middle", true) != nullptr) {
                    seen.gift = true;
                    player.tap(centre(onScreen(*gift->findChild("middle", true), app.frame()->rootWidget())));
                }
                // Half a second more once it has gone, for its backdrop to leave the shop.
                wait = 30;
                // With wait at 30, the next 29 calls break and the 30th looks again. As long as
                // the box is there, the counter is set anew each time, so the purchase cannot
                // start under it.
                break;
            }
            Widget* shop = app.frame()->currentScreen();
            auto* list = shop != nullptr ? dynamic_cast<ScrollView*>(shop->findChild("scroll_field", true)) : nullptr;
            Widget* entry = list != nullptr ? list->findChild("hint2") : nullptr;
            if (entry != nullptr) {
                seen.entryY = entry->getRect().y;
                seen.contentY = list->getContent()->getPosition().y;
            }
            // Takes whatever is left of the scroll request; an empty answer means the shop had
            // already taken it.
            seen.scrollLeft = app.application()->getMessageQueue().takeMessage("q_scroll_to_element");
            // Buy the entry's good for mana: its buy button, then "yes" in the question.
            auto* tag = shop != nullptr ? dynamic_cast<PriceTag*>(shop->findChild("mana_amount_tag", true)) : nullptr;
            Widget* buy = entry != nullptr ? entry->findChild("buy", true) : nullptr;
            // Ends the script with step still at 7, which the check on the step then reports.
            if (tag == nullptr || buy == nullptr)
                return true;
            seen.manaBefore = goodAmount("mana");
            seen.hint2Before = goodAmount("hint2");
            seen.tagBefore = tag->getText();
            seen.tagRect = onScreen(*tag, *shop);
            // Waits for the drawing commands already issued, then keeps the shop as it looked
            // before the purchase, for comparison in step 9.
            glFinish();
            seen.shopBefore = window.readPixels();
            player.tap(centre(onScreen(*buy, *shop)));
            wait = 300;
            step = 8;
            break;
        }
        case 8: {
            auto* box = dynamic_cast<ZMessageBox*>(app.frame()->getDialogManager().getCurrentDialog());
            // Here wait is a deadline: it runs down only while the question is not ready, and at
            // zero the script ends with step at 8.
            if (box == nullptr || box->isAnimating() || box->findChild("left", true) == nullptr) {
                if (--wait <= 0)
                    return true;
                break;
            }
            // A few frames on screen, so its texts are laid out and drawn.
            if (++settle < 10)
                break;
            seen.question = box->getPriceText();
            (void)frameShown(window, "buy_question.png");
            // The box lies outside the shop's screen, so its button is placed against the root
            // widget, unlike the shop's own buttons.
            player.tap(centre(onScreen(*box->findChild("left", true), app.frame()->rootWidget())));
            wait = 90;
            step = 9;
            break;
        }
        case 9: {
            // The 90 calls are counted only after the box has gone, since an open dialog
            // short-circuits the decrement. The amounts, the tag and the save are thus read well
            // after the answer.
            if (app.frame()->getDialogManager().getCurrentDialog() != nullptr || --wait > 0)
                break;
            Widget* shop = app.frame()->currentScreen();
            auto* tag = dynamic_cast<PriceTag*>(shop->findChild("mana_amount_tag", true));
            seen.manaAfter = goodAmount("mana");
            seen.hint2After = goodAmount("hint2");
            seen.tagAfter = tag != nullptr ? tag->getText() : std::string();
            const host::Pixels pixels = frameShown(window, "shop_bought.png");
            // Uses the rectangle noted before the purchase, so the same spot is compared in both
            // frames.
            seen.tagChanged = changedShare(seen.shopBefore, pixels, seen.tagRect);
            seen.savedConfig = readText(dir.str() + "/docs/config.txt");
            player.tap(centre(onScreen(*shop->findChild("back", true), *shop)));
            step = 10;
            break;
        }
        case 10:
            if (!drawer)
                break;
            player.tap(centre(groups->findGroupTile("Basics")->getRect()));
            step = 11;
            break;
        case 11:
            // The left pane must be open and at rest, as the elements tapped below are looked up
            // in it.
            if (groups == nullptr || groups->isTransitionRunning() || groups->getState() != GroupsLayoutState::LeftOpen)
                break;
            // No light left: a combination asks for more.
            app.frame()->getGameFlow()->getPentagram().setPower(0);
            seen.power = app.frame()->getGameFlow()->getPentagramPower();
            // The number of whole charges in a full pentagram, rounded down: a maximum of 100 and
            // a step of 30 would give 3. The lower bound of 1 avoids a division by zero.
            seen.charges = app.frame()->getGameFlow()->getPentagramMaxPower() /
                           std::max<int>(1, app.frame()->getGameFlow()->getPentagramStep());
            glFinish();
            seen.beforeBox = window.readPixels();
            // Both taps go out in the same call; together they ask for the combination that there
            // is no light for.
            player.tap(centre(groups->getLeftPane().find("Earth")->getRect()));
            player.tap(centre(groups->getLeftPane().find("Fire")->getRect()));
            wait = 300;
            // Step 8 left the counter at 10; without the reset the new box would be read at once,
            // without its ten calls on screen.
            settle = 0;
            step = 12;
            break;
        case 12: {
            auto* box = dynamic_cast<MessageBoxPentagram*>(app.frame()->getDialogManager().getCurrentDialog());
            if (box == nullptr || box->isAnimating() || box->findChild("panel", true) == nullptr) {
                if (--wait <= 0) {
                    // Noted on giving up too, so the check after the run names the screen that was
                    // showing.
                    seen.boxScreen = app.frame()->currentScreenName();
                    return true;
                }
                break;
            }
            if (++settle < 10)
                break;
            seen.boxScreen = app.frame()->currentScreenName();
            auto* title = dynamic_cast<Label*>(box->findChild("title", true));
            if (title != nullptr)
                seen.boxTitle = title->getText();
            seen.box = onScreen(*box->findChild("panel", true), app.frame()->rootWidget());
            seen.boxButton = onScreen(*box->findChild("button_2", true), app.frame()->rootWidget());
            const host::Pixels pixels = frameShown(window, "light_box.png");
            seen.boxChanged = changedShare(seen.beforeBox, pixels, seen.box);
            seen.boxPanel = share(pixels, seen.box, [](int, int, std::uint32_t p) { return near(p, 0xE0E0E0, 40); });
            if (title != nullptr) {
                // The title's dark letters on the light panel.
                const ofRectangle text = onScreen(*title, app.frame()->rootWidget());
                // Only the first 80 pixels from the label's left edge are looked at, so the share
                // of dark pixels does not depend on how wide the label is.
                seen.titleInk = share(pixels, ofRectangle(text.x, text.y, 80, text.height),
                                      [](int, int, std::uint32_t p) { return near(p, 0x4A3413, 48); });
            }
            // Set nowhere else: the other exits leave an earlier step, so 13 means that the whole
            // script ran.
            step = 13;
            return true;
        }
        default:
            break;
        }
        return false;
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(step, 13) << "the script stopped at step " << step;

    // The dialog above the button, its tail's tip on the button's top centre.
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"1", "2", "3"}));
    // y grows downwards, so the dialog's bottom edge may lie at most one pixel below the button's
    // top: with the button at 900, up to 901.
    EXPECT_LE(seen.dialog.y + seen.dialog.height, seen.button.y + 1.0f);
    EXPECT_GT(seen.rowShare, 0.3) << "the rows' panels in the dialog's place";

    EXPECT_NE(seen.said.find("screen requested: Hint1"), std::string::npos) << seen.said;
    // One is added to the later count because the counts are unsigned and a difference could wrap
    // around.
    EXPECT_EQ(seen.hint1After + 1, seen.hint1Before) << "one hint spent";
    // Fatal, unlike the checks around it: without a known element, the rest of the test is not
    // checked.
    ASSERT_TRUE(colours.contains(seen.element)) << seen.element;
    EXPECT_GT(seen.elementShare, 0.15) << seen.element << "'s key colour in the picture";
    EXPECT_GT(seen.glowShare, 0.2) << "the glow's rays around it";
    EXPECT_GT(seen.glowTurn, 0.05f) << "the glow turned";
    EXPECT_TRUE(seen.backInDrawer);

    EXPECT_NE(seen.said.find("screen requested: Shop"), std::string::npos) << seen.said;
    EXPECT_EQ(seen.shown, "Shop");
    EXPECT_GT(seen.entryY, 0.0f);
    // Scrolling moves the content up by the entry's offset: an entry at 1200 needs the content at
    // -1200, give or take 4.
    EXPECT_NEAR(seen.contentY, -seen.entryY, 4.0f) << "scrolled to the hint's entry";
    EXPECT_EQ(seen.scrollLeft, "") << "the shop took the request";

    EXPECT_TRUE(seen.gift) << "the first visit's gift";
    // Bought for 500: the tag follows the mana, and the save holds both goods.
    EXPECT_EQ(seen.question, "500");
    EXPECT_EQ(seen.manaAfter + 500, seen.manaBefore);
    EXPECT_EQ(seen.hint2After, seen.hint2Before + 1);
    EXPECT_EQ(seen.tagBefore, std::to_string(seen.manaBefore));
    EXPECT_EQ(seen.tagAfter, std::to_string(seen.manaAfter));
    EXPECT_GT(seen.tagChanged, 0.02) << "the tag's pixels changed with its number";
    EXPECT_NE(seen.savedConfig.find("initgame_params_mana " + std::to_string(seen.manaAfter) + "\n"), std::string::npos)
        << seen.savedConfig;
    // The line's end is part of the search, so that a count of 10 or more does not pass for 1.
    EXPECT_NE(seen.savedConfig.find("initgame_params_hint2_buy 1\n"), std::string::npos) << seen.savedConfig;

    // No light: the combination opens the light box over the drawer.
    EXPECT_EQ(seen.power, 0);
    EXPECT_EQ(seen.boxScreen, "Groups");
    EXPECT_GT(seen.charges, 0);
    // No charge left out of the full number: with 5 charges the title must read "0/5".
    EXPECT_EQ(seen.boxTitle, "0/" + std::to_string(seen.charges));
    EXPECT_GT(seen.boxPanel, 0.3) << "the box's panel drawn";
    EXPECT_GT(seen.titleInk, 0.04) << "the charges written on it";
    EXPECT_GT(seen.boxChanged, 0.5) << "the box covers the drawer";
}

} // namespace
