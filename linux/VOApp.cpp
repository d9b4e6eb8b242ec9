/*
 * Carries the application from start-up through its frames. setup builds the application, the
 * device services and the managers on the calling thread, then starts a second thread for the
 * background stage. While m_setupThread is set, the application is neither updated nor drawn, and
 * focus and memory signals wait in a list. Once update has joined the thread, it steps the
 * application each frame and, when the setup is complete, fades out the splash. Touches come in as
 * screen pixels, pass a check of what covers the screen and go on in virtual coordinates. setup
 * must come before update, which uses the application without a check.
 */
#include "linux/VOApp.h"

#include "VimbleYorn/ProductFactories.h"
#include "ads/PlatformAdvertisementManager.h"
#include "app/AppDeviceServices.h"
#include "app/AppFrame.h"
#include "app/AppGameServices.h"
#include "app/AppOnline.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "core/time/StartupTimeline.h"
#include "linux/HostAdvertiser.h"
#include "linux/HostDevice.h"
#include "linux/HostWaitScreen.h"
#include "online/AnswerRead.h"
#include "online/CocoaDownloadManager.h"
#include "online/FeaturedManager.h"
#include "online/RemoteNotificationPayload.h"
#include "online/ofxHttpUtils.h"
#include "planet/PlanetRegistrations.h"
#include "render/gl/ofGraphics.h"
#include "screens/options/LayoutPinCode.h"
#include "social/AchievementsHandler.h"
#include "social/FacebookAppEvents.h"
#include "social/SocialRegistration.h"
#include "social/TwitterHandler.h"
#include "social/analytics/AppMetricaReporter.h"
#include "universe/UniverseManager.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace host {

namespace {

// Writes the loading progress to the log, so a run can be checked from the outside.
class ProgressLogger : public EventListener {
public:
    ProgressLogger() { listen(kEventApplicationProgressLoading); }
    ~ProgressLogger() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        const Json* json = event->paramAs<const Json>();
        if (json == nullptr)
            json = event->paramAs<Json>();
        if (json != nullptr)
            ofLog(OF_NOTICE, "loading progress %s", json->get("val").toString().c_str());
        return false;
    }
};

// The logger is made at the first call, from setup, and lives until the program ends, so it
// listens once however often setup runs.
ProgressLogger& progressLogger()
{
    static ProgressLogger logger;
    return logger;
}

} // namespace

// ---- VOAppThread

namespace {

// Nice value of the setup thread (and the loader threads it starts) where it shares one core
// with the frames: there the splash's frames come first. With more cores the frames run beside
// it, and a lower priority would only put the first screen behind every other process.
constexpr int kSetupNiceOnOneCore = 10;

} // namespace

VOAppThread::~VOAppThread()
{
    // A std::thread destroyed while still joinable ends the program, so the thread is waited for
    // first.
    join();
}

void VOAppThread::start()
{
    m_complete.store(false, std::memory_order_release);
    m_thread = std::thread([this] {
        // hardware_concurrency may return 0 when the count is unknown, which is treated as one
        // core. On Linux, setpriority with a thread id changes that thread alone, and threads it
        // starts later inherit the value, so this has to come before backgroundSetup.
        if (std::thread::hardware_concurrency() <= 1)
            (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kSetupNiceOnOneCore);
        if (m_application != nullptr)
            m_application->backgroundSetup();
        // Stored last and with release order, so a thread that reads true with acquire order also
        // sees everything the stage built. Without an application the stage counts as complete at
        // once.
        m_complete.store(true, std::memory_order_release);
    });
}

void VOAppThread::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

// ---- VOApp

VOApp::VOApp(HostDevice& device, Settings settings) : m_device(device), m_settings(std::move(settings))
{
}

VOApp::~VOApp()
{
    // Its transfer stops and the queue file is written while the device is there.
    CocoaDownloadManager::setInstance(nullptr);
    // The stage runs inside m_application, so it must have ended before the frame and the
    // application are destroyed.
    if (m_setupThread)
        m_setupThread->join();
    // The device services, the Twitter service, the wait screen and the application instance are
    // unregistered only while they are still the ones of this object; what somebody else has put
    // in their place stays.
    if (m_device.services() == m_deviceServices.get())
        m_device.setServices(nullptr);
    if (m_achievements)
        m_device.setSocialNetwork(nullptr);
    m_achievements.reset();
    m_facebookEvents.reset();
    m_appMetrica.reset();
    if (TwitterHandler::service() == &m_device.twitter())
        TwitterHandler::setService(nullptr);
    if (waitScreen() != nullptr)
        WaitScreen::set(nullptr);
    // The frame was made from the application, so it goes first; m_application itself is destroyed
    // with the members, after this body.
    m_frame.reset();
    if (Application::instance() == m_application.get())
        Application::setInstance(nullptr);
}

void VOApp::setup(int screenWidth, int screenHeight)
{
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
    (void)progressLogger();
    m_splash = std::make_unique<SplashView>();

    // A second setup keeps the application already made. The type registrations are set before the
    // constructor runs, so they are in place from the start.
    if (!m_application) {
        registerProductFactories(registerPlanetFactories);
        Application::setTypeRegistrations({registerApplicationTypes});
        m_application = std::make_unique<Application>();
        Application::setInstance(m_application.get());
    }
    startup::mark("application made");
    m_deviceServices = std::make_unique<AppDeviceServices>(*m_application);
    m_device.setServices(m_deviceServices.get());
    m_application->setDocumentsFolder(m_settings.documentsFolder + "/");
    m_application->setCacheFolder(m_settings.cacheFolder);
    m_application->setResourceFolder(m_settings.resourceFolder);
    ScreenMetrics::instance().setScreenSize(static_cast<std::uint64_t>(screenWidth),
                                            static_cast<std::uint64_t>(screenHeight));
    ofEnableAlphaBlending();
    m_frame = std::make_unique<AppFrame>(*m_application);
    m_application->firstStageSetup();
    startup::mark("first stage done");
    // The download manager comes at the end of the first stage; the queue file it reads is small.
    {
        CocoaDownloadManager::Environment downloads;
        downloads.device = &m_device;
        downloads.cacheFolder = m_application->cachePath("");
        CocoaDownloadManager::setInstance(std::make_unique<CocoaDownloadManager>(std::move(downloads)));
        CocoaDownloadManager::instance()->setFlushThreshold(CocoaDownloadManager::kApplicationFlushThreshold);
        CocoaDownloadManager::instance()->resume();
    }
    startup::mark("download manager");
    // The outside services: each answers that it is not there.
    TwitterHandler::setService(&m_device.twitter());
    registerSocialHandlers();
    // The handler is made the device's social network before the local player is authenticated, so
    // it is in place by the time an answer comes.
    m_achievements = std::make_unique<AchievementsHandler>(m_device.gameCenter());
    m_device.setSocialNetwork(m_achievements.get());
    m_device.gameCenter().authenticateLocalPlayer();
    m_facebookEvents = std::make_unique<FacebookAppEvents>(m_device.analytics());
    m_device.startAttribution();
    m_appMetrica = std::make_unique<AppMetricaReporter>(m_device.analytics());
    m_appMetrica->setup(m_application->isFirstRun(), &m_device.kochava());
    startup::mark("outside services");
    // The ad manager is made before the background stage, and waits for the server's first
    // configuration before it shows anything.
    if (!m_ads) {
        registerHostAdvertisers();
        m_ads = std::make_unique<PlatformAdvertisementManager>();
        AdvertisementManager::registerInstance(m_ads.get());
    }
    if (m_settings.externalConfig != nullptr && m_application->getConfig() != nullptr)
        m_application->getConfig()->setExternalProvider(m_settings.externalConfig);
    // The portrait set has no picture of its own: the set's fallbacks lend theirs.
    auto waitScreen = std::make_unique<HostWaitScreen>(m_application->foundImageSetPath("interface/waiting.png"));
    // Ownership passes to WaitScreen in the next step. The plain pointer is kept so that
    // waitScreen() can recognise the object; it must not be used without that check, because
    // WaitScreen may have let go of it.
    m_waitScreen = waitScreen.get();
    WaitScreen::set(std::move(waitScreen));
    startup::mark("wait screen");
    // The time of the first step counts from here. update leaves m_lastFrameTime alone while the
    // background stage runs, so the first step afterwards covers the whole wait: a stage of 3
    // seconds gives a step of about 3000 ms.
    m_lastFrameTime = Clock::steadyMillis();
    m_splashStart = m_lastFrameTime;
    m_setupThread = std::make_unique<VOAppThread>();
    m_setupThread->setApp(m_application.get());
    m_setupThread->start();
    startup::mark("background stage started");
}

void VOApp::update()
{
    // With waitForSetup the first call returns at once and the second blocks until the stage ends,
    // so the stage is taken in the same frame of every run. Without it, each call returns early
    // until the thread reports that it is complete, and the frames go on meanwhile.
    if (m_setupThread) {
        if (m_settings.waitForSetup) {
            // Not even a finished stage is taken in the first frame, or runs would differ.
            if (!std::exchange(m_firstUpdateDone, true))
                return;
            m_setupThread->join();
        }
        if (!m_setupThread->isComplete())
            return;
        m_setupThread->join();
        m_setupThread.reset();
        startup::mark("background stage joined");
        ofLog(OF_NOTICE, "background stage complete");
        // m_setupThread is already reset here; were it still set, deliver would put every signal
        // back in the list. The signals are moved out first, so the loop does not walk a list that
        // deliver can change, and they are handled in the order they came.
        const std::vector<Signal> deferred = std::move(m_deferredSignals);
        m_deferredSignals.clear();
        for (Signal signal : deferred)
            deliver(signal);
    }
    // A notification reaches what the background stage builds, so it waits for the stage too.
    {
        std::lock_guard lock(m_notificationLock);
        // One notification is handled per frame, oldest first, ahead of the application's own
        // step. The lock is held throughout handleUrl, so a notificationReceived on another thread
        // waits that long.
        if (!m_pendingNotifications.empty()) {
            m_application->handleUrl(m_pendingNotifications.front());
            m_pendingNotifications.pop_front();
        }
    }
    const std::int64_t now = Clock::steadyMillis();
    m_application->update(ZTime::fromMilliseconds(static_cast<double>(now - m_lastFrameTime)));
    // The download manager is given seconds where the application gets milliseconds: a frame of 16
    // ms is 0.016 here.
    if (CocoaDownloadManager* downloads = CocoaDownloadManager::instance())
        downloads->update(static_cast<double>(now - m_lastFrameTime) / 1000.0);
    m_lastFrameTime = now;
    // Joining the background stage does not finish the setup: the application still has steps to
    // work off in its updates. Until they are done the splash keeps its alpha.
    if (!m_application->isSetupComplete())
        return;
    // The flag is never taken back here, so the analytics start once.
    if (!m_setupQueueWasEmpty) {
        m_setupQueueWasEmpty = true;
        // The analytics start as the last step of the application's setup.
        m_device.startAnalytics();
        ofLog(OF_NOTICE, "setup queue drained");
    }
    if (m_splash) {
        // The fade counts updates, not time: an alpha of 0.35 becomes 0.25, 0.15 and 0.05, and the
        // fourth update removes the splash. Its removal is also what lets single touches, the
        // wheel and the back key through.
        const float alpha = m_splash->alpha() - 0.1f;
        if (alpha > 0) {
            m_splash->setAlpha(alpha);
        } else {
            m_splash.reset();
            ofLog(OF_NOTICE, "splash faded");
        }
    }
}

bool VOApp::setupQueueBusy() const
{
    // True only between the join of the background stage and the end of the application's setup;
    // while the thread still runs the answer is false.
    return m_application && !m_setupThread && !m_application->isSetupComplete();
}

bool VOApp::awaitingAnswers()
{
    // The sources are asked in turn, and the first one still waiting settles the answer. A manager
    // that does not exist counts as having nothing outstanding.
    if (m_frame) {
        ofxHttpUtils* http = m_frame->getGameServices().online().http();
        if (http != nullptr && http->awaitingAnswers())
            return true;
    }
    if (answerReadsPending())
        return true;
    // A page handed to the desktop: whether it opened comes at the same frame on any machine.
    if (m_device.awaitingLinkFates())
        return true;
    if (FeaturedManager* banners = FeaturedManager::instance(); banners != nullptr && banners->awaitingPictures())
        return true;
    if (UniverseManager* universe = UniverseManager::current(); universe != nullptr && universe->awaitingPictures())
        return true;
    CocoaDownloadManager* downloads = CocoaDownloadManager::instance();
    return downloads != nullptr && downloads->awaitingAnswers();
}

HostWaitScreen* VOApp::waitScreen() const
{
    // The pointers are compared before m_waitScreen is handed out, so a wait screen that was
    // replaced or removed gives null instead of a stale pointer.
    return WaitScreen::get() == m_waitScreen ? m_waitScreen : nullptr;
}

void VOApp::draw()
{
    // While the background stage runs it builds the screens; the opaque splash hides them.
    if (m_application && !m_setupThread)
        m_application->draw();
    // Drawn after the application and before the splash, so it lies over the one and under the
    // other.
    if (HostWaitScreen* wait = waitScreen())
        wait->draw(static_cast<float>(m_screenWidth), static_cast<float>(m_screenHeight));
    if (m_splash)
        drawSplash();
}

void VOApp::drawSplash()
{
    // The pictures are loaded at the first draw, not in setup. The animation time runs from
    // m_splashStart, so whatever passed before that draw, the loading included, is already counted
    // in it.
    if (!m_splash->loaded()) {
        m_splash->load(m_application->resourcePath("splash/launch.png"),
                       m_application->foundImageSetPath("loading_bar.png"),
                       m_application->foundImageSetPath("loading_star.png"));
        startup::mark("splash loaded");
    }
    const double time = static_cast<double>(Clock::steadyMillis() - m_splashStart) / 1000.0;
    m_splash->draw(static_cast<float>(m_screenWidth), static_cast<float>(m_screenHeight), time);
}

// ---- focus, memory, notifications

void VOApp::deliver(Signal signal)
{
    // Signals that come during the background stage are kept for update to deliver. No lock guards
    // the list, so signals must come from the thread that runs update.
    if (m_setupThread) {
        m_deferredSignals.push_back(signal);
        return;
    }
    switch (signal) {
    case Signal::LostFocus:
        if (m_application) {
            m_application->onLostFocus();
            // The option is read before checkDailyBonus is called, so with notifications off the
            // bonus is not asked for. scheduleReturnNotification checks the option again for its
            // other callers.
            if (const Config* config = m_application->getConfig(); config != nullptr)
                if (config->getBool(cfg::kOptionsNotifications))
                    scheduleReturnNotification(config, m_application->services().checkDailyBonus(), m_device);
        }
        break;
    case Signal::GotFocus:
        if (m_application)
            m_application->onGotFocus();
        m_device.gameCenter().authenticateLocalPlayer();
        if (m_ads)
            m_ads->onFocus();
        // Takes back the reminders that LostFocus scheduled, now that the player has returned.
        m_device.cancelLocalNotifications();
        break;
    case Signal::MemoryWarning:
        // Offers the core to other threads a few times before the application reacts; sched_yield
        // promises no more than that offer.
        for (int i = 0; i < 5; ++i)
            sched_yield();
        if (m_application)
            m_application->onMemoryWarning();
        break;
    }
}

void VOApp::scheduleReturnNotification(const Config* config, unsigned dueDay, Device& device)
{
    // A day's notification, and one 20 hours on that takes the badge back.
    constexpr std::int64_t kSecondReminder = 72000;
    if (config == nullptr || !config->getBool(cfg::kOptionsNotifications))
        return;
    const auto next = static_cast<std::int64_t>(config->getULong(cfg::kDbNext));
    const std::int64_t now = Clock::nowSeconds();
    // A time already reached schedules nothing, which also keeps the differences below positive
    // for the casts to unsigned.
    if (next <= now)
        return;
    // With the time 3600 seconds ahead and dueDay 2, the first notification comes after 3600
    // seconds with badge 3 and the second after 75600 seconds with badge -3.
    const int badge = static_cast<int>(dueDay) + 1;
    device.scheduleLocalNotification("", "", static_cast<unsigned>(next - now), badge);
    device.scheduleLocalNotification("", "", static_cast<unsigned>(next - now + kSecondReminder), -badge);
}

void VOApp::lostFocus()
{
    deliver(Signal::LostFocus);
}

void VOApp::gotFocus()
{
    deliver(Signal::GotFocus);
}

void VOApp::gotMemoryWarning()
{
    deliver(Signal::MemoryWarning);
}

void VOApp::keyPressed(const std::string& key)
{
    ofLog(OF_VERBOSE, "key %s", key.c_str());
    // The call of onBack is an argument of the log line and does the actual work: removing or
    // disabling the line would switch off the back key. While the splash is there the key does
    // nothing.
    if ((key == "Escape" || key == "AC Back") && m_application && !m_splash)
        ofLog(OF_NOTICE, "back: %s", m_application->onBack() ? "taken" : "not taken");
}

void VOApp::pushTokenReceived(const std::string& token)
{
    // The token is stored before the event goes out, so a listener that reads the configuration
    // finds the new one. The event carries a pointer to a local string, which no listener may keep
    // after this method returns.
    if (m_application && m_application->getConfig())
        m_application->getConfig()->setString("social_net_PushToken", token);
    std::string on = "on";
    dispatchNamedEvent(kEventRemoteNotificationTokenChanged, this, &on);
}

void VOApp::launchedWithNotification(const std::string& payload)
{
    // This payload goes straight into the application's own queue and not into
    // m_pendingNotifications. Before setup has made the application it is dropped.
    if (m_application)
        m_application->queueUrl(parseRemoteNotification(payload));
}

void VOApp::notificationReceived(const std::string& payload)
{
    // Parsed before the lock is taken, so the lock covers no more than the push. update hands the
    // entries on once the background stage is joined.
    std::string prepared = parseRemoteNotification(payload);
    std::lock_guard lock(m_notificationLock);
    m_pendingNotifications.push_back(std::move(prepared));
}

// ---- touches

void VOApp::logTouch(int kind, const ofPoint& point) const
{
    // The callers pass 1 for down and 2 for up with a single touch, but 0 for down, 1 for moved, 2
    // for up and 3 for cancelled with a set. They log before passing the touch on, so the name is
    // that of the screen the touch meets, not of one it opens.
    std::string screen = "(null)";
    if (m_application && m_frame && m_frame->hasCurrentScreen())
        screen = m_frame->currentScreenName();
    // Where a finger lands on the PIN screen gives the code away: only that it landed.
    if (m_application && m_frame && dynamic_cast<const LayoutPinCode*>(m_frame->currentScreen()) != nullptr) {
        ofLog(OF_VERBOSE, "%f: touch %d (%s, position not logged)", static_cast<double>(Clock::nowMillis()) / 1000.0,
              kind, screen.c_str());
        return;
    }
    ofLog(OF_VERBOSE, "%f: touch %d at %f, %f (%s)", static_cast<double>(Clock::nowMillis()) / 1000.0, kind,
          static_cast<double>(point.x), static_cast<double>(point.y), screen.c_str());
}

bool VOApp::coveredByWaitScreen() const
{
    const HostWaitScreen* wait = waitScreen();
    return wait != nullptr && wait->covering();
}

bool VOApp::touchesBlocked() const
{
    // The setup thread needs no check here: the splash is made before the thread starts and
    // removed only after it was joined, so it blocks single touches for all of that time.
    return m_splash || !m_application || coveredByWaitScreen();
}

bool VOApp::multiTouchesBlocked() const
{
    // The splash lets several fingers through, but not before the stage built what they reach.
    return m_setupThread || !m_application || coveredByWaitScreen();
}

void VOApp::touchDown(const TouchRecord& touch)
{
    if (touchesBlocked())
        return;
    const ofPoint p = ScreenMetrics::instance().screenToVirtual(ofPoint(touch.x, touch.y, 0));
    logTouch(1, p);
    m_application->touchDown(p);
}

void VOApp::mouseWheel(float x, float y, float steps)
{
    // Layout pixels a wheel step scrolls: a little under a row of the lists.
    constexpr float kStepPixels = 40.0f;
    // The wheel is held back by the same conditions as a single touch, and a report without
    // movement is not passed on.
    if (touchesBlocked() || steps == 0.0f)
        return;
    const ofPoint p = ScreenMetrics::instance().screenToVirtual(ofPoint(x, y, 0));
    // The sign is turned round: 2 steps scroll by -80 layout pixels, -1.5 steps by 60.
    m_application->scrollWheel(p, -steps * kStepPixels);
}

void VOApp::touchMoved(const TouchRecord& touch)
{
    if (touchesBlocked())
        return;
    m_application->touchMoved(ScreenMetrics::instance().screenToVirtual(ofPoint(touch.x, touch.y, 0)));
}

void VOApp::touchUp(const TouchRecord& touch)
{
    if (touchesBlocked())
        return;
    const ofPoint p = ScreenMetrics::instance().screenToVirtual(ofPoint(touch.x, touch.y, 0));
    logTouch(2, p);
    m_application->touchUp(p);
}

void VOApp::touchCancelled(const TouchRecord& touch)
{
    if (touchesBlocked())
        return;
    m_application->touchCancelled(ScreenMetrics::instance().screenToVirtual(ofPoint(touch.x, touch.y, 0)));
}

namespace {

// Only the positions change; each finger keeps its slot index as the key, so the application can
// follow it from one set to the next.
ApplicationFrame::TouchMap convert(const TouchRecordMap& touches)
{
    ApplicationFrame::TouchMap out;
    for (const auto& [id, touch] : touches)
        out[id] = ScreenMetrics::instance().screenToVirtual(ofPoint(touch.x, touch.y, 0));
    return out;
}

} // namespace

void VOApp::touchesDown(const TouchRecordMap& touches)
{
    // An empty set is dropped before anything else. The converted map serves both the log, with
    // one line per finger, and the application, which gets the whole set in one call.
    if (touches.empty() || multiTouchesBlocked())
        return;
    const auto map = convert(touches);
    for (const auto& [id, p] : map)
        logTouch(0, p);
    m_application->multiTouchDown(map);
}

void VOApp::touchesMoved(const TouchRecordMap& touches)
{
    if (touches.empty() || multiTouchesBlocked())
        return;
    const auto map = convert(touches);
    for (const auto& [id, p] : map)
        logTouch(1, p);
    m_application->multiTouchMoved(map);
}

void VOApp::touchesUp(const TouchRecordMap& touches)
{
    if (touches.empty() || multiTouchesBlocked())
        return;
    const auto map = convert(touches);
    for (const auto& [id, p] : map)
        logTouch(2, p);
    m_application->multiTouchUp(map);
}

void VOApp::touchesCancelled(const TouchRecordMap& touches)
{
    // A cancel is held back by the same conditions as the other calls, so a set cancelled while
    // the wait screen covers everything does not reach the application.
    if (touches.empty() || multiTouchesBlocked())
        return;
    const auto map = convert(touches);
    for (const auto& [id, p] : map)
        logTouch(3, p);
    m_application->multiTouchCancelled(map);
}

} // namespace host
