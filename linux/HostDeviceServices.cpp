#include "linux/HostDevice.h"

#include "core/device/DeviceServices.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Clock.h"
#include "linux/AtomicFile.h"
#include "linux/UrlLauncher.h"
#include "social/WebPageUrl.h"

#include <cerrno>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace host {

namespace {

constexpr const char* kMakerSiteAddress = "https://vimbleyorn.example/";

// Replaces every occurrence; the inserted text is not searched again.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;
    std::string::size_type at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// A mobile broadband link (a modem's "wwan" device), which the game's downloads leave alone
// as a phone's cellular data.
bool isMobileBroadband(const std::string& name)
{
    if (name.rfind("wwan", 0) == 0)
        return true;
    std::ifstream uevent("/sys/class/net/" + name + "/uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        if (line == "DEVTYPE=wwan")
            return true;
    }
    return false;
}

// An interface that is up, running, not the loopback and has an address; with `notMobile`
// also no mobile broadband one.
bool hasNetworkInterface(bool notMobile)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_name)
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        const unsigned flags = entry->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK))
            continue;
        if (notMobile && isMobileBroadband(entry->ifa_name))
            continue;
        found = true;
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace

// ---- links

bool HostDevice::openExternally(const std::string& link, const std::string& url)
{
    if (!isOpenableUrl(url)) {
        if (!url.empty())
            ofLog(OF_WARNING, "%s", refusalMessage(url).c_str());
        tellLinkFate(link, false);
        return false;
    }
    if (m_customOpener) {
        const bool opened = m_urlOpener(url);
        tellLinkFate(link, opened);
        return opened;
    }
    {
        std::lock_guard lock(m_linkFates->lock);
        ++m_linkFates->launching;
    }
    // The launcher's status says whether the desktop showed the page.
    const std::shared_ptr<LinkFates> fates = m_linkFates;
    const bool started = launchUrl(url, "xdg-open", [fates, link](bool opened) {
        std::lock_guard lock(fates->lock);
        fates->told.emplace_back(link, opened);
        --fates->launching;
    });
    if (!started) {
        std::lock_guard lock(m_linkFates->lock);
        --m_linkFates->launching;
        m_linkFates->told.emplace_back(link, false);
    }
    return started;
}

void HostDevice::openUrl(const std::string& url)
{
    if (url == "invite") {
        sendInvite();
        return;
    }
    // No native apps of the social networks exist here, so "facebook" and "twitter" open
    // their configured web pages like any other link word.
    const std::string address = openNamedLink(url);
    if (address.empty()) {
        ofLog(OF_WARNING, "No address for the link \"%s\" on this host; nothing opens", url.c_str());
        tellLinkFate(url, false);
        return;
    }
    openExternally(url, address);
}

void HostDevice::openReviewPage()
{
    const std::string address = getReviewUrl();
    if (address.empty()) {
        ofLog(OF_WARNING, "The store's review page is not available on this host");
        return;
    }
    openExternally(address, address);
}

void HostDevice::sendInvite()
{
    DeviceServices* texts = services();
    const std::string subject = texts ? texts->getText("W8_SHARE_INVITE_DESCRIPTION") : "W8_SHARE_INVITE_DESCRIPTION";
    std::string body = texts ? texts->getText("W8_SHARE_INVITE_BODY") : "W8_SHARE_INVITE_BODY";
    Device* device = Device::instance() ? Device::instance() : this;
    std::string freeLink = device->getFreeGameAppId();
    if (freeLink.empty())
        freeLink = device->getFullGameAppId();
    if (freeLink.empty())
        freeLink = kMakerSiteAddress;
    body = replaceAll(body, "{free_version_link}", freeLink);
    // There is no all-games link for invitations: the maker's site stands in.
    body = replaceAll(body, "{all_zandrel_games_link}", kMakerSiteAddress);
    sendSupportMail("", subject, body);
}

void HostDevice::openWebPage(const std::string& url)
{
    // No web view over the game on this host: the desktop's browser shows the page.
    const std::string address = webPageUrl(url, std::nullopt);
    if (openExternally(url, address))
        ofLog(OF_NOTICE, "The web page %s opens in the desktop's browser", address.c_str());
}

bool HostDevice::canOpenUrlScheme(const std::string& scheme)
{
    const std::string lower = toLower(scheme);
    if (lower != "http" && lower != "https" && lower != "mailto")
        return false;
    return m_customOpener || programAvailable("xdg-open");
}

// ---- mail and video: the host has neither a mail composer nor a full-screen player

bool HostDevice::canSendMail()
{
    return false;
}
bool HostDevice::canSendHTMLMail()
{
    return canSendMail();
}

void HostDevice::sendSupportMail(const std::string& recipient, const std::string&, const std::string&)
{
    if (!canSendMail())
        ofLog(OF_WARNING, "Mail cannot be composed on this host; nothing is sent to \"%s\"", recipient.c_str());
}

bool HostDevice::canPlayVideo(const std::string&)
{
    return false;
}

bool HostDevice::playVideo(const std::string& file, VideoPlaybackDelegate* delegate, bool animated)
{
    if (!fileExists(file))
        return false;
    return Device::playVideo(file, delegate, animated);
}

// ---- notifications

bool HostDevice::supportsRemoteNotifications()
{
    return false;
}

void HostDevice::registerRemoteNotifications(bool enable)
{
    DeviceServices* config = services();
    if (config && config->hasConfig())
        config->setString("social_net_PushToken", "");
    if (enable)
        ofLog(OF_NOTICE, "Push notifications do not exist on this host; no token will arrive");
}

bool HostDevice::getRemoteNotificationTypes()
{
    return false;
}

bool HostDevice::hasLocalNotifications()
{
    return true;
}

namespace {

// The stored notices (a write still queued for the file counts), or an empty list; a file
// that does not load is moved aside first, never written over. False when it could not be
// moved.
bool loadNotices(const std::string& path, const std::string* queued, Json& document)
{
    std::string previous;
    std::string error;
    bool broken = false;
    if (queued != nullptr)
        previous = *queued;
    if (queued != nullptr || readWholeFile(path, previous, &error)) {
        Json stored(previous);
        broken = stored.hasError() || !stored.get("notifications").isArray();
        if (!broken)
            document = std::move(stored);
    } else {
        broken = errno != ENOENT;
    }
    if (!broken)
        return true;
    ofLog(OF_ERROR, "Local notifications file %s is broken or cannot be read; it starts over", path.c_str());
    return moveAside(path, "Local notifications file");
}

} // namespace

void HostDevice::scheduleLocalNotification(const std::string& text, const std::string& action, unsigned secondsFromNow,
                                           int badge)
{
    std::lock_guard lock(m_notificationsLock);
    const std::string path = m_folders.documents + kNotificationsFileName;
    std::string queued;
    const bool isQueued = pendingWrite(path, &queued);
    Json document;
    if (!loadNotices(path, isQueued ? &queued : nullptr, document))
        return;
    JsonRef list = document.add("notifications", JsonType::Array);
    JsonRef entry = list.add("", JsonType::Object);
    entry.add("body", JsonType::String).setString(text);
    entry.add("action", JsonType::String).setString(action);
    entry.add("fire_time", JsonType::String).setString(std::to_string(Clock::nowSeconds() + secondsFromNow));
    entry.add("badge", JsonType::String).setString(std::to_string(badge));
    // Through the save writer: a focus loss schedules several notices, and replacing the
    // file on the frame's thread waited for the disk each time (about 5 ms a notice on ext4).
    if (!writeFileLater(path, document.toString("\n")))
        ofLog(OF_ERROR, "Local notifications file %s cannot be written", path.c_str());
}

void HostDevice::cancelLocalNotifications()
{
    std::lock_guard lock(m_notificationsLock);
    const std::string path = m_folders.documents + kNotificationsFileName;
    std::string queued;
    const bool isQueued = pendingWrite(path, &queued);
    Json ignored;
    if (!loadNotices(path, isQueued ? &queued : nullptr, ignored))
        return;
    if (!writeFileLater(path, "{\"notifications\":[]}"))
        ofLog(OF_ERROR, "Local notifications file %s cannot be written", path.c_str());
}

bool requestStoreReview()
{
    return false;
}

bool HostDevice::requestStoreReview()
{
    return host::requestStoreReview();
}

// ---- reachability

bool HostDevice::isInternetReachable()
{
    return hasNetworkInterface(false);
}
// The downloads' "Wi-Fi": any link but the loopback and mobile broadband (a desktop's cable
// counts as a phone's Wi-Fi).
bool HostDevice::isReachableViaWiFi()
{
    return hasNetworkInterface(true);
}

} // namespace host
