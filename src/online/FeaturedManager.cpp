/*
 * Keeps a merged banner list, hands banners out in turn and fetches their pictures. Text from the
 * stored file or a server answer goes through readList, which only parses, and then apply, which
 * merges by id into m_banners and rebuilds m_displayOrder. getNextBanner walks that order with
 * m_cursor, and onBannerClicked and markImageMissing act on what it handed out. Downloads pass
 * from m_pendingDownloads to m_landing, both guarded by m_pendingLock; the banners, order and
 * cursor have no lock, so newResponse must keep off them. update has to run each frame to apply a
 * finished answer and collect finished writes.
 */
#include "online/FeaturedManager.h"

#include "core/device/Device.h"
#include "core/device/XmlSaveFile.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "online/ofxHttpResponse.h"
#include "online/ofxHttpUtils.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>
#include <utility>

namespace {

// Set on the setup thread, read by the frame.
std::atomic<FeaturedManager*> g_featuredManager{nullptr};

// Checks every attribute, also those readList does not use, since a broken value can swallow the
// quotes that separate it from the next one.
bool bannerIsText(const TiXmlElement* element)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
        if (!isValidUtf8(a->Value()))
            return false;
    return true;
}

// The pointers found belong to the document, which must outlive them. Banners are looked for under
// "Banners", or at the top level when there is no such element.
std::vector<const TiXmlElement*> bannerElements(const TiXmlDocument& document)
{
    std::vector<const TiXmlElement*> found;
    // The cap counts what is already in found, so it holds for the whole result and not for each
    // parent.
    auto collect = [&found](const TiXmlNode* parent) {
        for (const TiXmlElement* e = parent->FirstChildElement("banner");
             e != nullptr && found.size() < FeaturedManager::kMaxBanners; e = e->NextSiblingElement("banner"))
            found.push_back(e);
    };
    if (const TiXmlElement* banners = document.FirstChildElement("Banners"))
        collect(banners);
    else
        collect(&document);
    // Reached also when "Banners" exists but holds no banner.
    if (found.empty())
        if (const TiXmlElement* result = document.FirstChildElement("result"))
            collect(result);
    return found;
}

} // namespace

FeaturedManager::BannerInfo::BannerInfo(const BannerInfo& other)
    : id(other.id),
      target(other.target),
      url(other.url),
      image(other.image),
      reward(other.reward),
      imageMissing(other.imageMissing),
      clickTime(other.clickTime)
{
}

// Must list the same fields as the copy constructor. Because both copies are declared here, the
// class has no implicit move, so std::move on a banner copies it as well and drops its priority.
FeaturedManager::BannerInfo& FeaturedManager::BannerInfo::operator=(const BannerInfo& other)
{
    id = other.id;
    target = other.target;
    url = other.url;
    image = other.image;
    reward = other.reward;
    imageMissing = other.imageMissing;
    clickTime = other.clickTime;
    return *this;
}

FeaturedManager::FeaturedManager(Device& device, Sources sources) : m_device(device), m_sources(std::move(sources))
{
    g_featuredManager = this;
}

FeaturedManager::~FeaturedManager()
{
    // A manager created later has taken over the pointer; destroying the older one must not unset
    // it.
    if (g_featuredManager == this)
        g_featuredManager = nullptr;
}

FeaturedManager* FeaturedManager::instance()
{
    return g_featuredManager;
}

// A failed read returns before apply, since applying an empty list would clear the banners held in
// memory.
void FeaturedManager::load()
{
    std::string text;
    if (!m_device.readFile(m_fileName, text))
        return;
    parse(text, true);
}

void FeaturedManager::parse(const std::string& text, bool readClicks)
{
    const std::string source = readClicks ? m_fileName : std::string("the start-game answer");
    apply(readList(text, source, readClicks), readClicks);
}

// Text that is not XML leaves the elements empty and so anyElement false, which apply treats like
// a list without banners.
FeaturedManager::ReadList FeaturedManager::readList(const std::string& text, const std::string& source, bool readClicks)
{
    ReadList list;
    TiXmlDocument document(source);
    std::vector<const TiXmlElement*> elements;
    if (parseXml(document, text))
        elements = bannerElements(document);
    else
        ofLog(OF_ERROR, "Featured banners: %s is no XML (%s); no banner is taken", source.c_str(),
              document.ErrorDesc());
    for (const TiXmlElement* element : elements) {
        const std::string id = getAttrString(element, "id", "");
        if (id.empty())
            continue;
        // The parser takes a broken UTF-8 lead byte with whatever follows, quotes included,
        // so such a banner would not read back as it was saved: it is not taken at all.
        if (!bannerIsText(element)) {
            ofLog(OF_ERROR, "Featured banners: a banner in %s is not UTF-8 text; it is not taken", source.c_str());
            continue;
        }
        BannerInfo banner;
        banner.id = id;
        banner.url = getAttrString(element, "url", "");
        banner.target = getAttrString(element, "target", "");
        banner.image = getAttrString(element, "image", "");
        banner.reward = getAttrInt(element, "reward", 0);
        // Only the stored file is asked for click times; with an answer the field stays 0 and
        // apply does not use it. A click that is no number falls back to 0.
        if (readClicks) {
            const std::string click = getAttrString(element, "click", "0");
            banner.clickTime = readNumberOr<std::uint64_t>(click, 0, {source, "click of " + id});
        }
        // Priorities travel beside the banners because copying a BannerInfo loses its own. Both
        // vectors grow together, so index i means the same banner in each.
        list.priorities.push_back(getAttrInt(element, "priority", kDefaultPriority));
        list.banners.push_back(std::move(banner));
    }
    // Counts refused elements too: a list whose banners were all skipped empties the display order
    // but keeps the records and their click times.
    list.anyElement = !elements.empty();
    return list;
}

// Merges by id: a known banner keeps its imageMissing flag, and its click time unless the stored
// file is read. A banner absent from the new list stays in m_banners but leaves the display order,
// so it is neither shown nor saved, yet its click time is there if it returns in this run.
void FeaturedManager::apply(const ReadList& list, bool readClicks)
{
    m_displayOrder.clear();
    // The pointer leads into m_banners, which may be cleared just below.
    m_selected = nullptr;
    if (!list.anyElement) {
        m_banners.clear();
        m_cursor = 0;
        return;
    }
    std::vector<std::pair<int, std::string>> work;
    for (std::size_t i = 0; i < list.banners.size(); ++i) {
        const BannerInfo& read = list.banners[i];
        BannerInfo& banner = m_banners[read.id];
        banner.id = read.id;
        banner.url = read.url;
        banner.target = read.target;
        banner.image = read.image;
        banner.reward = read.reward;
        banner.priority = list.priorities[i];
        if (readClicks)
            banner.clickTime = read.clickTime;
        work.emplace_back(banner.priority, read.id);
    }
    // The lowest number comes first and equal ones keep the text's order: a=5, b=10000, c=5 gives
    // a, c, b. The stability also matters for the stored file, which holds no priorities.
    std::stable_sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : work)
        m_displayOrder.push_back(entry.second);
    // One past the end makes the next getNextBanner wrap to the first entry.
    m_cursor = m_displayOrder.size();
}

void FeaturedManager::readAnswer(const std::string& text)
{
    // One read at a time: a read done before this answer is applied first.
    update();
    m_read.start(text, [](const std::string& answer) { return readList(answer, "the start-game answer", false); });
}

// Finished picture writes are collected on every call, even when no answer has been read.
void FeaturedManager::update()
{
    landPictures();
    std::optional<ReadList> list = m_read.take();
    if (!list)
        return;
    // apply comes first, because save writes the merged order and requestImages goes through the
    // merged banners.
    apply(*list, false);
    save();
    requestImages();
}

// Polls the writer for each file newResponse handed over. Waiting entries stay for the next frame;
// finished and failed ones are removed, so each is dealt with once.
void FeaturedManager::landPictures()
{
    std::lock_guard lock(m_pendingLock);
    for (auto entry = m_landing.begin(); entry != m_landing.end();) {
        const Device::WriteFate fate = m_device.writeFate(entry->first);
        if (fate == Device::WriteFate::Waiting) {
            ++entry;
            continue;
        }
        if (fate == Device::WriteFate::Failed) {
            ofLog(OF_ERROR, "Featured banners: cannot write %s", entry->first.c_str());
        } else {
            for (auto& [id, banner] : m_banners) {
                if (banner.image == entry->second) {
                    banner.imageMissing = false;
                    break;
                }
            }
        }
        // erase returns the following entry, so the iterator is advanced by hand only for entries
        // that stay.
        entry = m_landing.erase(entry);
    }
}

// Only asks and removes nothing; a finished write that landPictures has not collected yet no
// longer counts as waiting.
bool FeaturedManager::awaitingPictures() const
{
    std::lock_guard lock(m_pendingLock);
    return std::any_of(m_landing.begin(), m_landing.end(), [this](const auto& entry) {
        return m_device.writeFate(entry.first) == Device::WriteFate::Waiting;
    });
}

// The priority is not written: line order carries it. On loading, each banner gets the default
// 10000 and the stable sort leaves the lines as they stand. imageMissing is not written either, so
// it lasts only for the run.
std::string FeaturedManager::saveText(bool* mended) const
{
    std::string text;
    if (mended != nullptr)
        *mended = false;
    for (const std::string& id : m_displayOrder) {
        auto found = m_banners.find(id);
        if (found == m_banners.end())
            continue;
        const BannerInfo& b = found->second;
        TiXmlElement banner("banner");
        banner.SetAttribute("url", b.url);
        banner.SetAttribute("image", b.image);
        banner.SetAttribute("id", b.id);
        banner.SetAttribute("target", b.target);
        banner.SetAttribute("reward", std::to_string(b.reward));
        banner.SetAttribute("click", std::to_string(b.clickTime));
        // The shared writer prints U+FFFD for bytes that are not UTF-8, so the file reads back.
        bool bannerMended = false;
        std::string line = XmlSaveFile::print(banner, &bannerMended);
        if (mended != nullptr)
            *mended = *mended || bannerMended;
        // Lines as the list has always been kept: double quotes and "/>" with no space before
        // it. The printer puts a value holding '"' in single quotes; each quote left in the line
        // is a delimiter, as values print their quotes as entities.
        std::replace(line.begin(), line.end(), '\'', '"');
        constexpr std::string_view kPrinterEnd = " />\n";
        if (line.ends_with(kPrinterEnd))
            line.replace(line.size() - kPrinterEnd.size(), kPrinterEnd.size(), "/>\n");
        text += line;
    }
    return text;
}

void FeaturedManager::save()
{
    bool mended = false;
    std::string text = saveText(&mended);
    // Logged once per manager, as the same bytes would be mended again at each save.
    if (mended && !m_mendLogged) {
        m_mendLogged = true;
        ofLog(OF_ERROR, "Featured banners: %s is written with U+FFFD for bytes that are not UTF-8 text",
              m_fileName.c_str());
    }
    // The save writer keeps it: no file is written and synced on the frame.
    if (!m_device.writeFileLater(m_fileName, std::move(text)))
        ofLog(OF_ERROR, "Featured banners: cannot write %s", m_fileName.c_str());
}

FeaturedManager::BannerInfo FeaturedManager::getNextBanner()
{
    // Cleared first, so that markImageMissing has nothing to mark when no banner is found.
    m_selected = nullptr;
    if (m_banners.empty() || m_displayOrder.empty())
        return {};
    if (m_cursor >= m_displayOrder.size())
        m_cursor = 0;
    const std::size_t start = m_cursor;
    // Without a clock the time is 0 and no banner passes the rest check below, so an empty record
    // is returned.
    const std::int64_t now = m_sources.now ? m_sources.now() : 0;
    // Goes round once at most: with three entries and the cursor at 2 it tries 2, 0, 1 and gives
    // up on returning to 2. The rest check is strict: a click at 1000 rests through 87400 and the
    // banner shows again from 87401.
    for (;;) {
        auto found = m_banners.find(m_displayOrder[m_cursor]);
        if (found != m_banners.end() && !found->second.imageMissing &&
            static_cast<std::int64_t>(found->second.clickTime + kRestSeconds) < now)
            break;
        m_cursor = (m_cursor + 1) % m_displayOrder.size();
        if (m_cursor == start)
            return {};
    }
    // Map nodes do not move when others are inserted, so the pointer holds until apply resets it.
    m_selected = &m_banners[m_displayOrder[m_cursor]];
    BannerInfo copy = *m_selected;
    // Left unwrapped, so the cursor is 1 to size after a hand-out and onBannerClicked can step
    // back by one.
    ++m_cursor;
    // Only the copy's image is rewritten; the stored one must remain the URL for saving and
    // downloading. A URL without a plain file name gives an empty image, which makes isUsable
    // false.
    if (isHttpUrl(copy.image)) {
        const float scale = m_sources.contentScale ? m_sources.contentScale() : 1.0f;
        const std::optional<std::string> file = cacheFileForUrl(copy.image);
        copy.image = file ? addScaleSuffix(*file, scale) : std::string();
    } else if (m_sources.imageSetPath) {
        copy.image = m_sources.imageSetPath(copy.image);
    }
    return copy;
}

void FeaturedManager::onBannerClicked()
{
    if (m_banners.empty() || m_displayOrder.empty())
        return;
    // The banner handed out last stands just before the cursor.
    const std::size_t last = m_cursor == 0 ? m_displayOrder.size() - 1 : std::min(m_cursor, m_displayOrder.size()) - 1;
    // With three entries, cursor 1 means index 0 and cursor 3 means index 2.
    auto found = m_banners.find(m_displayOrder[last]);
    if (found == m_banners.end())
        return;
    const std::int64_t now = m_sources.now ? m_sources.now() : 0;
    // The stamp never moves backwards when the clock does, and a negative time counts as 0.
    found->second.clickTime =
        std::max<std::uint64_t>(found->second.clickTime, static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0)));
    save();
}

void FeaturedManager::markImageMissing()
{
    if (m_selected != nullptr)
        m_selected->imageMissing = true;
}

void FeaturedManager::requestImages()
{
    std::lock_guard lock(m_pendingLock);
    // Forgets the earlier list's downloads; newResponse ignores answers to URLs no longer listed.
    m_pendingDownloads.clear();
    const float scale = m_sources.contentScale ? m_sources.contentScale() : 1.0f;
    for (const auto& [id, banner] : m_banners) {
        if (!isHttpUrl(banner.image))
            continue;
        if (!cacheFileForUrl(banner.image)) {
            ofLog(OF_ERROR, "Featured banners: the picture %s of %s has no plain file name; not fetched",
                  banner.image.c_str(), id.c_str());
            continue;
        }
        // Keyed by the scaled URL, with the plain one as fallback. Banners sharing a picture share
        // one entry and one request.
        m_pendingDownloads.emplace(addScaleSuffix(banner.image, scale), WaitUrlInfo{banner.image});
    }
    if (m_http == nullptr && !m_pendingDownloads.empty())
        ofLog(OF_NOTICE, "Featured banners: no request thread; %zu pictures not fetched", m_pendingDownloads.size());
    // The lock is held and is not recursive, so addUrl must not call newResponse on this same
    // thread.
    for (const auto& [url, wait] : m_pendingDownloads)
        queue(url);
}

// Status 200 stores the picture and 4xx tries the plain URL. Other statuses leave the entry
// pending with no new request until requestImages runs again.
void FeaturedManager::newResponse(const ofxHttpResponse& response)
{
    std::lock_guard lock(m_pendingLock);
    auto entry = m_pendingDownloads.find(response.url);
    if (entry == m_pendingDownloads.end())
        return;
    if (response.status == 200) {
        m_pendingDownloads.erase(entry);
        const std::optional<std::string> file = cacheFileForUrl(response.url);
        if (!file) {
            ofLog(OF_ERROR, "Featured banners: %s has no plain file name; not stored", response.url.c_str());
            return;
        }
        // The save writer writes it off the frame; the banner may show it once it is on disk.
        if (!m_device.writeFileLater(*file, response.responseBody)) {
            ofLog(OF_ERROR, "Featured banners: cannot write %s", file->c_str());
            return;
        }
        // Recorded only after the writer has accepted the file, as landPictures asks for its fate
        // by this name.
        m_landing[*file] = response.url;
    } else if (response.status >= 400 && response.status <= 499) {
        const std::string fallback = entry->second.fallbackUrl;
        if (fallback == response.url)
            return;
        m_pendingDownloads.erase(entry);
        m_pendingDownloads[fallback] = WaitUrlInfo{fallback};
        queue(fallback);
    }
}

bool FeaturedManager::isHttpUrl(const std::string& text)
{
    return text.rfind("http", 0) == 0 && text.find("://", 4) != std::string::npos;
}

std::string FeaturedManager::addScaleSuffix(const std::string& path, float contentScale)
{
    const std::size_t dot = path.rfind('.');
    // The negated comparison also turns away NaN, and the last check turns away infinity before
    // the cast.
    if (!(contentScale > 1.0f) || dot == std::string::npos || !std::isfinite(contentScale))
        return path;
    const int whole = static_cast<int>(std::min(contentScale, 16.0f));
    return path.substr(0, dot) + "@" + std::to_string(whole) + "x" + path.substr(dot);
}

// A URL ending in a slash has an empty segment and gives none. A query is refused as well, because
// '?' and '=' are not plain characters.
std::optional<std::string> FeaturedManager::plainLastSegment(const std::string& url)
{
    const std::size_t slash = url.rfind('/');
    const std::string segment = slash == std::string::npos ? url : url.substr(slash + 1);
    if (segment.empty() || segment.front() == '.')
        return std::nullopt;
    for (char c : segment) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-' || c == '@';
        if (!plain)
            return std::nullopt;
    }
    return segment;
}

// Without a cachePath function there is no file for any URL, so requestImages fetches nothing.
std::optional<std::string> FeaturedManager::cacheFileForUrl(const std::string& url) const
{
    std::optional<std::string> segment = plainLastSegment(url);
    if (!segment || !m_sources.cachePath)
        return std::nullopt;
    return m_sources.cachePath(*segment);
}

// The pointer leads into m_banners and dangles once apply clears the list.
const FeaturedManager::BannerInfo* FeaturedManager::find(const std::string& id) const
{
    auto found = m_banners.find(id);
    return found != m_banners.end() ? &found->second : nullptr;
}

// Returns a copy, so the caller can go through it without the lock.
std::map<std::string, FeaturedManager::WaitUrlInfo> FeaturedManager::pendingDownloads() const
{
    std::lock_guard lock(m_pendingLock);
    return m_pendingDownloads;
}

// Without a request thread the entry simply stays pending.
void FeaturedManager::queue(const std::string& url)
{
    if (m_http != nullptr)
        m_http->addUrl(url, this);
}
