/*
 * Keeps the one current Device, answers text queries about it by name, and supplies plain default
 * behaviour for the features a platform may lack. The query table is built once in the constructor
 * and maps each name to a small callable that runs against the device when query is called, so
 * answers are fresh each time. Many answers lean on m_services, which may be null and is tested
 * before use. The free functions at the end turn game types, amounts, prices and product numbers
 * into the forms the rest of the program needs.
 */
#include "core/device/Device.h"

#include "core/device/DeviceServices.h"
#include "core/events/EventBus.h"
#include "core/text/NumberReader.h"
#include "core/text/PlistReader.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <strings.h>

namespace {

// Owned here: setInstance deletes the device it replaces, so a pointer got from instance() must
// not be kept across that call.
Device* g_device = nullptr;

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

// The size must match the list. Too small a number does not compile, while too large a one leaves
// null entries that sendStatEvent would compare with a string.
constexpr std::array<const char*, 23> kForwardedStats = {
    "STAT_PLAY_CLICK",          "STAT_TEASER_SKIP",       "STAT_TEASER_SHOWN",     "STAT_PLAY_IN_PLANET",
    "STAT_TUTORIAL_COMPLETE",   "STAT_ELEMENT_OPENED",    "STAT_HINT_USE",         "STAT_MANA_DEPLETED",
    "STAT_SHOP_ITEM_BUY",       "STAT_PLAY_EPISODE",      "STAT_PUZZLE_COMPLETE",  "STAT_QUEST_COMPLETE",
    "STAT_MAIN_COMPLETE",       "STAT_ELEMENT_OPENED_Q",  "STAT_ELEMENT_OPENED_P", "STAT_ADS_BUTTON_CALLBACK",
    "STAT_BANNER_ACTION",       "STAT_FAKE_OFFER_ACTION", "STAT_VIDEO_ACTION",     "STAT_NEEDED_FACTOR",
    "STAT_INTERSTITIAL_ACTION", "STAT_DIGITAL_OPEN",      "STAT_DIGITAL_DOWNLOAD",
};

struct GameTypeName {
    int value;
    const char* name;
};
// Values are matched whole and not as bits: 48 has a row of its own although it equals 16 + 32,
// and 3 has none. Both lookups below read this table.
constexpr std::array<GameTypeName, 8> kGameTypes = {{
    {0, "DEBUG"},
    {1, "FREE"},
    {2, "LITE"},
    {4, "PAID"},
    {8, "TRIAL"},
    {16, "F2P"},
    {32, "BLITZ"},
    {48, "FREEBLITZ"},
}};

} // namespace

// Building the table calls no device method; it only stores callables, so it can run before the
// object is fully constructed.
Device::Device() : m_queryTable(buildQueryTable())
{
}

Device::~Device() = default;

Device* Device::instance()
{
    return g_device;
}

void Device::setInstance(Device* device)
{
    // Without this test, setting the current device again would delete it and leave g_device
    // dangling.
    if (device == g_device)
        return;
    Device* previous = g_device;
    // The new pointer goes in before the old device is deleted, so code run by its destructor
    // already finds the new one through instance(). Passing null just removes the current device.
    g_device = device;
    delete previous;
}

std::map<std::string, Device::Query> Device::buildQueryTable()
{
    std::map<std::string, Query> table;
    // The three helpers differ in how they turn a method's result into text. Each stored lambda
    // copies op, because it outlives this function; table is captured by reference for the time of
    // building only.
    auto text = [&table](const char* name, std::string (Device::*op)()) {
        table[name] = [op](Device& d) { return (d.*op)(); };
    };
    auto flag = [&table](const char* name, bool (Device::*op)()) {
        table[name] = [op](Device& d) { return std::string(boolText((d.*op)())); };
    };
    auto notEmpty = [&table](const char* name, std::string (Device::*op)()) {
        table[name] = [op](Device& d) { return std::string(boolText(!(d.*op)().empty())); };
    };

    text("getUDID", &Device::getUDID);
    text("getVersion", &Device::getVersion);
    text("getRegion", &Device::getRegion);
    text("getPlatform", &Device::getPlatform);
    text("getStore", &Device::getStore);
    text("getGameID", &Device::getGameID);
    text("getShortGameID", &Device::getShortGameID);
    text("getDeviceDesc", &Device::getDeviceDesc);
    text("getDeviceResolution", &Device::getDeviceResolution);
    // These entries need more than a plain call, so they are written out instead of going through
    // a helper.
    table["getRevision"] = [](Device&) { return std::string(kRevision); };
    table["getDeviceType"] = [](Device& d) -> std::string {
        switch (d.getDeviceTypeId()) {
        case 1:
            return "PC";
        case 2:
            return "TABLET";
        case 3:
            return "PHONE";
        default:
            return "UNKNOWN";
        }
    };
    table["getGameType"] = [](Device& d) { return gameTypeName(d.getGameType()); };
    table["getAppearanceVersionType"] = [](Device& d) { return gameTypeName(d.getAppearanceVersionType()); };

    flag("hasTwitterSupport", &Device::hasTwitterSupport);
    flag("hasFacebookSupport", &Device::hasFacebookSupport);
    flag("hasGooglePlusSupport", &Device::hasGooglePlusSupport);
    flag("hasLocalNotifications", &Device::hasLocalNotifications);
    flag("canSendMail", &Device::canSendMail);
    flag("canSendHTMLMail", &Device::canSendHTMLMail);
    flag("hasLeaderboard", &Device::hasLeaderboard);
    flag("hasInAppSupport", &Device::hasInAppSupport);
    flag("hasNonConsumableInApps", &Device::hasNonConsumableInApps);
    flag("hasFullscreenSupport", &Device::hasFullscreenSupport);
    flag("hasSystemAchievementsScreen", &Device::hasSystemAchievementsScreen);
    flag("hasSystemLeaderboardsScreen", &Device::hasSystemLeaderboardsScreen);
    flag("isDebugMode", &Device::isDebugMode);
    flag("hasVideoAvail", &Device::hasVideoAvail);
    flag("hasNeededAdsAvail", &Device::hasNeededAdsAvail);
    flag("hasVibrationSupport", &Device::hasVibrationSupport);
    flag("hasDigitalStarEnabled", &Device::hasDigitalStarEnabled);
    // The query name differs from the method: this asks whether payments can be made, while
    // "hasInAppSupport" above asks a separate method.
    flag("hasInApp", &Device::canMakePayments);

    // These flags are derived from a text: an empty link, id or address answers "false".
    notEmpty("hasGiftLink", &Device::getGiftLink);
    notEmpty("hasFullMarketLink", &Device::getFullGameAppId);
    notEmpty("canReview", &Device::getReviewUrl);
    table["hasSocialNetwork"] = [](Device& d) { return std::string(boolText(d.getSocialNetwork() != nullptr)); };

    // The lambda keeps the network pointer itself and not a copy of the text, so pass string
    // literals, which last as long as the program. Without services the answer is "false".
    auto connected = [&table](const char* name, const char* network) {
        table[name] = [network](Device& d) {
            DeviceServices* services = d.services();
            return std::string(boolText(services && services->isConnected(network)));
        };
    };
    connected("isFacebookConnected", "facebook");
    connected("isTwitterConnected", "twitter");
    connected("isGooglePlusConnected", "googleplus");
    // Has three answers: "none" where remote notifications are not supported, otherwise "true" or
    // "false".
    table["remoteNotificationState"] = [](Device& d) -> std::string {
        if (!d.supportsRemoteNotifications())
            return "none";
        return boolText(d.getRemoteNotificationTypes());
    };

    text("getMarketLink", &Device::getMarketLink);
    text("getInviteImageUrl", &Device::getInviteImageUrl);
    text("getAllZandrelGamesLink", &Device::getAllZandrelGamesLink);
    text("getVOLink", &Device::getVOLink);
    text("getVSLink", &Device::getVSLink);
    text("getVTLink", &Device::getVTLink);
    text("getVNLink", &Device::getVNLink);
    text("getVMLink", &Device::getVMLink);
    text("getVOFreeLink", &Device::getVOFreeLink);
    text("getVSFreeLink", &Device::getVSFreeLink);
    text("getVTFreeLink", &Device::getVTFreeLink);
    text("getVNFreeLink", &Device::getVNFreeLink);
    text("getVMFreeLink", &Device::getVMFreeLink);

    table["isNoAdsInappVisible"] = [](Device& d) {
        return std::string(boolText(d.services() && d.services()->isNoAdsInappVisible()));
    };
    table["currGameIsOver"] = [](Device& d) {
        return std::string(boolText(d.services() && d.services()->isCurrentGameOver()));
    };
    // Each tag is followed by ", ", the last one too: tags a and b give "a, b, ".
    table["getTags"] = [](Device& d) {
        std::string joined;
        for (const std::string& tag : d.tags())
            joined += tag + ", ";
        return joined;
    };
    table["isLootsieConnected"] = [](Device&) { return std::string("false"); };
    table["languagesNumber"] = [](Device& d) {
        return std::to_string(d.services() ? d.services()->languagesNumber() : 0);
    };
    // Answers "1"/"0", unlike the other flags.
    table["hasFactorsEnable"] = [](Device& d) { return std::string(d.hasFactorsEnable() ? "1" : "0"); };
    return table;
}

// An unknown name gives "", which a known query may also answer, for instance for a missing link;
// queryNames tells the two apart.
std::string Device::query(const std::string& name)
{
    const auto it = m_queryTable.find(name);
    if (it == m_queryTable.end())
        return "";
    return it->second(*this);
}

// The names come out in alphabetical order, as the table is a std::map.
std::vector<std::string> Device::queryNames() const
{
    std::vector<std::string> names;
    names.reserve(m_queryTable.size());
    for (const auto& entry : m_queryTable)
        names.push_back(entry.first);
    return names;
}

std::string Device::getGameVariant()
{
    return "";
}
std::string Device::getShortGameVariant()
{
    return "";
}

// The order of the tests matters: the services must exist and have an advertisement manager before
// they are asked about a video.
bool Device::hasVideoAvail()
{
    return m_services && m_services->hasAdvertisementManager() && m_services->isVideoAvailable();
}

bool Device::hasNeededAdsAvail()
{
    if (!m_services || !m_services->hasAdvertisementManager())
        return false;
    // Only the setting "video" asks for a video; any other value, an empty one included, is met by
    // any offer wall.
    const std::string needed = m_services->getString("needed_ads");
    if (needed == "video")
        return hasVideoAvail();
    return m_services->hasAnyOfferWall();
}

bool Device::isAchievementSharingReady()
{
    if (hasTwitterSupport() || hasFacebookSupport() || hasGooglePlusSupport())
        return true;
    return hasShareButton();
}

// The four cache calls go straight to the ordinary file calls, so here a path names the same file
// in both.
bool Device::cacheFileExists(const std::string& path)
{
    return fileExists(path);
}
bool Device::readCacheFile(const std::string& path, std::string& out)
{
    return readFile(path, out);
}
bool Device::writeCacheFile(const std::string& path, const std::string& data)
{
    return writeFile(path, data);
}
bool Device::removeCacheFile(const std::string& path)
{
    return removeFile(path);
}
// Nothing is postponed: the write is done before this returns, and the result is the write's own.
// That is why flushWrites has nothing to do and writeFate has a single answer. A change that
// really delays writes must alter all three together.
bool Device::writeFileLater(const std::string& path, std::string data)
{
    return writeFile(path, data);
}
void Device::flushWrites()
{
}
void Device::notifyLinkFate(const std::string& link, bool opened)
{
    // The event takes a non-const pointer, hence the copy; it points to a local that is gone once
    // this method returns.
    std::string told = link;
    dispatchNamedEvent(opened ? kLinkOpenedEvent : kLinkNotOpenedEvent, this, &told);
}
Device::WriteFate Device::writeFate(const std::string&)
{
    return WriteFate::Landed; // written at once: the caller had the answer
}
void Device::setWriteFateCallback(WriteFateCallback callback)
{
    m_writeFateCallback = std::move(callback);
    // Removing the listener leaves the untold fates stored for the next one.
    if (!m_writeFateCallback)
        return;
    std::map<std::string, bool> untold;
    // The map is emptied before the listener is called, so each fate is handed on once and a fate
    // noted during the calls cannot disturb the loop.
    untold.swap(m_untoldFates);
    for (const auto& [path, landed] : untold) {
        if (!landed) // a landing told alone answers no failure the listener heard of
            m_writeFateCallback(path, landed);
    }
}
// With no listener, only the latest fate of each path is kept. A failed write followed by a landed
// one leaves "landed", which setWriteFateCallback then passes over, so a failure since made good
// is never reported.
void Device::notifyWriteFate(const std::string& path, bool landed)
{
    if (m_writeFateCallback)
        m_writeFateCallback(path, landed);
    else
        m_untoldFates[path] = landed;
}

std::optional<std::string> Device::getProductExtras(const InAppItem&)
{
    return std::nullopt;
}

void Device::reportPurchaseResult(const std::string& productId, const std::string& receipt,
                                  PurchaseResultCallback callback)
{
    // The callback given with the call takes precedence and the registered one is used only in its
    // absence, so a result is told once at most. With neither, nothing happens.
    if (callback)
        callback(productId, receipt, true, "");
    else if (m_purchaseResultCallback)
        m_purchaseResultCallback(productId, receipt, true, "");
}

void Device::onPurchaseProcessed(const std::string&, const std::string&)
{
}

bool Device::holdsPurchase(const std::string&, const std::string&)
{
    return false;
}

void Device::finishPurchase(const std::string&, const std::string&)
{
}

// The address is not tested here; the "canReview" query tells beforehand whether there is one.
void Device::openReviewPage()
{
    openUrl(getReviewUrl());
}

std::string Device::loadLinks(const std::string& name)
{
    return PlistReader().getValue("data/links.plist", name);
}

bool Device::hasVibrationSupport()
{
    return false;
}

int Device::formatString(const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    // With no buffer and size 0, vsnprintf writes nothing and returns the length the text would
    // have, without the closing null: "%d" with 42 gives 2. A negative result means an error and
    // becomes 0.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    return length < 0 ? 0 : length;
}

bool Device::isDebugMode()
{
    return false;
}

bool Device::playVideo(const std::string& file, VideoPlaybackDelegate* delegate, bool animated)
{
    // Without a player the delegate is never called, so the caller must act on the false.
    if (!m_videoPlayer)
        return false;
    return m_videoPlayer->playVideo(file, delegate, animated);
}

void Device::submitTicket(const InAppItem&, const std::string&, const std::string&, double)
{
}

bool Device::hasDigitalStarEnabled()
{
    return m_services && m_services->isDigitalStartEnabled();
}

bool Device::hasSystemExitDialog()
{
    return false;
}

void Device::showSystemExitDialog(int)
{
}

void Device::askAdvertisementManager(bool flag)
{
    if (m_services && m_services->hasAdvertisementManager())
        m_services->showAd(flag);
}

// Not a mere question: the services are first told to ensure the factors bonus, and the
// "hasFactorsEnable" query sets that off as well.
bool Device::hasFactorsEnable()
{
    if (m_services)
        m_services->ensureFactorsBonus();
    return hasVideoAvail();
}

std::string Device::getCountryCode()
{
    return "";
}

// Nothing is sent from here; the result tells whether the name is in kForwardedStats, letter case
// included, and the second argument is ignored.
bool Device::sendStatEvent(const std::string& name, const std::string&)
{
    for (const char* forwarded : kForwardedStats) {
        if (name == forwarded)
            return true;
    }
    return false;
}

std::string Device::getBundleValue(const std::string&)
{
    return "";
}

bool Device::isOptionsReloadSuppressed()
{
    return false;
}

int Device::getGameType()
{
    return 0;
}

// Follows getGameType, so the two agree unless this one is given its own answer.
int Device::getAppearanceVersionType()
{
    return getGameType();
}

std::string Device::getGameTypeName()
{
    return gameTypeName(getGameType());
}

// A value with no row, such as 3, gives "".
std::string gameTypeName(int gameType)
{
    for (const GameTypeName& entry : kGameTypes) {
        if (entry.value == gameType)
            return entry.name;
    }
    return "";
}

// Letter case is ignored, so "free" gives 1. An unknown name gives 0, which is also the value of
// "DEBUG", so the caller cannot tell them apart.
int gameTypeFromName(const std::string& name)
{
    for (const GameTypeName& entry : kGameTypes) {
        if (strcasecmp(entry.name, name.c_str()) == 0)
            return entry.value;
    }
    return 0;
}

// Joins every digit in the text, wherever it stands: "mana1500" gives 1500 and "10x5" gives 105. A
// minus sign is skipped like any other character, and a text without digits gives 0.
int extractNumber(const std::string& text)
{
    long long value = 0;
    bool any = false;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            continue;
        any = true;
        // Saturate rather than wrap: "mana99999999999" must not turn into a small or negative amount.
        value = value * 10 + (c - '0');
        // Clamping after each digit keeps the next multiplication within long long, however many
        // digits follow; once at the limit, the value stays there.
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return any ? static_cast<int>(value) : 0;
}

// Keeps digits and dots and drops the rest, so "$1,299.00" becomes "1299.00".
double extractReal(const std::string& text)
{
    std::string kept;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
            kept += c;
    }
    // Text with neither digit nor dot is simply 0 and does not go to readNumberOr.
    if (kept.empty())
        return 0.0;
    // A price is text around one number ("$1.99"); what is kept must be that number whole.
    return readNumberOr<double>(kept, 0.0, {"product price", text});
}

// Numbers start at 1; 0 and anything above 6 give "", which callers must take as no product.
std::string productInitials(int productNumber)
{
    switch (productNumber) {
    case 1:
        return "vo";
    case 2:
        return "vs";
    case 3:
        return "vn";
    case 4:
        return "vt";
    case 5:
        return "vm";
    case 6:
        return "vg";
    default:
        return "";
    }
}
