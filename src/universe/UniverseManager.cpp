/*
 * Loads the descriptions of the games, hands out copies of them and keeps their pictures in a
 * local cache. reload() parses the entries and puts them in the table that getBanner() copies from
 * and downloadImages() scans for pictures not yet cached. Responses arrive in newResponse(), which
 * queues the file writes; update() watches those writes and tells the listeners when one has
 * landed. The mutex covers the entries, the pending URIs and the landing files, but not the
 * listener list.
 */
#include "universe/UniverseManager.h"

#include "core/app/ZMutexLocker.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "online/ofxHttpResponse.h"
#include "online/ofxHttpUtils.h"
#include "universe/UniverseManagerListener.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

std::atomic<UniverseManager*> g_current{nullptr};

// Reads an image reference of the entry: the value's text, not yet local.
UniverseImageRef imageRef(const JsonRef& value)
{
    UniverseImageRef ref;
    // A JSON null becomes an empty string here, which the other code treats as no picture.
    if (!value.isNullValue())
        ref.uri = value.toString();
    return ref;
}

std::string text(const JsonRef& value)
{
    return value.isNullValue() ? std::string() : value.toString();
}

// Every image reference of an entry, screenshots flagged.
template <typename Banner, typename Visit> void forEachImage(Banner& banner, Visit visit)
{
    // A new picture field has to be added to this list, or it would be neither downloaded nor
    // turned into a cache path. Being a template, it serves both the const entries scanned for
    // downloads and the copies that getBanner() changes.
    visit(banner.banner_uri, false);
    visit(banner.game_img, false);
    visit(banner.game_img2, false);
    visit(banner.icon, false);
    for (auto& button : banner.buttons) {
        visit(button.img_uri, false);
        visit(button.img_uri2, false);
    }
    for (auto& screenshot : banner.scr)
        visit(screenshot, true);
}

} // namespace

UniverseManager::UniverseManager(Sources sources) : m_sources(std::move(sources))
{
}

UniverseManager::~UniverseManager()
{
    // A manager that has already been replaced must not clear its successor.
    if (g_current == this)
        g_current = nullptr;
}

UniverseManager* UniverseManager::current()
{
    return g_current;
}

void UniverseManager::setCurrent(UniverseManager* manager)
{
    g_current = manager;
}

// ---- the description

void UniverseManager::reload()
{
    // Everything is read and parsed into locals, so the mutex is needed just for the final moves.
    std::vector<std::string> ids;
    std::vector<std::string> bannerTexts;
    std::vector<std::string> orderTexts;
    std::string source = m_sources.resourceFile;
    const std::string idsText =
        m_sources.config != nullptr ? m_sources.config->getString(cfg::kUniverseBaners) : std::string();
    // A non-empty configuration value decides the source by itself: if it lists no ids the
    // universe is empty, and the resource file is not tried.
    if (!idsText.empty()) {
        source = std::string("configuration \"") + cfg::kUniverseBaners + "\"";
        readConfigBanners(idsText, ids, bannerTexts, orderTexts);
    } else if (!readResourceBanners(ids, bannerTexts, orderTexts)) {
        ids.clear();
    }

    std::map<std::string, UniverseBanner> banners;
    // Ids and texts are paired by position, and the shorter list ends the loop. An entry that
    // fails to parse is stored too, so that getBanner() can return it marked invalid.
    for (std::size_t i = 0; i < ids.size() && i < bannerTexts.size(); ++i) {
        UniverseBanner banner = parseBanner(bannerTexts[i]);
        if (!banner.valid)
            ofLog(OF_ERROR, "Universe: the entry \"%s\" of %s is unreadable or has no \"banner_uri\"; it is hidden.",
                  ids[i].c_str(), source.c_str());
        banners[ids[i]] = std::move(banner);
    }
    for (std::size_t i = 0; i < ids.size() && i < orderTexts.size(); ++i) {
        const auto found = banners.find(ids[i]);
        if (found != banners.end())
            applyOrder(found->second, orderTexts[i]);
    }
    // This must follow applyOrder(), because the buttons are rebuilt from the order lists just
    // read.
    for (auto& [key, banner] : banners)
        reorderButtons(banner);

    // The main thread may be reading entries: swap them in whole.
    ZMutexLocker lock(m_mutex);
    m_ids = std::move(ids);
    m_bannerTexts = std::move(bannerTexts);
    m_orderTexts = std::move(orderTexts);
    m_banners = std::move(banners);
}

void UniverseManager::readConfigBanners(const std::string& idsText, std::vector<std::string>& ids,
                                        std::vector<std::string>& bannerTexts,
                                        std::vector<std::string>& orderTexts) const
{
    // The config pointer is used unchecked below: reload() calls this only with text it got from
    // that config.
    ids = parseIds(idsText);
    if (ids.empty())
        ofLog(OF_ERROR, "Universe: configuration \"%s\" lists no entries: \"%s\".", cfg::kUniverseBaners,
              idsText.c_str());
    // One text is pushed per id, so the positions in the three lists match. An id "abc" has its
    // order under "abc_order".
    for (const std::string& key : ids)
        bannerTexts.push_back(m_sources.config->getString(key));
    for (const std::string& key : ids)
        orderTexts.push_back(m_sources.config->getString(key + "_order"));
}

bool UniverseManager::readResourceBanners(std::vector<std::string>& ids, std::vector<std::string>& bannerTexts,
                                          std::vector<std::string>& orderTexts) const
{
    std::string content;
    if (m_sources.device == nullptr || m_sources.resourceFile.empty() ||
        !m_sources.device->readResourceFile(m_sources.resourceFile, content)) {
        ofLog(OF_NOTICE, "Universe: no description in \"%s\"; the universe is empty.", m_sources.resourceFile.c_str());
        return false;
    }
    std::istringstream lines(content);
    std::string line;
    if (!std::getline(lines, line))
        return false;
    ids = parseIds(line);
    if (ids.empty())
        ofLog(OF_ERROR, "Universe: the first line of \"%s\" lists no entries; the universe is empty.",
              m_sources.resourceFile.c_str());
    // The count is tested before the read; the other way round, the loop would swallow the first
    // entry line.
    while (orderTexts.size() < ids.size() && std::getline(lines, line))
        orderTexts.push_back(line);
    while (bannerTexts.size() < ids.size() && std::getline(lines, line))
        bannerTexts.push_back(line);
    // A file that ends early is still used: ids without an entry line get no place in the table.
    if (bannerTexts.size() < ids.size())
        ofLog(OF_ERROR, "Universe: \"%s\" ends after %zu of %zu entries.", m_sources.resourceFile.c_str(),
              bannerTexts.size(), ids.size());
    return true;
}

std::vector<std::string> UniverseManager::parseIds(const std::string& text)
{
    std::vector<std::string> ids;
    if (text.empty())
        return ids;
    Json json(text);
    if (json.hasError())
        return ids;
    // Expects an object with an "ids" array. Anything else gives an empty list, and null items are
    // skipped.
    const JsonRef list = json.get("ids");
    if (!list.isArray())
        return ids;
    for (JsonRef item = list.firstChild(); !item.isNull(); item.next()) {
        if (!item.isNullValue())
            ids.push_back(item.toString());
    }
    return ids;
}

UniverseBanner UniverseManager::parseBanner(const std::string& entryText) const
{
    UniverseBanner banner;
    Json json(entryText);
    if (entryText.empty() || json.hasError() || !json.root().isObject()) {
        banner.valid = false;
        return banner;
    }
    banner.banner_uri = imageRef(json.get("banner_uri"));
    // The picture is checked before the rest is read, so an entry rejected here has no other field
    // filled.
    if (banner.banner_uri.uri.empty()) {
        banner.valid = false;
        return banner;
    }
    banner.id = text(json.get("id"));
    const JsonRef buttons = json.get("buttons");
    if (buttons.isArray()) {
        for (JsonRef item = buttons.firstChild(); !item.isNull(); item.next()) {
            UniverseButton button;
            button.type = item.get("type").asInt();
            button.id = text(item.get("id"));
            button.img_uri = imageRef(item.get("img_uri"));
            button.img_uri2 = imageRef(item.get("img_uri2"));
            button.click_uri = text(item.get("click_uri"));
            if (m_sources.device != nullptr && !button.click_uri.empty()) {
                // The device may supply another link for the one in the description; an empty
                // answer keeps the original.
                const std::string link = m_sources.device->loadLinks(button.click_uri);
                if (!link.empty())
                    button.click_uri = link;
            }
            banner.buttons.push_back(std::move(button));
        }
    }
    const JsonRef screenshots = json.get("scr");
    if (screenshots.isArray()) {
        for (JsonRef item = screenshots.firstChild(); !item.isNull(); item.next()) {
            if (!item.isNullValue())
                banner.scr.push_back(imageRef(item));
        }
    }
    banner.game_img = imageRef(json.get("game_img"));
    banner.game_img2 = imageRef(json.get("game_img2"));
    banner.icon = imageRef(json.get("icon"));
    banner.desc1 = text(json.get("desc1"));
    banner.desc2 = text(json.get("desc2"));
    banner.desc3 = text(json.get("desc3"));
    banner.desc4 = text(json.get("desc4"));
    return banner;
}

void UniverseManager::applyOrder(UniverseBanner& banner, const std::string& orderText)
{
    // Without a readable order text the list stays empty, and reorderButtons() then leaves the
    // entry with no buttons.
    if (orderText.empty())
        return;
    Json json(orderText);
    if (json.hasError() || !json.root().isObject() || json.isEmpty())
        return;
    const JsonRef list = json.get("banners");
    for (JsonRef item = list.isArray() ? list.firstChild() : JsonRef(); !item.isNull(); item.next())
        banner.order.push_back(text(item));
}

void UniverseManager::reorderButtons(UniverseBanner& banner)
{
    std::vector<UniverseButton> ordered;
    // Only buttons named in the order survive, in its sequence: buttons a, b, c with the order b,
    // a, x become b, a.
    for (const std::string& id : banner.order) {
        for (const UniverseButton& button : banner.buttons) {
            if (button.id == id)
                ordered.push_back(button);
        }
    }
    banner.buttons = std::move(ordered);
}

// ---- copies for screens

UniverseBanner UniverseManager::getBanner(const std::string& key) const
{
    UniverseBanner banner;
    {
        // Unknown keys get an empty entry without touching the table the setup stage writes.
        ZMutexLocker lock(m_mutex);
        const auto found = m_banners.find(key);
        if (found == m_banners.end())
            return banner;
        banner = found->second;
    }
    // Done after the lock is released: it works on the caller's own copy, and looking for cache
    // files means reading them.
    forEachImage(banner, [this](UniverseImageRef& ref, bool) { localize(ref); });
    return banner;
}

void UniverseManager::localize(UniverseImageRef& ref) const
{
    // Resource image names pass through unchanged and stay marked as not local.
    if (!isRemoteUri(ref.uri))
        return;
    const std::optional<std::string> path = cacheFilePath(ref.uri);
    if (!path) {
        // A URI that names no cache file shows nothing rather than a file outside the cache.
        ref.uri.clear();
        ref.local = false;
        return;
    }
    const std::string scaled = scaledName(*path, contentScale());
    // The file for the display's scale is preferred. If neither file exists the plain path is
    // returned all the same, and a listener gets a new choice when it fetches the entry again
    // after a download.
    ref.uri = cacheFilePresent(scaled) ? scaled : *path;
    ref.local = true;
}

void UniverseManager::addListener(UniverseManagerListener* listener)
{
    // A listener is held once however often it registers, so it is told once per round and a
    // single removal is enough.
    if (listener != nullptr && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void UniverseManager::removeListener(UniverseManagerListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// ---- images

bool UniverseManager::isRemoteUri(const std::string& uri)
{
    // The first test is a prefix check that also covers "https"; the second keeps a resource named
    // "http_icon.png" from counting as remote.
    return uri.rfind("http", 0) == 0 && uri.find("://", 4) != std::string::npos;
}

std::optional<std::string> UniverseManager::cacheFileName(const std::string& uri)
{
    std::string path = uri.substr(0, uri.find_first_of("?#"));
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The result has to be a single file name, so dot names and backslashes are refused.
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos)
        return std::nullopt;
    return name;
}

std::string UniverseManager::scaleSuffix(float contentScale)
{
    // Written as a negation so that a NaN scale also counts as a plain display.
    if (!(contentScale > 1.0f))
        return std::string();
    char suffix[32];
    // The cast cuts the fraction: a scale of 2.6 gives "@2x".
    std::snprintf(suffix, sizeof suffix, "@%lux", static_cast<unsigned long>(contentScale));
    return suffix;
}

std::string UniverseManager::scaledName(const std::string& name, float contentScale)
{
    const std::string suffix = scaleSuffix(contentScale);
    if (suffix.empty())
        return name;
    // Only the last path segment's extension: a dot of the host or a folder is no extension.
    const std::size_t end = name.find_first_of("?#", name.find("://") == std::string::npos ? 0 : name.find("://") + 3);
    const std::string path = name.substr(0, end);
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    std::string scaled = name;
    scaled.insert(dot, suffix);
    return scaled;
}

std::optional<std::string> UniverseManager::cacheFilePath(const std::string& uri) const
{
    const std::optional<std::string> name = cacheFileName(uri);
    if (!name || !m_sources.cachePath)
        return std::nullopt;
    return m_sources.cachePath(*name);
}

bool UniverseManager::cacheFilePresent(const std::string& path) const
{
    std::string content;
    // Presence is tested by reading the whole file, so each check costs a full read.
    return m_sources.device != nullptr && m_sources.device->readFile(path, content);
}

float UniverseManager::contentScale() const
{
    return m_sources.contentScale ? m_sources.contentScale() : 1.0f;
}

bool UniverseManager::needsDownload(const UniverseImageRef& ref, bool screenshot) const
{
    if (!isRemoteUri(ref.uri))
        return false;
    const std::optional<std::string> path = cacheFilePath(ref.uri);
    if (!path)
        return false;
    // At scale 1 both names are equal, and this check alone settles it for screenshots as well.
    if (cacheFilePresent(scaledName(*path, contentScale())))
        return false;
    // A screenshot is wanted at the display's scale even when the plain one is there.
    return screenshot || !cacheFilePresent(*path);
}

void UniverseManager::downloadImages()
{
    // A set, so that a picture shared by several entries is requested once.
    std::set<std::string> wanted;
    {
        ZMutexLocker lock(m_mutex);
        for (const auto& [key, banner] : m_banners) {
            forEachImage(banner, [&](const UniverseImageRef& ref, bool screenshot) {
                if (needsDownload(ref, screenshot))
                    wanted.insert(ref.uri);
            });
        }
        // Set before the first request goes out, since newResponse() drops answers whose URI is
        // not pending. It replaces the earlier set, so late answers to URIs no longer wanted are
        // ignored.
        m_pending = wanted;
    }
    if (m_sources.http == nullptr)
        return;
    const float scale = contentScale();
    // The request asks for the scaled name while the pending set holds the plain URI;
    // newResponse() maps one back to the other.
    for (const std::string& uri : wanted)
        m_sources.http->addUrl(scaledName(uri, scale), this);
}

std::set<std::string> UniverseManager::pendingUris() const
{
    ZMutexLocker lock(m_mutex);
    return m_pending;
}

void UniverseManager::newResponse(const ofxHttpResponse& response)
{
    const std::string suffix = scaleSuffix(contentScale());
    std::string key = response.url;
    bool scaled = false;
    if (!suffix.empty()) {
        const std::size_t at = key.find(suffix);
        if (at != std::string::npos) {
            key.erase(at, suffix.size());
            scaled = true;
        }
    }
    bool retry = false;
    {
        ZMutexLocker lock(m_mutex);
        if (m_pending.count(key) == 0)
            return;
        if (response.status == 200) {
            // A 200 ends the wait even if the file cannot be stored. Statuses other than 200 and a
            // scaled 404 leave the URI pending without a new request.
            m_pending.erase(key);
            // Stored under the name that was asked for, whatever a redirect made of the URL.
            const std::optional<std::string> path = cacheFilePath(key);
            if (path && m_sources.device != nullptr) {
                const std::string target = scaled ? scaledName(*path, contentScale()) : *path;
                // The save writer writes it off the frame; the listeners hear of it once it landed.
                if (m_sources.device->writeFileLater(target, response.responseBody))
                    m_landing[target] = key;
                else
                    ofLog(OF_ERROR, "Universe: the image of \"%s\" could not be written to \"%s\".", key.c_str(),
                          target.c_str());
            }
        } else if (response.status == 404 && scaled) {
            // The server has no picture at this scale, so the plain one is requested under the
            // same pending key. That answer carries no suffix, so a second 404 does not lead to
            // another try.
            retry = true;
        }
    }
    // The request is made after the lock is released, as in downloadImages().
    if (retry && m_sources.http != nullptr)
        m_sources.http->addUrl(key, this);
}

void UniverseManager::update()
{
    bool stored = false;
    {
        ZMutexLocker lock(m_mutex);
        for (auto entry = m_landing.begin(); entry != m_landing.end();) {
            // The device pointer needs no check: newResponse() adds landing files only when there
            // is a device.
            const Device::WriteFate fate = m_sources.device->writeFate(entry->first);
            if (fate == Device::WriteFate::Waiting) {
                ++entry;
                continue;
            }
            if (fate == Device::WriteFate::Failed)
                ofLog(OF_ERROR, "Universe: the image of \"%s\" could not be written to \"%s\".", entry->second.c_str(),
                      entry->first.c_str());
            else
                stored = true;
            // Written and failed files both leave the map; a failed one is logged and not written
            // again here.
            entry = m_landing.erase(entry);
        }
    }
    // However many files landed since the last call, each listener is told once. The lock is
    // already released, because listeners call getBanner(), which takes the same mutex.
    if (!stored)
        return;
    // A copy: a listener may unregister itself while it is told.
    const std::vector<UniverseManagerListener*> listeners = m_listeners;
    for (UniverseManagerListener* listener : listeners) {
        // Checked against the live list, so that a listener removed by an earlier one in this
        // round is not called.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->onImageLoaded();
    }
}

bool UniverseManager::awaitingPictures() const
{
    ZMutexLocker lock(m_mutex);
    // Counts only files still being written; URIs waiting for an answer from the network do not
    // make this true.
    return std::any_of(m_landing.begin(), m_landing.end(), [this](const auto& entry) {
        return m_sources.device->writeFate(entry.first) == Device::WriteFate::Waiting;
    });
}
