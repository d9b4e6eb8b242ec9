#pragma once

#include "core/geom/ofPoint.h"
#include "linux/SplashView.h"
#include "linux/TouchManager.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class AchievementsHandler;
class AppMetricaReporter;
class FacebookAppEvents;
class AppDeviceServices;
class AppFrame;
class Application;
class Config;
class Device;
class PlatformAdvertisementManager;
class ExternalConfig;

namespace host {

class HostDevice;
class HostWaitScreen;

// Runs the Application's background stage on its own thread. Completion is published with
// release/acquire and the thread is joined before the frame loop touches the Application.
class VOAppThread {
public:
    ~VOAppThread();
    void setApp(Application* application) { m_application = application; }
    void start();
    bool isComplete() const { return m_complete.load(std::memory_order_acquire); }
    // Waits for the stage to end (headless runs, so every run reaches the same frames).
    void join();

private:
    Application* m_application = nullptr;
    std::atomic<bool> m_complete{false};
    std::thread m_thread;
};

// The application object of the frame: builds the Application and its frame, runs the two
// start-up stages, forwards each frame, touches (to virtual coordinates), focus changes,
// memory warnings and notifications, and draws the launch splash until it has faded.
class VOApp : public TouchListener {
public:
    struct Settings {
        std::string documentsFolder;
        std::string cacheFolder;
        std::string resourceFolder;
        // Wait for the background stage in the second frame's update instead of polling: the
        // first frame shows the splash alone, as a window's first frame does, and every run
        // reaches the same frames.
        bool waitForSetup = false;
        // The platform's settings provider for the Config (not owned); may be null.
        ExternalConfig* externalConfig = nullptr;
    };

    VOApp(HostDevice& device, Settings settings);
    ~VOApp() override;

    void setup(int screenWidth, int screenHeight);
    void update();
    void draw();

    void lostFocus();
    void gotFocus();
    void gotMemoryWarning();

    void touchDown(const TouchRecord& touch) override;
    void touchMoved(const TouchRecord& touch) override;
    void touchUp(const TouchRecord& touch) override;
    void touchCancelled(const TouchRecord& touch) override;
    void touchesDown(const TouchRecordMap& touches) override;
    void touchesMoved(const TouchRecordMap& touches) override;
    void touchesUp(const TouchRecordMap& touches) override;
    void touchesCancelled(const TouchRecordMap& touches) override;

    // The mouse wheel over a point in screen pixels, in steps (positive away from the user).
    void mouseWheel(float x, float y, float steps);

    // Keys of the host: Escape (or AC Back) is the platform's back action.
    void keyPressed(const std::string& key);

    void pushTokenReceived(const std::string& token);
    void launchedWithNotification(const std::string& payload);
    void notificationReceived(const std::string& payload);

    // On focus loss: with notifications on, two local notifications around the next daily
    // bonus ("db_next", when later than now): one when it is due, with the badge day + 1, and
    // one 20 hours later with the badge -(day + 1).
    static void scheduleReturnNotification(const Config* config, unsigned dueDay, Device& device);

    Application* application() const { return m_application.get(); }
    AppFrame* frame() const { return m_frame.get(); }
    bool splashVisible() const { return m_splash != nullptr; }
    bool setupRunning() const { return m_setupThread != nullptr; }
    // The background stage is done and the setup queue still holds callbacks for the frames.
    bool setupQueueBusy() const;
    // A request to a server (the game's requests or a download) is out without its answer.
    bool awaitingAnswers();
    // The installed platform wait screen; null when another one replaced it.
    HostWaitScreen* waitScreen() const;

private:
    void logTouch(int kind, const ofPoint& point) const;
    // The wait screen's cover blocks every touch; the splash blocks single touches.
    bool coveredByWaitScreen() const;
    bool touchesBlocked() const;
    bool multiTouchesBlocked() const;
    void drawSplash();

    HostDevice& m_device;
    Settings m_settings;
    std::unique_ptr<Application> m_application;
    std::unique_ptr<AppFrame> m_frame;
    std::unique_ptr<AppDeviceServices> m_deviceServices;
    // The achievements and leaderboards router, given to the device; goes before the application.
    std::unique_ptr<AchievementsHandler> m_achievements;
    // The app-events forwarder; silent without the application's key.
    std::unique_ptr<FacebookAppEvents> m_facebookEvents;
    std::unique_ptr<AppMetricaReporter> m_appMetrica;
    // The process-wide ad manager; told of every focus gain.
    std::unique_ptr<PlatformAdvertisementManager> m_ads;
    std::unique_ptr<SplashView> m_splash;
    HostWaitScreen* m_waitScreen = nullptr; // owned by the global slot
    std::int64_t m_splashStart = 0;
    std::int64_t m_lastFrameTime = 0;
    std::deque<std::string> m_pendingNotifications;
    std::mutex m_notificationLock;
    std::unique_ptr<VOAppThread> m_setupThread;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_setupQueueWasEmpty = false;
    bool m_firstUpdateDone = false;
    // Focus changes and memory warnings that came while the background stage ran; they touch
    // what that stage builds, so they wait for it and then run in order.
    enum class Signal { LostFocus, GotFocus, MemoryWarning };
    std::vector<Signal> m_deferredSignals;
    void deliver(Signal signal);
};

} // namespace host
