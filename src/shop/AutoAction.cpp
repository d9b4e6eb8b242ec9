/*
 * Starts, records and ends time-limited mana bonuses that follow a purchase result.
 * onPurchaseResult() finds a target product, either from the configured map or through
 * pickNextOffer(), and startAction() builds its bonus pack, registers it with the goods manager
 * and saves the list. update() has to be called repeatedly, since it is what takes expired packs
 * away while the object lives. The list in memory, the registered packs and the file are kept in
 * step: each change to the list is followed by write() and a widget event. At the next start the
 * constructor registers the packs again from the file.
 */
#include "shop/AutoAction.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "shop/InAppManager.h"

#include <tinyxml.h>

#include <memory>

namespace {

constexpr char kEnable[] = "auto_action_enable";
constexpr char kPercent[] = "auto_action_bonus_percent";
constexpr char kInfo[] = "auto_action_info";
constexpr char kUpdateWidgets[] = "e_update_inapp_widget";
// Far deeper than the three levels of the file.
constexpr int kMaxFileDepth = 16;

// The member that loads and saves the file and the static parseActions() both take their reader
// from here, so they share the same limits and log texts.
XmlSaveFile actionsFile()
{
    return XmlSaveFile("Automatic actions file", "no action is read from it", kMaxFileDepth);
}

std::int64_t now()
{
    return GoodsServices::instance().now();
}

std::string childText(const TiXmlElement& element, const char* name)
{
    // A missing element and one without text give the same empty string, so callers need no null
    // test.
    const TiXmlElement* child = element.FirstChildElement(name);
    const char* text = child != nullptr ? child->GetText() : nullptr;
    return text != nullptr ? text : "";
}

} // namespace

AutoAction::AutoAction(Config& config, InAppManager& inApp, std::string path)
    : m_config(config),
      m_inApp(inApp),
      m_path(std::move(path)),
      m_file(actionsFile()),
      m_actionInfo(config.getString(kInfo))
{
    // With the switch off the file stays unread and the goods manager is not touched.
    if (!m_config.getBool(kEnable))
        return;
    std::vector<ActionData> read;
    // The callback reports whether the text could be read, which is how the file object learns
    // that the load failed.
    m_file.load(m_path, [&](const std::string& text) {
        bool parsed = false;
        read = parseActions(text, m_path, &parsed);
        return parsed;
    });
    CommodityManager* goods = CommodityManager::instance();
    const std::int64_t time = now();
    for (ActionData& action : read) {
        // The pack is removed for every saved action, before the time test: an expired action must
        // not leave its pack behind, and a running one is registered afresh from its saved JSON
        // just below.
        if (goods != nullptr)
            goods->removeBonusPack(InAppManager::autoBonusPackName(action.id));
        if (!running(action, time))
            continue;
        if (goods != nullptr && !action.bonus.empty())
            goods->addBonusPack(action.bonus);
        m_actions.push_back(std::move(action));
    }
}

AutoAction::~AutoAction()
{
    // When the switch was off from the start the list is empty, and writing it would wipe the
    // actions saved earlier.
    if (m_config.getBool(kEnable))
        write();
}

std::int64_t AutoAction::getTimeout() const
{
    return static_cast<std::int64_t>(m_config.getULong(cfg::kAutoActionTimeout));
}

bool AutoAction::running(const ActionData& action, std::int64_t time) const
{
    // Both ends belong to the action: with a start of 1000 and a timeout of 600 it runs from 1000
    // to 1600. The timeout is read on each call and not stored with the action, so a changed
    // setting also moves the end of actions already started.
    return action.startTime <= time && time <= action.startTime + getTimeout();
}

std::optional<std::int64_t> AutoAction::findActionStart(const std::string& productId)
{
    // The time is not tested here, so an expired action is still found until update() removes it.
    for (const ActionData& action : m_actions) {
        if (action.id == productId)
            return action.startTime;
    }
    return std::nullopt;
}

void AutoAction::onPurchaseResult(const std::string& productId)
{
    if (!m_config.getBool(kEnable))
        return;
    std::string target;
    // A filled map decides alone. A product it does not name, or names with something other than a
    // string, starts nothing, and pickNextOffer() is not asked.
    if (m_actionInfo.root().isObject() && !m_actionInfo.isEmpty()) {
        const JsonRef member = m_actionInfo.get(productId);
        target = member.type() == JsonType::String ? member.toString() : std::string();
    } else {
        target = pickNextOffer(productId);
    }
    if (!target.empty())
        startAction(target);
}

// Walks the offers in the manager's order, beginning after the given product, and returns the
// first suitable mana product, or an empty string when there is none.
std::string AutoAction::pickNextOffer(const std::string& productId)
{
    const std::vector<InAppManager::InAppInfo>& offers = m_inApp.getOffers();
    const auto priced = [&](const InAppManager::InAppInfo& offer) {
        const std::optional<Device::InAppItem> item = m_inApp.findInAppItem(offer.productId);
        return item.has_value() && !item->price.empty();
    };
    // Starting at the end means "not found": if neither search below sets another index, the last
    // loop does not run and the result is empty.
    std::size_t from = offers.size();
    if (productId.find("StarterKit") != std::string::npos) {
        for (std::size_t i = 0; i < offers.size(); ++i) {
            if (priced(offers[i])) {
                // For a starter kit the first offer with a price is itself a candidate, while for
                // other products the search begins one place behind the product.
                from = i;
                break;
            }
        }
    } else {
        for (std::size_t i = 0; i < offers.size(); ++i) {
            if (offers[i].productId == productId) {
                from = i + 1;
                break;
            }
        }
    }
    for (std::size_t i = from; i < offers.size(); ++i) {
        const InAppManager::InAppInfo& offer = offers[i];
        if (!priced(offer))
            continue;
        // A priced offer that already has an action or a bonus ends the whole search instead of
        // being passed over, so no second bonus is started further down the list.
        if (findActionStart(offer.productId).has_value() || m_inApp.getInAppBonus(offer).first != nullptr)
            return {};
        // This test has to come before the one for "mana": a name holding both "unlimited" and
        // "mana" must be passed over.
        if (offer.productId.find("unlimited") != std::string::npos ||
            offer.productId.find("starterKit") != std::string::npos)
            continue;
        if (offer.productId.find("mana") != std::string::npos)
            return offer.productId;
    }
    return {};
}

void AutoAction::startAction(const std::string& target)
{
    ActionData action;
    action.id = target;
    action.startTime = now();
    const InAppManager::InAppInfo* record = m_inApp.getInAppInfoByName(target);
    action.infoID = record != nullptr ? record->key : std::string();
    CommodityManager* goods = CommodityManager::instance();
    const BonusPack* pack = goods != nullptr ? goods->getBonusPack(target) : nullptr;
    // The bonus needs the product's record and an ordinary pack with at least one item, whose
    // first amount is the base of the share. If any of these is missing, the bonus stays empty and
    // nothing is started or saved.
    if (!action.infoID.empty() && pack != nullptr && !pack->items.empty()) {
        const float percent = static_cast<float>(m_config.getULong(kPercent));
        // The share is computed in single precision and its fraction cut off: 1000 mana at 50
        // percent gives 500, and 250 at 33 percent gives 82.
        const auto amount =
            static_cast<std::int32_t>(static_cast<float>(pack->items.front().amount) / 100.0f * percent);
        Json json;
        // The name must come from autoBonusPackName(), because update() and the constructor remove
        // the pack by that name.
        json.add("name", JsonType::String).setString(InAppManager::autoBonusPackName(target));
        const JsonRef item = json.add("items", JsonType::Array).add("", JsonType::Object);
        item.add("name", JsonType::String).setString("mana");
        item.add("amount", JsonType::Integer).setInt(amount);
        action.bonus = json.toString();
    }
    if (action.bonus.empty())
        return;
    // A bonus is built only when there is a goods manager, so the pointer is not null here. The
    // pack is registered before the action is moved into the list, which would take the JSON text
    // away.
    goods->addBonusPack(action.bonus);
    m_actions.push_back(std::move(action));
    write();
    dispatchNamedEvent(kUpdateWidgets, this);
}

void AutoAction::update()
{
    const std::int64_t time = now();
    bool removed = false;
    CommodityManager* goods = CommodityManager::instance();
    // The time is read once before the loop, so all actions are judged by the same second. The
    // flag lets the file be written and the widgets be told once, however many actions end.
    std::erase_if(m_actions, [&](const ActionData& action) {
        if (running(action, time))
            return false;
        if (!action.bonus.empty() && goods != nullptr)
            goods->removeBonusPack(InAppManager::autoBonusPackName(action.id));
        removed = true;
        return true;
    });
    if (removed) {
        write();
        // The event goes out after the list and the packs are up to date, so listeners do not find
        // the ended actions.
        dispatchNamedEvent(kUpdateWidgets, this);
    }
}

std::int64_t AutoAction::getRemainingTime()
{
    return remainingTime(m_inApp);
}

std::int64_t AutoAction::remainingTime(InAppManager& inApp)
{
    const InAppManager::InAppInfo* record = inApp.getInAppInfoByName(inApp.getBestOfferId(true));
    if (record == nullptr)
        return 0;
    // The second part of the bonus answer is used as an end time. An end already reached gives 0,
    // not a negative rest.
    const std::int64_t end = inApp.getInAppBonus(*record).second;
    const std::int64_t time = now();
    return end > time ? end - time : 0;
}

namespace {

std::unique_ptr<TiXmlElement> actionsElement(const std::vector<AutoAction::ActionData>& actions)
{
    auto root = std::make_unique<TiXmlElement>("Actions");
    for (const AutoAction::ActionData& action : actions) {
        // LinkEndChild() hands each node over to its parent, so the raw pointers need no delete
        // and the whole tree goes with the root.
        auto* element = new TiXmlElement("Action");
        element->SetAttribute("id", action.id);
        element->SetAttribute("infoID", action.infoID);
        auto* start = new TiXmlElement("StartTime");
        start->LinkEndChild(new TiXmlText(std::to_string(action.startTime)));
        element->LinkEndChild(start);
        auto* bonus = new TiXmlElement("Bonus");
        // An empty bonus gets no text node; childText() reads the bare element back as an empty
        // string.
        if (!action.bonus.empty())
            bonus->LinkEndChild(new TiXmlText(action.bonus));
        element->LinkEndChild(bonus);
        root->LinkEndChild(element);
    }
    return root;
}

} // namespace

std::string AutoAction::printActions(const std::vector<ActionData>& actions)
{
    return XmlSaveFile::print(*actionsElement(actions));
}

std::vector<AutoAction::ActionData> AutoAction::parseActions(const std::string& text, const std::string& origin,
                                                             bool* parsed)
{
    std::vector<ActionData> actions;
    TiXmlDocument document;
    const bool read = actionsFile().parse(text, origin, document);
    // The flag tells a file that could not be read from a valid one without actions, as both give
    // an empty list.
    if (parsed != nullptr)
        *parsed = read;
    if (!read)
        return actions;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* element = root->FirstChildElement("Action"); element != nullptr;
         element = element->NextSiblingElement("Action")) {
        ActionData action;
        const char* id = element->Attribute("id");
        const char* info = element->Attribute("infoID");
        action.id = id != nullptr ? id : "";
        action.infoID = info != nullptr ? info : "";
        const std::string start = childText(*element, "StartTime");
        // A missing start is taken as 0 without asking the number reader; text that is no number
        // falls back to 0 as well.
        action.startTime =
            start.empty() ? 0 : readNumberOr<std::int64_t>(start, 0, NumberSource{origin, "StartTime"}, 0);
        action.bonus = childText(*element, "Bonus");
        actions.push_back(std::move(action));
    }
    return actions;
}

void AutoAction::write()
{
    if (m_path.empty()) {
        ofLog(OF_ERROR, "Automatic actions: no file to write the actions in");
        return;
    }
    // The whole list replaces the former content, so ended actions vanish from the file without a
    // step of their own.
    m_file.save(m_path, *actionsElement(m_actions));
}
