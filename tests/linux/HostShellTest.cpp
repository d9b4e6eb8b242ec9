#include "linux/HostShell.h"
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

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
