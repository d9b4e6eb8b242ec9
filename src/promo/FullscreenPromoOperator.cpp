/*
 * Shows a fullscreen promo box after a set number of returns to the game, and keeps the promos'
 * turn order in a playlist file between launches. A return event leads through shouldShow to show,
 * which picks an entry, queues the box and locks the entries; dialogShown fills the box with
 * pictures and text. dialogClosed handles the click, sends the promo to the back, saves the order
 * and unlocks. Every lock taken in show must be matched by one unlock, in dialogClosed or in the
 * destructor, since entry pointers are held in between.
 */
#include "promo/FullscreenPromoOperator.h"

#include "core/app/WaitScreen.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/device/XmlSaveFile.h"
#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "goods/GoodsServices.h"
#include "promo/Promo.h"
#include "promo/PromoContent.h"
#include "promo/PromoManager.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/ZMessageBox.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Set by the constructor, so instance() makes nothing and returns null while no operator exists.
FullscreenPromoOperator* g_fullscreenOperator = nullptr;

constexpr char kPlaylistRoot[] = "FullscreenPromoPlaylist";
constexpr char kPlaylistItem[] = "PromoItem";
// Far more promos than a server answer carries; a longer list is not ours.
constexpr std::size_t kMaxPlaylistItems = 1000;
constexpr int kMiddleResult = 2;

int playlistAttribute(const TiXmlElement& item, const char* name, const std::string& path)
{
    const char* text = item.Attribute(name);
    // An absent attribute and an unreadable one both give -1. An item whose id is -1 then counts
    // as a promo that is gone, unless a promo really has that id.
    if (text == nullptr)
        return -1;
    return readNumberOr<int>(text, -1, {path, name});
}

Config* fullscreenConfig()
{
    return GoodsServices::instance().config();
}

} // namespace

FullscreenPromoOperator::FullscreenPromoOperator(PromoManager& manager, Context context)
    : PromoOperator(manager, {"fullscreen"}, {kVideoRole, kBackgroundRole, kLogoRole}, {kBodyRole}, false),
      m_context(std::move(context))
{
    reload();
    listen(kEventReturnToGameFromReaction);
    g_fullscreenOperator = this;
}

FullscreenPromoOperator::~FullscreenPromoOperator()
{
    // A newer operator may have registered itself since; its entry must stay.
    if (g_fullscreenOperator == this)
        g_fullscreenOperator = nullptr;
    unlistenAll();
    // Boxes still queued no longer report here; their locks go with them.
    GoodsServices::instance().forgetDialogDelegate(this);
    // m_boxes has one element for each lock still held, because dialogClosed erases the element
    // before it unlocks.
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        getManager().unlock();
    for (auto& [dialog, paths] : m_heldImages) {
        for (const std::string& path : paths) {
            if (m_context.releaseImage)
                m_context.releaseImage(path);
        }
    }
}

FullscreenPromoOperator* FullscreenPromoOperator::instance()
{
    return g_fullscreenOperator;
}

void FullscreenPromoOperator::reload()
{
    // Cleared first, because it points at an entry of the list about to be read again.
    m_current = nullptr;
    readEntries();
    // A saved order that still fits keeps each promo's turn over a restart; otherwise the promos
    // are ordered anew and that order becomes the saved one.
    if (const auto items = readPlaylist(); items && playlistMatches(*items)) {
        restorePlaylist(*items);
        return;
    }
    order();
    savePlaylist();
}

std::optional<std::vector<FullscreenPromoOperator::PlaylistItem>> FullscreenPromoOperator::readPlaylist() const
{
    Device* device = Device::instance();
    const std::string path = getManager().cachePath(kPlaylistFile);
    std::string text;
    if (device == nullptr || !device->readFile(path, text))
        return std::nullopt;
    static const XmlSaveFile reader("Fullscreen promo playlist", "the promos are ordered afresh", 4);
    TiXmlDocument document;
    if (!reader.parse(text, path, document))
        return std::nullopt;
    const TiXmlElement* root = document.RootElement();
    if (root->ValueStr() != kPlaylistRoot) {
        ofLog(OF_ERROR, "Fullscreen promo playlist %s has the root <%s>, not <%s>; the promos are ordered afresh.",
              path.c_str(), root->Value(), kPlaylistRoot);
        return std::nullopt;
    }
    std::vector<PlaylistItem> items;
    for (const TiXmlElement* item = root->FirstChildElement(kPlaylistItem); item != nullptr;
         item = item->NextSiblingElement(kPlaylistItem)) {
        if (items.size() == kMaxPlaylistItems) {
            ofLog(OF_ERROR, "Fullscreen promo playlist %s lists more than %zu promos; the promos are ordered afresh.",
                  path.c_str(), kMaxPlaylistItems);
            return std::nullopt;
        }
        items.push_back({playlistAttribute(*item, "id", path), playlistAttribute(*item, "verticalPriority", path),
                         playlistAttribute(*item, "horizontalPriority", path)});
    }
    // An empty list has to be refused here: playlistMatches finds nothing wrong with it and would
    // return true.
    if (items.empty())
        return std::nullopt;
    return items;
}

// With 5, 3, 8 saved, losing promo 3 still matches, but losing 5 does not. A changed priority in a
// promo still present rejects the whole order. New promos that the file does not name are not
// looked at.
bool FullscreenPromoOperator::playlistMatches(const std::vector<PlaylistItem>& items) const
{
    const auto& list = getEntries();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const auto& entry) { return entry->promo->getId() == items[i].id; });
        if (found == list.end()) {
            // A promo gone since: only the front of the saved order must still be there.
            if (i == 0)
                return false;
            continue;
        }
        if ((*found)->verticalPriority != items[i].verticalPriority ||
            (*found)->horizontalPriority != items[i].horizontalPriority)
            return false;
    }
    return true;
}

void FullscreenPromoOperator::restorePlaylist(const std::vector<PlaylistItem>& items)
{
    auto& list = entries();
    std::vector<std::unique_ptr<PromoEntry>> restored;
    for (const PlaylistItem& item : items) {
        for (auto& entry : list) {
            // Moving an entry out leaves a null in its slot, hence the test. The nulls are erased
            // after the inner loop, as erasing inside it would invalidate its iterators. Saved 5,
            // 3 with entries 3, 5, 9 gives 5, 3.
            if (entry && entry->promo->getId() == item.id)
                restored.push_back(std::move(entry));
        }
        std::erase(list, nullptr);
    }
    // Promos the saved order does not name stay out until an answer rebuilds the order.
    if (!restored.empty())
        list = std::move(restored);
}

std::string FullscreenPromoOperator::playlistText() const
{
    TiXmlElement root(kPlaylistRoot);
    for (const auto& entry : getEntries()) {
        TiXmlElement item(kPlaylistItem);
        // The priorities are written beside the id so that playlistMatches can tell when the
        // server's values have changed.
        item.SetAttribute("id", entry->promo->getId());
        item.SetAttribute("verticalPriority", entry->verticalPriority);
        item.SetAttribute("horizontalPriority", entry->horizontalPriority);
        root.InsertEndChild(item);
    }
    return XmlSaveFile::print(root);
}

void FullscreenPromoOperator::savePlaylist() const
{
    Device* device = Device::instance();
    if (device == nullptr)
        return;
    const std::string path = getManager().cachePath(kPlaylistFile);
    if (!device->writeFile(path, playlistText()))
        ofLog(OF_ERROR, "The fullscreen promo playlist %s could not be written; the order starts afresh next launch.",
              path.c_str());
}

bool FullscreenPromoOperator::isReady(const PromoEntry& entry)
{
    const PromoContent* background = entry.file(kBackgroundRole);
    const PromoContent* logo = entry.file(kLogoRole);
    // The video is not needed for readiness; show plays it only when it has been downloaded.
    return background != nullptr && logo != nullptr && getManager().exists(*background) && getManager().exists(*logo);
}

PromoEntry* FullscreenPromoOperator::pickNext()
{
    // The pick is kept until markShown or reload clears it, so repeated calls return the same
    // entry instead of using up turns.
    if (m_current != nullptr)
        return m_current;
    for (const auto& entry : getEntries()) {
        if (!isReady(*entry))
            continue;
        // It moves to the back only once its box has closed.
        m_current = entry.get();
        // order() works on the list this loop walks, so the loop must end right after it. The
        // entry already picked is returned either way.
        if (m_current->promo->getId() == getLastPromoId())
            order();
        break;
    }
    return m_current;
}

void FullscreenPromoOperator::show()
{
    PromoEntry* entry = pickNext();
    if (entry == nullptr)
        return;
    // Raised before the box is made; dialogShown or dialogClosed takes it down, or the failure
    // path below does.
    WaitScreen::show();
    ZMessageBox* box = GoodsServices::instance().openMessageBoxTemplate(kTemplate, this, 0, "", "", "");
    if (box == nullptr) {
        ofLog(OF_ERROR, "The fullscreen promo box %s could not be made; promo %d is not shown.", kTemplate,
              entry->promo->getId());
        WaitScreen::hide();
        return;
    }
    box->setDialogId(kDialogId);
    // From the queue on, not only once shown: an answer applied while the box waits would
    // free the entry it is about to show.
    getManager().lock();
    m_boxes[box] = entry;
    // Starts the wait again only once a box exists. With no promo ready the count stays 0, and the
    // next return tries again.
    if (Config* config = fullscreenConfig())
        config->setULong(cfg::kCountElLastShowPromoAfterReaction,
                         config->getULong(cfg::kCountElementToShowPromoAfterReaction));
    // Counts the promo as shown when its box is queued, not when dialogShown runs.
    sendStat("promo_2_0_fullscreen_promo_shown", entry);
    const PromoContent* video = entry->file(kVideoRole);
    Device* device = Device::instance();
    if (video != nullptr && device != nullptr && getManager().exists(*video))
        device->playVideo(getManager().cachePath(video->getLocalPath()), this, false);
}

void FullscreenPromoOperator::dialogShown(Dialog* dialog, unsigned)
{
    WaitScreen::hide();
    const auto found = m_boxes.find(dialog);
    if (found == m_boxes.end())
        return;
    const PromoEntry& entry = *found->second;
    // Remembers, per box, the path of each picture loaded, so that releaseImages gives back
    // exactly those.
    std::vector<std::string>& held = m_heldImages[dialog];
    for (const auto& [child, role] :
         {std::pair{"promo_background_image", kBackgroundRole}, {"promo_logo_image", kLogoRole}}) {
        ZImage* image = childAs<ZImage>(dialog, child);
        const PromoContent* content = entry.file(role);
        if (image == nullptr || content == nullptr)
            continue;
        const std::string path = getManager().cachePath(content->getLocalPath());
        if (ScalingImage* picture = getManager().loadImage(path)) {
            image->setTexture(picture);
            held.push_back(path);
        }
    }
    const std::string body = entry.text(kBodyRole);
    // Without a body text the message keeps what the box template gave it.
    if (Label* message = childAs<Label>(dialog, "message"); message != nullptr && !body.empty())
        message->setText(false, body);
}

void FullscreenPromoOperator::dialogClosed(Dialog* dialog, unsigned)
{
    WaitScreen::hide();
    const auto found = m_boxes.find(dialog);
    if (found == m_boxes.end())
        return;
    // Copied out before the erase makes the iterator invalid. The entry itself lives on until the
    // unlock at the end.
    const PromoEntry* entry = found->second;
    m_boxes.erase(found);
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    // Only this result counts as a click; any other way of closing still moves the promo to the
    // back.
    if (box != nullptr && box->getResult() == kMiddleResult) {
        sendStat("promo_2_0_fullscreen_promo_click", entry);
        if (Device* device = Device::instance(); device != nullptr && !entry->link.empty())
            device->openUrl(entry->link);
    }
    markShown();
    releaseImages(dialog);
    // Last: a waiting answer applies here and frees the entries.
    getManager().unlock();
}

void FullscreenPromoOperator::releaseImages(Dialog* dialog)
{
    const auto held = m_heldImages.find(dialog);
    if (held == m_heldImages.end())
        return;
    // The pictures are taken off the box's images first, so that none still refers to a picture
    // being released.
    for (const char* child : {"promo_background_image", "promo_logo_image"}) {
        if (ZImage* image = childAs<ZImage>(dialog, child))
            image->clearTexture();
    }
    for (const std::string& path : held->second) {
        if (m_context.releaseImage)
            m_context.releaseImage(path);
    }
    m_heldImages.erase(held);
}

void FullscreenPromoOperator::markShown()
{
    auto& list = entries();
    if (!list.empty() && m_current != nullptr) {
        const auto found =
            std::find_if(list.begin(), list.end(), [this](const auto& entry) { return entry.get() == m_current; });
        // Moves the current entry to the end and keeps the order of the rest: A, B, C, D with B
        // current becomes A, C, D, B.
        if (found != list.end())
            std::rotate(found, found + 1, list.end());
    }
    m_current = nullptr;
    // Saved at each closing, so the next launch goes on with the promo whose turn it is.
    savePlaylist();
}

bool FullscreenPromoOperator::processEvent(Event* event)
{
    if (event == nullptr || event->name != kEventReturnToGameFromReaction)
        return false;
    if (shouldShow())
        show();
    // Runs after show on each return, shown or not, so the return that shows a promo already
    // counts towards the next one.
    countdown();
    return false;
}

// Also records the game, so it is not a plain query. With period 3, the first return in a new game
// sets the count to 3 and countdown makes it 2; the next two bring it to 0, the fourth shows a
// promo, and the seventh is next.
bool FullscreenPromoOperator::shouldShow()
{
    Config* config = fullscreenConfig();
    if (config == nullptr)
        return false;
    const unsigned long period = config->getULong(cfg::kCountElementToShowPromoAfterReaction);
    // A period of 0 turns these promos off.
    if (period == 0)
        return false;
    const std::optional<std::string> game = m_context.unlockedGame ? m_context.unlockedGame() : std::nullopt;
    if (!game)
        return false;
    const std::string last = config->getString(cfg::kNameLastShowPromoAfterReaction);
    config->setString(cfg::kNameLastShowPromoAfterReaction, *game);
    // Changing the game starts the full wait again, whatever was left of it.
    if (last != *game) {
        config->setULong(cfg::kCountElLastShowPromoAfterReaction, period);
        return false;
    }
    return config->getULong(cfg::kCountElLastShowPromoAfterReaction) == 0;
}

void FullscreenPromoOperator::countdown()
{
    Config* config = fullscreenConfig();
    if (config == nullptr)
        return;
    const unsigned long period = config->getULong(cfg::kCountElementToShowPromoAfterReaction);
    // Capped so that a shortened period works at once: a stored 10 with period 4 becomes 4, then
    // 3. The test below keeps the unsigned count from wrapping at 0.
    unsigned long count = std::min(config->getULong(cfg::kCountElLastShowPromoAfterReaction), period);
    if (count > 0)
        --count;
    config->setULong(cfg::kCountElLastShowPromoAfterReaction, count);
}

void FullscreenPromoOperator::playbackStarted()
{
    // The video statistics go by the current pick, so nothing is sent once the box has closed and
    // cleared it.
    if (m_current != nullptr)
        sendStat("promo_2_0_fullscreen_promo_video_started", m_current);
}

void FullscreenPromoOperator::playbackClosed(bool byUser)
{
    // A video the user closes is not counted as watched.
    if (!byUser && m_current != nullptr)
        sendStat("promo_2_0_fullscreen_promo_video_watched", m_current);
}

void FullscreenPromoOperator::sendStat(const char* name, const PromoEntry* entry) const
{
    // The entry must not be null and must still be alive here, so dialogClosed sends its click
    // before unlocking.
    getManager().sendPromoStat(name, entry->link, &entry->target);
}
