// A player on the portrait set, in process and headless at 768 × 1024 on our content (the
// stepped clock and seeded random of headless runs, temporary documents): the first episode's
// drawer; "Basics" then "Living" open side by side; Fire dropped on Seed wobbles; Earth then
// Fire make Lava, whose record is queued for the reaction screen and whose discovery the
// save keeps. Touches go through the touch manager at the centres of the widgets.
#include "app/AppFrame.h"
#include "audio/SoundFactory.h"
#include "core/app/Application.h"
#include "core/events/MessageQueue.h"
#include "game/GameFlow.h"
#include "linux/HostAudio.h"
#include "linux/HostDevice.h"
#include "linux/HostExternalConfig.h"
#include "linux/HostShell.h"
#include "linux/HostSoundFactory.h"
#include "linux/HostWindow.h"
#include "linux/TouchManager.h"
#include "linux/VOApp.h"
#include "play/portrait/LayoutGroups.h"
#include "play/reaction/BaseLayoutReaction.h"
#include "play/reaction/ReactionRecord.h"
#include "render/widgets/BackgroundReader.h"
#include "render/widgets/WidgetPath.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::map<std::string, std::uint32_t> keyColours(const std::filesystem::path& description)
{
    std::ifstream in(description);
    std::stringstream text;
    text << in.rdbuf();
    TiXmlDocument document;
    document.Parse(text.str().c_str());
    BackgroundColors colours;
    (void)readBackground(document.FirstChildElement("Background"), &colours);
    std::map<std::string, std::uint32_t> result;
    for (const auto& [name, argb] : colours)
        result[name] = argb & 0xFFFFFFu;
    return result;
}

int channel(std::uint32_t rgba, int c)
{
    return static_cast<int>((rgba >> (24 - 8 * c)) & 0xff);
}

// Pixels of the rectangle within the tolerance of the colour (0xRRGGBB), as a share.
double shareNear(const host::Pixels& pixels, const ofRectangle& r, std::uint32_t rgb, int tolerance = 30)
{
    int hits = 0;
    int total = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
                continue;
            ++total;
            const std::uint32_t p = pixels.at(x, y);
            const int want[3] = {static_cast<int>(rgb >> 16) & 0xff, static_cast<int>(rgb >> 8) & 0xff,
                                 static_cast<int>(rgb) & 0xff};
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(channel(p, c) - want[c]) <= tolerance;
            hits += near ? 1 : 0;
        }
    return total == 0 ? 0.0 : static_cast<double>(hits) / total;
}

ofPoint centre(const ofRectangle& r)
{
    return ofPoint(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f);
}

// What the run saw, checked once the game has closed.
struct Seen {
    bool drawer = false;
    ofRectangle basicsTile;
    bool twoPanes = false;
    ofRectangle leftTile, rightTile, fire, seed;
    double fireShare = 0, seedShare = 0, leftTileShare = 0, rightTileShare = 0;
    bool seedWobbled = false;
    std::string record;
    std::string said;
    std::string failure;
};

class Player {
public:
    Player(host::VOApp& app, host::TouchManager& touches) : m_app(app), m_touches(touches) { }

    // Before the frame's update: the next touch of the script.
    void beforeUpdate()
    {
        if (m_queue.empty())
            return;
        const Touch touch = m_queue.front();
        m_queue.erase(m_queue.begin());
        const std::vector<host::TouchManager::PlatformTouch> one{{1, touch.point.x, touch.point.y}};
        if (touch.kind == 0)
            m_touches.touchesBegan(one);
        else if (touch.kind == 1)
            m_touches.touchesMoved(one);
        else
            m_touches.touchesEnded(one);
    }
    void tap(const ofPoint& p)
    {
        m_queue.push_back({0, p});
        m_queue.push_back({2, p});
    }
    void drag(const ofPoint& from, const ofPoint& to, int steps)
    {
        m_queue.push_back({0, from});
        for (int i = 1; i <= steps; ++i)
            m_queue.push_back(
                {1, ofPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, 0)});
        m_queue.push_back({2, to});
    }
    bool idle() const { return m_queue.empty(); }

private:
    struct Touch {
        int kind;
        ofPoint point;
    };
    host::VOApp& m_app;
    host::TouchManager& m_touches;
    std::vector<Touch> m_queue;
};

TEST(PortraitRun, DrawerPanesWobbleAndTheLavaRecord)
{
    testsupport::TempDir dir;
    const std::filesystem::path resources = testsupport::resourcesDir();
    auto& device = host::HostDevice::install({resources.string() + "/", dir.str() + "/docs", dir.str() + "/cache"});
    host::HostExternalConfig externalConfig(device.documentsFolder());
    host::HostAudio audio;
    setSoundFactory(std::make_unique<host::HostSoundFactory>(device.resourcesFolder()));
    const auto colours = keyColours(resources / "resolution" / "768x1024" / "elements" / "elements.xml");
    ASSERT_TRUE(colours.contains("Fire") && colours.contains("Seed"));
    const std::uint32_t fireKey = colours.at("Fire");
    const std::uint32_t seedKey = colours.at("Seed");

    Seen seen;
    {
        host::VOApp::Settings settings;
        settings.documentsFolder = device.documentsFolder();
        settings.cacheFolder = device.cacheFolder();
        settings.resourceFolder = resources.string() + "/";
        settings.waitForSetup = true;
        settings.externalConfig = &externalConfig;
        host::VOApp app(device, settings);
        host::TouchManager touches(app);
        Player player(app, touches);

        host::HostOptions options;
        options.headless = true;
        options.width = 768;
        options.height = 1024;
        options.frames = 900;
        options.seed = 5;
        host::HostWindow* window = nullptr;
        int step = 0;
        int wait = 0;
        host::FrameHooks hooks;
        hooks.setup = [&](host::HostWindow& w) {
            window = &w;
            (void)audio.open();
            device.setScreenSize(w.width(), w.height());
            app.setup(w.width(), w.height());
        };
        hooks.update = [&](double) {
            device.processEvents();
            player.beforeUpdate();
            app.update();
        };
        hooks.draw = [&] {
            app.draw();
            if (app.splashVisible() || app.setupRunning() || !player.idle())
                return;
            auto* screen = dynamic_cast<LayoutGroups*>(app.frame()->currentScreen());
            const bool settled =
                screen != nullptr && !screen->isTransitionRunning() && app.frame()->currentScreenName() == "Groups";
            Application& application = *app.application();
            switch (step) {
            case 0: {
                // The first episode, on its play screen.
                GameFlow* flow = app.frame()->getGameFlow();
                if (flow->getCurrentGameName() != "main_game_1")
                    flow->switchToGame("main_game_1");
                application.changeLayout("Groups", "");
                step = 1;
                break;
            }
            case 1:
                if (!settled || screen->getState() != GroupsLayoutState::Drawer)
                    break;
                seen.drawer = true;
                seen.basicsTile = screen->findGroupTile("Basics")->getRect();
                player.tap(centre(seen.basicsTile));
                step = 2;
                break;
            case 2:
                if (!settled || screen->getState() != GroupsLayoutState::LeftOpen)
                    break;
                player.tap(centre(screen->findGroupTile("Living")->getRect()));
                step = 3;
                break;
            case 3: {
                if (!settled || screen->getState() != GroupsLayoutState::BothOpen)
                    break;
                seen.twoPanes = true;
                seen.leftTile = screen->getLeftPane().tile->getRect();
                seen.rightTile = screen->getRightPane().tile->getRect();
                seen.fire = screen->getLeftPane().find("Fire")->getRect();
                seen.seed = screen->getRightPane().find("Seed")->getRect();
                glFinish();
                const host::Pixels pixels = window->readPixels();
                if (const char* shots = std::getenv("VY_SCREENSHOT_DIR"))
                    (void)host::writePng(std::string(shots) + "/portrait_panes.png", pixels);
                seen.fireShare = shareNear(pixels, seen.fire, fireKey);
                seen.seedShare = shareNear(pixels, seen.seed, seedKey);
                player.drag(centre(seen.fire), centre(seen.seed), 6);
                step = 4;
                break;
            }
            case 4:
                seen.seedWobbled = screen->wobbleOffset(screen->getRightPane().find("Seed")) != 0.0f;
                wait = 40;
                step = 5;
                break;
            case 5:
                if (--wait > 0)
                    break;
                testing::internal::CaptureStdout();
                player.tap(centre(screen->getLeftPane().find("Earth")->getRect()));
                player.tap(centre(screen->getLeftPane().find("Fire")->getRect()));
                step = 6;
                break;
            case 6:
                // The record is queued until the reaction screen takes it as it shows.
                seen.said += testing::internal::GetCapturedStdout();
                seen.record = application.getMessageQueue().takeMessage(ReactionRecord::kMessageName);
                wait = 120;
                step = 7;
                [[fallthrough]];
            case 7:
                if (auto* reaction = dynamic_cast<BaseLayoutReaction*>(app.frame()->currentScreen());
                    seen.record.empty() && reaction != nullptr)
                    seen.record = reaction->getRecordText();
                if (!seen.record.empty() || --wait <= 0) {
                    host::requestShellExit(0);
                    step = 8;
                }
                break;
            default:
                break;
            }
        };
        ofSetLogLevel(OF_NOTICE);
        EXPECT_EQ(host::runHostShell(options, hooks), 0);
        ofSetLogLevel(OF_WARNING);
        EXPECT_EQ(step, 8) << "the script stopped at step " << step;
    }
    setSoundFactory(static_cast<SoundFactory*>(nullptr));
    audio.close();
    Device::setInstance(nullptr);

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
    EXPECT_EQ(record.properties, (std::vector<ReactionRecord::Property>{{"heat", "1"}}));

    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "main_game_1_save.xml");
    EXPECT_NE(save.find("Lava"), std::string::npos) << save;
}

} // namespace
