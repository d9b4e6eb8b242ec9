#pragma once

#include "online/AnswerRead.h"
#include "online/ofxHttpEventListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Device;
class ofxHttpUtils;

// The featured banners: the list the game server sends with the start-game answer, kept in
// "feature.xml" with the time of each banner's last click, their pictures downloaded into the
// cache folder, handed to the banner widget one after another. A clicked banner rests a day;
// one whose picture would not load waits for its download.
class FeaturedManager : public ofxHttpEventListener {
public:
    struct BannerInfo {
        std::string id;
        std::string target;
        std::string url;
        int priority = kDefaultPriority;
        std::string image;
        int reward = 0;
        bool imageMissing = false;
        std::uint64_t clickTime = 0;

        BannerInfo() = default;
        // A copy leaves the priority out: it only orders the list.
        BannerInfo(const BannerInfo& other);
        BannerInfo& operator=(const BannerInfo& other);
        bool isUsable() const { return !id.empty() && !image.empty(); }
    };
    struct WaitUrlInfo {
        std::string fallbackUrl;
    };
    // What the manager reads of the application: the cache and image-set paths of a name, the
    // frame's wall-clock seconds and the display's content scale.
    struct Sources {
        std::function<std::string(const std::string&)> cachePath;
        std::function<std::string(const std::string&)> imageSetPath;
        std::function<std::int64_t()> now;
        std::function<float()> contentScale;
    };

    static constexpr int kDefaultPriority = 10000;
    static constexpr std::uint64_t kRestSeconds = 86400;
    // More than any list of ours: the rest of a longer answer is left out.
    static constexpr std::size_t kMaxBanners = 256;

    FeaturedManager(Device& device, Sources sources);
    ~FeaturedManager() override;
    FeaturedManager(const FeaturedManager&) = delete;
    FeaturedManager& operator=(const FeaturedManager&) = delete;

    // The manager the banner widgets ask; null while none exists.
    static FeaturedManager* instance();

    // The request thread of the picture downloads (not owned); none requests nothing.
    void setHttp(ofxHttpUtils* http) { m_http = http; }

    void setFileName(const std::string& path) { m_fileName = path; }
    const std::string& getFileName() const { return m_fileName; }
    // Merges the stored list; a missing file changes nothing.
    void load();
    // Merges a banner list; readClicks takes the stored "click" times (never a server's).
    void parse(const std::string& text, bool readClicks);
    // The start-game answer's list, read on a thread of its own; update merges it, keeps it in
    // the file and fetches its pictures.
    void readAnswer(const std::string& text);
    // Once a frame: applies the answer whose read is done.
    void update();
    // An answer is being read or waits to be applied.
    bool isReadingAnswer() const { return m_read.pending(); }
    // A downloaded picture is still on its way to the disk (a headless replay waits for it).
    bool awaitingPictures() const;
    // Writes the list in display order, whole, one banner a line.
    void save();
    // The text save writes: UTF-8, with U+FFFD for bytes that are not (`mended` tells).
    std::string saveText(bool* mended = nullptr) const;
    bool isEmpty() const { return m_banners.empty(); }

    // A copy of the next banner that is neither resting nor missing its picture, its image
    // the local picture path; an empty record when there is none.
    BannerInfo getNextBanner();
    // Stamps the frame's time on the banner handed out last and saves.
    void onBannerClicked();
    void markImageMissing();
    // Starts the downloads of every picture given as a URL.
    void requestImages();

    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override { }

    // Starts with "http" and holds "://" after it.
    static bool isHttpUrl(const std::string& text);
    // "@<scale>x" before the last '.' when the scale is above 1.
    static std::string addScaleSuffix(const std::string& path, float contentScale);
    // The URL's last segment when it is a plain file name (letters, digits, "._-@", not
    // starting with a dot); none otherwise, so nothing lands outside the cache folder.
    static std::optional<std::string> plainLastSegment(const std::string& url);

    // For tests: the display order and the pending downloads.
    const std::vector<std::string>& displayOrder() const { return m_displayOrder; }
    const BannerInfo* find(const std::string& id) const;
    std::map<std::string, WaitUrlInfo> pendingDownloads() const;

private:
    // A banner list as read from its text: the banners in the text's order, before merging.
    struct ReadList {
        std::vector<BannerInfo> banners;
        std::vector<int> priorities;
        // Whether the text held a banner element at all (taken or not): none empties the list.
        bool anyElement = false;
    };
    // Touches nothing but the text, so that it runs off the frame.
    static ReadList readList(const std::string& text, const std::string& source, bool readClicks);
    void apply(const ReadList& list, bool readClicks);
    // Pictures whose writes are done: a landed one may show again, a failed one is logged.
    void landPictures();
    std::optional<std::string> cacheFileForUrl(const std::string& url) const;
    void queue(const std::string& url);

    Device& m_device;
    Sources m_sources;
    std::string m_fileName;
    std::map<std::string, BannerInfo> m_banners;
    std::vector<std::string> m_displayOrder;
    std::size_t m_cursor = 0;
    std::map<std::string, WaitUrlInfo> m_pendingDownloads;
    mutable std::mutex m_pendingLock;
    BannerInfo* m_selected = nullptr;
    ofxHttpUtils* m_http = nullptr;
    AnswerRead<ReadList> m_read;
    // Picture files given to the save writer, by the URL they came from; under m_pendingLock.
    std::map<std::string, std::string> m_landing;
    bool m_mendLogged = false;
};
