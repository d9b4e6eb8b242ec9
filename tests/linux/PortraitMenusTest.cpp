// Every screen the portrait menus lead to has a portrait layout: from the main menu the
// options (and from them language, credits and the PIN code), the encyclopedia; from the
// play menu the episode tree and the quests, and from the quests list each picture quest's
// play and progress screens. Each is reached by a touch, drawn (pixels where
// its layout puts a part of it) and left by its back button. The splash finds its loading
// bar and star, which only the landscape pictures have.
#include "PortraitRun.h"

#include "app/AppFrame.h"
#include "core/app/Application.h"
#include "game/GameFlow.h"
#include "linux/VOApp.h"
#include "play/reaction/ReactionRecord.h"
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

const std::vector<Visit> kVisits = {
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

// The visits in order from the main menu, each frame shown written under the prefix; the
// log of the run comes back.
std::string runVisits(const std::vector<Visit>& visits, const char* prefix, int frames)
{
    const std::size_t count = visits.size();
    testsupport::TempDir dir;
    std::vector<Seen> seen(count);
    std::size_t visit = 0;
    bool tapped = false;
    int wait = 90;
    testing::internal::CaptureStdout();
    const bool finished = startGame(dir, frames, [&](host::VOApp& app, host::HostWindow& window, Player& player) {
        Widget* screen = app.frame()->currentScreen();
        const std::string current = app.frame()->currentScreenName();
        const Visit& v = visits[visit];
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
        const host::Pixels pixels = frameShown(window, prefix + std::to_string(visit) + "_" + v.to + ".png");
        if (Widget* part = findWidgetByPath(v.probe.path, screen)) {
            s.probed = worldRect(*part);
            s.share = v.probe.channel < 0 ? shareNear(pixels, s.probed, v.probe.rgb, 12)
                                          : channelShare(pixels, s.probed, v.probe.channel);
        }
        ++visit;
        tapped = false;
        wait = 1;
        return visit == count;
    });
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(finished);
    for (std::size_t i = 0; i < count; ++i) {
        const Visit& v = visits[i];
        SCOPED_TRACE(std::string(v.from) + " -> " + v.button + " -> " + v.to);
        EXPECT_EQ(seen[i].lost, "");
        EXPECT_EQ(seen[i].screen, v.to);
        // The part lies on the upright screen and shows what its layout gives it.
        EXPECT_GT(seen[i].probed.width, 0.0f) << v.probe.path;
        EXPECT_LE(seen[i].probed.x + seen[i].probed.width, 768.0f) << v.probe.path;
        EXPECT_LE(seen[i].probed.y + seen[i].probed.height, 1024.0f) << v.probe.path;
        EXPECT_GT(seen[i].share, v.probe.least) << v.probe.path;
    }
    // Every file the screens name is in the portrait folder.
    EXPECT_EQ(said.find("there is no such file"), std::string::npos) << said;
    EXPECT_EQ(said.find("no screen named"), std::string::npos) << said;
    return said;
}

TEST(PortraitMenus, EachScreenOpensByTouchDrawsAndGoesBack)
{
    const std::string said = runVisits(kVisits, "portrait_menus_", 6000);
    // The splash found its pictures.
    EXPECT_EQ(said.find("splash: picture"), std::string::npos) << said;
}

// A picture quest: its tile's play button on the quests list, its play and progress screens,
// and what each shows.
struct QuestScreens {
    const char* tile;
    const char* play;
    const char* progress;
    Probe shown;
};

// The progress button on the play screens, its picture blue.
constexpr Probe kProgressButton{"progress/icon", 0, 2, 0.4};
constexpr Probe kQuestsList{"episodes/quest_1/play", 0, 2, 0.3};

const QuestScreens kQuests[] = {
    {"episodes/castaway/play", "GroupsQuestCastaway", "CastawayProgress", {"sea", 0x1E5A8A, -1, 0.6}},
    {"episodes/gifts/play", "GroupsQuestGifts", "GiftsProgress", {"background", 0x8E2F3A, -1, 0.6}},
    {"episodes/tower/play", "GroupsQuestTower", "TowerProgress", {"background", 0x4A3F6B, -1, 0.6}},
    {"episodes/heaven/play", "GroupsQuestHeaven", "HeavenProgress", {"fire", 0x6E1E1E, -1, 0.6}},
    {"episodes/century/play", "GroupsQuestCentury", "CenturyProgress", {"background", 0x24324F, -1, 0.6}},
    {"episodes/daybreak/play", "GroupsQuestDaybreak", "DaybreakProgress", {"day", 0xF2B84B, -1, 0.6}},
};

// From the quests list each quest's play screen, from it the quest's progress screen, back
// to the play screen and back to the list, all by touches.
TEST(PortraitMenus, EachPictureQuestOpensItsPlayAndProgressScreens)
{
    std::vector<Visit> visits = {
        {"MainMenu", "play", "PlayMenu", kPlayMenuStart},
        {"PlayMenu", "button_quests/item_QuestsMenu", "QuestsMenu", kQuestsList},
    };
    for (const QuestScreens& q : kQuests) {
        visits.push_back({"QuestsMenu", q.tile, q.play, kProgressButton});
        visits.push_back({q.play, "progress", q.progress, q.shown});
        visits.push_back({q.progress, "back", q.play, kProgressButton});
        visits.push_back({q.play, "pause", "QuestsMenu", kQuestsList});
    }
    (void)runVisits(visits, "portrait_quests_", 12000);
}

// The undo screen upright: a reaction record plays back on the whole window, Earth and Fire
// spiralling into the field's middle, Lava coming out there, then the result page.
TEST(PortraitMenus, UndoScreenPlaysARecordUprightThenTheResultPage)
{
    testsupport::TempDir dir;
    const auto colours =
        keyColours(testsupport::resourcesDir() / "resolution" / "768x1024" / "elements" / "elements.xml");
    ASSERT_TRUE(colours.contains("Earth") && colours.contains("Fire") && colours.contains("Lava"));
    constexpr std::uint32_t kBackdrop = 0x14305A;
    const ofRectangle field{24, 212, 720, 600};
    const ofRectangle middle{344, 472, 80, 80};
    int step = 0;
    int frames = 0;
    std::vector<std::string> screens;
    double backdropTop = 0, backdropBottom = 0, earth = 0, fire = 0, lavaEarly = 1, lava = 0;
    testing::internal::CaptureStdout();
    const bool finished = startGame(dir, 3000, [&](host::VOApp& app, host::HostWindow& window, Player&) {
        const std::string current = app.frame()->currentScreenName();
        if (screens.empty() || screens.back() != current)
            screens.push_back(current);
        ++frames;
        switch (step) {
        case 0: {
            if (current != "MainMenu" || frames < 30)
                return false;
            app.frame()->getGameFlow()->switchToGame("main_game_1");
            ReactionRecord record;
            record.game = "main_game_1";
            record.sources = {"Earth", "Fire"};
            record.results = {{"Lava", true}};
            record.post(app.application()->getMessageQueue());
            app.application()->changeLayout("Undo", "");
            step = 1;
            frames = 0;
            return false;
        }
        case 1:
            if (current != "Undo" || frames < 60)
                return false;
            {
                // Mid-spiral: the sources on their way in, the middle not reached yet.
                const host::Pixels pixels = frameShown(window, "portrait_undo_spiral.png");
                backdropTop = shareNear(pixels, {0, 0, 768, 200}, kBackdrop, 6);
                backdropBottom = shareNear(pixels, {0, 840, 768, 184}, kBackdrop, 6);
                earth = shareNear(pixels, field, colours.at("Earth"), 12);
                fire = shareNear(pixels, field, colours.at("Fire"), 12);
                lavaEarly = shareNear(pixels, middle, colours.at("Lava"), 12);
            }
            step = 2;
            frames = 0;
            return false;
        case 2:
            if (frames < 130)
                return false;
            lava = shareNear(frameShown(window, "portrait_undo_result.png"), middle, colours.at("Lava"), 12);
            step = 3;
            return false;
        default:
            return current == "ReactionResult" || frames > 600;
        }
    });
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(finished);
    EXPECT_EQ(screens, (std::vector<std::string>{"MainMenu", "Undo", "ReactionResult"}));
    // The backdrop fills the upright window above and below the field.
    EXPECT_GT(backdropTop, 0.9);
    EXPECT_GT(backdropBottom, 0.9);
    EXPECT_GT(earth, 0.002);
    EXPECT_GT(fire, 0.002);
    EXPECT_LT(lavaEarly, 0.01);
    EXPECT_GT(lava, 0.1) << "Lava in the field's middle";
    EXPECT_EQ(said.find("no screen named"), std::string::npos) << said;
    EXPECT_EQ(said.find("OF_ERROR"), std::string::npos) << said;
}

} // namespace
