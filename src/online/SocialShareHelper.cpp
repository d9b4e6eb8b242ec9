/*
 * Runs social network requests one after another and builds the posts that the game sends. A post
 * becomes a ShareInfo, perform makes a handler for its network, and enqueue starts the handler or
 * lets it wait. When a handler finishes, handlerFinished deletes it and starts the next one, which
 * keeps the queue moving. The active handler and the waiting list share one mutex, which is
 * released before a handler is started or deleted. Log-out and the connection queries use
 * short-lived handlers of their own and bypass the queue.
 */
#include "online/SocialShareHelper.h"

#include "core/app/FactoryRegistry.h"
#include "core/device/Device.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Random.h"
#include "game/LogicReactionInfo.h"
#include "online/SocialHandler.h"
#include "online/UrlTable.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Gives a new handler for each call, or null when the factory makes none for the name.
std::unique_ptr<SocialHandler> makeHandler(const std::string& network)
{
    return createByName<SocialHandler>(FactoryRegistry::instance(), network);
}

std::string blanksToUnderscores(std::string text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// A text that goes into a printf-style format as a part of it stays text.
std::string escapePercent(std::string_view text)
{
    // Doubles each percent sign, so "50%" becomes "50%%" and the later formatting pass turns it
    // back into "50%".
    std::string escaped;
    for (const char c : text) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    return escaped;
}

} // namespace

SocialShareHelper& SocialShareHelper::instance()
{
    static SocialShareHelper* helper = new SocialShareHelper();
    return *helper;
}

void SocialShareHelper::perform(const ShareInfo& info, SocialCallback callback)
{
    // The handler is made before queueing, so an unknown network never takes a place in the queue.
    std::unique_ptr<SocialHandler> handler = makeHandler(info.network);
    if (!handler)
        return;
    handler->init(info, std::move(callback));
    enqueue(std::move(handler));
}

void SocialShareHelper::enqueue(std::unique_ptr<SocialHandler> handler)
{
    if (!handler)
        return;
    // Set only when this call made the handler active; a waiting one is started later by
    // handlerFinished.
    SocialHandler* start = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_active) {
            m_waiting.push_back(std::move(handler));
        } else {
            m_active = std::move(handler);
            start = m_active.get();
        }
    }
    // Unlocked: a handler that finishes inside its start comes back here.
    if (start != nullptr)
        start->start();
}

void SocialShareHelper::handlerFinished(SocialHandler* handler)
{
    // Takes over the finished handler under the lock, so that its destructor runs after the lock
    // is released and may call this class again.
    std::unique_ptr<SocialHandler> finished;
    SocialHandler* next = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (handler != nullptr && m_active.get() == handler) {
            finished = std::move(m_active);
        } else {
            // A handler may also finish while it still waits. It is then removed from the list and
            // the active one goes on undisturbed.
            const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                            [handler](const auto& waiting) { return waiting.get() == handler; });
            // An unknown or already removed handler changes nothing, so a second report does not
            // start another request early.
            if (found == m_waiting.end())
                return;
            finished = std::move(*found);
            m_waiting.erase(found);
        }
        // The next handler becomes active under the same lock that freed the place, so a request
        // queued meanwhile cannot overtake it.
        if (!m_active && !m_waiting.empty()) {
            m_active = std::move(m_waiting.front());
            m_waiting.pop_front();
            next = m_active.get();
        }
    }
    // The old handler is gone before the next one starts; from here on the handler parameter must
    // not be used.
    finished.reset();
    if (next != nullptr)
        next->start();
}

void SocialShareHelper::connect(const std::string& network, SocialCallback callback)
{
    perform(ShareInfo(network, true), std::move(callback));
}

void SocialShareHelper::callHandler(const std::string& network, SocialCallback callback)
{
    // This handler is destroyed as soon as logout returns, and it never becomes the active one.
    if (std::unique_ptr<SocialHandler> handler = makeHandler(network))
        handler->logout(std::move(callback));
}

bool SocialShareHelper::hasHandler(const std::string& network) const
{
    return makeHandler(network) != nullptr;
}

bool SocialShareHelper::isConnected(const std::string& network)
{
    // Asks a fresh handler, so the answer cannot depend on the fields of the request being run.
    std::unique_ptr<SocialHandler> handler = makeHandler(network);
    return handler && handler->isConnected();
}

std::string SocialShareHelper::getUserId(const std::string& network)
{
    std::unique_ptr<SocialHandler> handler = makeHandler(network);
    return handler ? handler->getUserId() : std::string();
}

const SocialHandler* SocialShareHelper::activeHandler()
{
    // The lock covers reading the pointer only; the handler behind it is deleted once it finishes,
    // so callers must not keep it.
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_active.get();
}

std::size_t SocialShareHelper::waitingCount()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting.size();
}

std::string SocialShareHelper::elementIconUrl(const std::string& element)
{
    // "Hot Water" becomes "hot_water", which gives a path ending in "/elements/en/hot_water.png"
    // for the language "en".
    const std::string name = toLower(blanksToUnderscores(element));
    Localization* localization = Localization::instance();
    const std::string language =
        localization != nullptr ? toLower(localization->resolveLanguage(localization->currentLanguage())) : "";
    Device* device = Device::instance();
    const std::string game = device != nullptr ? device->getShortGameID() : std::string();
    return UrlTable::bannerHost() + "/" + game + "/elements/" + language + "/" + name + ".png";
}

void SocialShareHelper::postOpenGraph(const std::string& action, const std::string& member, const std::string& kind,
                                      const std::string& id)
{
    // For an element the text holds the action and a "params" object with one member, "element",
    // whose value is the page address with type=element and the element's id.
    Json json;
    json.add("action", JsonType::String).setString(action);
    json.add("params", JsonType::Object)
        .add(member, JsonType::String)
        .setString("http://" + UrlTable::openGraphHost() + "/release/assets/open_graph.php?type=" + kind + "&id=" + id);
    ShareInfo info;
    info.set("facebook", "opengraph", json.toString(""), "");
    perform(info);
}

void SocialShareHelper::postDiscoveredElement(const std::string& element)
{
    // Blanks are replaced because the name becomes the id in a web address.
    postOpenGraph("vimble-yorn:discover_elements", "element", "element", blanksToUnderscores(element));
}

void SocialShareHelper::postCreatedArtifact(const std::string& artifactId)
{
    postOpenGraph("vimble-yorn:discover_elements", "artifact", "artifact", artifactId);
}

void SocialShareHelper::postCompleted(const std::string& kind, const std::string& id)
{
    // The kind is used twice, as the member's name and as the type in the address.
    postOpenGraph("vimble-yorn:complete", kind, kind, id);
}

void SocialShareHelper::postAchievement(const std::string& achievementId)
{
    postOpenGraph("achievements", "achievement", "game.achievement", achievementId);
}

void SocialShareHelper::postScore(std::uint64_t score)
{
    ShareInfo info;
    info.network = "facebook";
    info.action = "score";
    info.result = std::to_string(score);
    perform(info);
}

void SocialShareHelper::share(const std::string& network, const LogicReactionInfo& reaction)
{
    const std::vector<std::string>& results = reaction.getResults().names();
    // Only the first result supplies the picture, even when the text names several.
    const std::string mainResult = results.empty() ? std::string() : results.front();
    // The sources' texts, then the results' texts joined.
    std::vector<std::string> items;
    for (const std::string& source : reaction.getSources())
        items.push_back(stripBreakMarks(Localization::translate(source)));
    std::string joined;
    for (const std::string& result : results)
        joined += (joined.empty() ? "" : ", ") + stripBreakMarks(Localization::translate(result));
    items.push_back(joined);

    if (network == "twitter" || network == "googleplus") {
        // Two sources and the joined results make three items, for example "Fire", "Water" and
        // "Steam, Heat". The templates read items 0 to 2, so fewer would index past the end.
        if (items.size() < 3) {
            ofLog(OF_ERROR, "Sharing on %s: reaction parsed wrong (%s)", network.c_str(),
                  reaction.getSources().toString().c_str());
            return;
        }
        const std::string format = Localization::translate("SOCIAL_TWITTER_TEMPLATE");
        const std::string text =
            cutUtf8(ofFormatStringChecked(format.c_str(), items[0], items[1], items[2]), kMaxTextBytes);
        perform(ShareInfo(network, text, elementIconUrl(mainResult), buildSharePostUrl()));
        return;
    }
    if (network != "facebook" && network != "ms_share")
        return;
    if (items.size() < 3)
        return;
    // A single result picks one of the templates 0 to 3 at random, since & 3 keeps the two lowest
    // bits; other counts use template 4.
    const std::string key =
        results.size() == 1 ? "SOCIAL_TEMPLATE_" + std::to_string(Random::next() & 3) : "SOCIAL_TEMPLATE_4";
    // Escaped because these texts become part of the format that is expanded once more below.
    const std::string itemTexts[] = {escapePercent(items[0]), escapePercent(items[1]), escapePercent(items[2])};
    const std::string_view args[] = {itemTexts[0], itemTexts[1], itemTexts[2]};
    // The names go in once, as text: a name that holds "{2}" or "%s" stays as written.
    const std::string format =
        formatIndexed(stripBreakMarks(Localization::translate(key)).c_str(), std::span<const std::string_view>(args));
    // The second pass fills in the user text, after the item texts are already in place.
    const std::string user = Localization::translate("SOCIAL_USERNAME_DUMMY");
    const std::string text = cutUtf8(ofFormatStringChecked(format.c_str(), user), kMaxTextBytes);
    const std::string picture = elementIconUrl(mainResult);
    perform(network == "facebook" ? ShareInfo("facebook", text, picture, buildSharePostUrl())
                                  : ShareInfo("ms_share", text, picture, ""));
}
