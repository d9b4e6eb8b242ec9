#pragma once

#include "core/device/Device.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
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

    std::string platform = "LINUX";
    std::string gameId = "VimbleYorn";
    std::string shortGameId = "vo";
    std::string udid = "00000000-0000-4000-8000-000000000000";
    std::string version = "1.0";
    std::string region = "US";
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
    std::string getPushToken() override { return {}; }
    std::string getVersion() override { return version; }
    std::string getRegion() override { return region; }
    std::string getPlatform() override { return platform; }
    std::string getStore() override { return "sandbox"; }
    std::string getGameID() override { return gameId; }
    std::string getShortGameID() override { return shortGameId; }
    std::string getDeviceDesc() override { return "test device"; }
    std::string getTimeZoneOffset() override { return "0"; }
    std::string getDeviceResolution() override { return "1024x768"; }
    int getDeviceTypeId() override { return 1; }
    std::string getReviewUrl() override { return {}; }

    void openUrl(const std::string& url) override { openedUrls.push_back(url); }
    std::vector<std::string> openedUrls;
    void sendSupportMail(const std::string&, const std::string&, const std::string&) override { }
    bool canSendMail() override { return false; }
    bool canSendHTMLMail() override { return false; }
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

    bool canMakePayments() override { return false; }
    void requestProducts(std::vector<InAppItem>&, ZMutex*, ProductsReadyCallback callback) override;
    int getProductsState() override { return 1; }
    void restorePurchases(std::vector<InAppPurchase>&, ZMutex*, RestoreCallback callback) override;
    bool hasSystemShop() override { return false; }
    void showSystemShop(const std::string&) override { }
    bool hasInAppSupport() override { return false; }
    bool hasNonConsumableInApps() override { return false; }
    bool buyProduct(const std::string&, PurchaseResultCallback) override { return false; }

    void connectFacebook(SocialHandler*) override { }
    void connectToTwitter(SocialHandler*) override { }
    void connectToGooglePlus(SocialHandler*) override { }
    bool hasTwitterSupport() override { return false; }
    bool hasFacebookSupport() override { return false; }
    bool hasGooglePlusSupport() override { return false; }
    bool hasShareButton() override { return false; }
    std::string getFreeGameAppId() override { return {}; }
    std::string getFullGameAppId() override { return {}; }
    void sendPlatformStat(const std::string&, const std::string&) override { }
    bool loadImageData(const std::string&, bool, ScalingImage* image) override { return image == nullptr; }
    std::string openNamedLink(const std::string& name) override { return name; }

    bool supportsRemoteNotifications() override { return false; }
    void registerRemoteNotifications(bool) override { }
    bool getRemoteNotificationTypes() override { return false; }
    std::string getGiftLink() override { return {}; }
    bool hasLocalNotifications() override { return false; }
    void scheduleLocalNotification(const std::string&, const std::string&, unsigned) override { }
    void cancelLocalNotifications() override { }
    GameSocialNetwork* getSocialNetwork() override { return nullptr; }
    bool hasSystemAchievementsScreen() override { return false; }
    bool hasSystemLeaderboardsScreen() override { return false; }
    bool hasLeaderboard() override { return false; }
    bool supportsMusicCrossfade() override { return false; }
    std::string getDeviceIdQuery() override { return {}; }

    std::string getMarketLink() override { return {}; }
    std::string getInviteImageUrl() override { return {}; }
    std::string getAllZandrelGamesLink() override { return {}; }
    std::string getVOLink() override { return {}; }
    std::string getVSLink() override { return {}; }
    std::string getVTLink() override { return {}; }
    std::string getVNLink() override { return {}; }
    std::string getVMLink() override { return {}; }
    std::string getVGLink() override { return {}; }
    std::string getVOFreeLink() override { return {}; }
    std::string getVSFreeLink() override { return {}; }
    std::string getVTFreeLink() override { return {}; }
    std::string getVNFreeLink() override { return {}; }
    std::string getVMFreeLink() override { return {}; }
    std::string getVGFreeLink() override { return {}; }
    std::unique_ptr<OGLVertexBuffer> createVertexBuffer(unsigned) override;

    bool canPlayVideo(const std::string&) override { return false; }
    bool canDetectInstalledApps() override { return false; }
    bool isProductInstalled(int, int) override { return false; }
    bool canOpenUrlScheme(const std::string&) override { return false; }
    bool hasFullscreenSupport() override { return false; }
    bool isFullscreen() override { return false; }
    void toggleFullscreen(bool) override { }
    bool removeDirectory(const std::string& path) override;
    bool isInternetReachable() override { return false; }
    bool isReachableViaWiFi() override { return false; }

private:
    std::map<std::string, std::string> m_files;
    std::map<std::string, int> m_readCounts;
};

} // namespace testsupport
