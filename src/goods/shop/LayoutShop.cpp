/*
 * Runs the shop screen: each update copies the mana amount into its tag and advances the icon
 * flights and the game flow, while between onShow and onHide three events are answered. An item's
 * animation event leads to playItemFlight, which queues its effects on one shared chain. A light's
 * new power is announced at the end of its flight, or at once when no flight can be made. The tag
 * and label used by arrangeChildren and update are the ones found in onShow.
 */
#include "goods/shop/LayoutShop.h"

#include "animation/EffectorGroup.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetScale.h"
#include "animation/MessageActions.h"
#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "goods/shop/ShopItem.h"
#include "render/font/ScalingFont.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/GlowTutorialStart.h"
#include "screens/PriceTag.h"

#include <cstdint>
#include <string_view>

namespace {

// Configuration flag: 1 once the discount box has been opened, set back to 0 by onShow when there
// is no discount table.
constexpr char kAnnounced[] = "price_shop_discounts_announced";

// Links a shop entry to the status bar widget its icon flies to. The offset moves the curve's
// middle point sideways; light adds the power announcement and centres the "wah" widget on the
// target's parent.
struct FlightTarget {
    std::string_view entry;
    const char* target;
    float offset;
    bool light;
};

constexpr FlightTarget kFlightTargets[] = {
    {"light1", "pentagram_btn", 100.0f, true},
    {"light2", "pentagram_btn", 100.0f, true},
    {"light3", "pentagram_btn", 100.0f, true},
    {"dotted", "dotted", 0.0f, false},
    {"gray", "gray", 0.0f, false},
    {"disable_repetitions", "disable_repetitions", 100.0f, false},
};

// The widget's place in the coordinates of the tree's root.
ofPoint absolutePosition(const Widget* widget)
{
    ofPoint sum;
    for (const Widget* w = widget; w != nullptr; w = w->getParent())
        sum = sum + w->getPosition();
    return sum;
}

// The entry by name: the status bar holds buttons named like some goods ("dotted").
Widget* findEntry(Widget* root, const std::string& name)
{
    for (Widget* child : root->getChildren()) {
        if (child->getName() == name && dynamic_cast<ShopItem*>(child) != nullptr)
            return child;
        if (Widget* found = findEntry(child, name))
            return found;
    }
    return nullptr;
}

// The light power as it is now, for those that show it and for the statistics.
void announcePower()
{
    std::uint64_t power = GoodsServices::instance().pentagramPower();
    dispatchNamedEvent(kPentagramPowerChanged, nullptr, &power);
}

// Announces the power when the flight reaches it.
class ActionAnnouncePower : public Action {
public:
    void apply(float) override
    {
        // Finishes on its first step, so one flight announces the power once.
        setFinished(true);
        announcePower();
    }
};

ActionSendEvent* sendEvent(const char* name)
{
    auto* action = new ActionSendEvent();
    action->setEvent(name);
    return action;
}

} // namespace

LayoutShop::LayoutShop() = default;

LayoutShop::~LayoutShop()
{
    unlistenAll();
}

void LayoutShop::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Layout::loadFromXml(basePath, element);
    startShopGlowTutorial(this);
}

void LayoutShop::onShow()
{
    Widget::onShow();
    m_manaTag = dynamic_cast<PriceTag*>(findChild("mana_amount_tag", true));
    m_manaLabel = dynamic_cast<Label*>(findChild("mana_amount_label", true));
    // Forgetting the last text makes the next update write the tag again if there is an amount to
    // show.
    m_shownMana.clear();
    // An empty discount table means no sale is running; clearing the flag lets the next sale be
    // announced again.
    if (Config* config = goodsConfig(); config != nullptr && config->getString("price_shop_discounts").empty())
        config->setUInt(kAnnounced, 0);
    listen("e_shop_discount");
    listen("event_inapp_buy");
    listen("event_shop_item_anim");
}

void LayoutShop::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void LayoutShop::arrangeChildren()
{
    Widget::arrangeChildren();
    if (m_manaTag == nullptr || m_manaLabel == nullptr)
        return;
    ScalingFont* font = m_manaLabel->getFont();
    const float textWidth = font != nullptr ? font->stringWidth(m_manaLabel->getDisplayedText(), false)
                                            : m_manaLabel->getTextBounds().width;
    const ofRectangle& label = m_manaLabel->getRect();
    // Puts the tag 5 units right of the text, taking the text as centred in the label. A label at
    // x 100 with width 200 and a text 60 wide gives 100 + 100 + 30 + 5 = 235.
    m_manaTag->setPosition(label.x + label.width / 2.0f + textWidth / 2.0f + 5.0f, m_manaTag->getPosition().y);
}

void LayoutShop::update(const ZTime& dt)
{
    CommodityManager* manager = CommodityManager::instance();
    Commodity* mana = manager != nullptr ? manager->getCommodity("mana") : nullptr;
    if (mana != nullptr && m_manaTag != nullptr) {
        std::string text = std::to_string(mana->getAmount());
        // Written only on a change, except that a tag holding a text key is replaced even when the
        // amount is the same.
        if (text != m_shownMana || m_manaTag->isTextKey()) {
            m_manaTag->setText(text, false);
            m_shownMana = std::move(text);
        }
    }
    m_flights.update(dt);
    Layout::update(dt);
    GoodsServices::instance().updateGameFlow(dt);
}

bool LayoutShop::processEvent(Event* event)
{
    if (event->name == "event_inapp_buy") {
        const Json* purchase = event->paramAs<Json>();
        // Every purchase but the pentagram sets the flag, and so does an event without a purchase
        // record.
        if (purchase == nullptr || purchase->get("id").toString() != "inapp_pentagram") {
            if (Config* config = goodsConfig())
                config->setUInt("inapp_made", 1);
        }
    } else if (event->name == "event_shop_item_anim") {
        const std::string* entry = event->paramAs<std::string>();
        // Without a flight no queued action would announce the power later, so it happens here.
        if (entry == nullptr || !playItemFlight(*entry))
            announcePower();
    } else if (event->name == "e_shop_discount") {
        Config* config = goodsConfig();
        // Discounted shop items send this event on each refresh, so the flag is set before the box
        // opens and later events find it set.
        if (config != nullptr && !config->getBool(kAnnounced)) {
            config->setUInt(kAnnounced, 1);
            GoodsServices::instance().openMessageBox(nullptr, 0, "SHOP_DISCOUNTS_ANNOUNCE_MSG", "DISMISS", "");
        }
    }
    return false;
}

bool LayoutShop::playItemFlight(const std::string& entryName)
{
    Widget* entry = findEntry(this, entryName);
    auto* icon = entry != nullptr ? dynamic_cast<ZImage*>(entry->findChild("anim_icon", true)) : nullptr;
    Widget* bar = findChild("status_bar", true);
    // The icon's parent is needed as well: the flight's points are given in its coordinates.
    if (icon == nullptr || bar == nullptr || icon->getParent() == nullptr)
        return false;
    const FlightTarget* row = nullptr;
    for (const FlightTarget& candidate : kFlightTargets) {
        if (candidate.entry == entryName)
            row = &candidate;
    }
    Widget* target = row != nullptr ? bar->findChild(row->target, true) : nullptr;
    if (target == nullptr)
        return false;

    // Converts the target's place into the coordinates of the icon's parent. A target at (500, 20)
    // under the root and a parent at (100, 300) give the end point (400, -280).
    const ofPoint end = absolutePosition(target) - absolutePosition(icon->getParent());
    const ofPoint start = icon->getPosition();
    const float targetWidth = target->getBounds().width;
    const float iconWidth = icon->getBounds().width;
    // Scales the icon to the target's width, and back is the inverse: an icon 50 wide and a target
    // 100 wide give 2 and 0.5. A zero width falls back to 1 to avoid the division.
    const float grow = iconWidth > 0.0f ? targetWidth / iconWidth : 1.0f;
    const float back = targetWidth > 0.0f ? iconWidth / targetWidth : 1.0f;
    const ZTime flight = ZTime::fromSeconds(0.5);

    auto* together = new EffectorGroup();
    auto* scale = new EffectorWidgetScale();
    scale->setTarget(icon);
    scale->setFrom(1.0f);
    scale->setTo(grow);
    scale->setDuration(flight);
    together->add(scale, true);
    // This fade ends at 0.7, the value from which the next one in the chain takes the icon to 0.
    together->add(new EffectorWidgetAlpha(icon, 0.0f, 0.5f, 1.0f, 0.7f), true);
    auto* curve = new EffectorWidgetSplineMove();
    curve->setTarget(icon);
    curve->setDuration(flight);
    // The middle point lies between the two heights.
    curve->getPoints() = {start, ofPoint(end.x + row->offset, (start.y + end.y) / 2.0f), end};
    together->add(curve, true);
    m_flights.add(together, true);

    // The chain runs its parts in order: only after the icon has faded out is it scaled down and
    // moved back to start, so the player does not see it return.
    m_flights.add(new EffectorWidgetAlpha(icon, 0.0f, 0.1f, 0.7f, 0.0f), true);
    auto* shrink = new EffectorWidgetScale();
    shrink->setTarget(icon);
    shrink->setFrom(1.0f);
    shrink->setTo(back);
    m_flights.add(shrink, true);
    auto* home = new EffectorWidgetMove();
    home->setTarget(icon);
    home->setTo(start);
    home->setMode("t");
    m_flights.add(home, true);
    m_flights.add(sendEvent("play_wah_anim"), true);
    if (row->light)
        m_flights.add(new ActionAnnouncePower(), true);

    if (Widget* wah = bar->findChild("wah", true)) {
        // The "wah" widget is placed now, although "play_wah_anim" goes out only after the icon's
        // flight. Centring adds half the width difference: a centre at x 10 and 100 wide with a
        // "wah" 40 wide gives 10 + 30 = 40.
        Widget* centre = row->light && target->getParent() != nullptr ? target->getParent() : target;
        const ofRectangle& around = centre->getBounds();
        const ofRectangle& own = wah->getBounds();
        const ofPoint at = centre->getPosition();
        wah->setPosition(at.x + (around.width - own.width) / 2.0f, at.y + (around.height - own.height) / 2.0f);
    }
    return true;
}
