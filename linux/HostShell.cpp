#include "linux/HostShell.h"

#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "core/time/StartupTimeline.h"
#include "linux/AnswerHold.h"
#include "linux/FramePacer.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"

#include <GLES/gl.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>

namespace host {

namespace {

std::atomic<bool> g_loopRunning{false};
std::atomic<bool> g_exitRequested{false};
std::atomic<int> g_exitCode{0};

// Turns SDL's events into the frame's inputs; false once the user closed the window (or the
// process was asked to quit).
bool pumpEvents(HostWindow& window, const std::function<void(const InputEvent&)>& send)
{
    const Uint32 windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window.nativeWindow()));
    auto signal = [&send](InputEvent::Kind kind) {
        InputEvent input;
        input.kind = kind;
        send(input);
    };
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        InputEvent input;
        switch (event.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_WINDOWEVENT:
            // SDL sends no quit while another window (the loader's hidden one) is open.
            if (event.window.windowID != windowId)
                break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                running = false;
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                signal(InputEvent::Kind::FocusLost);
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                signal(InputEvent::Kind::FocusGained);
            break;
        case SDL_APP_LOWMEMORY:
            signal(InputEvent::Kind::MemoryWarning);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send mouse events; the finger events below carry those.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            input.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::TouchDown : InputEvent::Kind::TouchUp;
            input.x = static_cast<float>(event.button.x);
            input.y = static_cast<float>(event.button.y);
            send(input);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || (event.motion.state & SDL_BUTTON_LMASK) == 0)
                break;
            input.kind = InputEvent::Kind::TouchMove;
            input.x = static_cast<float>(event.motion.x);
            input.y = static_cast<float>(event.motion.y);
            send(input);
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            input.kind = InputEvent::Kind::Wheel;
            input.x = static_cast<float>(event.wheel.mouseX);
            input.y = static_cast<float>(event.wheel.mouseY);
            input.wheel =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
            send(input);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            input.kind = event.type == SDL_FINGERDOWN     ? InputEvent::Kind::TouchDown
                         : event.type == SDL_FINGERMOTION ? InputEvent::Kind::TouchMove
                                                          : InputEvent::Kind::TouchUp;
            // Finger ids of SDL are kept apart from the mouse (finger 0) and replayed fingers.
            input.finger = (static_cast<std::int64_t>(1) << 40) + static_cast<std::int64_t>(event.tfinger.fingerId);
            input.x = event.tfinger.x * static_cast<float>(window.width());
            input.y = event.tfinger.y * static_cast<float>(window.height());
            send(input);
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat != 0)
                break;
            input.kind = InputEvent::Kind::Key;
            input.key = SDL_GetKeyName(event.key.keysym.sym);
            send(input);
            break;
        default:
            break;
        }
    }
    return running;
}

// One unit a pixel, origin top-left, y downward, in the plane z = 0: the perspective of a
// 60 degree field of view seen from the distance at which the window just fills it.
void setupScreen(int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float dist = (h / 2) / 0.57735026f;
    const float nearPlane = dist / 10;
    const float farPlane = dist * 10;
    const float top = nearPlane * 0.57735026f;
    const float right = top * (w / h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustumf(-right, right, -top, top, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-w / 2, -h / 2, -dist);
    glScalef(1, -1, 1);
    glTranslatef(0, -h, 0);
}

std::int64_t steadyMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The display's frames per second; 0 when SDL does not know it.
int refreshRate(HostWindow& window)
{
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(window.nativeWindow()), &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

// Headless frames advance the clock by exactly 1/60 s, so a run draws the same frames again.
class FrameClock {
public:
    // From a whole second: what counts in seconds (the light's refill countdown) then turns
    // over at the same frames in every run.
    explicit FrameClock(bool stepped) : m_stepped(stepped), m_start(Clock::nowMillis() / 1000 * 1000)
    {
        if (m_stepped)
            Clock::setSource(
                [this] { return m_start + static_cast<std::int64_t>(std::llround(m_frame * 1000.0 / 60.0)); });
    }
    ~FrameClock()
    {
        if (m_stepped)
            Clock::useSystemClock();
    }
    void nextFrame() { ++m_frame; }

private:
    bool m_stepped;
    std::int64_t m_start;
    std::atomic<std::int64_t> m_frame{0};
};

const FrameHooks* g_hooks = nullptr;
HostWindow* g_window = nullptr;

struct LoopMark {
    LoopMark(HostWindow& window, const FrameHooks& hooks)
    {
        g_exitRequested = false;
        g_loopRunning = true;
        g_window = &window;
        g_hooks = &hooks;
    }
    ~LoopMark()
    {
        g_loopRunning = false;
        g_window = nullptr;
        g_hooks = nullptr;
    }
};

} // namespace

const FrameHooks* shellHooks()
{
    return g_hooks;
}

HostWindow* shellWindow()
{
    return g_window;
}

HostWindow* keyWindow()
{
    if (g_window == nullptr || SDL_GetKeyboardFocus() != static_cast<SDL_Window*>(g_window->nativeWindow()))
        return nullptr;
    return g_window;
}

bool requestShellExit(int code)
{
    if (!g_loopRunning)
        return false;
    g_exitCode = code;
    g_exitRequested = true;
    return true;
}

int runHostShell(const HostOptions& options, const FrameHooks& hooks)
{
    const bool wantShot = !options.screenshotPath.empty();
    if (wantShot && options.frames == 0) {
        ofLog(OF_ERROR, "--screenshot %s: --frames 0 draws no frame, so there is nothing to write",
              options.screenshotPath.c_str());
        return 1;
    }
    std::vector<ScriptedInput> script;
    if (!options.inputPath.empty() && !loadInputScript(options.inputPath, script))
        return 1;
    Random::seed(options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr)));
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.headless = options.headless;
    auto window = HostWindow::create(windowOptions);
    if (!window)
        return 1;
    startup::mark("window and GL context made");
    FrameClock clock(options.headless);
    LoopMark mark(*window, hooks);
    if (hooks.setup)
        hooks.setup(*window);

    // A window's frames keep to the display's rate; headless ones run as fast as they draw.
    FramePacer pacer(options.headless ? 0 : refreshRate(*window));
    // Headless frames run as fast as they draw, servers answer in real time: the frames wait.
    AnswerHold answers;
    std::int64_t last = Clock::steadyMillis();
    bool running = true;
    bool shotWritten = false;
    bool shotsFailed = false;
    std::size_t nextInput = 0;
    // Between a focus loss and the next gain the game is neither updated nor drawn.
    bool focused = true;
    const std::function<void(const InputEvent&)> send = [&](const InputEvent& input) {
        if (input.kind == InputEvent::Kind::FocusLost)
            focused = false;
        else if (input.kind == InputEvent::Kind::FocusGained)
            focused = true;
        if (hooks.input)
            hooks.input(input);
    };
    for (int frame = 0; running && (options.frames < 0 || frame < options.frames); ++frame) {
        running = pumpEvents(*window, send);
        for (; nextInput < script.size() && script[nextInput].frame <= frame; ++nextInput)
            send(script[nextInput].event);
        const bool endsHere = !running || g_exitRequested || (options.frames >= 0 && frame == options.frames - 1);
        const bool shotAsked =
            (endsHere && wantShot) || std::any_of(options.screenshotsAt.begin(), options.screenshotsAt.end(),
                                                  [frame](const auto& shot) { return shot.first == frame; });
        if (!focused && !shotAsked) {
            // Headless frames still count, so a replay goes on to its focus gain.
            if (!options.headless)
                (void)SDL_WaitEventTimeout(nullptr, 100);
            clock.nextFrame();
            running = running && !g_exitRequested;
            continue;
        }
        if (options.headless && hooks.awaitingAnswers)
            (void)answers.hold(hooks.awaitingAnswers, frame);
        const std::int64_t now = Clock::steadyMillis();
        if (focused && hooks.update)
            hooks.update(static_cast<double>(now - last));
        last = now;

        glViewport(0, 0, window->width(), window->height());
        if (options.drawShotsOnly) {
            // Asked again after the update, which may have ended the run at this frame.
            const bool written = shotAsked || (wantShot && (g_exitRequested || !running));
            const GLboolean write = written ? GL_TRUE : GL_FALSE;
            glColorMask(write, write, write, write);
            // A masked draw is still rasterised and shaded by a software GL; culling both faces
            // drops each triangle (all the game draws) before that, while every draw call and
            // state change of ours still runs. The game never culls, so nothing else is lost.
            if (written) {
                glDisable(GL_CULL_FACE);
            } else {
                glCullFace(GL_FRONT_AND_BACK);
                glEnable(GL_CULL_FACE);
            }
        }
        if (ofbClearBg()) {
            const float* bg = ofGetBackground();
            glClearColor(bg[0], bg[1], bg[2], bg[3]);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        setupScreen(window->width(), window->height());
        if (hooks.draw)
            hooks.draw();

        for (const auto& [at, path] : options.screenshotsAt) {
            if (at != frame)
                continue;
            glFinish();
            if (window->writeScreenshot(path)) {
                ofLog(OF_NOTICE, "wrote %s", path.c_str());
            } else {
                ofLog(OF_ERROR, "--screenshot-at %d: the frame could not be written to %s", at, path.c_str());
                shotsFailed = true;
            }
        }
        if (g_exitRequested)
            running = false;
        // The frame after which the loop ends, whichever way it ends, is the one written.
        const bool lastFrame = !running || (options.frames >= 0 && frame == options.frames - 1);
        if (lastFrame && wantShot) {
            glFinish();
            if (!window->writeScreenshot(options.screenshotPath)) {
                ofLog(OF_ERROR, "--screenshot: the last frame could not be written to %s",
                      options.screenshotPath.c_str());
                return 1;
            }
            shotWritten = true;
            ofLog(OF_NOTICE, "wrote %s", options.screenshotPath.c_str());
        }
        const std::int64_t swapStart = steadyMicros();
        window->swapBuffers();
        if (frame < 20)
            startup::mark("swapped, frame", frame);
        if (!options.headless) {
            const std::int64_t now = steadyMicros();
            const std::int64_t delay = pacer.delayAfterFrame(now, now - swapStart, hooks.busy && hooks.busy());
            if (delay > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
        }
        clock.nextFrame();
    }
    if (wantShot && !shotWritten) {
        ofLog(OF_ERROR, "--screenshot %s: no frame was drawn, so nothing was written", options.screenshotPath.c_str());
        return 1;
    }
    for (const auto& [at, path] : options.screenshotsAt) {
        if (at >= options.frames && options.frames >= 0) {
            ofLog(OF_ERROR, "--screenshot-at %d: the run ended before that frame, nothing written to %s", at,
                  path.c_str());
            shotsFailed = true;
        }
    }
    if (g_exitRequested)
        return g_exitCode.load();
    return shotsFailed ? 1 : 0;
}

} // namespace host
