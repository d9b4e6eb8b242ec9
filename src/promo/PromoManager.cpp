/*
 * Keeps the current list of promotions and hands it to the placements' operators. The stored
 * answer is applied first, then the server is asked; its reply is parsed through m_read and takes
 * effect only when update() collects it. A new list passes through apply(), which saves the text,
 * replaces the promos, starts downloads and reloads the operators. While a lock is held, a new
 * answer is parked instead, and the unlock that brings the count to zero applies it, because
 * entries and widgets point straight into the promos being replaced.
 */
#include "promo/PromoManager.h"

#include "core/device/Device.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "online/ofxHttpResponse.h"
#include "online/ofxHttpUtils.h"
#include "promo/PromoOperator.h"
#include "promo/PromoTarget.h"

#include <algorithm>
#include <unordered_set>

namespace {

std::unique_ptr<PromoManager>& installed()
{
    static std::unique_ptr<PromoManager> manager;
    return manager;
}

} // namespace

PromoManager::PromoManager(Context context) : m_context(std::move(context))
{
    if (!m_context.host.empty())
        m_requestUrl = "http://" + m_context.host + "/api/?cmd=get_promo&" + m_context.query;
    // Runs before any operator can register, so this first stored answer reloads none of them.
    refresh();
}

PromoManager::~PromoManager()
{
    // They leave the registry as they go, while it is still there.
    m_keptOperators.clear();
}

PromoManager* PromoManager::instance()
{
    return installed().get();
}

void PromoManager::setInstance(std::unique_ptr<PromoManager> manager)
{
    // The new pointer is in place before the old manager is deleted, so instance() already gives
    // the new one while the old one's kept operators go.
    installed() = std::move(manager);
}

std::string PromoManager::cachePath(const std::string& name) const
{
    return m_context.cacheFolder + "/" + name;
}

std::string PromoManager::resourcePath(const std::string& name) const
{
    return m_context.resourceFolder + "/" + name;
}

ScalingImage* PromoManager::loadImage(const std::string& path) const
{
    return m_context.loadImage ? m_context.loadImage(path) : nullptr;
}

bool PromoManager::exists(const PromoContent& content) const
{
    // Looks for the download only; a shipped copy does not count.
    Device* device = Device::instance();
    return device != nullptr && device->fileExists(cachePath(content.getLocalPath()));
}

void PromoManager::refresh()
{
    std::string stored;
    loadCached(stored);
    // Applied before the request, so promos are there without a network. Passing false keeps an
    // empty stored text from loading the store again.
    setAnswer(stored, false);
    if (m_context.requestsDisabled && m_context.requestsDisabled())
        return;
    if (m_requestUrl.empty() || m_context.http == nullptr) {
        static bool logged = false;
        if (!logged)
            ofLog(OF_NOTICE, "No promotion server is set: the stored promotions stay as they are.");
        logged = true;
        return;
    }
    // The outcome comes back through newResponse() or newError().
    m_context.http->addUrl(m_requestUrl, this);
}

bool PromoManager::loadCached(std::string& text)
{
    Device* device = Device::instance();
    text.clear();
    if (device == nullptr)
        return false;
    // After a failed request m_retried is set and the cache file is passed over, even a good one,
    // in favour of the shipped answer.
    if (device->readFile(cachePath(kCacheFile), text) && !m_retried) {
        // A broken cache file would hide the shipped answer for good.
        if (isPromoAnswer(text))
            return true;
        ofLog(OF_ERROR, "%s: not a promotions answer; the shipped one is used.", cachePath(kCacheFile).c_str());
    }
    // The failed read may have left broken text behind. The shipped text is not checked here;
    // setAnswer() does that.
    text.clear();
    return device->readResourceFile(resourcePath(std::string(kShippedFolder) + kCacheFile), text);
}

bool PromoManager::isPromoAnswer(const std::string& text)
{
    const Json json(text);
    // An empty list passes and empties the placements; a bare array, or a "promo" that is not an
    // array, fails.
    return !json.hasError() && json.root().isObject() && json.get("promo").isArray();
}

void PromoManager::setAnswer(const std::string& answer, bool fromServer)
{
    // The newest answer wins: parking this text drops a parsed answer that was parked earlier,
    // since unlock() would prefer that one.
    if (m_lockCount > 0) {
        m_pendingAnswer = answer;
        m_hasPendingAnswer = true;
        m_pendingRead.reset();
        return;
    }
    m_pendingAnswer.clear();
    m_hasPendingAnswer = false;
    if (answer.empty()) {
        m_answer.clear();
        m_hasPromos = false;
        // An empty server answer falls back to the stored one. The nested call passes false, so it
        // ends after one level even if that is empty too.
        if (fromServer) {
            std::string stored;
            loadCached(stored);
            setAnswer(stored, false);
        }
        return;
    }
    // A broken answer would replace the good one in the cache and empty every placement.
    if (!isPromoAnswer(answer)) {
        ofLog(OF_ERROR, "%s: the promotions answer has no \"promo\" array; the promotions stay as they were.",
              fromServer ? m_requestUrl.c_str() : "the stored promotions");
        return;
    }
    apply(answer, readPromos(answer));
}

void PromoManager::apply(const std::string& answer, std::vector<std::unique_ptr<Promo>> promos)
{
    // Stored answers come through here as well, so a shipped answer in use is also written as the
    // cache file.
    m_answer = answer;
    m_hasPromos = true;
    // The save writer keeps it: no file is written and synced on the frame.
    if (Device* device = Device::instance();
        device != nullptr && !device->writeFileLater(cachePath(kCacheFile), answer))
        ofLog(OF_ERROR, "%s: cannot be written; the promotions answer is not kept.", cachePath(kCacheFile).c_str());
    // This frees the old promos, while the operators' entries still point into them until the
    // reload below; nothing may use those entries in between.
    m_promos = std::move(promos);
    downloadContent();
    // The loop walks m_operators itself, so a reload() must not add or remove operators.
    for (PromoOperator* promoOperator : m_operators)
        promoOperator->reload();
}

PromoManager::ReadAnswer PromoManager::readAnswer(const std::string& text) const
{
    // Leaves the manager's fields alone and only fills the result, so the current promos stay in
    // use until applyRead() swaps them.
    ReadAnswer read;
    read.text = text;
    read.valid = !text.empty() && isPromoAnswer(text);
    if (read.valid)
        read.promos = readPromos(text);
    return read;
}

void PromoManager::applyRead(ReadAnswer read)
{
    // Parked already parsed, so that unlock() need not parse it again; an older parked text gives
    // way.
    if (m_lockCount > 0) {
        m_pendingAnswer.clear();
        m_hasPendingAnswer = true;
        m_pendingRead = std::move(read);
        return;
    }
    // Empty text is not an error here: setAnswer() answers it with the stored promotions.
    if (read.text.empty()) {
        setAnswer(read.text, true);
        return;
    }
    if (!read.valid) {
        ofLog(OF_ERROR, "%s: the promotions answer has no \"promo\" array; the promotions stay as they were.",
              m_requestUrl.c_str());
        return;
    }
    m_pendingAnswer.clear();
    m_hasPendingAnswer = false;
    apply(read.text, std::move(read.promos));
}

void PromoManager::update()
{
    if (std::optional<ReadAnswer> read = m_read.take())
        applyRead(std::move(*read));
}

std::string PromoManager::contentPath(int promoId, int version, const std::string& filename)
{
    // The name becomes the last part of a path in the cache folder, so separators and dot names,
    // which would lead elsewhere, are refused. The view's length of 3 is given because the zero
    // character would otherwise end the literal early.
    if (filename.empty() || filename == "." || filename == ".." ||
        filename.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
        return {};
    // Promo 12, version 3, "logo.png" ends in 12/3/logo.png. A raised version gives a new path, so
    // the file is fetched again and the old copy becomes stale.
    return std::string(kContentFolder) + std::to_string(promoId) + "/" + std::to_string(version) + "/" + filename;
}

std::vector<std::unique_ptr<Promo>> PromoManager::readPromos(const std::string& answer) const
{
    std::vector<std::unique_ptr<Promo>> promos;
    const Json json(answer);
    const JsonRef list = json.get("promo");
    if (!list.isArray())
        return promos;
    for (JsonRef element = list.firstChild(); !element.isNull(); element.next()) {
        auto promo = std::make_unique<Promo>(element.get("id").asIntOr(0),
                                             element.get("promo_type").toString("unknown"), element.write());
        // Parsed again from the promo's own text; it must outlive the content references taken
        // from it below.
        const Json written(promo->getJson());
        const JsonRef content = written.get("content");
        if (content.isArray()) {
            for (JsonRef item = content.firstChild(); !item.isNull(); item.next()) {
                if (item.get("type").toString("") != "file")
                    continue;
                const int version = item.get("version").asIntOr(0);
                std::string path = item.get("path").toString("");
                std::string filename = item.get("filename").toString("");
                if (path.empty() || filename.empty())
                    continue;
                std::string localPath = contentPath(promo->getId(), version, filename);
                if (localPath.empty()) {
                    // A zero character would cut the name short in the log line.
                    std::replace(filename.begin(), filename.end(), '\0', '?');
                    ofLog(OF_ERROR, "%s: promo %d names the file \"%s\", which is not a plain name; it is dropped.",
                          cachePath(kCacheFile).c_str(), promo->getId(), filename.c_str());
                    continue;
                }
                // The content keeps a reference to this manager, so the promos must not outlive
                // it.
                promo->addContent(std::make_unique<PromoContent>(*this, version, std::move(path), std::move(filename),
                                                                 std::move(localPath)));
            }
        }
        promos.push_back(std::move(promo));
    }
    return promos;
}

void PromoManager::downloadContent()
{
    Device* device = Device::instance();
    // Without a download function nothing is removed either, so files already there stay.
    if (!m_context.download || device == nullptr)
        return;
    std::vector<std::string> keep;
    for (const auto& promo : m_promos) {
        for (const auto& content : promo->getContent()) {
            const std::string full = cachePath(content->getLocalPath());
            // Listed whether or not it is there yet, so that the clean-up spares files still on
            // their way. The full path must be spelt just as removeStale() builds it, as the two
            // are compared as text.
            keep.push_back(full);
            if (!device->fileExists(full))
                m_context.download(content->getUrl(), content->getLocalPath());
        }
    }
    removeStaleContent(keep);
}

void PromoManager::removeStaleContent(const std::vector<std::string>& keep) const
{
    const std::string root = cachePath(kContentFolder);
    Device* device = Device::instance();
    // The folder's name ends in a slash, which is cut off for this test.
    if (device == nullptr || !device->fileExists(root.substr(0, root.size() - 1)))
        return;
    const std::unordered_set<std::string> kept(keep.begin(), keep.end());
    removeStale(root, kept);
}

bool PromoManager::removeStale(const std::string& folder, const std::unordered_set<std::string>& keep) const
{
    Device* device = Device::instance();
    std::vector<Device::DirectoryEntry> entries;
    // A folder that cannot be listed counts as not empty, so its parents stay too.
    if (!device->listDirectory(folder, entries))
        return false;
    bool empty = true;
    for (const auto& entry : entries) {
        if (entry.name.empty() || entry.name.front() == '.') {
            empty = false; // a dot file stays, and with it its folder
            continue;
        }
        const std::string path = folder + entry.name;
        if (entry.isFolder != 0) {
            if (!removeStale(path + "/", keep))
                empty = false;
        } else if (keep.count(path) != 0 || !device->removeFile(path)) {
            // Reached for a wanted file, which the first test spares from deletion, and for one
            // that could not be deleted.
            empty = false;
        }
    }
    // Works from the bottom up: when version 3 of promo 12 gives way to 4, the folder 12/3 goes
    // once its last file has gone, while 12 stays for 12/4.
    return empty && device->removeDirectory(folder);
}

void PromoManager::newResponse(const ofxHttpResponse& response)
{
    if (response.url != m_requestUrl)
        return;
    if (response.status != 200) {
        ofLog(OF_WARNING, "%s: the promotion server answered %d; the stored promotions stay.", m_requestUrl.c_str(),
              response.status);
        return;
    }
    // Only starts the parsing; the promos change when update() takes the result.
    m_read.start(response.responseBody, [this](const std::string& text) { return readAnswer(text); });
}

void PromoManager::newError(const ofxHttpResponse& response)
{
    // The retry is for a manager with no promos at all, and happens once: a second failure returns
    // here.
    if (response.url != m_requestUrl || m_hasPromos || m_retried)
        return;
    m_retried = true;
    refresh();
}

void PromoManager::addOperator(PromoOperator* promoOperator)
{
    if (promoOperator != nullptr)
        m_operators.push_back(promoOperator);
}

void PromoManager::removeOperator(PromoOperator* promoOperator)
{
    m_operators.erase(std::remove(m_operators.begin(), m_operators.end(), promoOperator), m_operators.end());
}

PromoOperator* PromoManager::keepOperator(std::unique_ptr<PromoOperator> promoOperator)
{
    if (!promoOperator)
        return nullptr;
    m_keptOperators.push_back(std::move(promoOperator));
    // The pointer stays good as the vector grows, because only the owning pointers move, not the
    // operators.
    return m_keptOperators.back().get();
}

void PromoManager::unlock()
{
    const int before = m_lockCount;
    // Lowered before the parked answer is applied, or that answer would be parked again. With two
    // locks, the first unlock goes from 2 to 1 and applies nothing; the second reaches 0 and does.
    // An extra unlock stays at 0.
    m_lockCount = std::max(0, m_lockCount - 1);
    if (before <= 1 && m_pendingRead) {
        ReadAnswer read = std::move(*m_pendingRead);
        m_pendingRead.reset();
        applyRead(std::move(read));
    } else if (before <= 1 && m_hasPendingAnswer) {
        const std::string pending = m_pendingAnswer; // setAnswer empties the field
        setAnswer(pending, false);
    }
}

std::vector<Promo*> PromoManager::getPromos(const std::string& type) const
{
    std::vector<Promo*> promos;
    for (const auto& promo : m_promos) {
        // An empty type selects all promos. The pointers hold until the next answer is applied.
        if (type.empty() || promo->getType() == type)
            promos.push_back(promo.get());
    }
    return promos;
}

void PromoManager::sendPromoStat(const std::string& name, const std::string& link, const PromoTarget* target) const
{
    std::string value;
    if (!link.empty())
        value = "link=" + urlEncode(link);
    // A null target leaves out all four target fields.
    if (target != nullptr)
        value += "&promo_target_platform=" + target->platform + "&promo_target_store=" + target->store +
                 "&promo_target_gameType=" + target->gameType + "&promo_target_gameID=" + target->gameId;
    if (m_context.sendStat)
        m_context.sendStat(name, value);
}
