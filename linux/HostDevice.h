#pragma once

#include "core/device/Device.h"
#include "linux/AtomicFile.h"
#include "linux/BundleSettings.h"
#include "linux/HostAnalytics.h"
#include "linux/HostFacebookLogin.h"
#include "linux/HostGameCenter.h"
#include "linux/HostTwitter.h"
#include "linux/SaveWriter.h"
#include "linux/StartupWriteHold.h"
#include "social/FacebookHelper.h"
#include "social/GameCenterManager.h"
#include "social/analytics/AppsFlyerTracker.h"
#include "social/analytics/GameAnalyticsReporter.h"
#include "social/analytics/KochavaTracker.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace host {

class SandboxStore;

// The Device of the Linux host. Identity is a random UUID kept in the documents folder (no
// hardware identifier is read); bundle settings come from one resources file; files live in
// the resources, documents and cache folders; purchases go through the local sandbox store.
// Services the host does not have (push, mail, video, social logins) answer that they are
// not available; links open in the desktop's browser without a shell.
class HostDevice : public Device {
public:
    struct Folders {
        std::string resources;
        std::string documents;
        std::string cache;
    };

    // Platform state, named so that the archives of the save files (".xml", ".json", ".txt")
    // never carry it.
    static constexpr const char* kUdidFileName = "device_uuid.dat";
    static constexpr const char* kNotificationsFileName = "local_notifications.dat";
    static constexpr const char* kStoreName = "SANDBOX";
    // The store row of the links table.
    static constexpr const char* kLinksStore = "Linux";

    using UrlOpener = std::function<bool(const std::string& url)>;
    using ExitHandler = std::function<void(int code)>;

    // Creates the documents and cache folders when missing, finishes or undoes a group of
    // saves a crash cut short between its renames, and clears the temporary files that writes
    // cut short by a crash left there.
    explicit HostDevice(Folders folders);
    // Makes a new HostDevice the global device and returns it.
    static HostDevice& install(Folders folders);
    ~HostDevice() override;

    // Each folder ends with "/".
    const std::string& resourcesFolder() const { return m_folders.resources; }
    const std::string& documentsFolder() const { return m_folders.documents; }
    // False when the documents or cache folder is another user's (it must not be used).
    bool foldersArePrivate() const { return m_foldersPrivate; }
    const std::string& cacheFolder() const { return m_folders.cache; }
    const BundleSettings& bundle() const { return m_bundle; }
    SandboxStore& store() { return *m_store; }

    // Wiring by the shell and the subsystems that own these services.
    void setScreenSize(int width, int height);
    void setUrlOpener(UrlOpener opener);
    // True while a page handed to the desktop's launcher has no fate yet: a headless run's
    // frames wait for it, as for a server's answer.
    bool awaitingLinkFates() const;
    void setExitHandler(ExitHandler handler) { m_exitHandler = std::move(handler); }
    void setSocialNetwork(GameSocialNetwork* network) { m_socialNetwork = network; }
    // The host's stand-ins of the outside services: none is there, each answers so.
    GameCenterManager& gameCenter() { return m_gameCenter; }
    TwitterService& twitter() { return m_twitter; }
    HostAnalytics& analytics() { return m_analytics; }
    KochavaTracker& kochava() { return m_kochava; }
    // The attribution services at launch, the analytics at the end of the application's setup;
    // each stays silent without its key.
    void startAttribution();
    void startAnalytics() { m_gameAnalytics.init(); }

    // Delivers the store's queued answers, the save writer's statistics and the outside
    // services' completions; the frame loop calls it on the main thread. Returns how many
    // store answers ran.
    int processEvents();

    // Pieces of the identity texts, exposed for the host's own use and tests.
    // Hours east of UTC as text, with ".5" for a half hour: 19800 s gives "5.5", -12600 s "-3.5".
    static std::string timeZoneOffsetText(long secondsEastOfUtc);
    // "key=value" pairs of the non-empty values in key order, joined by "&".
    static std::string buildIdQuery(const std::map<std::string, std::string>& ids);

    // ---- Device
    void exitApplication(int code) override;
    std::string getUDID() override;
    std::string getPushToken() override;
    std::string getVersion() override;
    std::string getRegion() override;
    std::string getPlatform() override;
    std::string getStore() override;
    std::string getGameID() override;
    std::string getShortGameID() override;
    std::string getGameVariant() override;
    std::string getShortGameVariant() override;
    std::string getDeviceDesc() override;
    std::string getTimeZoneOffset() override;
    std::string getDeviceResolution() override;
    int getDeviceTypeId() override;
    std::string getReviewUrl() override;

    void openUrl(const std::string& url) override;
    void openReviewPage() override;
    bool requestStoreReview() override;
    void sendSupportMail(const std::string& recipient, const std::string& subject,
                         const std::string& htmlBody) override;
    bool canSendMail() override;
    bool canSendHTMLMail() override;
    bool isWaitScreenDisabled() override;
    bool isAchievementSharingReady() override;
    void openWebPage(const std::string& url) override;

    bool fileExists(const std::string& path) override;
    bool resourceFileExists(const std::string& path) override;
    bool readResourceFile(const std::string& path, std::string& out) override;
    bool readFile(const std::string& path, std::string& out) override;
    bool writeFile(const std::string& path, const std::string& data) override;
    // Done by the save writer thread; readFile and fileExists see the pending data; writeFile
    // and removeFile of a pending file, listing and removing folders wait for the writer. Flushed at exit, when the window loses focus or the
    // application goes to the background, and when the device goes.
    bool writeFileLater(const std::string& path, std::string data) override;
    void flushWrites() override;
    WriteFate writeFate(const std::string& path) override;
    // Holds the writer's writes into one group written all together.
    void beginWriteGroup() override;
    void endWriteGroup() override;
    // From now until settleStartupWrites, writes and removals of the documents folder are held
    // in memory (reads see them), kept aside copies ("NAME.broken") and moves of files with
    // nothing held excepted. A run that ends before the verdict writes what it held.
    void holdStartupWrites();
    void settleStartupWrites(bool keep) override;
    bool removeFile(const std::string& path) override;
    // Waits for the writer when either file has a write queued.
    bool renameFile(const std::string& from, const std::string& to) override;
    bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& out) override;
    std::vector<std::string> getPreferredLanguage() override;

    bool canMakePayments() override;
    void requestProducts(std::vector<InAppItem>& items, ZMutex* lock, ProductsReadyCallback callback) override;
    int getProductsState() override;
    void restorePurchases(std::vector<InAppPurchase>& purchases, ZMutex* lock, RestoreCallback callback) override;
    bool hasSystemShop() override;
    void showSystemShop(const std::string& transition) override;
    bool hasInAppSupport() override;
    bool hasNonConsumableInApps() override;
    bool buyProduct(const std::string& productId, PurchaseResultCallback callback) override;
    void reportPurchaseResult(const std::string& productId, const std::string& receipt,
                              PurchaseResultCallback callback) override;
    bool holdsPurchase(const std::string& productId, const std::string& receipt) override;
    void finishPurchase(const std::string& productId, const std::string& receipt) override;

    void connectFacebook(SocialHandler* handler) override;
    // The Facebook login's kept session (an earlier run's stored token).
    HostFacebookLogin& facebookLogin() { return m_facebookLogin; }
    void connectToTwitter(SocialHandler* handler) override;
    void connectToGooglePlus(SocialHandler* handler) override;
    bool hasTwitterSupport() override;
    bool hasFacebookSupport() override;
    bool hasGooglePlusSupport() override;
    bool hasShareButton() override;
    std::string getFreeGameAppId() override;
    std::string getFullGameAppId() override;
    void sendPlatformStat(const std::string& name, const std::string& text) override;
    bool loadImageData(const std::string& name, bool keepPixels, ScalingImage* image) override;
    std::string openNamedLink(const std::string& name) override;

    bool supportsRemoteNotifications() override;
    void registerRemoteNotifications(bool enable) override;
    bool getRemoteNotificationTypes() override;
    std::string getGiftLink() override;
    bool hasLocalNotifications() override;
    void scheduleLocalNotification(const std::string& text, const std::string& action, unsigned secondsFromNow,
                                   int badge) override;
    void cancelLocalNotifications() override;
    GameSocialNetwork* getSocialNetwork() override;
    bool hasSystemAchievementsScreen() override;
    bool hasSystemLeaderboardsScreen() override;
    bool hasLeaderboard() override;
    bool supportsMusicCrossfade() override;
    std::string getDeviceIdQuery() override;

    std::string getMarketLink() override;
    std::string getInviteImageUrl() override;
    std::string getAllZandrelGamesLink() override;
    std::string getVOLink() override;
    std::string getVSLink() override;
    std::string getVTLink() override;
    std::string getVNLink() override;
    std::string getVMLink() override;
    std::string getVGLink() override;
    std::string getVOFreeLink() override;
    std::string getVSFreeLink() override;
    std::string getVTFreeLink() override;
    std::string getVNFreeLink() override;
    std::string getVMFreeLink() override;
    std::string getVGFreeLink() override;

    std::unique_ptr<OGLVertexBuffer> createVertexBuffer(unsigned size) override;

    bool canPlayVideo(const std::string& file) override;
    bool playVideo(const std::string& file, VideoPlaybackDelegate* delegate, bool animated) override;

    bool canDetectInstalledApps() override;
    bool isProductInstalled(int productNumber, int gameType) override;
    bool canOpenUrlScheme(const std::string& scheme) override;
    bool hasFullscreenSupport() override;
    bool isFullscreen() override;
    void toggleFullscreen(bool on) override;
    bool removeDirectory(const std::string& path) override;
    bool isInternetReachable() override;
    bool isReachableViaWiFi() override;

    std::string getCountryCode() override;
    // Accepted statistics go on to the analytics and the attribution service.
    bool sendStatEvent(const std::string& name, const std::string& value) override;
    std::string getBundleValue(const std::string& key) override;
    int getGameType() override;
    int getAppearanceVersionType() override;

private:
    std::string resourcePath(const std::string& path) const;
    // The market link of an application id: "" for an empty id.
    std::string marketLink(const std::string& appId);
    std::string gameAppId(const char* key);
    // The tablet layout: a screen at least as wide as it is high.
    bool tabletLayout() const;
    std::string siblingLink(const char* tabletKey, const char* otherKey);
    // Hands the address to the desktop's launcher (or the opener set for tests); whether the
    // page opened is told for `link`, as the caller asked for it, from processEvents.
    bool openExternally(const std::string& link, const std::string& url);
    void tellLinkFate(const std::string& link, bool opened);
    void sendInvite();
    void sendStat(const char* name, const std::string& text);
    std::string productIdPrefix();

    Folders m_folders;
    bool m_foldersPrivate = true;
    BundleSettings m_bundle;
    std::unique_ptr<SandboxStore> m_store;

    using Stats = std::vector<std::pair<const char*, std::string>>;
    std::mutex m_fileLock;
    // The latest data queued for `path` and not yet written.
    bool pendingWrite(const std::string& path, std::string* out);
    // Replaces the files now, all or none, the configuration's previous content going to its
    // backup first; the statistics to send about it are added to `stats`. Takes the file lock.
    bool writeNow(const std::vector<FileWrite>& files, Stats& stats);
    // The save writer's write; its statistics wait for the main thread.
    bool writeFromWriter(const std::vector<FileWrite>& files);
    // The save writer, started on first use.
    SaveWriter& writer();
    // Statistics and write fates of the writer thread's writes, told from the main thread.
    std::mutex m_writerStatsLock;
    Stats m_writerStats;
    std::vector<std::pair<std::string, bool>> m_writeFates;

    // A documents file whose steps the start-up hold takes.
    bool heldPath(const std::string& path) const;
    StartupWriteHold m_startupHold;
    std::mutex m_writerLock; // guards the creation of m_writer
    std::unique_ptr<SaveWriter> m_writer;
    std::mutex m_udidLock;
    std::string m_cachedUdid;
    std::mutex m_notificationsLock;

    int m_screenWidth = 1024;
    int m_screenHeight = 768;
    GameSocialNetwork* m_socialNetwork = nullptr;
    HostGameCenter m_gameCenterService;
    GameCenterManager m_gameCenter{m_gameCenterService};
    HostTwitter m_twitter;
    HostFacebookLogin m_facebookLogin;
    FacebookHelper m_facebook{m_facebookLogin};
    HostAnalytics m_analytics;
    AppsFlyerTracker m_appsFlyer{m_analytics};
    KochavaTracker m_kochava{m_analytics};
    GameAnalyticsReporter m_gameAnalytics{m_analytics};
    UrlOpener m_urlOpener;
    bool m_customOpener = false;
    // Fates of links, told by the launchers' reaping threads (which may outlive the device).
    struct LinkFates {
        mutable std::mutex lock;
        std::vector<std::pair<std::string, bool>> told;
        int launching = 0;
    };
    std::shared_ptr<LinkFates> m_linkFates = std::make_shared<LinkFates>();
    ExitHandler m_exitHandler;
};

// The platform's own rating prompt: the host has none, so the caller shows its own (false).
bool requestStoreReview();

} // namespace host
