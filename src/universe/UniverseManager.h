#pragma once

#include "core/app/ZMutex.h"
#include "online/ofxHttpEventListener.h"
#include "universe/UniverseBanner.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Config;
class Device;
class ofxHttpUtils;
class UniverseManagerListener;

// The maker's other games shown inside this one: entries read from the configuration (the
// game server may replace it) or from the aspect folder's description file, their remote
// images downloaded into the cache folder over the request thread, and copies of entries
// with the images pointing at the cached files.
class UniverseManager : public ofxHttpEventListener {
public:
    static constexpr char kResourceFile[] = "universe/universe.json";

    struct Sources {
        Config* config = nullptr;
        Device* device = nullptr;
        ofxHttpUtils* http = nullptr;
        // Application::cachePath of a file name.
        std::function<std::string(const std::string&)> cachePath;
        // The description file of the chosen aspect folder, read as a resource.
        std::string resourceFile;
        // ScreenMetrics::getContentScale.
        std::function<float()> contentScale;
    };

    explicit UniverseManager(Sources sources);
    ~UniverseManager() override;
    UniverseManager(const UniverseManager&) = delete;
    UniverseManager& operator=(const UniverseManager&) = delete;

    // The one the application made; null before it or without one. Not owned.
    static UniverseManager* current();
    static void setCurrent(UniverseManager* manager);

    // Rebuilds the entries from the configuration, else from the description file.
    void reload();
    // Requests every remote image whose cache file is missing.
    void downloadImages();
    // A copy of the entry with its remote images replaced by cache paths; an empty valid
    // entry for a key without one.
    UniverseBanner getBanner(const std::string& key) const;
    void addListener(UniverseManagerListener* listener);
    void removeListener(UniverseManagerListener* listener);

    // A downloaded image goes to the save writer; update tells the listeners once it landed.
    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override { }
    // Once a frame: tells the listeners of the images whose writes landed, logs the failed ones.
    void update();
    // A downloaded image is still on its way to the disk (a headless replay waits for it).
    bool awaitingPictures() const;

    const std::vector<std::string>& getIds() const { return m_ids; }
    std::set<std::string> pendingUris() const;

    static bool isRemoteUri(const std::string& uri);
    // The file name a URI is cached under: its last path segment without query or fragment;
    // none for an empty segment, "." or "..", which would name no file of the cache folder.
    static std::optional<std::string> cacheFileName(const std::string& uri);
    // The scale suffix ("@2x") inserted before the extension of the last path segment.
    static std::string scaledName(const std::string& name, float contentScale);
    // The text the scaled name inserts; empty for a scale of 1 or less.
    static std::string scaleSuffix(float contentScale);

private:
    void readConfigBanners(const std::string& idsText, std::vector<std::string>& ids,
                           std::vector<std::string>& bannerTexts, std::vector<std::string>& orderTexts) const;
    bool readResourceBanners(std::vector<std::string>& ids, std::vector<std::string>& bannerTexts,
                             std::vector<std::string>& orderTexts) const;
    static std::vector<std::string> parseIds(const std::string& text);
    UniverseBanner parseBanner(const std::string& text) const;
    static void applyOrder(UniverseBanner& banner, const std::string& orderText);
    static void reorderButtons(UniverseBanner& banner);

    std::optional<std::string> cacheFilePath(const std::string& uri) const;
    bool cacheFilePresent(const std::string& path) const;
    void localize(UniverseImageRef& ref) const;
    bool needsDownload(const UniverseImageRef& ref, bool screenshot) const;
    float contentScale() const;

    Sources m_sources;
    std::vector<std::string> m_ids;
    std::vector<std::string> m_bannerTexts;
    std::vector<std::string> m_orderTexts;
    // Written by reload (the setup stage) under the mutex; read by the main thread.
    std::map<std::string, UniverseBanner> m_banners;
    std::set<std::string> m_pending;
    // Image files given to the save writer, with the URI they came from.
    std::map<std::string, std::string> m_landing;
    std::vector<UniverseManagerListener*> m_listeners;
    mutable ZMutex m_mutex;
};
