// Every screen the portrait menus lead to has a portrait layout: from the main menu the
// options (and from them language, credits and the PIN code), the encyclopedia; from the
// play menu the episode tree and the quests. Each is reached by a touch, drawn (pixels where
// its layout puts a part of it) and left by its back button. The splash finds its loading
// bar and star, which only the landscape pictures have.
#include "PortraitRun.h"

#include "app/AppFrame.h"
#include "linux/VOApp.h"
#include "render/widgets/WidgetPath.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace portraitrun;

// A part of a screen and what it shows: the colour (0xRRGGBB) near, or, with a channel
// (0 red, 1 green, 2 blue), that channel standing above the others.
struct Probe {
    const char* path;
    std::uint32_t rgb;
    int channel;
    double least;
};

// On screen `from`, tap the widget at `button`; `to` shows, and its probe holds.
struct Visit {
    const char* from;
    const char* button;
    const char* to;
    Probe probe;
};

constexpr Probe kMainMenuPlay{"play", 0, 1, 0.4};
constexpr Probe kOptionsPanel{"settings_panel", 0x184A2A, -1, 0.3};
// The pane of the play menu shows the main games, the first one's start button blue.
constexpr Probe kPlayMenuStart{"right/*/main_game_1/*/play", 0, 2, 0.3};

const Visit kVisits[] = {
    {"MainMenu", "options", "Options", kOptionsPanel},
    {"Options", "language", "Language", {"backdrop", 0x203A60, -1, 0.5}},
    {"Language", "back_main", "Options", kOptionsPanel},
    {"Options", "credits", "Credits", {"backdrop", 0x101828, -1, 0.3}},
    {"Credits", "back_main", "Options", kOptionsPanel},
    {"Options", "kids_on", "PinCode", {"backdrop", 0x2A2050, -1, 0.4}},
    {"PinCode", "back_main", "Options", kOptionsPanel},
    {"Options", "back_main", "MainMenu", kMainMenuPlay},
    {"MainMenu", "encyclopedia", "Encyclopedia", {"backdrop", 0x16233A, -1, 0.2}},
    {"Encyclopedia", "back", "MainMenu", kMainMenuPlay},
    {"MainMenu", "play", "PlayMenu", kPlayMenuStart},
    {"PlayMenu", "button_tree/item_TreeMainGame", "TreeMainGame", {"trunk", 0x6B4A2B, -1, 0.8}},
    {"TreeMainGame", "back", "PlayMenu", kPlayMenuStart},
    {"PlayMenu", "button_quests/item_QuestsMenu", "QuestsMenu", {"episodes/quest_1/play", 0, 2, 0.3}},
    {"QuestsMenu", "back", "PlayMenu", kPlayMenuStart},
};

struct Seen {
    std::string screen;
    std::string lost;
    ofRectangle probed;
    double share = 0;
};

TEST(PortraitMenus, EachScreenOpensByTouchDrawsAndGoesBack)
{
    testsupport::TempDir dir;
    std::vector<Seen> seen(std::size(kVisits));
    std::size_t visit = 0;
    bool tapped = false;
    int wait = 90;
    testing::internal::CaptureStdout();
    const bool finished = startGame(dir, 6000, [&](host::VOApp& app, host::HostWindow& window, Player& player) {
        Widget* screen = app.frame()->currentScreen();
        const std::string current = app.frame()->currentScreenName();
        const Visit& v = kVisits[visit];
        Seen& s = seen[visit];
        if (!tapped) {
            // The screen's parts fly in first.
            if (--wait > 0)
                return false;
            Widget* button = current == v.from ? findWidgetByPath(v.button, screen) : nullptr;
            if (button == nullptr) {
                s.lost = "no " + std::string(v.button) + " on \"" + current + "\"";
                return true;
            }
            player.tap(centre(worldRect(*button)));
            tapped = true;
            wait = 600;
            return false;
        }
        if (current != v.to) {
            if (--wait > 0)
                return false;
            s.lost = "still on \"" + current + "\"";
            return true;
        }
        if (s.screen.empty()) {
            s.screen = current;
            wait = 90;
        }
        if (--wait > 0)
            return false;
        const host::Pixels pixels = frameShown(window, std::string("portrait_menus_") + v.to + ".png");
        if (Widget* part = findWidgetByPath(v.probe.path, screen)) {
            s.probed = worldRect(*part);
            s.share = v.probe.channel < 0 ? shareNear(pixels, s.probed, v.probe.rgb, 12)
                                          : channelShare(pixels, s.probed, v.probe.channel);
        }
        ++visit;
        tapped = false;
        wait = 1;
        return visit == std::size(kVisits);
    });
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(finished);
    for (std::size_t i = 0; i < std::size(kVisits); ++i) {
        const Visit& v = kVisits[i];
        SCOPED_TRACE(std::string(v.from) + " -> " + v.button + " -> " + v.to);
        EXPECT_EQ(seen[i].lost, "");
        EXPECT_EQ(seen[i].screen, v.to);
        // The part lies on the upright screen and shows what its layout gives it.
        EXPECT_GT(seen[i].probed.width, 0.0f) << v.probe.path;
        EXPECT_LE(seen[i].probed.x + seen[i].probed.width, 768.0f) << v.probe.path;
        EXPECT_LE(seen[i].probed.y + seen[i].probed.height, 1024.0f) << v.probe.path;
        EXPECT_GT(seen[i].share, v.probe.least) << v.probe.path;
    }
    // Every file the screens name is in the portrait folder; the splash found its pictures.
    EXPECT_EQ(said.find("there is no such file"), std::string::npos) << said;
    EXPECT_EQ(said.find("splash: picture"), std::string::npos) << said;
}

} // namespace
