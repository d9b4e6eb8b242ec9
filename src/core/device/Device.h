#pragma once

#include "core/text/OfUtils.h"

#include <cstdarg>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DeviceServices;
class GameSocialNetwork;
class OGLVertexBuffer;
class ScalingImage;
class SocialHandler;
class VideoPlaybackDelegate;
class ZMutex;

// The boundary between the portable game and the platform. Exactly one device exists;
// everything reaches it through Device::instance(). The platform layer derives from it
// and supplies every pure operation; the base keeps the purchase callbacks, the tags
// and the table of string-named queries ("$device.<name>" in layout conditions).
class Device {
public:
    // One store product as the shop sees it.
    struct InAppItem {
        std::string id;
        std::string price = {}; // formatted for the player's locale, currency included
        std::string title = {};
    };
    // One restored purchase.
    struct InAppPurchase {
        std::string id;
        std::string receipt = {}; // base64
    };
    // One entry that listDirectory appends.
    struct DirectoryEntry {
        std::string folder; // exactly as the caller passed it
        std::string name;
        int isFolder = 0; // 1 for a folder
    };
    // Plays a video file for the base playVideo.
    class VideoPlayer {
    public:
        virtual ~VideoPlayer() = default;
        virtual bool playVideo(const std::string& file, VideoPlaybackDelegate* delegate, bool animated) = 0;
    };

    // (product id, receipt, success, error text). Error texts "inapp_user_cancelled" and
    // "inapp_pending" mark a cancelled and a pending purchase; neither is a failure to report.
    using PurchaseResultCallback = std::function<void(const std::string& productId, const std::string& receipt,
                                                      bool success, const std::string& error)>;
    using ConsumeResultCallback = std::function<bool(const std::string& productId, const std::string& receipt,
                                                     bool success, const std::string& error)>;
    using ProductsReadyCallback = std::function<void()>;
    using RestoreCallback = std::function<void(bool success)>;

    static constexpr const char* kRevision = "2153c8f4e7";
    static constexpr const char* kUserCancelled = "inapp_user_cancelled";
    static constexpr const char* kPending = "inapp_pending";

    Device();
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The global device; null before the platform shell made one.
    static Device* instance();
    // Makes `device` the global one (the global owns it from then on) and deletes the previous one.
    static void setInstance(Device* device);
    static void setInstance(std::unique_ptr<Device> device) { setInstance(device.release()); }

    // Runs a named query of the table; "" for a name the table does not hold.
    std::string query(const std::string& name);
    // The names the query table answers, byte-wise order.
    std::vector<std::string> queryNames() const;

    void setPurchaseResultCallback(PurchaseResultCallback callback) { m_purchaseResultCallback = std::move(callback); }
    void setConsumeResultCallback(ConsumeResultCallback callback) { m_consumeResultCallback = std::move(callback); }
    const PurchaseResultCallback& purchaseResultCallback() const { return m_purchaseResultCallback; }
    const ConsumeResultCallback& consumeResultCallback() const { return m_consumeResultCallback; }

    // Not owned; null clears.
    void setVideoPlayer(VideoPlayer* player) { m_videoPlayer = player; }
    // What the base asks of the rest of the program (configuration, texts, ads, social
    // state, the current game). Not owned; null means none of them exists.
    void setServices(DeviceServices* services) { m_services = services; }
    DeviceServices* services() const { return m_services; }

    const std::set<std::string>& tags() const { return m_tags; }

    // The build's fixed revision text.
    std::string getRevision() const { return kRevision; }

    // ---- identity and version texts
    virtual void exitApplication(int code) = 0;
    virtual std::string getUDID() = 0;
    virtual std::string getPushToken() = 0;
    virtual std::string getVersion() = 0;
    virtual std::string getRegion() = 0;
    virtual std::string getPlatform() = 0;
    virtual std::string getStore() = 0;
    virtual std::string getGameID() = 0;
    virtual std::string getShortGameID() = 0;
    virtual std::string getGameVariant();
    virtual std::string getShortGameVariant();
    virtual std::string getDeviceDesc() = 0;
    virtual std::string getTimeZoneOffset() = 0;
    virtual std::string getDeviceResolution() = 0;
    // 1 computer, 2 tablet, 3 phone.
    virtual int getDeviceTypeId() = 0;
    virtual std::string getReviewUrl() = 0;

    // ---- links, mail
    virtual void openUrl(const std::string& url) = 0;
    virtual void sendSupportMail(const std::string& recipient, const std::string& subject,
                                 const std::string& htmlBody) = 0;
    virtual bool canSendMail() = 0;
    virtual bool canSendHTMLMail() = 0;
    virtual bool hasVideoAvail();
    virtual bool hasNeededAdsAvail();
    virtual bool isWaitScreenDisabled() = 0;
    virtual bool isAchievementSharingReady();
    virtual void openWebPage(const std::string& url) = 0;
    // The fate of a link handed to openUrl or openWebPage, told on the main thread as one of
    // these events with the link as it was asked for (a std::string): a device that knows
    // whether the page opened tells it; a page that could not be opened is no page shown.
    static constexpr const char* kLinkOpenedEvent = "event_link_opened";
    static constexpr const char* kLinkNotOpenedEvent = "event_link_not_opened";
    void notifyLinkFate(const std::string& link, bool opened);

    // ---- files (full paths; contents are byte strings)
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool cacheFileExists(const std::string& path);
    virtual bool resourceFileExists(const std::string& path) = 0;
    virtual bool readResourceFile(const std::string& path, std::string& out) = 0;
    // The whole file; a missing or unreadable file clears `out` and gives false.
    virtual bool readFile(const std::string& path, std::string& out) = 0;
    virtual bool readCacheFile(const std::string& path, std::string& out);
    // Replaces the whole file atomically: the old content stays when the write fails.
    virtual bool writeFile(const std::string& path, const std::string& data) = 0;
    // Replaces the whole file like writeFile, but the device may do it later, off the main
    // thread, in the order asked; reading the file meanwhile gives the latest data asked for.
    // True when the write is taken; its fate comes later (writeFate, the write fate callback).
    // By default it writes at once.
    virtual bool writeFileLater(const std::string& path, std::string data);
    // Returns once every write taken by writeFileLater is done (landed or failed).
    virtual void flushWrites();
    // Where the latest data taken by writeFileLater for the file stands.
    enum class WriteFate { Landed, Waiting, Failed };
    virtual WriteFate writeFate(const std::string& path);
    // The writes taken between these calls (they nest) land together or not at all.
    virtual void beginWriteGroup() { }
    virtual void endWriteGroup() { }
    // The start-up's verdict on the documents writes a device held since the start: kept
    // (written now, as asked) once the first screen shows whole, or dropped with every later
    // write of the run when a damaged game file stops the start. Without a hold, nothing.
    virtual void settleStartupWrites(bool keep) { (void)keep; }
    // (path, landed): a later write failed (false, once until it lands) or, after such a
    // failure, finally landed (true). Called on the main thread. What was told before any
    // callback was set (the start-up writes) is handed to the first one set.
    using WriteFateCallback = std::function<void(const std::string& path, bool landed)>;
    void setWriteFateCallback(WriteFateCallback callback);
    void notifyWriteFate(const std::string& path, bool landed);
    virtual bool writeCacheFile(const std::string& path, const std::string& data);
    // False when nothing is there or it cannot be deleted.
    virtual bool removeFile(const std::string& path) = 0;
    // Moves the file to `to`, replacing what is there; its bytes need not be readable.
    // False when nothing is moved.
    virtual bool renameFile(const std::string& from, const std::string& to) = 0;
    virtual bool removeCacheFile(const std::string& path);
    // Appends the entries of the folder to `out`; false on error.
    virtual bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& out) = 0;
    // Preferred language codes in order, each cut at its first "-".
    virtual std::vector<std::string> getPreferredLanguage() = 0;

    // ---- store
    virtual bool canMakePayments() = 0;
    // Asks the store for the ids of `items`; later replaces `items` (under `lock` when given)
    // with the products the store knows and calls `callback`. With no id, calls it at once.
    virtual void requestProducts(std::vector<InAppItem>& items, ZMutex* lock, ProductsReadyCallback callback) = 0;
    // 0 products received, 1 idle / none received / failed, 2 request running.
    virtual int getProductsState() = 0;
    // Appends restored purchases to `purchases` (under `lock`), then calls `callback`.
    virtual void restorePurchases(std::vector<InAppPurchase>& purchases, ZMutex* lock, RestoreCallback callback) = 0;
    virtual bool hasSystemShop() = 0;
    virtual void showSystemShop(const std::string& transition) = 0;
    virtual bool hasInAppSupport() = 0;
    virtual bool hasNonConsumableInApps() = 0;
    // Extra description the shop adds to a product's bonus; none by default.
    virtual std::optional<std::string> getProductExtras(const InAppItem& product);
    // False, and nothing starts, for a product the last product request did not return.
    virtual bool buyProduct(const std::string& productId, PurchaseResultCallback callback) = 0;
    // Calls `callback`, else the purchase result callback, with (id, receipt, true, "").
    virtual void reportPurchaseResult(const std::string& productId, const std::string& receipt,
                                      PurchaseResultCallback callback);
    // Told after the shop delivered a purchase.
    virtual void onPurchaseProcessed(const std::string& productId, const std::string& receipt);
    // Whether the store still holds this payment on record (not yet finished, or a
    // non-consumable it owns). A store that cannot be asked answers false: its unfinished
    // payments come back through the purchase result callback instead.
    virtual bool holdsPurchase(const std::string& productId, const std::string& receipt);
    // Told once a delivered non-consumable purchase and its goods are on disk: the store may
    // finish the payment. Consumables are finished through reportPurchaseResult.
    virtual void finishPurchase(const std::string& productId, const std::string& receipt);

    // ---- social
    virtual void connectFacebook(SocialHandler* handler) = 0;
    virtual void connectToTwitter(SocialHandler* handler) = 0;
    virtual void connectToGooglePlus(SocialHandler* handler) = 0;
    virtual void openReviewPage();
    // The platform's own rating prompt: true when the platform shows one, and the caller
    // then shows nothing of its own.
    virtual bool requestStoreReview() { return false; }
    virtual bool hasTwitterSupport() = 0;
    virtual bool hasFacebookSupport() = 0;
    virtual bool hasGooglePlusSupport() = 0;
    virtual bool hasShareButton() = 0;
    virtual std::string getFreeGameAppId() = 0;
    virtual std::string getFullGameAppId() = 0;
    virtual void sendPlatformStat(const std::string& name, const std::string& text) = 0;
    // Image loader hook of the image manager; true means not loaded (also when no image is
    // given), false loaded.
    virtual bool loadImageData(const std::string& name, bool keepPixels, ScalingImage* image) = 0;
    // The address behind a link word ("facebook", "twitter", "googleplus", "gift_market_link",
    // "review", "full_market_link"); any other text comes back unchanged.
    virtual std::string openNamedLink(const std::string& name) = 0;
    // The address behind a link word, as openNamedLink answers it.
    virtual std::string resolveNamedLink(const std::string& name) { return openNamedLink(name); }

    // ---- notifications
    virtual bool supportsRemoteNotifications() = 0;
    virtual void registerRemoteNotifications(bool enable) = 0;
    virtual bool getRemoteNotificationTypes() = 0;
    virtual std::string getGiftLink() = 0;
    virtual bool hasLocalNotifications() = 0;
    // badge: the application badge number the notification sets when it fires.
    virtual void scheduleLocalNotification(const std::string& text, const std::string& action, unsigned secondsFromNow,
                                           int badge) = 0;
    virtual void cancelLocalNotifications() = 0;
    virtual GameSocialNetwork* getSocialNetwork() = 0;
    virtual bool hasSystemAchievementsScreen() = 0;
    virtual bool hasSystemLeaderboardsScreen() = 0;
    virtual bool hasLeaderboard() = 0;
    virtual bool supportsMusicCrossfade() = 0;
    // "name=value" pairs of the device identifiers joined by "&"; "" when none is known.
    virtual std::string getDeviceIdQuery() = 0;

    // ---- store and maker links
    virtual std::string getMarketLink() = 0;
    virtual std::string getInviteImageUrl() = 0;
    virtual std::string getAllZandrelGamesLink() = 0;
    virtual std::string getVOLink() = 0;
    virtual std::string getVSLink() = 0;
    virtual std::string getVTLink() = 0;
    virtual std::string getVNLink() = 0;
    virtual std::string getVMLink() = 0;
    virtual std::string getVGLink() = 0;
    virtual std::string getVOFreeLink() = 0;
    virtual std::string getVSFreeLink() = 0;
    virtual std::string getVTFreeLink() = 0;
    virtual std::string getVNFreeLink() = 0;
    virtual std::string getVMFreeLink() = 0;
    virtual std::string getVGFreeLink() = 0;
    // The text under a dotted key of the resource property list "data/links.plist"; "" when absent.
    virtual std::string loadLinks(const std::string& name);

    virtual bool hasVibrationSupport();
    // A new vertex buffer with room for `size` vertices; none for 0.
    virtual std::unique_ptr<OGLVertexBuffer> createVertexBuffer(unsigned size) = 0;
    // Diagnostic printf-style hook; returns the formatted length.
    virtual int formatString(const char* format, ...) VY_PRINTF_FORMAT(2, 3);
    virtual bool isDebugMode();

    // ---- video
    virtual bool canPlayVideo(const std::string& file) = 0;
    // The game's own video ads can play here (any file), as canPlayVideo answers.
    virtual bool hasVideoPlayback() { return canPlayVideo(""); }
    // Forwards to the video player when one is set; false otherwise.
    virtual bool playVideo(const std::string& file, VideoPlaybackDelegate* delegate, bool animated);

    // ---- installed apps, full screen, folders, reachability
    virtual bool canDetectInstalledApps() = 0;
    // The same question under the name the offer walls ask it.
    virtual bool canQueryInstalledApps() { return canDetectInstalledApps(); }
    virtual bool isProductInstalled(int productNumber, int gameType) = 0;
    // Whether a URL "<scheme>://" can be opened.
    virtual bool canOpenUrlScheme(const std::string& scheme) = 0;
    virtual bool hasFullscreenSupport() = 0;
    virtual bool isFullscreen() = 0;
    virtual void toggleFullscreen(bool on) = 0;
    virtual bool removeDirectory(const std::string& path) = 0;
    virtual bool isInternetReachable() = 0;
    virtual bool isReachableViaWiFi() = 0;

    // ---- hooks with base behaviour
    virtual void submitTicket(const InAppItem& product, const std::string& formattedPrice, const std::string& ticket,
                              double price);
    virtual bool hasDigitalStarEnabled();
    virtual bool hasSystemExitDialog();
    virtual void showSystemExitDialog(int tag);
    virtual void askAdvertisementManager(bool flag);
    virtual bool hasFactorsEnable();
    virtual std::string getCountryCode();
    // True exactly for the statistics names the platform forwards to its analytics.
    virtual bool sendStatEvent(const std::string& name, const std::string& value);
    virtual std::string getBundleValue(const std::string& key);
    virtual bool isOptionsReloadSuppressed();

    // ---- game type of the build
    // 0 debug, 1 free, 2 lite, 4 paid, 8 trial, 16 f2p, 32 blitz, 48 freeblitz.
    virtual int getGameType();
    virtual int getAppearanceVersionType();
    // The upper-case name of getGameType().
    std::string getGameTypeName();

protected:
    void addTag(const std::string& tag) { m_tags.insert(tag); }

private:
    using Query = std::function<std::string(Device&)>;
    static std::map<std::string, Query> buildQueryTable();

    const std::map<std::string, Query> m_queryTable;
    PurchaseResultCallback m_purchaseResultCallback;
    VideoPlayer* m_videoPlayer = nullptr;
    ConsumeResultCallback m_consumeResultCallback;
    WriteFateCallback m_writeFateCallback;
    std::map<std::string, bool> m_untoldFates; // the latest of each file, until a callback hears it
    std::set<std::string> m_tags;
    DeviceServices* m_services = nullptr;
};

// The decimal digits of the text in order, read as one number; 0 when there is none.
int extractNumber(const std::string& text);
// The digits and points of the text in order, read as one real number; 0 when there is
// none, and (logged) when they are not one number ("1.2.3").
double extractReal(const std::string& text);
// Game type names: 0 "DEBUG", 1 "FREE", 2 "LITE", 4 "PAID", 8 "TRIAL", 16 "F2P", 32 "BLITZ",
// 48 "FREEBLITZ"; "" for any other value.
std::string gameTypeName(int gameType);
// The reverse, case-insensitive; 0 for an unknown name.
int gameTypeFromName(const std::string& name);
// Two-letter initials of the maker's products: 1 "vo" ... 6 "vg"; "" otherwise.
std::string productInitials(int productNumber);
