/*
 * Gives goods described in data/present.xml, once in a named game or every so many events, and
 * hands out a bonus pack on a first visit. The present list is read on first use and shared by the
 * presenters. While shown, a presenter listens for the events of enabled presents; an event passes
 * countsOpening, which filters repeated elements, and then evaluate, which advances a counter and
 * pays when it is full. The counters live in the goods configuration, so the widget itself holds
 * no progress.
 */
#include "goods/CommodityPresenter.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "game/Game.h"
#include "game/GameServices.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// The optional tells a list not yet read from one that was read and came out empty, so a missing
// or broken file is not tried again at each call.
std::optional<std::vector<Present>>& presentList()
{
    static std::optional<std::vector<Present>> list;
    return list;
}

std::string childText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    const char* text = child != nullptr ? child->GetText() : nullptr;
    return text != nullptr ? text : "";
}

int childInt(const TiXmlElement& element, const char* name, const std::string& file)
{
    const std::string text = childText(element, name);
    if (text.empty())
        return 0;
    return readNumberOr<int>(text, 0, {file, name}, 0, 1'000'000'000);
}

std::vector<Present> readPresents()
{
    std::vector<Present> list;
    Application* application = Application::instance();
    Device* device = Device::instance();
    const std::string path =
        application != nullptr ? application->resourcePath("data/present.xml") : "data/present.xml";
    std::string text;
    if (device == nullptr || !device->readResourceFile(path, text))
        return list;
    TiXmlDocument document;
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "%s is not valid XML; there are no presents.", path.c_str());
        return list;
    }
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement("present"); element != nullptr;
         element = element->NextSiblingElement("present")) {
        Present present;
        present.infoID = childText(*element, "infoID");
        const std::string enabled = childText(*element, "enabled");
        // An absent flag means enabled; other text than "1" or "true", such as "yes" or "TRUE",
        // disables the present.
        present.enabled = enabled.empty() || enabled == "1" || enabled == "true";
        present.gameType = childText(*element, "gameType");
        present.format = childText(*element, "format");
        present.icon = childText(*element, "icon");
        present.name = childText(*element, "name");
        present.title = childText(*element, "title");
        present.quantity = childInt(*element, "quantity", path);
        present.rewards = childText(*element, "rewards");
        present.openedNumber = childInt(*element, "openedNumber", path);
        present.event = childText(*element, "event");
        present.gameID = childText(*element, "gameID");
        list.push_back(std::move(present));
    }
    return list;
}

void addLogEntry(const Present& present)
{
    if (present.infoID.empty() || present.name.empty() || present.title.empty() || present.icon.empty())
        return;
    GoodsServices::instance().addNotification(present.infoID, present.icon, present.title, present.name);
}

} // namespace

// A present bound to a game keeps its paid mark apart from the event counter of the same goods.
// Presents without a gameID that name the same rewards share one counter.
std::string Present::counterKey() const
{
    if (!gameID.empty())
        return "reward_commodity_" + rewards + "_for_game_" + gameID;
    return "reward_commodity_" + rewards;
}

CommodityPresenter::CommodityPresenter() : Widget(kName)
{
}

CommodityPresenter::~CommodityPresenter()
{
    unlistenAll();
}

void CommodityPresenter::attach(Widget* layout)
{
    if (layout == nullptr || layout->findChild(kName, true) != nullptr)
        return;
    auto presenter = std::make_unique<CommodityPresenter>();
    presenter->setOwnedByParent(true);
    layout->addOwnedChild(std::move(presenter), 0);
}

const std::vector<Present>& CommodityPresenter::presents()
{
    if (!presentList())
        presentList() = readPresents();
    return *presentList();
}

// Replaces the elements of the shared list, so it must not run while a loop over presents() is in
// progress.
void CommodityPresenter::reloadPresents()
{
    presentList() = readPresents();
}

void CommodityPresenter::onShow()
{
    Widget::onShow();
    for (const Present& present : presents()) {
        if (present.enabled)
            listen(present.event);
        // A present bound to a game needs no event: showing the screen is enough, and the mark
        // stored by evaluate stops a second payment.
        if (!present.gameID.empty())
            evaluate(present);
    }
}

void CommodityPresenter::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool CommodityPresenter::processEvent(Event* event)
{
    const Game::ElementInfo* element = event->paramAs<Game::ElementInfo>();
    for (const Present& present : presents()) {
        if (!present.enabled || present.event != event->name)
            continue;
        if (element != nullptr && !countsOpening(present, *event, element->getName()))
            continue;
        evaluate(present);
    }
    return false;
}

std::string CommodityPresenter::countedKey(const Present& present, const std::string& game)
{
    return present.counterKey() + "_counted_in_" + game;
}

// True means no objection here, not that the present is paid: with no current game or another game
// type, evaluate makes the same test and drops the event. A first opening is recorded on the way,
// so asking twice about the same element gives true and then false.
bool CommodityPresenter::countsOpening(const Present& present, const Event& event, const std::string& element)
{
    std::string type;
    std::string gameName;
    if (!present.gameID.empty() || element.empty() || !GoodsServices::instance().currentGame(type, gameName) ||
        type != present.gameType)
        return true;
    if (Game* game = GameServices::instance().getCurrentGame();
        game != nullptr && (event.sender != game || game->isResetting()))
        return false;
    Config* store = goodsConfig();
    if (store == nullptr)
        return true;
    const std::string key = countedKey(present, gameName);
    // Names joined by '|', which no element name holds.
    const std::string counted = store->getString(key);
    // The bars on both sides make whole names match: with "doorbell" counted, "|door|" is not
    // found in "|doorbell|".
    const std::string entry = "|" + element + "|";
    if (("|" + counted + "|").find(entry) != std::string::npos)
        return false;
    store->setString(key, counted.empty() ? element : counted + "|" + element);
    return true;
}

void CommodityPresenter::evaluate(const Present& present)
{
    std::string type;
    std::string game;
    if (!GoodsServices::instance().currentGame(type, game) || type != present.gameType)
        return;
    Config* store = goodsConfig();
    if (store == nullptr)
        return;
    const std::string key = present.counterKey();
    Commodity* good = findGood(present.rewards);
    // For a present bound to a game the counter is a paid mark, 0 before and 1 after. If the good
    // is missing or another game is current, it stays 0 and a later show can still pay.
    if (!present.gameID.empty()) {
        if (store->getULong(key) != 0 || good == nullptr || present.quantity == 0 || game != present.gameID)
            return;
        good->add(static_cast<std::uint64_t>(present.quantity), false);
        addLogEntry(present);
        store->setULong(key, 1);
        return;
    }
    // A count that cannot be paid, for instance because the good is unknown, keeps growing and is
    // settled later. With openedNumber 5, quantity 3 and a stored 11, count becomes 12, times is
    // 2, 6 units are given and 2 is stored.
    unsigned long count = store->getULong(key) + 1;
    if (present.openedNumber != 0 && present.quantity != 0 && good != nullptr &&
        count >= static_cast<unsigned long>(present.openedNumber)) {
        const unsigned long times = count / static_cast<unsigned long>(present.openedNumber);
        count -= times * static_cast<unsigned long>(present.openedNumber);
        if (times > 0) {
            good->add(static_cast<std::uint64_t>(present.quantity) * times, false);
            addLogEntry(present);
        }
    }
    store->setULong(key, count);
}

// The flag named by cfg_id is set after giveBonus, so a missing manager or pack leaves the bonus
// open for a later show.
void FirstVisitBonus::onShow()
{
    Widget::onShow();
    if (!hasProperty("cfg_id") || !hasProperty("pack_id"))
        return;
    const std::string flag = getProperty("cfg_id");
    Config* store = goodsConfig();
    CommodityManager* manager = CommodityManager::instance();
    if (store == nullptr || manager == nullptr || store->getBool(flag))
        return;
    BonusPack* pack = manager->getBonusPack(getProperty("pack_id"));
    if (pack == nullptr)
        return;
    if (pack->stat.empty())
        pack->stat = "first_visit_bonus";
    GoodsServices::instance().giveBonus(nullptr, pack, hasProperty("desc") ? getProperty("desc") : "");
    store->setUInt(flag, 1);
}
