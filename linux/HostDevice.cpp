/*
 * Answers the game's questions about the machine, its user, its files and its shop, and passes on
 * results that were finished elsewhere. The constructor tidies the folders, reads the bundle
 * settings and then builds the sandbox store, in that order, since the store needs both the
 * documents folder and the settings; install then registers the device and settles its identifier.
 * Statistics, write fates and link fates wait in queues under locks until processEvents swaps them
 * out and delivers them on the thread that calls it. Many answers are texts put together from
 * bundle settings, link tables and the locale variables, and services the host lacks are answered
 * with false or an empty text.
 */
#include "linux/HostDevice.h"
#include "linux/KernelRandom.h"

#include "core/config/ConfigKeys.h"
#include "core/device/DeviceServices.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Clock.h"
#include "linux/AtomicFile.h"
#include "linux/SandboxStore.h"
#include "linux/UrlLauncher.h"
#include "online/UrlTable.h"
#include "render/gl/OGLVertexBuffer.h"
#include "render/image/ScalingImage.h"
#include "social/MainThreadTasks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace host {

namespace {

// Lets the callers join folder and file name by plain concatenation. An empty folder stays empty,
// as a slash added to it would turn "no folder" into the root of the file system.
std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Accepts the 8-4-4-4-12 form in either letter case and checks the form only, not the version
// digits, so an identifier made by another tool is kept too. The cast to unsigned char is needed
// because isxdigit is undefined for negative values, which a damaged file can contain.
bool isUuidText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// A version 4 UUID from the kernel's random source: the identifier must differ between
// machines, so it does not come from the game's seedable random numbers.
std::string newUuid()
{
    unsigned char bytes[16] = {};
    if (!kernelRandomBytes(bytes, sizeof bytes))
        return "";
    // The upper half of byte 6 becomes the version, 4, and the two top bits of byte 8 become the
    // variant, 10: 0xAB turns into 0x4B, and 0xFF into 0xBF. The other 122 bits stay random.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 dashes and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// The locale name the C library would use for messages: "en_GB.UTF-8@euro" and the like.
std::string messagesLocale()
{
    // The order is the precedence: LC_ALL beats LC_MESSAGES, which beats LANG. A variable set to
    // nothing counts as unset, so LC_ALL="" with LANG=de_DE.UTF-8 gives the German locale.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "";
}

// "en_GB.UTF-8@euro" gives language "en" and territory "GB"; "C" and "POSIX" give neither.
void splitLocale(std::string name, std::string& language, std::string& territory)
{
    // Both results are emptied first, so that the early return below leaves nothing of the
    // caller's old values.
    language.clear();
    territory.clear();
    // The encoding and modifier go before the comparison, so "C.UTF-8" is recognised as "C".
    // Without either mark find_first_of gives npos, and the whole name is kept.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return;
    const auto separator = name.find_first_of("_-");
    // A name without a separator is all language: "eo" gives "eo" and no territory.
    language = name.substr(0, separator);
    if (separator != std::string::npos)
        territory = name.substr(separator + 1);
}

// What writeFileAtomically names its temporary files: "<name>.tmp.XXXXXX".
bool isLeftoverTemporary(const std::string& name)
{
    // ".tmp." and six characters make 11: in "save.dat.tmp.a1B2c3" the mark is at 8 of 19
    // characters, and 19 - 8 = 11. The mark may not stand at the very start, since a temporary
    // file has the name of its target before it.
    const auto at = name.rfind(".tmp.");
    return at != std::string::npos && at > 0 && name.size() - at == 11;
}

// Looks at the folder itself, not at those below it, and removes regular files only. It must run
// before this run writes anything there, because a temporary file still in use has the same kind
// of name as a leftover.
void removeLeftoverTemporaries(const std::string& folder)
{
    // With an error code the iterator of a folder that cannot be opened is simply the end, so the
    // loop does nothing instead of throwing.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && isLeftoverTemporary(entry.path().filename().string()))
            std::filesystem::remove(entry.path(), ignored);
    }
}

// The player's saves and settings are theirs alone: the folder is made 0700. A folder
// another user owns (say one made in a shared place before us) is not used at all.
bool makePrivate(const std::string& folder)
{
    struct stat info { };
    // The effective user is compared, the one whose rights count when files are created. A path
    // that cannot be examined is refused like a foreign folder.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        ofLog(OF_ERROR, "The folder %s is not a folder of this user's own; the game does not keep its files there.",
              folder.c_str());
        return false;
    }
    // Only the bits of group and others are taken away: 0755 becomes 0700. A failure is just a
    // warning and the folder is still used, since it does belong to this user.
    if ((info.st_mode & 0077) != 0 && ::chmod(folder.c_str(), info.st_mode & 07700) != 0)
        ofLog(OF_WARNING, "Cannot make the folder %s private: %s", folder.c_str(), std::strerror(errno));
    return true;
}

} // namespace

HostDevice& HostDevice::install(Folders folders)
{
    auto* device = new HostDevice(std::move(folders));
    Device::setInstance(device);
    device->getUDID(); // made (or read) now, before any other thread asks
    return *device;
}

// The order matters: the folder names need their slashes before paths are built on them, and the
// bundle settings must be loaded before productIdPrefix reads them for the store. The resources
// folder is only read from, so it is neither created nor made private.
HostDevice::HostDevice(Folders folders)
{
    // The device is made on the main thread, the thread that runs the services' completions.
    (void)MainThreadTasks::instance();
    m_folders.resources = withSlash(std::move(folders.resources));
    m_folders.documents = withSlash(std::move(folders.documents));
    m_folders.cache = withSlash(std::move(folders.cache));
    // Pointers rather than copies, so that the documents folder can be told from the cache by its
    // address, even if both were given the same path.
    for (const std::string* folder : {&m_folders.documents, &m_folders.cache}) {
        std::error_code error;
        if (!folder->empty())
            std::filesystem::create_directories(*folder, error);
        if (error)
            ofLog(OF_ERROR, "Cannot create the folder %s: %s", folder->c_str(), error.message().c_str());
        else if (!folder->empty() && makePrivate(*folder)) {
            // A group of saves cut short is finished (or undone) before any save is read, and
            // before its temporary files would be swept away as leftovers.
            if (folder == &m_folders.documents)
                recoverGroupWrite(*folder);
            removeLeftoverTemporaries(*folder);
        } else if (!folder->empty())
            m_foldersPrivate = false;
    }

    std::string text;
    std::string error;
    const std::string bundlePath = m_folders.resources + BundleSettings::kFileName;
    if (readWholeFile(bundlePath, text, &error))
        m_bundle = BundleSettings(text, bundlePath);
    else
        ofLog(OF_ERROR, "Bundle settings %s cannot be read (%s); every setting reads as absent", bundlePath.c_str(),
              error.c_str());

    const std::string productsPath = m_folders.resources + SandboxStore::kProductsFile;
    std::vector<SandboxStore::Product> catalogue;
    if (readWholeFile(productsPath, text, &error))
        catalogue = SandboxStore::parseCatalogue(text, productsPath);
    else
        ofLog(OF_WARNING, "Store products %s cannot be read (%s); the sandbox store sells nothing",
              productsPath.c_str(), error.c_str());
    // The corrections are optional: without the file the list stays empty, and nothing is logged.
    std::vector<std::pair<std::string, std::string>> corrections;
    const std::string correctionsPath = m_folders.resources + SandboxStore::kCorrectionsFile;
    if (readWholeFile(correctionsPath, text, &error))
        corrections = SandboxStore::parseCorrections(text, correctionsPath);
    // The store gets a reference to this device, though its construction is not finished yet.
    m_store = std::make_unique<SandboxStore>(*this, std::move(catalogue), productIdPrefix(), std::move(corrections),
                                             m_folders.documents + SandboxStore::kLedgerFile);
    m_urlOpener = [](const std::string& url) { return launchUrl(url); };
}

// The size is more than a text for getDeviceResolution: through tabletLayout it also decides which
// invite image and which sibling links are given.
void HostDevice::setScreenSize(int width, int height)
{
    m_screenWidth = width;
    m_screenHeight = height;
}

bool HostDevice::awaitingLinkFates() const
{
    std::lock_guard lock(m_linkFates->lock);
    // A fate told already is delivered by the coming frame's processEvents.
    return m_linkFates->launching > 0;
}

// Only queues the fate; notifyLinkFate runs in the next processEvents, so the teller may be on
// another thread and need not expect a listener to run inside this call.
void HostDevice::tellLinkFate(const std::string& link, bool opened)
{
    std::lock_guard lock(m_linkFates->lock);
    m_linkFates->told.emplace_back(link, opened);
}

// An empty opener brings back launchUrl, so m_urlOpener can always be called. Whether the opener
// is a custom one is noted first, because the move below leaves the parameter in an unspecified
// state.
void HostDevice::setUrlOpener(UrlOpener opener)
{
    m_customOpener = static_cast<bool>(opener);
    if (opener)
        m_urlOpener = std::move(opener);
    else
        m_urlOpener = [](const std::string& url) { return launchUrl(url); };
}

// Delivers in a fixed order: statistics, write fates, link fates, main thread tasks, then the
// store, whose result is returned.
int HostDevice::processEvents()
{
    // The queues are swapped into locals and delivered after the lock is released. A listener may
    // then cause new entries without a deadlock, and other threads wait for the swap only; what
    // arrives meanwhile is delivered by the next call.
    Stats stats;
    std::vector<std::pair<std::string, bool>> fates;
    {
        std::lock_guard lock(m_writerStatsLock);
        stats.swap(m_writerStats);
        fates.swap(m_writeFates);
    }
    for (const auto& [name, text] : stats)
        sendStat(name, text);
    for (const auto& [path, landed] : fates)
        notifyWriteFate(path, landed);
    std::vector<std::pair<std::string, bool>> links;
    {
        std::lock_guard lock(m_linkFates->lock);
        links.swap(m_linkFates->told);
    }
    for (const auto& [link, opened] : links) {
        if (!opened)
            ofLog(OF_WARNING, "The page of \"%s\" could not be opened; the player is told", link.c_str());
        notifyLinkFate(link, opened);
    }
    (void)MainThreadTasks::instance().run();
    return m_store->processEvents();
}

// Gives the offset in hours, in steps of a half. Division cuts towards zero: 19800 seconds are 11
// half hours, so "5" and then ".5"; 20700 seconds (5:45) are also 11 and give "5.5".
std::string HostDevice::timeZoneOffsetText(long secondsEastOfUtc)
{
    const long halfHours = secondsEastOfUtc / 1800;
    std::string text = ofToString(halfHours / 2);
    // The remainder of a negative odd number is -1, hence the test against 0 and not 1. Half an
    // hour west is -1 half hours, whose whole part 0 has no sign to print, so "-0" is set by hand
    // and the result is "-0.5".
    if (halfHours % 2 != 0) {
        // -3:30 is -7 half hours: whole part -3, then ".5" (the sign already sits in front).
        if (halfHours < 0 && halfHours / 2 == 0)
            text = "-0";
        text += ".5";
    }
    return text;
}

// The map puts the keys in sorted order, and an empty value drops its key: a=1, b empty and c=2
// give "a=1&c=2". Nothing is percent-encoded here, so keys and values must already fit a query, as
// the digits and dashes of a UUID do.
std::string HostDevice::buildIdQuery(const std::map<std::string, std::string>& ids)
{
    std::string query;
    for (const auto& [key, value] : ids) {
        if (value.empty())
            continue;
        if (!query.empty())
            query += "&";
        query += key + "=" + value;
    }
    return query;
}

// The event takes bare, non-const pointers, hence the casts. They point into the caller's texts,
// which processEvents frees when it returns, so a listener must not keep them.
void HostDevice::sendStat(const char* name, const std::string& text)
{
    dispatchNamedEvent(kEventCommonSendStatCstring, const_cast<char*>(name), const_cast<char*>(text.c_str()));
}

// ---- identity

void HostDevice::exitApplication(int code)
{
    // Pending writes go out first, because the handler may end the program and not come back. They
    // are flushed even when no handler is set.
    flushWrites();
    if (m_exitHandler)
        m_exitHandler(code);
    else
        ofLog(OF_WARNING, "exitApplication(%d): no shell is listening; the program keeps running", code);
}

// The lock is held throughout, so threads that ask at the same time cannot each make an identifier
// of their own. After the first success the cached text is returned and the file is not read
// again.
std::string HostDevice::getUDID()
{
    std::lock_guard lock(m_udidLock);
    if (!m_cachedUdid.empty())
        return m_cachedUdid;
    const std::string path = m_folders.documents + kUdidFileName;
    std::string text;
    std::string error;
    bool keep = false;
    if (readWholeFile(path, text, &error)) {
        // The file is written with a line end, which has to go before the check for exactly 36
        // characters.
        text = trim(text);
        if (isUuidText(text)) {
            m_cachedUdid = text;
            return m_cachedUdid;
        }
        ofLog(OF_WARNING, "Device identifier file %s holds no identifier; a new one is made", path.c_str());
        // A file that is empty or only white space holds nothing worth keeping and may be
        // overwritten; any other content is moved aside first.
        keep = !text.empty();
    } else {
        // A missing file is the normal first run. After any other failure, such as missing rights,
        // something may be there that is still worth keeping.
        keep = errno != ENOENT;
    }
    // What is there is moved aside, never written over; if it cannot be, it stays.
    const bool writable = !keep || moveAside(path, "Device identifier file");
    const std::string made = newUuid();
    if (made.empty()) {
        ofLog(OF_ERROR, "No random source for the device identifier; it stays empty for this run");
        return "";
    }
    // A failed write does not fail the call: the new identifier is still cached and returned, but
    // the next run will not find it in the file.
    if (!writable || !writeFileAtomically(path, made + "\n", 0600, &error))
        ofLog(OF_ERROR, "Device identifier file %s cannot be written (%s); the identifier lasts this run only",
              path.c_str(), error.c_str());
    m_cachedUdid = made;
    return m_cachedUdid;
}

// Without services or without a loaded configuration the token is empty, as are the other settings
// read this way below.
std::string HostDevice::getPushToken()
{
    DeviceServices* config = services();
    return config && config->hasConfig() ? config->getString("social_net_PushToken") : "";
}

std::string HostDevice::getVersion()
{
    return m_bundle.textOr("CFBundleShortVersionString");
}

// The territory of the messages locale: "en_GB.UTF-8" gives "GB", and "C" or a bare language gives
// an empty text. getCountryCode is the same in lower case.
std::string HostDevice::getRegion()
{
    std::string language;
    std::string territory;
    splitLocale(messagesLocale(), language, territory);
    return territory;
}

std::string HostDevice::getCountryCode()
{
    return toLower(getRegion());
}

// "UNIVERSAL" is replaced by a concrete device name before the suffix is added, so with the
// advanced configuration switched on it becomes "IPAD_DEV". Code that needs the plain bundle value
// reads "ZDPlatform" itself.
std::string HostDevice::getPlatform()
{
    std::string platform = m_bundle.textOr("ZDPlatform");
    if (platform == "UNIVERSAL")
        platform = getDeviceTypeId() == 3 ? "IPHONE" : "IPAD";
    DeviceServices* config = services();
    if (config && config->hasConfig() && config->getBool("internal_advanced_configuration"))
        platform += "_DEV";
    return platform;
}

std::string HostDevice::getStore()
{
    return kStoreName;
}
std::string HostDevice::getGameID()
{
    return m_bundle.textOr("ZDGameID");
}
std::string HostDevice::getShortGameID()
{
    return m_bundle.textOr("ZDGameShortID");
}
std::string HostDevice::getGameVariant()
{
    return m_bundle.textOr("ZDGameVariant");
}
std::string HostDevice::getShortGameVariant()
{
    return m_bundle.textOr("ZDGameShortVariant");
}
std::string HostDevice::getBundleValue(const std::string& key)
{
    return m_bundle.textOr(key);
}

int HostDevice::getGameType()
{
    return gameTypeFromName(m_bundle.textOr("ZDGameType"));
}

// The appearance may differ from the real game type; where the bundle does not name one, the two
// are the same.
int HostDevice::getAppearanceVersionType()
{
    const std::string appearance = m_bundle.textOr("ZDGameTypeAppearance");
    return appearance.empty() ? getGameType() : gameTypeFromName(appearance);
}

std::string HostDevice::getDeviceDesc()
{
    struct utsname info { };
    if (::uname(&info) != 0)
        return "";
    return info.machine;
}

// tm_gmtoff belongs to the given moment, so daylight saving time is included and the answer can
// change during the year.
std::string HostDevice::getTimeZoneOffset()
{
    const std::time_t now = static_cast<std::time_t>(Clock::nowSeconds());
    std::tm local{};
    if (!::localtime_r(&now, &local))
        return "0";
    return timeZoneOffsetText(local.tm_gmtoff);
}

std::string HostDevice::getDeviceResolution()
{
    return std::to_string(m_screenWidth) + "x" + std::to_string(m_screenHeight);
}

// A fixed answer: the comparisons with 3 in getPlatform and gameAppId therefore choose the iPad
// side. The screen's shape has no part in it; tabletLayout judges that separately.
int HostDevice::getDeviceTypeId()
{
    return 1;
}

bool HostDevice::isWaitScreenDisabled()
{
    return m_bundle.flag("disableWaitScreen").value_or(false);
}

// A bundle that does not mention the flag counts as ready, whereas the wait screen flag above
// counts as not set when absent.
bool HostDevice::isAchievementSharingReady()
{
    return m_bundle.flag("Achievement_Sharing_Ready").value_or(true);
}

// The user's order is kept and each language is listed once, without territory:
// LANGUAGE="de:en_GB:en" with LANG=fr_FR.UTF-8 gives de, en, fr. With a "C" or "POSIX" locale, or
// none, the list is empty.
std::vector<std::string> HostDevice::getPreferredLanguage()
{
    std::vector<std::string> languages;
    auto addLanguage = [&languages](const std::string& locale) {
        std::string language;
        std::string territory;
        splitLocale(locale, language, territory);
        if (!language.empty() && std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    };
    // LANGUAGE lists the user's languages in order; it only counts with a real locale set.
    const std::string locale = messagesLocale();
    const char* list = std::getenv("LANGUAGE");
    if (list && *list && !locale.empty() && locale != "C" && locale != "POSIX") {
        std::vector<std::string> pieces;
        splitString(pieces, list, ":", true);
        for (const std::string& piece : pieces)
            addLanguage(piece);
    }
    addLanguage(locale);
    return languages;
}

std::string HostDevice::getDeviceIdQuery()
{
    // The only identifier of the host is its own persistent random one.
    return buildIdQuery({{"openudid", getUDID()}});
}

// ---- links

std::string HostDevice::marketLink(const std::string& appId)
{
    // A link without an application id leads nowhere: there is none then.
    if (appId.empty())
        return "";
    const std::string store = kLinksStore;
    return loadLinks("Market." + store + ".LinkToId") + appId + loadLinks("Market." + store + ".Appendix");
}

// A universal bundle has one id per device kind, under the key with a suffix: "ZDFreeGameAppID" is
// then looked up as "ZDFreeGameAppID.iPad". Other bundles use the bare key.
std::string HostDevice::gameAppId(const char* key)
{
    if (m_bundle.textOr("ZDPlatform") == "UNIVERSAL")
        return m_bundle.textOr(std::string(key) + (getDeviceTypeId() == 3 ? ".iPhone" : ".iPad"));
    return m_bundle.textOr(key);
}

std::string HostDevice::getMarketLink()
{
    return marketLink(m_bundle.textOr("ZDGameAppID"));
}
std::string HostDevice::getFullGameAppId()
{
    return marketLink(gameAppId("ZDFullGameAppID"));
}
std::string HostDevice::getFreeGameAppId()
{
    return marketLink(gameAppId("ZDFreeGameAppID"));
}

// The sandbox store has no gift page.
std::string HostDevice::getGiftLink()
{
    return "";
}
// No store lists this game: the review page is a setting (bundled or the player's own
// "review_url"), empty as shipped.
std::string HostDevice::getReviewUrl()
{
    DeviceServices* config = services();
    return config && config->hasConfig() ? config->getString(cfg::kReviewUrl) : std::string();
}

std::string HostDevice::getInviteImageUrl()
{
    return UrlTable::bannerHost() +
           (tabletLayout() ? "/vimbleyorn/images/728x90_invite.jpg" : "/vimbleyorn/images/320x45_invite.jpg");
}

std::string HostDevice::getAllZandrelGamesLink()
{
    return loadLinks(std::string("All.") + kLinksStore);
}

bool HostDevice::tabletLayout() const
{
    // A landscape or square screen counts as a tablet, a portrait one as a phone. It is computed
    // anew from the current size, so the links and the invite image can change after
    // setScreenSize.
    return m_screenWidth >= m_screenHeight;
}

std::string HostDevice::siblingLink(const char* tabletKey, const char* otherKey)
{
    return loadLinks(tabletLayout() ? tabletKey : otherKey);
}

std::string HostDevice::getVOLink()
{
    return siblingLink("VimbleYorn.iPad.Paid", "VimbleYorn.iPhone.Paid");
}
std::string HostDevice::getVSLink()
{
    return siblingLink("VimbleSkarn.iPad.Paid", "VimbleSkarn.iPhone.Paid");
}
std::string HostDevice::getVTLink()
{
    return siblingLink("VimbleThrund.iPad.Paid", "VimbleThrund.iPhone.Paid");
}
std::string HostDevice::getVNLink()
{
    return siblingLink("VimbleNokket.iPhone.Paid", "VimbleNokket.iPhone.Paid");
}
std::string HostDevice::getVMLink()
{
    return siblingLink("VimbleMossets.iPad.Paid", "VimbleMossets.iPhone.Paid");
}
std::string HostDevice::getVGLink()
{
    return siblingLink("VimbleGrell.iPad.Paid", "VimbleGrell.iPhone.Paid");
}
std::string HostDevice::getVOFreeLink()
{
    return siblingLink("VimbleYorn.iPad.Free", "VimbleYorn.iPhone.Free");
}
std::string HostDevice::getVSFreeLink()
{
    return siblingLink("VimbleSkarn.iPad.Free", "VimbleSkarn.iPhone.Free");
}
std::string HostDevice::getVTFreeLink()
{
    return siblingLink("VimbleThrund.iPad.Free", "VimbleThrund.iPhone.Free");
}
std::string HostDevice::getVNFreeLink()
{
    return siblingLink("VimbleNokket.iPhone.Free", "VimbleNokket.iPhone.Free");
}
std::string HostDevice::getVMFreeLink()
{
    return siblingLink("VimbleMossets.iPhone.Free", "VimbleMossets.iPhone.Free");
}
std::string HostDevice::getVGFreeLink()
{
    return siblingLink("VimbleGrell.iPad.Free", "VimbleGrell.iPhone.Free");
}

// Turns the known names into their links, which may be empty when the setting is absent. Any other
// text comes back unchanged, so a caller can pass a finished address as well as a name.
std::string HostDevice::openNamedLink(const std::string& name)
{
    DeviceServices* config = services();
    auto configured = [config](const char* key) {
        return config && config->hasConfig() ? config->getString(key) : std::string();
    };
    if (name == "facebook")
        return configured("social_net_facebook_account");
    if (name == "twitter")
        return configured("social_net_twitter_account");
    if (name == "googleplus")
        return configured("social_net_googleplus_account");
    if (name == "gift_market_link")
        return getGiftLink();
    if (name == "review")
        return getReviewUrl();
    if (name == "full_market_link")
        return getFullGameAppId();
    return name;
}

bool HostDevice::canDetectInstalledApps()
{
    return false;
}

// Each game is known by a URL scheme of its own, and having a handler for it stands for being
// installed. Application id 123, initials "VS", platform "ipad" and type name "Free" ask for
// "fb123vsipadfree". A universal bundle is resolved by the screen's shape here, not by
// getDeviceTypeId.
bool HostDevice::isProductInstalled(int productNumber, int gameType)
{
    std::string platform = toLower(m_bundle.textOr("ZDPlatform"));
    if (platform == "universal")
        platform = tabletLayout() ? "ipad" : "iphone";
    const std::string scheme = "fb" + m_bundle.textOr("FacebookAppID") + toLower(productInitials(productNumber)) +
                               platform + toLower(gameTypeName(gameType));
    return canOpenUrlScheme(scheme);
}

// The common start of the product ids, in lower case: short id "AB", variant "C", store type
// "Free" and platform "UNIVERSAL_DEV" give "abc_free_universal_". The development suffix is cut
// out so that both kinds of build ask for the same products. The store receives the prefix once,
// in the constructor.
std::string HostDevice::productIdPrefix()
{
    std::string storeType = m_bundle.textOr("ZDGameTypeForStore");
    if (storeType.empty())
        storeType = gameTypeName(getGameType());
    std::string platform = m_bundle.textOr("ZDPlatform");
    const auto dev = platform.find("_DEV");
    if (dev != std::string::npos)
        platform.erase(dev, 4);
    return toLower(getShortGameID() + getShortGameVariant() + "_" + storeType + "_" + platform + "_");
}

// ---- store

bool HostDevice::canMakePayments()
{
    return m_store->canMakePayments();
}

void HostDevice::requestProducts(std::vector<InAppItem>& items, ZMutex* lock, ProductsReadyCallback callback)
{
    m_store->requestProducts(items, lock, std::move(callback));
}

int HostDevice::getProductsState()
{
    return m_store->getProductsState();
}

void HostDevice::restorePurchases(std::vector<InAppPurchase>& purchases, ZMutex* lock, RestoreCallback callback)
{
    m_store->restorePurchases(purchases, lock, std::move(callback));
}

bool HostDevice::hasSystemShop()
{
    return false;
}
void HostDevice::showSystemShop(const std::string&)
{
}
bool HostDevice::hasInAppSupport()
{
    return true;
}
bool HostDevice::hasNonConsumableInApps()
{
    return true;
}

// Wraps the caller's callback so that a success reaches both analytics services before the game
// hears of it. The wrapper holds a pointer to this device, which must therefore live until the
// purchase is answered. Without a callback of its own the purchase is answered through
// purchaseResultCallback, looked up when the result arrives and not when the purchase starts.
bool HostDevice::buyProduct(const std::string& productId, PurchaseResultCallback callback)
{
    // Every purchase the store completes is reported with an empty receipt, then answered.
    auto reported = [this, callback = std::move(callback)](const std::string& product, const std::string& receipt,
                                                           bool success, const std::string& error) {
        if (success) {
            m_gameAnalytics.logPurchase(product, "");
            m_appsFlyer.logPurchase(product, "");
        }
        if (callback)
            callback(product, receipt, success, error);
        else if (const auto& fallback = purchaseResultCallback())
            fallback(product, receipt, success, error);
    };
    return m_store->buyProduct(productId, std::move(reported));
}

void HostDevice::startAttribution()
{
    m_appsFlyer.setup();
    m_kochava.start();
}

// The base class decides first: an event it turns down is not passed to the analytics services
// either.
bool HostDevice::sendStatEvent(const std::string& name, const std::string& value)
{
    if (!Device::sendStatEvent(name, value))
        return false;
    m_gameAnalytics.logDesignEvent(name, value);
    m_appsFlyer.logEvent(name, value);
    return true;
}

void HostDevice::reportPurchaseResult(const std::string& productId, const std::string& receipt,
                                      PurchaseResultCallback callback)
{
    m_store->reportPurchaseResult(productId, receipt, std::move(callback));
}

bool HostDevice::holdsPurchase(const std::string& productId, const std::string& receipt)
{
    return m_store->holdsPurchase(productId, receipt);
}

void HostDevice::finishPurchase(const std::string& productId, const std::string& receipt)
{
    m_store->finishPurchase(productId, receipt);
}

// ---- social and other services the host does not have

void HostDevice::connectFacebook(SocialHandler* handler)
{
    // The log-in ends on a later frame: with the session an earlier run kept, else with
    // onLoginFailed and the token emptied, so the share queue goes on.
    m_facebook.connectWithHandler(handler);
}

void HostDevice::connectToTwitter(SocialHandler*)
{
    ofLog(OF_ERROR, "%s: shouldn't be called", __PRETTY_FUNCTION__);
}

void HostDevice::connectToGooglePlus(SocialHandler*)
{
    ofLog(OF_ERROR, "%s: shouldn't be called", __PRETTY_FUNCTION__);
}

bool HostDevice::hasTwitterSupport()
{
    return false;
}
bool HostDevice::hasFacebookSupport()
{
    return false;
}
bool HostDevice::hasGooglePlusSupport()
{
    return false;
}
bool HostDevice::hasShareButton()
{
    return false;
}
void HostDevice::sendPlatformStat(const std::string&, const std::string&)
{
}

// The result is true when no image was loaded: for a null image and for every answer of loadImage
// except OF_LOAD_OK. Callers must read false as success.
bool HostDevice::loadImageData(const std::string& name, bool keepPixels, ScalingImage* image)
{
    if (!image)
        return true;
    return image->loadImage(name, !keepPixels) != OF_LOAD_OK;
}

// The caller owns the buffer. A size of 0 gives null, so the result must be checked before use.
std::unique_ptr<OGLVertexBuffer> HostDevice::createVertexBuffer(unsigned size)
{
    if (size == 0)
        return nullptr;
    return std::make_unique<OGLVertexBuffer>(size);
}

GameSocialNetwork* HostDevice::getSocialNetwork()
{
    // The router keeps listening; the game is only told of a game service that is there.
    return m_gameCenter.serviceAvailable() ? m_socialNetwork : nullptr;
}
bool HostDevice::hasSystemAchievementsScreen()
{
    return m_socialNetwork != nullptr && m_gameCenter.serviceAvailable();
}
bool HostDevice::hasSystemLeaderboardsScreen()
{
    return hasLeaderboard();
}
// Needs both a social network object and a game service that is there; the achievements screen
// asks for the same, and the leaderboards screen relies on this answer.
bool HostDevice::hasLeaderboard()
{
    return m_socialNetwork != nullptr && m_gameCenter.serviceAvailable();
}
bool HostDevice::supportsMusicCrossfade()
{
    return true;
}

bool HostDevice::hasFullscreenSupport()
{
    return false;
}
bool HostDevice::isFullscreen()
{
    return false;
}
void HostDevice::toggleFullscreen(bool)
{
}

} // namespace host
