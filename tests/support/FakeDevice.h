#pragma once

#include "core/device/Device.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// An in-memory Device for tests. Files live in a map from full path to content; folders
// exist implicitly as the prefixes of file paths. Identity answers are plain fields the
// test sets; services the tests do not drive answer "not available".
class FakeDevice : public Device {
public:
    FakeDevice();
    ~FakeDevice() override;

    // Makes a new FakeDevice the global device and returns it (the global owns it).
    static FakeDevice& install();

    void setFile(const std::string& path, const std::string& content) { m_files[path] = content; }
    void removeAllFiles() { m_files.clear(); }
    // Copies every file under `folder` on disk into memory under `prefix` (same relative paths).
    void addFilesFrom(const std::filesystem::path& folder, const std::string& prefix);
    const std::map<std::string, std::string>& files() const { return m_files; }
    // Number of readResourceFile/readFile calls for the path.
    int readCount(const std::string& path) const;
    // Called with the path before each read is answered: lets a test look at its caller mid-read.
    std::function<void(const std::string&)> onRead;

    std::string platform = "LINUX";
    std::string gameId = "VimbleYorn";
    std::string shortGameId = "vo";
    std::string udid = "00000000-0000-4000-8000-000000000000";
    std::string version = "1.0";
    std::string region = "US";
    std::string pushToken;
    std::string deviceDesc = "test device";
    // What sendStatEvent was given, oldest first.
    std::vector<std::pair<std::string, std::string>> statEvents;
    bool sendStatEvent(const std::string& name, const std::string& value) override
    {
        statEvents.emplace_back(name, value);
        return Device::sendStatEvent(name, value);
    }
    std::vector<std::string> preferredLanguages;
    // Writes and renames fail.
    bool writesFail = false;
    // Reads of these files fail although they are there, as with a bad sector; a rename
    // takes the mark along, a new write clears it.
    std::set<std::string> unreadableFiles;
    // Lists folder entries in descending name order, as a platform lister may.
    bool listInReverse = false;

    void exitApplication(int code) override { exitCode = code; }
    int exitCode = -1;
    std::string getUDID() override { return udid; }
    std::string getPushToken() override { return pushToken; }
    std::string getVersion() override { return version; }
    std::string getRegion() override { return region; }
    std::string getPlatform() override { return platform; }
    std::string getStore() override { return storeName; }
    std::string getGameID() override { return gameId; }
    std::string getShortGameID() override { return shortGameId; }
    int getGameType() override { return gameType; }
    int gameType = 0;
    std::string getDeviceDesc() override { return deviceDesc; }
    std::string getTimeZoneOffset() override { return "0"; }
    std::string getDeviceResolution() override { return "1024x768"; }
    int getDeviceTypeId() override { return 1; }
    std::string getReviewUrl() override { return {}; }

    // Tells each link's fate at once: opened unless linksOpen is cleared.
    void openUrl(const std::string& url) override
    {
        openedUrls.push_back(url);
        notifyLinkFate(url, linksOpen);
    }
    std::vector<std::string> openedUrls;
    bool linksOpen = true;
    struct Mail {
        std::string recipient;
        std::string subject;
        std::string body;
    };
    void sendSupportMail(const std::string& recipient, const std::string& subject, const std::string& body) override
    {
        mails.push_back({recipient, subject, body});
    }
    std::vector<Mail> mails;
    bool htmlMail = false;
    bool canSendMail() override { return htmlMail; }
    bool canSendHTMLMail() override { return htmlMail; }
    void openReviewPage() override { ++reviewPagesOpened; }
    int reviewPagesOpened = 0;
    // The platform's own rating prompt: answers storeReview, counting the requests.
    bool requestStoreReview() override
    {
        ++storeReviewRequests;
        return storeReview;
    }
    bool storeReview = false;
    int storeReviewRequests = 0;
    bool isWaitScreenDisabled() override { return false; }
    void openWebPage(const std::string& url) override { openedUrls.push_back(url); }

    bool fileExists(const std::string& path) override { return m_files.count(path) != 0; }
    bool resourceFileExists(const std::string& path) override { return m_files.count(path) != 0; }
    bool readResourceFile(const std::string& path, std::string& out) override { return readFile(path, out); }
    bool readFile(const std::string& path, std::string& out) override;
    bool writeFile(const std::string& path, const std::string& data) override;
    // Written at once, like writeFile; the paths are kept to show which writes may wait.
    bool writeFileLater(const std::string& path, std::string data) override
    {
        laterWrites.push_back(path);
        return writeFile(path, data);
    }
    std::vector<std::string> laterWrites;
    bool removeFile(const std::string& path) override { return m_files.erase(path) != 0; }
    bool renameFile(const std::string& from, const std::string& to) override;
    // Direct children of the folder (files and implied folders), in map order.
    bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& out) override;
    std::vector<std::string> getPreferredLanguage() override { return preferredLanguages; }

    // A store that takes no payments unless told; with payments, a product request answers
    // with those of storeProducts that were asked for.
    bool payments = false;
    std::vector<InAppItem> storeProducts;
    std::string storeName = "sandbox";
    bool canMakePayments() override { return payments; }
    void requestProducts(std::vector<InAppItem>& items, ZMutex*, ProductsReadyCallback callback) override;
    int getProductsState() override { return m_productsState; }
    void restorePurchases(std::vector<InAppPurchase>&, ZMutex*, RestoreCallback callback) override;
    bool hasSystemShop() override { return systemShop; }
    bool systemShop = false;
    void showSystemShop(const std::string& transition) override { systemShops.push_back(transition); }
    std::vector<std::string> systemShops;
    bool hasSystemExitDialog() override { return systemExitDialog; }
    void showSystemExitDialog(int) override { ++systemExitDialogs; }
    bool systemExitDialog = false;
    int systemExitDialogs = 0;
    bool hasInAppSupport() override { return false; }
    bool hasNonConsumableInApps() override { return false; }
    bool buyProduct(const std::string&, PurchaseResultCallback) override { return false; }

    void connectFacebook(SocialHandler*) override { }
    void connectToTwitter(SocialHandler*) override { }
    void connectToGooglePlus(SocialHandler*) override { }
    bool hasTwitterSupport() override { return twitterSupport; }
    bool hasFacebookSupport() override { return facebookSupport; }
    bool facebookSupport = false;
    bool hasGooglePlusSupport() override { return googlePlusSupport; }
    bool twitterSupport = false;
    bool googlePlusSupport = false;
    bool hasShareButton() override { return false; }
    std::string getFreeGameAppId() override { return {}; }
    std::string getFullGameAppId() override { return {}; }
    void sendPlatformStat(const std::string&, const std::string&) override { }
    bool loadImageData(const std::string&, bool, ScalingImage* image) override { return image == nullptr; }
    std::string openNamedLink(const std::string& name) override { return name; }

    bool supportsRemoteNotifications() override { return remoteNotifications; }
    bool remoteNotifications = false;
    // What registerRemoteNotifications was asked, in order.
    std::vector<bool> pushRegistrations;
    void registerRemoteNotifications(bool enable) override { pushRegistrations.push_back(enable); }
    bool remoteNotificationTypes = false;
    bool getRemoteNotificationTypes() override { return remoteNotificationTypes; }
    std::string getGiftLink() override { return {}; }
    bool hasLocalNotifications() override { return false; }
    struct LocalNotification {
        std::string text;
        std::string action;
        unsigned secondsFromNow = 0;
        int badge = 0;
        bool operator==(const LocalNotification&) const = default;
    };
    std::vector<LocalNotification> localNotifications;
    void scheduleLocalNotification(const std::string& text, const std::string& action, unsigned secondsFromNow,
                                   int badge) override
    {
        localNotifications.push_back({text, action, secondsFromNow, badge});
    }
    int localNotificationCancels = 0;
    void cancelLocalNotifications() override
    {
        localNotifications.clear();
        ++localNotificationCancels;
    }
    GameSocialNetwork* getSocialNetwork() override { return nullptr; }
    bool hasSystemAchievementsScreen() override { return false; }
    bool hasSystemLeaderboardsScreen() override { return false; }
    bool hasLeaderboard() override { return false; }
    bool supportsMusicCrossfade() override { return false; }
    std::string getDeviceIdQuery() override { return {}; }

    std::string getMarketLink() override { return {}; }
    std::string getInviteImageUrl() override { return {}; }
    // The maker's links by getter name without "get" ("AllZandrelGamesLink", "VOLink", ...);
    // "" for those not set.
    std::map<std::string, std::string> links;
    // The bundle settings by key.
    std::map<std::string, std::string> bundle;
    std::string getBundleValue(const std::string& key) override
    {
        const auto found = bundle.find(key);
        return found != bundle.end() ? found->second : std::string();
    }
    std::string link(const std::string& name) const
    {
        auto it = links.find(name);
        return it != links.end() ? it->second : std::string();
    }
    std::string getAllZandrelGamesLink() override { return link("AllZandrelGamesLink"); }
    std::string getVOLink() override { return link("VOLink"); }
    std::string getVSLink() override { return link("VSLink"); }
    std::string getVTLink() override { return link("VTLink"); }
    std::string getVNLink() override { return link("VNLink"); }
    std::string getVMLink() override { return link("VMLink"); }
    std::string getVGLink() override { return link("VGLink"); }
    std::string getVOFreeLink() override { return link("VOFreeLink"); }
    std::string getVSFreeLink() override { return link("VSFreeLink"); }
    std::string getVTFreeLink() override { return link("VTFreeLink"); }
    std::string getVNFreeLink() override { return link("VNFreeLink"); }
    std::string getVMFreeLink() override { return link("VMFreeLink"); }
    std::string getVGFreeLink() override { return link("VGFreeLink"); }
    std::unique_ptr<OGLVertexBuffer> createVertexBuffer(unsigned) override;

    bool canPlayVideo(const std::string&) override { return false; }
    bool canDetectInstalledApps() override { return detectsInstalledApps; }
    bool isProductInstalled(int, int) override { return false; }
    bool canOpenUrlScheme(const std::string& scheme) override { return installedSchemes.contains(scheme); }
    // What the installed-game checks see: whether they can tell, and the games installed.
    bool detectsInstalledApps = false;
    std::set<std::string> installedSchemes;
    bool hasFullscreenSupport() override { return fullscreenSupport; }
    bool isFullscreen() override { return fullscreen; }
    void toggleFullscreen(bool on) override
    {
        fullscreen = on;
        ++fullscreenToggles;
    }
    bool fullscreenSupport = false;
    bool fullscreen = false;
    int fullscreenToggles = 0;
    bool removeDirectory(const std::string& path) override;
    bool isInternetReachable() override { return false; }
    bool isReachableViaWiFi() override { return false; }

private:
    std::map<std::string, std::string> m_files;
    int m_productsState = 1;
    std::map<std::string, int> m_readCounts;
};

} // namespace testsupport
