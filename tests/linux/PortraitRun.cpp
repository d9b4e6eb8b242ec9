/*
 * Runs the whole game inside the test process without a display and lets a script steer it from
 * the draw hook. A script looks up widgets, queues touches on the Player at the centre of their
 * world rectangles, and reads the shown frame back to measure its colours. The queue feeds the
 * touch manager one event per update, and the script is held back until it is empty, so a script
 * acts on a frame in which its last touches have already been delivered. Device, sound factory and
 * audio are set up before the app and taken down after it.
 */
#include "PortraitRun.h"

#include "app/AppFrame.h"
#include "audio/SoundFactory.h"
#include "core/app/Application.h"
#include "linux/HostAudio.h"
#include "linux/HostDevice.h"
#include "linux/HostExternalConfig.h"
#include "linux/HostShell.h"
#include "linux/HostSoundFactory.h"
#include "linux/TouchManager.h"
#include "linux/VOApp.h"
#include "play/portrait/LayoutGroups.h"
#include "render/widgets/WidgetPath.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace portraitrun {

int channel(std::uint32_t rgba, int c)
{
    // Red is the top byte and alpha the lowest: for 0x11223344, c = 1 shifts by 16 and gives 0x22.
    return static_cast<int>((rgba >> (24 - 8 * c)) & 0xff);
}

bool near(std::uint32_t rgba, std::uint32_t rgb, int tolerance)
{
    // The wanted colour has no alpha byte, so its red sits at bit 16 where the pixel's sits at bit
    // 24. Alpha is not compared.
    for (int c = 0; c < 3; ++c)
        if (std::abs(channel(rgba, c) - static_cast<int>((rgb >> (16 - 8 * c)) & 0xff)) > tolerance)
            return false;
    return true;
}

double shareNear(const host::Pixels& pixels, const ofRectangle& r, std::uint32_t rgb, int tolerance)
{
    return share(pixels, r, [&](int, int, std::uint32_t p) { return near(p, rgb, tolerance); });
}

std::string elementByKeyColour(const host::Pixels& pixels, const std::map<std::string, std::uint32_t>& keys,
                               const ofRectangle& box)
{
    std::string best;
    // The starting value doubles as the threshold. The comparison is strict, so a share of exactly
    // 0.25 does not count, and on a tie the name that sorts first in the map stays.
    double bestShare = 0.25;
    for (const auto& [name, colour] : keys) {
        const double found = shareNear(pixels, box, colour, 10);
        if (found > bestShare) {
            bestShare = found;
            best = name;
        }
    }
    return best;
}

double channelShare(const host::Pixels& pixels, const ofRectangle& r, int c)
{
    return share(pixels, r, [c](int, int, std::uint32_t p) {
        // The modulo picks the two other channels, for c = 2 red and green. 0x2050A0 passes as
        // blue, since 160 is above both 32 + 40 and 80 + 40; 0x2080A0 fails, since 160 is not
        // above 128 + 40.
        return channel(p, c) > channel(p, (c + 1) % 3) + 40 && channel(p, c) > channel(p, (c + 2) % 3) + 40;
    });
}

int keySpan(const host::Pixels& pixels, const ofPoint& p, std::uint32_t rgb, int reach, int tolerance)
{
    const int y = static_cast<int>(p.y);
    int left = -1;
    int right = -1;
    for (int x = std::max(0, static_cast<int>(p.x) - reach); x <= static_cast<int>(p.x) + reach && x < pixels.width;
         ++x)
        if (y >= 0 && y < pixels.height && near(pixels.at(x, y), rgb, tolerance)) {
            // Pixels between the first and last match need not match themselves, so a picture
            // lying on the plate does not break the span: matches at x = 100 and x = 180 alone
            // give 81.
            left = left < 0 ? x : left;
            right = x;
        }
    return left < 0 ? 0 : right - left + 1;
}

ofPoint centre(const ofRectangle& r)
{
    return ofPoint(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f);
}

ofRectangle worldRect(const Widget& widget)
{
    // Only the corner is converted; the width and height are taken from the bounds as they are.
    const ofPoint corner = widget.convertPoint(ofPoint(0.0f, 0.0f, 0.0f), static_cast<const Widget*>(nullptr));
    return ofRectangle(corner.x, corner.y, widget.getBounds().width, widget.getBounds().height);
}

void Player::beforeUpdate()
{
    if (m_queue.empty())
        return;
    // One event leaves the queue per update, so the down and up of a tap fall into separate
    // frames.
    const Touch touch = m_queue.front();
    m_queue.erase(m_queue.begin());
    // The id is the same for every event, which ties a down, its moves and its up to one finger.
    const std::vector<host::TouchManager::PlatformTouch> one{{1, touch.point.x, touch.point.y}};
    if (touch.kind == Kind::Down)
        m_touches.touchesBegan(one);
    else if (touch.kind == Kind::Move)
        m_touches.touchesMoved(one);
    else
        m_touches.touchesEnded(one);
}

void Player::tap(const ofPoint& p)
{
    m_queue.push_back({Kind::Down, p});
    m_queue.push_back({Kind::Up, p});
}

void Player::press(const ofPoint& from, const ofPoint& to, int steps)
{
    m_queue.push_back({Kind::Down, from});
    // Counting from 1 leaves out the start, already sent as the down, and ends exactly on the
    // target: x from 100 to 200 in 4 steps gives 125, 150, 175, 200.
    for (int i = 1; i <= steps; ++i)
        m_queue.push_back(
            {Kind::Move, ofPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, 0)});
}

void Player::release(const ofPoint& at)
{
    m_queue.push_back({Kind::Up, at});
}

bool startGame(const testsupport::TempDir& dir, int frames, const Script& script, int width, int height)
{
    const std::filesystem::path resources = testsupport::resourcesDir();
    auto& device = host::HostDevice::install({resources.string() + "/", dir.str() + "/docs", dir.str() + "/cache"});
    host::HostExternalConfig externalConfig(device.documentsFolder());
    host::HostAudio audio;
    setSoundFactory(std::make_unique<host::HostSoundFactory>(device.resourcesFolder()));
    bool finished = false;
    {
        host::VOApp::Settings settings;
        settings.documentsFolder = device.documentsFolder();
        settings.cacheFolder = device.cacheFolder();
        settings.resourceFolder = resources.string() + "/";
        settings.waitForSetup = true;
        settings.externalConfig = &externalConfig;
        host::VOApp app(device, settings);
        host::TouchManager touches(app);
        Player player(touches);

        host::HostOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        options.frames = frames;
        options.seed = 5;
        host::HostWindow* window = nullptr;
        host::FrameHooks hooks;
        hooks.setup = [&](host::HostWindow& w) {
            window = &w;
            (void)audio.open();
            device.setScreenSize(w.width(), w.height());
            app.setup(w.width(), w.height());
        };
        hooks.update = [&](double) {
            device.processEvents();
            // Touches go in ahead of the app's update, so the same frame's update can act on them.
            player.beforeUpdate();
            app.update();
        };
        hooks.draw = [&] {
            app.draw();
            // A tap queued in one draw keeps the script out of the next, because the up is still
            // waiting; it is called again the draw after. Counters kept in a script therefore
            // count its calls, not frames. Once it has returned true it is not called again.
            if (finished || app.splashVisible() || app.setupRunning() || !player.idle())
                return;
            if (script(app, *window, player)) {
                finished = true;
                host::requestShellExit(0);
            }
        };
        ofSetLogLevel(OF_NOTICE);
        // An EXPECT rather than an ASSERT, so that the teardown below still runs when the shell
        // fails.
        EXPECT_EQ(host::runHostShell(options, hooks), 0);
        ofSetLogLevel(OF_WARNING);
    }
    // The app, touch manager and player went out of scope with the block above, so the globals
    // they ran on are cleared only after them.
    setSoundFactory(static_cast<SoundFactory*>(nullptr));
    audio.close();
    Device::setInstance(nullptr);
    return finished;
}

host::Pixels frameShown(host::HostWindow& window, const std::string& name)
{
    glFinish();
    host::Pixels pixels = window.readPixels();
    if (const char* shots = std::getenv("VY_SCREENSHOT_DIR"))
        (void)host::writePng(std::string(shots) + "/" + name, pixels);
    return pixels;
}

LayoutGroups* settledGroups(host::VOApp& app)
{
    auto* screen = dynamic_cast<LayoutGroups*>(app.frame()->currentScreen());
    // Touches reach the screen only once the switch to it has ended.
    const bool settled = screen != nullptr && !screen->isTransitionRunning() &&
                         app.frame()->currentScreenName() == "Groups" &&
                         app.frame()->getSwitcher().getState() == ChangeWidgetController::IDLE;
    return settled ? screen : nullptr;
}

bool withLayouts(const testsupport::TempDir& dir, int frames, int wait,
                 const std::function<void(LayoutManager&)>& check, int width, int height)
{
    return startGame(
        dir, frames,
        [&](host::VOApp& app, host::HostWindow&, Player&) {
            // The parameter itself is counted down, which works because startGame returns only
            // when the run is over. A wait of 3 runs the check on the third call; 0 and 1 both run
            // it on the first.
            if (--wait > 0)
                return false;
            LayoutManager* layouts = app.frame()->getLayoutManager();
            EXPECT_NE(layouts, nullptr);
            if (layouts != nullptr)
                check(*layouts);
            return true;
        },
        width, height);
}

void withLoadedScreen(LayoutManager& layouts, const std::string& name, const std::string& label,
                      const std::function<void(Layout&)>& check)
{
    Layout* screen = layouts.acquire(name);
    EXPECT_NE(screen, nullptr) << label;
    if (screen == nullptr)
        return;
    // The reference handed to check is meant for the duration of the call only, as the screen is
    // released right after.
    screen->loadPendingXml();
    check(*screen);
    layouts.release(name);
}

bool FirstEpisodeByTouch::lostAfterStep(host::VOApp& app, Player& player, int& runStep)
{
    switch (step(app, player)) {
    case State::Going:
        return false;
    case State::Tapped:
        // Later calls would set this again, since step keeps answering Tapped; the caller should
        // stop calling once runStep has moved on.
        runStep = 1;
        return false;
    case State::Lost:
        return true;
    }
    return true;
}

FirstEpisodeByTouch::State FirstEpisodeByTouch::step(host::VOApp& app, Player& player)
{
    Widget* screen = app.frame()->currentScreen();
    const std::string current = app.frame()->currentScreenName();
    switch (m_step) {
    case 0: {
        if (current != "MainMenu")
            return lose("the main menu (showing \"" + current + "\")");
        // With m_wait starting at 90, the button is looked up on the 90th call.
        if (--m_wait > 0)
            return State::Going;
        Widget* play = findWidgetByPath("play", screen);
        if (play == nullptr)
            return lose("the main menu's play button");
        player.tap(centre(worldRect(*play)));
        // From here m_wait is a time limit instead of a delay: the way is lost if the play menu is
        // not up by the 600th call.
        m_wait = 600;
        m_step = 1;
        return State::Going;
    }
    case 1:
        if (current != "PlayMenu")
            return --m_wait > 0 ? State::Going : lose("the play menu");
        m_wait = 120;
        m_step = 2;
        return State::Going;
    case 2: {
        if (--m_wait > 0)
            return State::Going;
        Widget* start = findWidgetByPath("right/*/main_game_1/*/play", screen);
        if (start == nullptr)
            return lose("the first episode's start button");
        player.tap(centre(worldRect(*start)));
        m_step = 3;
        return State::Tapped;
    }
    default:
        // Both endings park on step 3, and m_lostAt alone tells them apart, so lose must be given
        // a text that is not empty.
        return m_lostAt.empty() ? State::Tapped : State::Lost;
    }
}

FirstEpisodeByTouch::State FirstEpisodeByTouch::lose(const std::string& where)
{
    m_lostAt = where;
    m_step = 3;
    return State::Lost;
}

} // namespace portraitrun
