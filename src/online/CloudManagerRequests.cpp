/*
 * Builds and sends the table storage requests that carry one player's saves. entityKeys comes
 * first: an empty row key stops a player request before it is sent. The keys then go into the URL
 * path or the JSON body, beside the packed saves of an upload. send joins the path to the
 * configured address and passes the request to the HTTP helper. download clears m_shownEtag, and
 * what it holds at upload time decides between replacing and inserting. A player request that
 * cannot leave is reported to m_handler as a failed one, while the debug copy has no listener.
 */
#include "online/CloudManager.h"

#include "core/app/SaveArchive.h"
#include "core/codec/Base64.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "online/BundleAddress.h"
#include "online/CloudServices.h"
#include "online/ofxHttpUtils.h"

#include <cstdio>

namespace {

constexpr char kPlanetGameId[] = "VimbleYornPlanet";
constexpr char kBaseGameId[] = "VimbleYorn";

// A JSON string of the text: quotes, backslashes and control bytes escaped.
std::string jsonText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as control bytes; with it, UTF-8 text passes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            // Six characters and the terminator fit: a line feed, byte 10, becomes a backslash
            // followed by u000a.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string member(const std::string& name, const std::string& value)
{
    return jsonText(name) + ":" + jsonText(value);
}

// An empty side brings no comma, because a stray one would make the JSON invalid. savePieces needs
// this for its first piece, and uploadBody for an archive without bytes.
std::string joinMembers(const std::string& first, const std::string& second)
{
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return first + "," + second;
}

Device* device()
{
    return Device::instance();
}

} // namespace

// entityPath puts the id between quotes without escaping it, so nothing but plain letters and
// digits may pass. The ranges are spelled out to stay independent of the locale. An id of 64
// characters is accepted, one of 65 is not.
bool CloudManager::isValidUserId(const std::string& id)
{
    if (id.empty() || id.size() > kMaxUserIdLength)
        return false;
    for (const char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// Mapping the planet id to the base id makes both games use the same tables. Without a device the
// name is empty.
std::string CloudManager::gameName() const
{
    const std::string id = device() != nullptr ? device()->getGameID() : std::string();
    return id == kPlanetGameId ? std::string(kBaseGameId) : id;
}

std::string CloudManager::tableName(bool debug) const
{
    return gameName() + (debug ? cfg::kDebugSavesSuffix : cfg::kFacebookSavesSuffix);
}

void CloudManager::entityKeys(std::string& partitionKey, std::string& rowKey) const
{
    // Both outputs are cleared first, so a caller can test rowKey alone: the two keys are set
    // together or both stay empty.
    partitionKey.clear();
    rowKey.clear();
    CloudServices& services = CloudServices::instance();
    if (!services.isFacebookConnected())
        return;
    const std::string id = services.facebookUserId();
    if (!isValidUserId(id)) {
        // Empty keys would put every such player into one shared entity.
        if (!id.empty())
            ofLog(OF_ERROR, "CloudManager: the Facebook user id is not 1 to 64 letters or digits; no cloud key");
        return;
    }
    rowKey = id;
    // The partition is the id's last character: "10042" gets row key "10042" in partition "2". The
    // validity check guarantees at least one character, so size() - 1 cannot wrap. A different
    // rule would no longer find the copies already stored.
    partitionKey = id.substr(id.size() - 1);
}

// The keys must not contain quotes or characters that need URL escaping; the user id check and the
// device id check in doDebugUpload see to that.
std::string CloudManager::entityPath(const std::string& table, const std::string& partitionKey,
                                     const std::string& rowKey)
{
    return "/" + table + "(PartitionKey='" + partitionKey + "',RowKey='" + rowKey + "')";
}

// The configuration entry is looked up by prefix plus table name, so the player table and the
// debug table have separate signatures. Callers append the result directly to the request path.
std::string CloudManager::tableSignature(const std::string& table) const
{
    return m_config.getDecrypted(std::string(cfg::kCloudSasPrefix) + table);
}

std::optional<CloudManager::Address> CloudManager::tableAddress() const
{
    // The address carries the table signatures: the bundle alone names it, never the player's
    // file or the game server's answer.
    const std::string text = bundleSecret(cfg::kSocialNetCloudAddress);
    if (text.empty())
        return std::nullopt;
    Address address;
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) {
        ofLog(OF_ERROR, "CloudManager: the cloud address \"%s\" has no scheme; cloud saves are offline", text.c_str());
        return std::nullopt;
    }
    address.scheme = text.substr(0, schemeEnd + 3);
    std::string rest = text.substr(schemeEnd + 3);
    const std::size_t slash = rest.find('/');
    // Without a slash find returns npos, and substr then takes the whole rest as the host, port
    // included.
    address.host = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
    // Trailing slashes go because the request paths begin with a slash of their own.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    // An "@" would put user information in front of the real host, and white space cannot be part
    // of a host.
    if (address.host.empty() || address.host.find_first_of(" \t\r\n@") != std::string::npos) {
        ofLog(OF_ERROR, "CloudManager: the cloud address \"%s\" has no usable host; cloud saves are offline",
              text.c_str());
        return std::nullopt;
    }
    const bool loopback = isLoopbackHost(address.host);
    // The table signatures and the saves never cross a network in the clear.
    if (address.scheme != "https://" && !(address.scheme == "http://" && loopback)) {
        ofLog(OF_ERROR, "CloudManager: the cloud address \"%s\" is not HTTPS; cloud saves are offline", text.c_str());
        return std::nullopt;
    }
    // An emulator on loopback serves the account as the first path segment.
    address.prefix = loopback ? path + "/" + m_config.getString(cfg::kSocialNetCloudAccount) : path;
    return address;
}

// Common headers of downloads and uploads, built anew per request because the date must be
// current. doUpload then adjusts the conditional ones.
std::map<std::string, std::string> CloudManager::requestHeaders(std::size_t bodyLength) const
{
    std::map<std::string, std::string> headers;
    headers["DataServiceVersion"] = "3.0;NetFx";
    headers["MaxDataServiceVersion"] = "3.0;NetFx";
    headers["x-ms-version"] = "2019-02-02";
    headers["x-ms-date"] = httpDate();
    headers["Accept"] = "application/json;odata=nometadata";
    headers["Accept-Charset"] = "UTF-8";
    headers["Content-Type"] = "application/json";
    if (const std::optional<Address> address = tableAddress())
        headers["Host"] = address->host;
    // A length of 0 means a request without a body, as in download, and leaves the header out.
    if (bodyLength != 0)
        headers["Content-Length"] = std::to_string(bodyLength);
    headers["If-None-Match"] = "";
    return headers;
}

std::string CloudManager::httpDate(std::time_t time)
{
    // The order matters: tm_wday counts from Sunday as 0 and tm_mon from January as 0. tm_year
    // counts from 1900, so 126 prints as 2026.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    gmtime_r(&time, &utc);
    // The C locale's names and "%X", whatever the process locale is.
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday % 7], utc.tm_mday,
                  kMonths[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string CloudManager::httpDate() const
{
    return httpDate(static_cast<std::time_t>(Clock::nowSeconds()));
}

// The result is never empty, so callers may append further members behind a plain comma.
std::string CloudManager::keyProperties(const std::string& partitionKey, const std::string& rowKey) const
{
    std::string out = member("PartitionKey", partitionKey);
    out += "," + member("RowKey", rowKey);
    // The table service maintains this property itself, so the value sent here is not what gets
    // stored.
    out += "," + member("Timestamp", "0001-01-01T00:00:00");
    out += "," + member("Timestamp@odata.type", "Edm.DateTime");
    out += "," + member("version", device() != nullptr ? device()->getVersion() : std::string());
    return out;
}

// Splits the text because a table string property holds at most 64 KiB of UTF-16, and a piece of
// 30720 characters takes 61440 bytes. A text of 70000 characters gives "save" and "save1" with
// 30720 each and "save2" with 8560. As 30720 is a multiple of 4, no cut falls inside a Base64
// group.
std::string CloudManager::savePieces(const std::string& text)
{
    std::string out;
    for (std::size_t at = 0, index = 0; at < text.size(); at += kPieceLength, ++index) {
        const std::string name = index == 0 ? std::string("save") : "save" + std::to_string(index);
        out = joinMembers(out, member(name, text.substr(at, kPieceLength)));
    }
    return out;
}

// Base64 turns the binary archive into text that a JSON string can carry; an empty archive gives
// no member at all.
std::string CloudManager::packSaves(const std::vector<std::string>& names, bool includeTextFiles) const
{
    const std::string archive = SaveArchive(m_documentsFolder).pack(names, includeTextFiles);
    return savePieces(base64Encode(archive.data(), archive.size()));
}

std::string CloudManager::entityBody(const std::string& properties)
{
    return "{" + properties + "}";
}

std::string CloudManager::uploadBody(const std::vector<std::string>& names, const std::string& partitionKey,
                                     const std::string& rowKey) const
{
    const GameProgress progress = deviceProgress();
    std::string properties = keyProperties(partitionKey, rowKey);
    properties += "," + member("progress", std::to_string(progress.mainElements));
    properties += "," + member("quests", std::to_string(progress.questElements));
    properties += "," + member("puzzles", std::to_string(progress.puzzleElements));
    // Here the second part may be empty, so a plain comma would leave two in a row before
    // "platform".
    properties = joinMembers(properties, packSaves(names, false));
    properties += "," + member("platform", device() != nullptr ? device()->getDeviceDesc() : std::string());
    return entityBody(properties);
}

// On false no answer will reach the listener, so download and doUpload report the failure
// themselves. The path must begin with a slash, because it follows the prefix directly.
bool CloudManager::send(int method, const std::string& path, const std::map<std::string, std::string>& headers,
                        const std::string& body, ofxHttpEventListener* listener)
{
    const std::optional<Address> address = tableAddress();
    ofxHttpUtils* http = CloudServices::instance().http();
    if (!address || http == nullptr) {
        ofLog(OF_NOTICE,
              "CloudManager: no cloud address is in the bundle settings (social_net_cloud_address); cloud saves "
              "are offline");
        return false;
    }
    return http->sendRequest(method, address->host, address->prefix + path, headers, body, listener, address->scheme);
}

void CloudManager::download()
{
    // These checks come before any change of state, so a download that does not start keeps the
    // etag of the previous one and shows no wait screen.
    if (!canSync())
        return;
    std::string partitionKey;
    std::string rowKey;
    entityKeys(partitionKey, rowKey);
    if (rowKey.empty())
        return; // no identity: no request (mode 1 has none of its own)
    // What the coming answer shows is the only version an upload may replace.
    m_shownEtag.reset();
    showWaitScreen();
    reportStat("STAT_CLOUD_DOWNLOAD_START");
    // One handler serves both directions, so the kind has to be set before the request goes out.
    m_handler.setKind(GetCloudSaveHandler::kKindDownload);
    const std::string table = tableName(false);
    if (!send(ofxHttpUtils::kGet, entityPath(table, partitionKey, rowKey) + tableSignature(table), requestHeaders(0),
              std::string(), &m_handler)) {
        // Offline: told as an answer that never came.
        ofxHttpResponse response;
        response.status = 400;
        response.reasonForStatus = "offline";
        m_handler.newError(response);
    }
}

void CloudManager::doUpload(const std::vector<std::string>& names)
{
    // Cleared ahead of the checks, so that an early return leaves it cleared too.
    m_debugUpload = false;
    std::string partitionKey;
    std::string rowKey;
    entityKeys(partitionKey, rowKey);
    if (!canSync() || !CloudServices::instance().hasGameFlow() || rowKey.empty()) {
        // No request follows, so no answer could take the wait screen down later.
        hideWaitScreen();
        return;
    }
    m_handler.setKind(GetCloudSaveHandler::kKindUpload);
    const std::string table = tableName(false);
    // The body comes before the headers because its size in bytes becomes Content-Length.
    const std::string body = uploadBody(names, partitionKey, rowKey);
    std::map<std::string, std::string> headers = requestHeaders(body.size());
    bool sent = false;
    if (m_shownEtag) {
        // Replaces only the version the player compared against; a newer one answers 412.
        headers.erase("If-None-Match");
        headers["If-Match"] = *m_shownEtag;
        sent = send(ofxHttpUtils::kPut, entityPath(table, partitionKey, rowKey) + tableSignature(table), headers, body,
                    &m_handler);
    } else {
        // The player saw no cloud copy: an insert, which answers 409 when one appeared since.
        headers["Prefer"] = "return-no-content";
        // The insert is addressed to the table, and the service reads the keys from the body. The
        // Prefer header keeps it from echoing the whole entity, saves included, in its answer.
        sent = send(ofxHttpUtils::kPost, "/" + table + tableSignature(table), headers, body, &m_handler);
    }
    if (!sent)
        m_handler.onUploadResult(400);
}

void CloudManager::doDebugUpload(const std::vector<std::string>& names)
{
    m_debugUpload = false;
    if (!m_config.getBool(cfg::kSocialNetCloudEnabled) || device() == nullptr)
        return;
    const std::string udid = device()->getUDID();
    // The id becomes a key in the entity path, so characters other than hex digits and hyphens are
    // refused.
    if (udid.empty() || udid.find_first_not_of("0123456789abcdefABCDEF-") != std::string::npos) {
        ofLog(OF_ERROR, "CloudManager: the device id is not a UUID; no debug copy is sent");
        return;
    }
    reportStat("STAT_CLOUD_DEBUG_UPLOAD");
    const std::string table = tableName(true);
    // The partition is the first character here, not the last as for players: an id starting with
    // "3F" goes into partition "3".
    std::string properties = keyProperties(udid.substr(0, 1), udid);
    properties += "," + member("udid", udid);
    // Unlike the player's upload, the debug copy also packs the text files.
    properties = joinMembers(properties, packSaves(names, true));
    const std::string body = entityBody(properties);
    (void)send(ofxHttpUtils::kPut, entityPath(table, udid.substr(0, 1), udid) + tableSignature(table),
               requestHeaders(body.size()), body, nullptr);
}
