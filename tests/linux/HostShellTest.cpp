#include "linux/HostShell.h"
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each frame clears to its own colour; the test knows which frame was drawn last.
struct CountingFrames {
    int drawn = 0;
    std::function<void(int frame)> afterDraw;

    host::FrameHooks hooks()
    {
        host::FrameHooks h;
        h.draw = [this] {
            glClearColor(static_cast<float>(drawn * 10) / 255.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            const int frame = drawn++;
            if (afterDraw)
                afterDraw(frame);
        };
        return h;
    }
    // The red channel of the last frame drawn.
    int lastRed() const { return (drawn - 1) * 10; }
};

host::HostOptions shotOptions(const std::string& shot, int frames)
{
    host::HostOptions options;
    options.headless = true;
    options.width = 32;
    options.height = 16;
    options.frames = frames;
    options.screenshotPath = shot;
    return options;
}

int redOf(const std::string& png)
{
    host::Pixels pixels;
    if (!host::readPng(png, pixels))
        return -1;
    return static_cast<int>(pixels.at(5, 5) >> 24);
}

// A closed window ends an unbounded run; the frame drawn last is the one written.
TEST(HostShell, WindowClosedByTheUserWritesTheLastFrame)
{
    testsupport::TempDir dir;
    const std::string shot = (dir.path() / "closed.png").string();
    CountingFrames frames;
    frames.afterDraw = [](int frame) {
        if (frame == 3) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    EXPECT_EQ(host::runHostShell(shotOptions(shot, -1), frames.hooks()), 0);
    EXPECT_EQ(frames.drawn, 5) << "the frame that sees the close is still drawn";
    EXPECT_EQ(redOf(shot), frames.lastRed());
}

// The game's exit request ends the loop after the frame, with the game's exit code.
TEST(HostShell, ExitRequestWritesTheFrameAndKeepsTheCode)
{
    EXPECT_FALSE(host::requestShellExit(0)) << "no frame loop is running";
    testsupport::TempDir dir;
    const std::string shot = (dir.path() / "exit.png").string();
    CountingFrames frames;
    frames.afterDraw = [](int frame) {
        if (frame == 2) {
            EXPECT_TRUE(host::requestShellExit(3));
        }
    };
    EXPECT_EQ(host::runHostShell(shotOptions(shot, 100), frames.hooks()), 3);
    EXPECT_EQ(frames.drawn, 3);
    EXPECT_EQ(redOf(shot), frames.lastRed());
    EXPECT_FALSE(host::requestShellExit(0));
}

struct FailingShot {
    const char* what;
    int frames;
    std::string file; // below the test folder
};

TEST(HostShell, ScreenshotThatIsNotWrittenFailsTheRun)
{
    const FailingShot cases[] = {
        {"no frame drawn", 0, "none.png"},
        {"folder missing", 2, "missing/shot.png"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const fs::path shot = dir.path() / c.file;
        CountingFrames frames;
        testing::internal::CaptureStdout();
        const int code = host::runHostShell(shotOptions(shot.string(), c.frames), frames.hooks());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(code, 0) << c.what;
        EXPECT_FALSE(fs::exists(shot)) << c.what;
        EXPECT_NE(log.find(shot.string()), std::string::npos) << c.what << ": the message names the file\n" << log;
    }
}

} // namespace

// The frame's projection: one unit a pixel, origin top-left, y downward; the clear uses the
// drawing state's background; screenshots along the way are the frames asked for.
TEST(HostShell, PixelProjectionBackgroundAndScreenshotsAlongTheWay)
{
    testsupport::TempDir dir;
    host::HostOptions options;
    options.headless = true;
    options.width = 40;
    options.height = 30;
    options.frames = 3;
    const std::string first = (dir.path() / "f0.png").string();
    const std::string third = (dir.path() / "f2.png").string();
    options.screenshotsAt = {{0, first}, {2, third}};
    int drawn = 0;
    host::FrameHooks hooks;
    hooks.draw = [&drawn] {
        // A 4x4 red square at the top-left corner and a green one ending at (W, H).
        glDisable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        auto square = [](float x, float y, float r, float g) {
            const GLfloat v[] = {x, y, x + 4, y, x, y + 4, x + 4, y + 4};
            glColor4f(r, g, 0, 1);
            glVertexPointer(2, GL_FLOAT, 0, v);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        };
        square(0, 0, 1, 0);
        square(36, 26, 0, 1);
        glDisableClientState(GL_VERTEX_ARRAY);
        ++drawn;
    };
    ASSERT_EQ(host::runHostShell(options, hooks), 0);
    EXPECT_EQ(drawn, 3);
    for (const std::string& path : {first, third}) {
        host::Pixels pixels;
        ASSERT_TRUE(host::readPng(path, pixels)) << path;
        EXPECT_EQ(pixels.at(1, 1) >> 8, 0xFF0000u) << path;
        EXPECT_EQ(pixels.at(38, 28) >> 8, 0x00FF00u) << path;
        // Cleared with the drawing state's background, transparent black.
        EXPECT_EQ(pixels.at(20, 15), 0x00000000u) << path;
    }
}

// The loop stands still between a focus loss and the next gain; a frame asked for as a
// screenshot meanwhile is drawn (as it stood) but not updated.
TEST(HostShell, NoUpdateNorDrawWhileTheFocusIsLost)
{
    testsupport::TempDir dir;
    const std::string script = dir.str() + "/focus.txt";
    std::ofstream(script) << "3 focus-lost\n7 focus-gained\n";
    host::HostOptions options = shotOptions("", 10);
    options.inputPath = script;
    options.screenshotsAt.push_back({5, dir.str() + "/away.png"});
    int updates = 0;
    std::vector<std::string> seen;
    CountingFrames frames;
    host::FrameHooks hooks = frames.hooks();
    hooks.update = [&](double) { ++updates; };
    hooks.input = [&](const host::InputEvent& input) {
        seen.push_back(input.kind == host::InputEvent::Kind::FocusLost ? "lost" : "gained");
    };
    EXPECT_EQ(host::runHostShell(options, hooks), 0);
    EXPECT_EQ(updates, 6) << "frames 0-2 and 7-9";
    EXPECT_EQ(frames.drawn, 7) << "and frame 5 for its screenshot";
    EXPECT_EQ(seen, (std::vector<std::string>{"lost", "gained"}));
    EXPECT_TRUE(fs::exists(dir.path() / "away.png"));
}

TEST(HostShell, AccessorsAnswerTheRunningLoopsObjects)
{
    EXPECT_EQ(host::shellHooks(), nullptr);
    EXPECT_EQ(host::shellWindow(), nullptr);
    EXPECT_EQ(host::keyWindow(), nullptr);
    host::FrameHooks hooks;
    const host::FrameHooks* seenHooks = nullptr;
    host::HostWindow* seenWindow = nullptr;
    int width = 0;
    hooks.setup = [&](host::HostWindow& window) { seenWindow = &window; };
    hooks.draw = [&] {
        seenHooks = host::shellHooks();
        if (host::shellWindow() == seenWindow && seenWindow != nullptr)
            width = host::shellWindow()->width();
    };
    EXPECT_EQ(host::runHostShell(shotOptions("", 2), hooks), 0);
    EXPECT_EQ(seenHooks, &hooks);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(host::shellWindow(), nullptr) << "the loop has ended";
    EXPECT_EQ(host::shellHooks(), nullptr);
}
