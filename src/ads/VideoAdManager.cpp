/*
 * Links reaction results to video ads and opens an ad's screen when such a result turns up. load()
 * reads the description into m_ads and registers the screens. reloadElementAds() then builds
 * m_elementAds from the config, and does so again after each config update event. Entries of
 * m_elementAds point into m_ads, so a change of m_ads has to be followed by a rebuild. Events
 * arrive through processEvent(), which plays a named file, rebuilds the table or passes a reaction
 * to onReaction(). The table is guarded by m_elementAdsLock; the enabled flag, last showing and
 * interval live in the application's config.
 */
#include "ads/VideoAdManager.h"

#include "core/app/Application.h"
#include "core/app/ZMutexLocker.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "goods/GoodsServices.h"
#include "screens/LayoutManager.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr char kPlayEvent[] = "play_video_ad";
constexpr char kEnabled[] = "video_ad_enabled";
constexpr char kLastShow[] = "video_ad_last_show";
constexpr char kInterval[] = "video_ad_show_interval";
// Holds a JSON object in the config that maps an ad's name to an array of elements, such as
// {"Intro": ["fire", "water"]}.
constexpr char kShowElements[] = "video_ad_show_elements";
// More than our content will ever hold; a longer list is cut (and logged).
constexpr int kMaxFiles = 64;

// Also covers a missing Device, so load() and processEvent() use Device::instance() without a null
// check of their own once this has returned true.
bool videoPlayback()
{
    Device* device = Device::instance();
    return device != nullptr && device->hasVideoPlayback();
}

Config* appConfig()
{
    Application* application = Application::instance();
    return application != nullptr ? application->getConfig() : nullptr;
}

} // namespace

VideoAdManager::~VideoAdManager()
{
    unlistenAll();
}

// "Intro" gives "videoad_intro_layout". Ads whose names differ only in case therefore share one
// screen name, although m_ads keeps them apart.
std::string VideoAdManager::screenName(const std::string& adName)
{
    std::string lower = adName;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes from 0x80 up.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "videoad_" + lower + "_layout";
}

std::map<std::string, VideoAdManager::AppInfo> VideoAdManager::parseDescription(const std::string& text,
                                                                                const std::string& baseFile)
{
    std::map<std::string, AppInfo> ads;
    const Json json(text);
    if (json.hasError() || !json.root().isObject()) {
        ofLog(OF_ERROR, "%s: not a JSON object of video ads (%s); no video ad is kept.", baseFile.c_str(),
              json.errorMessage());
        return ads;
    }
    for (JsonRef member = json.root().firstChild(); !member.isNull(); member.next()) {
        AppInfo info;
        info.name = std::string(member.name());
        info.layout = resolvePath(baseFile, member.get("layout").toString());
        const JsonRef files = member.get("files");
        if (files.size() > kMaxFiles)
            ofLog(OF_ERROR, "%s: ad \"%s\" lists %d files; the first %d are kept.", baseFile.c_str(), info.name.c_str(),
                  files.size(), kMaxFiles);
        // A "files" member that is no array gives a null reference, so the loop does not run and
        // the ad is left out below. Empty paths are skipped and do not count towards kMaxFiles.
        JsonRef file = files.isArray() ? files.firstChild() : JsonRef();
        for (; !file.isNull() && static_cast<int>(info.files.size()) < kMaxFiles; file.next()) {
            const std::string path = file.toString();
            if (!path.empty())
                info.files.push_back(resolvePath(baseFile, path));
        }
        // std::move is only a cast here, so info.name is still intact when it serves as the key.
        // If a name occurs twice, the later ad with files replaces the earlier one.
        if (!info.files.empty())
            ads[info.name] = std::move(info);
    }
    return ads;
}

void VideoAdManager::load(const std::string& path, LayoutManager* layouts)
{
    // Without video playback no event is listened to and no config default is set.
    if (!videoPlayback())
        return;
    listen(kPlayEvent);
    m_ads.clear();
    Application* application = Application::instance();
    std::string text;
    if (application != nullptr && Device::instance()->readResourceFile(application->aspectPath(path), text)) {
        // The paths inside the description are resolved against the path as it was passed in, not
        // against the result of aspectPath().
        m_ads = parseDescription(text, path);
        for (const auto& [name, info] : m_ads) {
            if (!info.layout.empty() && layouts != nullptr)
                layouts->registerLayout(screenName(name), info.layout, "Layout");
        }
    } else {
        ofLog(OF_WARNING, "%s: cannot be read; there are no video ads.", path.c_str());
    }
    if (Config* store = appConfig()) {
        store->setDefaultUInt(kEnabled, 0);
        store->setDefaultULong(kLastShow, 0);
        // In seconds, like the clock value in onReaction(): one hour unless the config says
        // otherwise.
        store->setDefaultULong(kInterval, 3600);
        store->setDefault(kShowElements, "");
    }
    // Has to come after m_ads is filled, since names that are not found there are skipped, and
    // after the defaults are set.
    reloadElementAds();
    listen(kEventConfigFileUpdate);
    listen(kEventElementReaction);
}

void VideoAdManager::reloadElementAds()
{
    // Held for the whole rebuild, so that adsForElement() and onReaction() cannot see a
    // half-filled table. Clearing comes first: a text that is empty or does not parse leaves no
    // links instead of the old ones.
    ZMutexLocker lock(m_elementAdsLock);
    m_elementAds.clear();
    Config* store = appConfig();
    const std::string text = store != nullptr ? store->getString(kShowElements) : std::string();
    if (text.empty())
        return;
    const Json json(text);
    if (json.hasError() || !json.root().isObject()) {
        ofLog(OF_ERROR, "config: %s: \"%s\" is not a JSON object; no element leads to a video ad.", kShowElements,
              text.c_str());
        return;
    }
    for (JsonRef member = json.root().firstChild(); !member.isNull(); member.next()) {
        // The lookup is case-sensitive, unlike the screen name. An unknown ad or a value that is
        // no array is skipped without a message, and the other members still count.
        auto ad = m_ads.find(std::string(member.name()));
        if (ad == m_ads.end() || !member.isArray())
            continue;
        for (JsonRef element = member.firstChild(); !element.isNull(); element.next()) {
            const std::string name = element.toString();
            // A std::map keeps its elements in place, so the pointer stays valid while the ad is
            // in m_ads. The multimap adds equal keys behind the existing ones, which gives
            // adsForElement() its order.
            if (!name.empty())
                m_elementAds.emplace(name, &ad->second);
        }
    }
}

std::vector<std::string> VideoAdManager::adsForElement(const std::string& element)
{
    // Names are copied out under the lock, so the caller holds no pointer into the table. An
    // element without links gives an empty list.
    ZMutexLocker lock(m_elementAdsLock);
    std::vector<std::string> names;
    auto [first, last] = m_elementAds.equal_range(element);
    for (auto it = first; it != last; ++it)
        names.push_back(it->second->name);
    return names;
}

// Returns false in every case, also for an event that was handled here.
bool VideoAdManager::processEvent(Event* event)
{
    if (event == nullptr || !videoPlayback())
        return false;
    if (event->name == kPlayEvent) {
        const auto* params = event->paramAs<std::vector<std::string>>();
        Application* application = Application::instance();
        if (params != nullptr && !params->empty() && application != nullptr) {
            std::string file = params->front();
            // Puts a slash in front of a name that has none: "intro.mp4" becomes "/intro.mp4",
            // while "/intro.mp4" stays as it is.
            if (file.empty() || (file[0] != '/' && file[0] != '\\'))
                file = "/" + file;
            Device::instance()->playVideo(application->resourcePath(file), nullptr, true);
        }
    } else if (event->name == kEventElementReaction) {
        onReaction(event);
    } else if (event->name == kEventConfigFileUpdate) {
        reloadElementAds();
    }
    return false;
}

void VideoAdManager::onReaction(Event* event)
{
    const auto* record = event->paramAs<Game::ReactionInfo>();
    Config* store = appConfig();
    if (record == nullptr || store == nullptr || !store->getBool(kEnabled))
        return;
    const std::int64_t now = Clock::nowSeconds();
    // With a last showing at 1000 and an interval of 3600, a reaction at 4599 is ignored and one
    // at 4600 may open an ad.
    if (now < store->getLong(kLastShow) + store->getLong(kInterval))
        return;
    std::vector<std::string> linked;
    {
        // This block ends before adsForElement() is called, because that method takes the same
        // lock itself.
        ZMutexLocker lock(m_elementAdsLock);
        for (const std::string& result : record->getResults()) {
            // A result that occurs twice is listed once, so it gets no greater chance in the draw
            // below.
            if (m_elementAds.contains(result) && std::find(linked.begin(), linked.end(), result) == linked.end())
                linked.push_back(result);
        }
    }
    if (linked.empty())
        return;
    // The draw needs at least one entry, which the check above ensures. It picks among elements,
    // not ads; of the chosen element's ads the one linked first is opened.
    const std::string& element = linked[Random::below(static_cast<std::uint32_t>(linked.size()))];
    const std::vector<std::string> ads = adsForElement(element);
    // Written only when an ad is about to open, so reactions without a linked result do not use up
    // the interval.
    store->setLong(kLastShow, static_cast<long>(now));
    GoodsServices::instance().changeLayout(screenName(ads.front()), "");
}
