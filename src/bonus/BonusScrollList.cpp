/*
 * Turns configuration entries into rows of free bonuses and carries out the one whose button is
 * pressed. onShow finds the container, fills it through rebuild and fillRows, then starts
 * listening; onHide undoes this in reverse. A click goes from onButtonClicked to performBonus,
 * which finds the entry through the button map. That map and the key map hold bare pointers into
 * m_entries, so they are valid just until the next clear. A social connection is finished later in
 * processEvent, guarded by m_connectPending.
 */
#include "bonus/BonusScrollList.h"

#include "bonus/BonusChecker.h"
#include "bonus/BonusHandler.h"
#include "bonus/BonusHandlerInstalledGame.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/text/StringUtils.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "goods/GoodsWidgets.h"
#include "online/SocialShareHelper.h"
#include "render/image/ImageManager.h"
#include "render/widgets/Label.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "render/widgets/containers/ScrollView.h"
#include "screens/ZMessageBox.h"

#include <tinyxml.h>

namespace {

// Shared by onShow and onHide, so that what is listened to and what is dropped stay the same set.
const char* const kListEvents[] = {"event_shop_bonus_update_buttons", "event_social_net_connection_success",
                                   "event_social_net_connection_fail"};
const char kIconFallback[] = "shop_money/sign_viewads.png";
const char kIconBoxFallback[] = "shop_money/energy_slot_free.png";

bool isSocialNetwork(const std::string& name)
{
    return name == "facebook" || name == "twitter" || name == "googleplus";
}

// Any name other than the first two gives the Google Plus tag, so callers must have passed the
// name through isSocialNetwork. tagNetwork turns the tag back when the box closes.
unsigned connectTag(const std::string& network)
{
    if (network == "facebook")
        return BonusScrollList::kTagFacebook;
    if (network == "twitter")
        return BonusScrollList::kTagTwitter;
    return BonusScrollList::kTagGooglePlus;
}

std::string tagNetwork(unsigned tag)
{
    switch (tag) {
    case BonusScrollList::kTagFacebook:
        return "facebook";
    case BonusScrollList::kTagTwitter:
        return "twitter";
    case BonusScrollList::kTagGooglePlus:
        return "googleplus";
    // An unknown tag gives an empty name, which dialogClosed takes as a reason to do nothing.
    default:
        return "";
    }
}

void setRowText(Widget* row, const char* name, const std::string& key)
{
    if (auto* label = childAs<Label>(row, name))
        label->setText(true, key);
}

void setRowImage(Widget* root, const char* name, ScalingImage* image)
{
    if (auto* picture = childAs<ZImage>(root, name))
        picture->setTexture(image);
}

void openLink(const std::string& uri)
{
    if (Device* device = Device::instance())
        device->openUrl(uri);
}

void checkPending()
{
    if (BonusChecker* checker = BonusChecker::instance())
        checker->checkPendingBonuses();
}

void setState(const std::string& key, int state, bool stamp)
{
    if (BonusChecker* checker = BonusChecker::instance())
        checker->setBonusState(key, state, stamp);
}

// The named pack, with its stat filled in when it has none (the stored pack keeps it).
BonusPack* statPack(const std::string& id, const char* defaultStat)
{
    CommodityManager* goods = CommodityManager::instance();
    // An empty id is not looked up: it means that the entry pays no pack.
    BonusPack* pack = goods != nullptr && !id.empty() ? goods->getBonusPack(id) : nullptr;
    if (pack != nullptr && pack->stat.empty())
        pack->stat = defaultStat;
    return pack;
}

} // namespace

BonusScrollList::BonusScrollList() = default;

BonusScrollList::~BonusScrollList()
{
    // A connect-error box may still be open with this list as its delegate, and its closing must
    // not reach a destroyed object.
    GoodsServices::instance().forgetDialogDelegate(this);
    unlistenAll();
    clear();
}

void BonusScrollList::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // An absent attribute leaves the name empty, which makes onShow use the list itself as the
    // container.
    if (const char* container = element->Attribute("container"))
        m_containerName = container;
    if (const char* showButton = element->Attribute("show_btn"))
        m_showButtonName = showButton;
}

void BonusScrollList::onShow()
{
    // Comes before rebuild, so that the installed-game row is filled from the offer picked for
    // this showing.
    BonusHandlerInstalledGame::pickCurrentOffer();
    m_connectPending = false;
    Widget::onShow();
    Widget* parent = getParent();
    if (m_containerName.empty())
        m_container = this;
    else
        m_container = parent != nullptr ? parent->findChild(m_containerName, true) : nullptr;
    if (!m_showButtonName.empty() && parent != nullptr) {
        // The show button lies outside the rows and is not in the button map; onButtonClicked
        // recognises it by its name.
        if (auto* showButton = dynamic_cast<ZButton*>(parent->findChild(m_showButtonName, true)))
            showButton->setDelegate(this);
    }
    rebuild();
    for (const char* name : kListEvents)
        listen(name);
    m_listening = true;
}

void BonusScrollList::onHide()
{
    if (m_listening) {
        for (const char* name : kListEvents)
            unlisten(name);
        m_listening = false;
    }
    clear();
    m_container = nullptr;
    Widget::onHide();
}

void BonusScrollList::clear()
{
    ImageManager* images = pictureServices().getImageManager();
    for (const auto& [key, icon] : m_iconCache) {
        // Released under the name and lookup kind that really produced the picture, which may be
        // the fallback's. Entries without a picture hold no reference to give back.
        if (images != nullptr && icon.image != nullptr)
            images->releaseImage(icon.name, icon.byPath);
    }
    m_iconCache.clear();
    // The maps go before the entries they point into, so no stale pointer is left for a click to
    // find.
    m_buttonEntries.clear();
    m_entryKeys.clear();
    m_entries.clear();
}

std::vector<std::string> BonusScrollList::listedKeys() const
{
    std::vector<std::string> keys;
    // Walks m_entries and not the key map, because the map is sorted by address and would lose the
    // listing order.
    for (const std::unique_ptr<Json>& entry : m_entries)
        keys.push_back(m_entryKeys.at(entry.get()));
    return keys;
}

void BonusScrollList::rebuild()
{
    clear();
    Config* config = GoodsServices::instance().config();
    if (config == nullptr)
        return;
    std::vector<std::string> keys;
    config->getKeysWithNumberSuffix(keys, BonusChecker::kBonusPrefix);
    Device* device = Device::instance();
    for (const std::string& key : keys) {
        const std::string state = config->getString(key + "_state");
        // A key whose value is empty or is not a JSON object is passed over, and the remaining
        // keys are still read.
        auto entry = std::make_unique<Json>(config->getString(key));
        if (entry->isEmpty() || !entry->root().isObject())
            continue;
        // Opening this bonus prepares a mail, so it is not offered on a device that cannot send
        // one.
        if (entry->get("class").toString() == "bonus_subscribe" && (device == nullptr || !device->canSendMail()))
            continue;
        if (state == "completed") {
            const JsonRef timeout = entry->get("timeout");
            // Without a timeout a completed entry is used up for good and is not listed again.
            if (timeout.isNull())
                continue;
            const std::int64_t now = GoodsServices::instance().now();
            const std::int64_t last = static_cast<std::int64_t>(config->getULong(key + "_last_use"));
            // With a last use at 1000 and a timeout of 3600, the entry stays hidden at 4599 and
            // returns at 4600.
            if (now < last + timeout.asInt())
                continue;
            // Due again, so the completed state is taken back before the entry is listed.
            setState(key, BonusChecker::kStateNone, false);
        }
        // The key is stored while the local pointer still owns the entry; moving the pointer on
        // the next line does not change the entry's address.
        m_entryKeys[entry.get()] = key;
        m_entries.push_back(std::move(entry));
    }
    if (m_container != nullptr)
        fillRows();
}

void BonusScrollList::fillRows()
{
    // The number of the row to fill next, and after the loop the number of rows counted as filled.
    // A custom entry that is skipped does not advance it: if the second of three entries is
    // unavailable, the first and third take "free0" and "free1".
    int row = 0;
    for (const std::unique_ptr<Json>& entry : m_entries) {
        Widget* rowWidget = m_container->findChild("free" + std::to_string(row), true);
        if (rowWidget == nullptr) {
            ++row;
            continue;
        }
        const std::string type = toUpper(entry->get("type").toString());
        ScalingImage* boxPicture = nullptr;
        auto* button = childAs<ZButton>(rowWidget, "btn");
        if (type == "CUSTOM") {
            // This handler serves to fill the row and ends with the loop pass; performBonus makes
            // a new one for the click.
            std::unique_ptr<BonusHandler> handler = createBonusHandler(entry->get("class").toString());
            if (handler == nullptr)
                continue;
            handler->init(*entry);
            // Asked after init, since a handler may need its description to know whether it can be
            // offered.
            if (!handler->isAvailable())
                continue;
            rowWidget->setConditionVisible(true);
            if (auto* box = childAs<BonusPackWidget>(rowWidget, "box"))
                box->setBonusPack(handler->getBonus(false), false);
            setRowText(rowWidget, "price", handler->getButtonText());
            setRowText(rowWidget, "desc", handler->getDescription());
            setRowImage(rowWidget, "free_icon", iconImage(handler->getIcon()));
            const std::string iconBox = handler->getIconBox();
            if (!iconBox.empty())
                boxPicture = iconBoxImage(iconBox);
        } else {
            rowWidget->setConditionVisible(true);
            if (auto* box = childAs<BonusPackWidget>(rowWidget, "box")) {
                CommodityManager* goods = CommodityManager::instance();
                const std::string id = entry->get("id").toString();
                // With no id or no manager the box is given a null pack, which also replaces the
                // pack of an earlier fill.
                box->setBonusPack(goods != nullptr && !id.empty() ? goods->getBonusPack(id) : nullptr, false);
            }
            // The texts are found by the upper-case type: a type "video" asks for
            // "SHOP_BONUS_BTN_VIDEO" and "SHOP_BONUS_DESC_VIDEO".
            setRowText(rowWidget, "price", "SHOP_BONUS_BTN_" + type);
            setRowText(rowWidget, "desc", "SHOP_BONUS_DESC_" + type);
            setRowImage(rowWidget, "free_icon", iconImage(type));
        }
        // Set on every filled row: a row that showed another entry's picture before a
        // rebuild must not keep it.
        for (const char* size : {"small", "big"}) {
            if (Widget* holder = rowWidget->findChild(size, true))
                setRowImage(holder, "img_abox", boxPicture);
        }
        if (button != nullptr) {
            button->setDelegate(this);
            m_buttonEntries[button] = entry.get();
        }
        ++row;
    }
    const int filled = row;
    if (filled == 0)
        dispatchNamedEvent("bonusscrolllist_empty", nullptr);
    if (Widget* stub = m_container->findChild("stub_image", true))
        stub->setVisible(filled == 0);
    if (Widget* parent = getParent(); parent != nullptr && !m_showButtonName.empty()) {
        if (Widget* showButton = parent->findChild(m_showButtonName, true))
            showButton->setVisible(filled > 0);
    }
    // Rows left from a longer list are hidden. The search ends at the first missing number, so the
    // layout must number its rows without gaps.
    for (int j = filled;; ++j) {
        Widget* left = m_container->findChild("free" + std::to_string(j), true);
        if (left == nullptr)
            break;
        left->setConditionVisible(false);
    }
    // Comes last, when it is settled which rows are shown.
    m_container->fitToChildren(false);
}

ScalingImage* BonusScrollList::iconImage(const std::string& name)
{
    const std::string key = "ICON_" + name;
    // A null picture is cached as well, so a failed lookup is not repeated before the next clear.
    if (const auto found = m_iconCache.find(key); found != m_iconCache.end())
        return found->second.image;
    ImageManager* images = pictureServices().getImageManager();
    IconRef icon;
    if (images != nullptr) {
        // A property of this widget can name another picture: for "SUBSCRIBE" the property
        // "ICON_SUBSCRIBE" is used if present, otherwise the name itself.
        icon.name = hasProperty(key) ? getString(key, name) : name;
        icon.image = images->getImage(icon.name);
        if (icon.image == nullptr) {
            // The stored name changes with the picture, because clear releases by that name.
            icon.name = kIconFallback;
            icon.image = images->getImage(icon.name);
        }
    }
    m_iconCache[key] = icon;
    return icon.image;
}

ScalingImage* BonusScrollList::iconBoxImage(const std::string& path)
{
    // The prefix keeps box pictures apart from the icons in the shared cache.
    const std::string key = "ICONBOX_" + path;
    if (const auto found = m_iconCache.find(key); found != m_iconCache.end())
        return found->second.image;
    ImageManager* images = pictureServices().getImageManager();
    IconRef icon;
    if (images != nullptr) {
        icon.name = path;
        icon.byPath = true;
        icon.image = images->getImageFromPath(path);
        if (icon.image == nullptr) {
            icon.name = kIconBoxFallback;
            // The fallback is fetched by name and not by path, and clear must release it the same
            // way.
            icon.byPath = false;
            icon.image = images->getImage(icon.name);
        }
    }
    m_iconCache[key] = icon;
    return icon.image;
}

void BonusScrollList::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    if (!m_showButtonName.empty() && button->getName() == m_showButtonName) {
        // Scrolling needs a container that is a ScrollView; with another kind the press has no
        // effect.
        if (auto* scroll = dynamic_cast<ScrollView*>(m_container)) {
            if (Widget* first = scroll->findChild("free0", false))
                scroll->scrollToChild(first);
        }
        return;
    }
    const auto found = m_buttonEntries.find(button);
    if (found == m_buttonEntries.end())
        return;
    const Json& entry = *found->second;
    const std::string className = entry.get("class").toString();
    // Listeners get the class and the address joined by "_", or the address alone when the entry
    // has no class.
    std::string click = className;
    if (!className.empty())
        click += "_";
    click += entry.get("uri").toString();
    dispatchNamedEvent("event_inapp_offer_click", this, click.data());
    performBonus(button);
}

void BonusScrollList::performBonus(ZButton* button)
{
    // Looked up again instead of being passed in: a listener of the click event may have rebuilt
    // the list and freed the entry found before.
    const auto found = m_buttonEntries.find(button);
    if (found == m_buttonEntries.end())
        return;
    const Json& entry = *found->second;
    const std::string key = m_entryKeys.at(&entry);
    const std::string uri = entry.get("uri").toString();
    const std::string type = entry.get("type").toString();
    if (type == "custom") {
        if (std::unique_ptr<BonusHandler> handler = createBonusHandler(entry.get("class").toString())) {
            handler->init(entry);
            handler->open(key);
        }
        return;
    }
    const std::string action = entry.get("action").toString();
    if (action == "checked") {
        // Set before the link opens or the connection starts, so that the entry is already waiting
        // when checkPending runs.
        setState(key, BonusChecker::kStateCheck, false);
        if (isSocialNetwork(uri)) {
            if (SocialShareHelper::instance().isConnected(uri)) {
                openLink(uri);
                checkPending();
            } else {
                // Set first: a connect that fails at once reports before it returns.
                m_connectPending = true;
                SocialShareHelper::instance().connect(uri, {});
            }
        } else {
            openLink(uri);
            checkPending();
        }
        return;
    }
    const bool timed = action == "timed";
    BonusChecker* checker = BonusChecker::instance();
    // A "server" entry is completed at once and gets no payment from this list. The same path is
    // taken when there is no checker to pay through.
    if (action == "server" || checker == nullptr) {
        setState(key, BonusChecker::kStateCompleted, timed);
        openLink(uri);
        return;
    }
    // A visit is used and paid only when its page opened: one that could not be opened stays
    // on offer.
    const std::string packId = entry.get("id").toString();
    // Registered before the link is opened, so that the opening can be noticed. The values are
    // captured as copies and the list itself is not captured, since a rebuild or hiding may free
    // the entry before the callback runs.
    checker->payWhenOpened(uri, [key, timed, packId, type] {
        setState(key, BonusChecker::kStateCompleted, timed);
        // The default stat tells repeatable visits from single ones; a stat already set in the
        // pack is kept.
        BonusPack* pack = statPack(packId, timed ? "shop_bonus_timed" : "shop_bonus_onetime");
        if (BonusChecker* payer = BonusChecker::instance(); pack != nullptr && payer != nullptr)
            payer->giveBonus(nullptr, pack, "SHOP_BONUS_MESSAGEBOX_" + toUpper(type), nullptr, false);
    });
    openLink(uri);
}

void BonusScrollList::showConnectError(const std::string& network)
{
    GoodsServices::instance().openMessageBox(this, connectTag(network),
                                             "MESSAGEBOX_" + toUpper(network) + "_CONNECT_ERROR", "MESSAGEBOX_YES",
                                             "MESSAGEBOX_NO");
}

void BonusScrollList::dialogClosed(Dialog* dialog, unsigned tag)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    const std::string network = tagNetwork(tag);
    // Result 1 is the answer that starts another attempt; any other result, dialog type or tag
    // ends the matter here.
    if (box == nullptr || box->getResult() != 1 || network.empty())
        return;
    // Set before connect for the same reason as in performBonus: the report may come before the
    // call returns.
    m_connectPending = true;
    SocialShareHelper::instance().connect(network, {});
}

bool BonusScrollList::processEvent(Event* event)
{
    if (event->name == "event_shop_bonus_update_buttons") {
        rebuild();
        return false;
    }
    // Connections started elsewhere send the same events, and this list must not open pages or
    // error boxes for them.
    if (!m_connectPending)
        return false;
    const char* param = event->paramAs<char>();
    if (param == nullptr)
        return false;
    const std::string network = param;
    if (event->name == "event_social_net_connection_success") {
        if (isSocialNetwork(network)) {
            // Finishes what performBonus put off: the page opens and the pending entries are
            // checked, now that the network is connected.
            openLink(network);
            checkPending();
        }
        m_connectPending = false;
    } else if (event->name == "event_social_net_connection_fail") {
        if (isSocialNetwork(network))
            showConnectError(network);
        m_connectPending = false;
    }
    // The result is false on every path, including those that acted on the event.
    return false;
}
