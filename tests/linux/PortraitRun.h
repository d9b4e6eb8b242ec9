#pragma once

// What the in-process runs on the portrait set share: one start of the game headless at
// 768 × 1024 on our content, touches queued through the touch manager, and pixel measures of
// the frames shown.
#include "linux/HostWindow.h"
#include "render/widgets/Widget.h"
#include "support/KeyColours.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Layout;
class LayoutGroups;
class LayoutManager;

namespace host {
class TouchManager;
class VOApp;
} // namespace host

namespace testsupport {
class TempDir;
}

namespace portraitrun {

using testsupport::keyColours;

// A channel (0 red, 1 green, 2 blue) of a pixel read back as 0xRRGGBBAA.
int channel(std::uint32_t rgba, int c);

// Whether the pixel's colour lies within the tolerance of rgb (0xRRGGBB) on every channel.
bool near(std::uint32_t rgba, std::uint32_t rgb, int tolerance);

// The share of the rectangle's pixels inside the frame that pass test(x, y, pixel).
template <class Test> double share(const host::Pixels& pixels, const ofRectangle& r, Test&& test)
{
    int hits = 0;
    int total = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
                continue;
            ++total;
            hits += test(x, y, pixels.at(x, y)) ? 1 : 0;
        }
    return total == 0 ? 0.0 : static_cast<double>(hits) / total;
}

// Pixels of the rectangle within the tolerance of the colour (0xRRGGBB), as a share.
double shareNear(const host::Pixels& pixels, const ofRectangle& r, std::uint32_t rgb, int tolerance = 30);

// The element whose key colour covers most of the box, or "" when none covers a quarter of it.
std::string elementByKeyColour(const host::Pixels& pixels, const std::map<std::string, std::uint32_t>& keys,
                               const ofRectangle& box);

// Pixels of the rectangle where the channel (0 red, 1 green, 2 blue) stands 40 above both
// others, as a share.
double channelShare(const host::Pixels& pixels, const ofRectangle& r, int channel);

// From the first to the last pixel of the colour (0xRRGGBB) on the row through the point,
// within reach of it on either side: the width of a plate with a picture on it.
int keySpan(const host::Pixels& pixels, const ofPoint& p, std::uint32_t rgb, int reach, int tolerance = 30);

ofPoint centre(const ofRectangle& r);

// A world rectangle of a widget: its bounds carried to the top of its tree.
ofRectangle worldRect(const Widget& widget);

// Touches queued for the frames to come: one touch event before each update.
class Player {
public:
    explicit Player(host::TouchManager& touches) : m_touches(touches) { }

    void beforeUpdate();
    void tap(const ofPoint& p);
    // Down and moved, the finger still on the glass at the end.
    void press(const ofPoint& from, const ofPoint& to, int steps);
    void release(const ofPoint& at);
    bool idle() const { return m_queue.empty(); }

private:
    enum class Kind { Down, Move, Up };
    struct Touch {
        Kind kind;
        ofPoint point;
    };
    host::TouchManager& m_touches;
    std::vector<Touch> m_queue;
};

// After each drawn frame once the start-up has ended and no touch is waiting; true ends the run.
using Script = std::function<bool(host::VOApp&, host::HostWindow&, Player&)>;

// One start of the game, headless at 768 × 1024 (or the size given), on the documents and
// cache of dir. False when the script did not reach its end within the frames.
bool startGame(const testsupport::TempDir& dir, int frames, const Script& script, int width = 768, int height = 1024);

// One start of the game whose layout manager is handed to check after `wait` drawn frames, then
// the run ends; false when it did not get there within the frames.
bool withLayouts(const testsupport::TempDir& dir, int frames, int wait,
                 const std::function<void(LayoutManager&)>& check, int width, int height);

// The frame just drawn; written as a PNG of that name to $VY_SCREENSHOT_DIR when it is set.
host::Pixels frameShown(host::HostWindow& window, const std::string& name);

// The portrait play screen when it shows, no switch of screens and no transition of its own runs.
LayoutGroups* settledGroups(host::VOApp& app);

// The screen of that name acquired from the layout manager and read as for a showing, handed
// to check, then released; one that does not load fails the test (label names it).
void withLoadedScreen(LayoutManager& layouts, const std::string& name, const std::string& label,
                      const std::function<void(Layout&)>& check);

// The way a player starts the first episode from the menus, by touches: once the main
// menu's buttons have flown in, "play"; once the play menu's episode pages have settled, the
// first episode's start button. Called after each drawn frame.
class FirstEpisodeByTouch {
public:
    enum class State { Going, Tapped, Lost };

    State step(host::VOApp& app, Player& player);
    // One frame of the way inside a run's frame callback: `runStep` goes to 1 once the episode
    // is tapped. True when the way was lost and the run should end.
    bool lostAfterStep(host::VOApp& app, Player& player, int& runStep);
    // Where the way was lost ("" while it was not).
    const std::string& lostAt() const { return m_lostAt; }

private:
    State lose(const std::string& where);

    int m_step = 0;
    int m_wait = 90;
    std::string m_lostAt;
};

} // namespace portraitrun
