#pragma once

#include "core/app/ApplicationFrame.h"
#include "core/app/CommandHandler.h"
#include "core/app/SetupQueue.h"
#include "core/config/ConfigurationProvider.h"
#include "core/device/NetworkingDelegate.h"
#include "core/events/EventListener.h"
#include "core/events/MessageQueue.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "core/localization/QuoteManager.h"
#include "core/time/TimerListener.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ApplicationServices;
class CloudManager;
class Config;

// The process-wide application object: where files live, the configuration store, the
// launch source and the payloads of push notifications, the events and server answers it
// handles, and the archive of the documents folder. Application::instance() reaches it.
class Application : public SetupQueue<Application>,
                    public NetworkingDelegate,
                    public ConfigurationProvider,
                    public CommandHandler,
                    public TimerListener,
                    public EventListener {
public:
    enum class LaunchSource {
        None = 0,
        PushNotification = 1,  // a push-notification payload was queued at launch
        LocalNotification = 2, // the launch options held a local notification
    };

    // The parts of a push-notification payload that go to the RemoteNotificationManager.
    struct NotificationPayload {
        std::string id;
        unsigned long number = 0;
        std::string params; // compact JSON text; "" when the payload has none
    };

    // Subscribes to the events it hears.
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Run by every constructor in this order; the libraries above the core register their
    // factory types here before the Application is made.
    using TypeRegistration = void (*)();
    static void setTypeRegistrations(std::vector<TypeRegistration> registrations);

    // The global object (not owned); null before one is set.
    static Application* instance();
    // The running application's configuration; null while none runs.
    static Config* currentConfig();
    static void setInstance(Application* application);

    // The managers of later subsystems, reached through their hooks. Not owned; null goes
    // back to the built-in answers of managers that do not exist.
    void setServices(ApplicationServices* services) { m_services = services; }
    ApplicationServices& services() const;
    // The cloud saves; null before the background stage made them.
    CloudManager* getCloudManager() const;
    // The drawing and widget side (not owned); null goes back to the built-in answers.
    void setFrame(ApplicationFrame* frame) { m_frame = frame; }
    ApplicationFrame& frame() const;

    // ---- start-up
    // Main thread, GL context current.
    void firstStageSetup();
    // Once, on the setup thread.
    void backgroundSetup();
    // The goods of the "shop" folder and the bonus packs of the configuration; clear drops
    // the goods and packs read before.
    void loadCommodities(bool clear = false);
    // The stored featured banners, else the shipped ones.
    void loadFeatured();
    // Sends "event_application_progress_loading" with {"val": x} (seven decimals).
    void reportLoadingProgress(float x);
    // No setup-queue callback remains.
    bool isSetupComplete() const { return isEmpty(); }
    bool isReady() const { return m_ready.load(std::memory_order_acquire); }
    // "back" goes back; any other name is a switch to that screen.
    void changeLayout(const std::string& name, const std::string& transition);
    void goToMainMenu();
    // The command handler under the empty name, registered by the background stage: the
    // application's command vocabulary, which the installed frame carries out.
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    Localization* getLocalization() const { return m_localization.get(); }
    // The quotes of the current language, created empty when they are not loaded yet.
    QuoteManager& quotes();
    // Appends the language steps to the setup queue (five with the wait screen, else three).
    void reloadLanguage(bool withWaitScreen);
    void reloadTexts();
    void loadQuotes();
    // The quotes of the current language; null before the texts are loaded.
    QuoteManager* getQuoteManager() const { return m_quoteManager.get(); }
    void reloadFonts();
    void loadGroupImages();
    void loadElementImages();
    // The single element picture atlas and the group pictures; null before the frame has them.
    ElementImagesManager2* getElementImagesManager() const { return frame().getElementImagesManager(); }
    GroupImagesManager* getGroupImagesManager() const { return frame().getGroupImagesManager(); }
    void showWaitScreen();
    void hideWaitScreen();

    // ---- the frame
    void update(const ZTime& dt);
    void draw();
    void touchDown(const ofPoint& point) { touch(TouchPhase::Down, point); }
    void touchMoved(const ofPoint& point) { touch(TouchPhase::Moved, point); }
    void touchUp(const ofPoint& point) { touch(TouchPhase::Up, point); }
    void touchCancelled(const ofPoint& point) { touch(TouchPhase::Cancelled, point); }
    void multiTouchDown(const ApplicationFrame::TouchMap& t) { touches(TouchPhase::Down, t); }
    void multiTouchMoved(const ApplicationFrame::TouchMap& t) { touches(TouchPhase::Moved, t); }
    void multiTouchUp(const ApplicationFrame::TouchMap& t) { touches(TouchPhase::Up, t); }
    void multiTouchCancelled(const ApplicationFrame::TouchMap& t) { touches(TouchPhase::Cancelled, t); }
    // The mouse wheel over the point (virtual coordinates); the delta is in layout pixels,
    // positive towards the end of a scroll view's content.
    void scrollWheel(const ofPoint& point, float delta);
    const ofPoint& getLastTouchPoint() const { return m_lastTouch; }
    std::int64_t getLastUpdateTime() const { return m_lastUpdateTime; }

    // ---- focus and memory
    void onLostFocus();
    void onGotFocus();
    void onMemoryWarning();
    // True when the back action was taken or swallowed.
    bool onBack();
    // Counts a new session and notes its start; saves the configuration unless told the
    // caller saves it later.
    void startSession(bool save = true);
    void returnToMainMenu();
    // 0 normal, 1 returning, 2 leaving.
    int getFocusState() const { return m_focusState; }

    // ---- folders and paths
    // Every trailing "/" is removed.
    void setDocumentsFolder(const std::string& path);
    void setResourceFolder(const std::string& path);
    // Kept as given.
    void setCacheFolder(const std::string& path) { m_cacheFolder = path; }
    const std::string& getDocumentsFolder() const { return m_documentsFolder; }
    const std::string& getResourceFolder() const { return m_resourceFolder; }
    const std::string& getCacheFolder() const { return m_cacheFolder; }
    // The aspect folder chosen at start-up (a name such as 1024x768 below "aspect").
    void setAspectFolder(const std::string& name) { m_aspectFolder = name; }
    const std::string& getAspectFolder() const { return m_aspectFolder; }

    // The resource folder and the name, with a "/" between them unless the name is empty
    // or already begins with "/" or "\".
    std::string resourcePath(const std::string& name) const;
    std::string documentsPath(const std::string& name) const;
    // In the documents folder while no cache folder is set.
    std::string cachePath(const std::string& name) const;
    // The name in the image directory of that priority below "resolution"; "" without an
    // ImageManager.
    std::string imageSetPath(const std::string& name, int priority = 0) const;
    // The name in the first image directory that holds it, as pictures fall back through the
    // sets; the first directory's path when none does, so an error names where it was sought.
    std::string foundImageSetPath(const std::string& name) const;
    std::string aspectPath(const std::string& name) const;
    // The per-user configuration file.
    std::string userConfigPath() const;
    // "game_file" and "element_images_file"; "" for any other key.
    std::string getFileName(const std::string& key) override;

    // ---- configuration
    Config* getConfig() const { return m_config.get(); }
    // Replaces the store: built-in defaults, the bundle file of the resources and the
    // per-user file; marks the first run when no start time was recorded yet.
    void createConfig();

    // ---- launch source and notification payloads
    // The payload of the push notification that launched the program.
    void queueUrl(const std::string& payload);
    // The payload of a push notification received while the program runs.
    void handleUrl(const std::string& payload);
    void setLaunchedByNotification() { m_launchSource = LaunchSource::LocalNotification; }
    void clearLaunchSource() { m_launchSource = LaunchSource::None; }
    LaunchSource getLaunchSource() const { return m_launchSource; }
    // A launch payload that arrived before the RemoteNotificationManager existed.
    const std::string& getPendingLaunchPayload() const { return m_pendingLaunchPayload; }
    bool isFirstRun() const { return m_firstRun; }
    // The root member "vimble" with a non-null "id"; nothing otherwise.
    static std::optional<NotificationPayload> parseNotificationPayload(const std::string& payload);

    // ---- events, server answers and the reward timer
    // Acts on "event_inapp_buy" (its parameter: a ZEvent's document, or a Json sent by code);
    // never consumes an event.
    bool processEvent(Event* event) override;
    // Merges the text, saves, reloads the bonus packs, applies a PIN reset the server asks
    // for, and sends "event_config_file_update".
    void onConfigReceived(const std::map<std::string, std::string>& values) override;
    void onFeaturedReceived(const std::string& answer) override;
    // Asks the game server for rewards.
    void onTimer(const ZTime& elapsed) override;

    // ---- services of the screens
    // Leaves the message "1" in the queue "firstShowPlanet" when the game's episode asks
    // for the planet on its first show.
    void markFirstShowPlanet(const std::string& gameName);
    // Opens the encyclopedia link of the text key in the in-app web view.
    void openWikiLink(const std::string& key);
    void setLostFocusType(unsigned value);
    MessageQueue& getMessageQueue() { return m_messageQueue; }

    // ---- archive of the documents folder
    // The save files of the documents folder (".txt" files too when asked) as zip bytes.
    std::string packSaves(bool includeTextFiles) const;
    // The same over the given names of the documents folder, in list order.
    std::string packFiles(const std::vector<std::string>& names, bool includeTextFiles) const;
    // Checks the whole archive, writes every entry into the documents folder, then runs the
    // save conversion for downloaded saves. False, with nothing written and no conversion,
    // for empty bytes or an archive that fails any check or write.
    [[nodiscard]] bool unpackSaves(const void* bytes, std::size_t length);
    // The save converters of the game model, then the kids-safe mode is left when the PIN
    // was reset.
    void convertSaves(bool full);

private:
    void runTypeRegistrations();
    void touch(TouchPhase phase, const ofPoint& point);
    void touches(TouchPhase phase, const ApplicationFrame::TouchMap& map);
    bool mayTouchScreen() const;

    ApplicationServices* m_services = nullptr;
    ApplicationFrame* m_frame = nullptr;
    std::unique_ptr<Localization> m_localization;
    std::unique_ptr<QuoteManager> m_quoteManager;
    CharsetRetriever m_charset;
    // Set in the background stage; the main thread reads it after joining, tests any time.
    std::atomic<std::uint64_t> m_setupBudget{0};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_launchEventPending{false};
    std::int64_t m_lastUpdateTime = 0;
    ofPoint m_lastTouch;
    ZTime m_configTimer;
    bool m_sessionStarted = false;
    std::mutex m_focusLock;
    int m_focusState = 0;
    unsigned m_lostFocusType = 0;
    std::unique_ptr<Config> m_config;
    MessageQueue m_messageQueue;
    std::string m_documentsFolder;
    std::string m_resourceFolder;
    std::string m_cacheFolder;
    std::string m_aspectFolder;
    LaunchSource m_launchSource = LaunchSource::None;
    std::string m_pendingLaunchPayload;
    bool m_firstRun = false;
};

// Counts the end of a glow tutorial: "glow_end_count" goes up by one.
void countGlowTutorialEnd();
