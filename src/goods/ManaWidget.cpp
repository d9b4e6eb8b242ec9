/*
 * Writes the player's mana amount into a label and places the icon and glow by the measured width
 * of that number. Events trigger refresh() while the widget is shown, and update() repeats it each
 * frame until a font gives a width above zero. The good is looked up once, in the constructor, so
 * the registry has to be installed and loaded before the widget is made; otherwise refresh() and
 * processEvent() do nothing.
 */
#include "goods/ManaWidget.h"

#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/text/OfUtils.h"
#include "goods/CommodityManager.h"
#include "render/font/ScalingFont.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"

#include <algorithm>

ManaWidget::ManaWidget()
{
    if (CommodityManager* manager = CommodityManager::instance())
        m_mana = manager->getCommodity("mana");
}

ManaWidget::~ManaWidget()
{
    unlistenAll();
}

void ManaWidget::onShow()
{
    Widget::onShow();
    refresh();
    listen("blink_mana");
    listen("commodity_cgf_changed");
    listen("update_mana_widget");
}

void ManaWidget::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void ManaWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    if (!m_measured)
        refresh();
}

bool ManaWidget::processEvent(Event* event)
{
    if (m_mana == nullptr)
        return false;
    if (event->name == "commodity_cgf_changed" || event->name == "blink_mana")
        refresh();
    else if (event->name == "update_mana_widget")
        onShow();
    return false;
}

void ManaWidget::refresh()
{
    if (m_mana == nullptr)
        return;
    const std::uint64_t amount = m_mana->getAmount();
    m_shown = static_cast<unsigned long>(amount);
    auto* value = dynamic_cast<Label*>(findChild("value", true));
    if (value == nullptr)
        return;
    value->setFormatEnabled(false);
    const ofRectangle& rect = value->getRect();
    const std::uint32_t colour = value->getColor();
    const std::string shownAmount = std::to_string(amount);
    value->setText(false, ofFormatString("{{color=%08x}}%s{{/color}}", colour, shownAmount.c_str()));
    const Config* config = goodsConfig();
    const bool unlimited =
        config != nullptr && config->getBool("mana_unlimited_enable") && config->getBool("mana_unlimited_purchased");
    // With both unlimited settings on, the width of a fixed text is used, so the places do not
    // shift with the amount.
    const std::string measured = unlimited ? std::string("666") : shownAmount;
    ScalingFont* font = value->getFont();
    const int tw = font != nullptr ? static_cast<int>(font->stringWidth(measured, false)) : 0;
    m_measured = tw > 0;
    if (auto* icon = dynamic_cast<ZImage*>(findChild("icon", true))) {
        ofRectangle place = icon->getRect();
        // The layout's x of the icon is the space it keeps from the number: set against the
        // number's box, the icon's ring came within a pixel of some digits.
        const float gap = std::max(0.0f, icon->getOriginalRect().x);
        // The gap comes from the original rect because the current x is overwritten below and
        // would drift with each refresh. Right-aligned example: box x 100, width 80, number 40,
        // icon 30, gap 4 gives x 106, so the icon ends at 136 and the number starts at 140.
        const unsigned align = anchor::horizontal(value->getAlign());
        if (align == anchor::kLeft) {
            place.x = rect.x - place.width - gap;
            icon->setRect(place);
        } else if (align == anchor::kRight) {
            place.x = rect.x + rect.width - static_cast<float>(tw) - place.width - gap;
            icon->setRect(place);
        }
    }
    if (auto* glow = dynamic_cast<ZImage*>(findChild("glow", true))) {
        ofRectangle place = glow->getRect();
        // With the same box and a glow 60 wide: 180 - 20 - 30 = 130, which centres it at 160, the
        // middle of the number.
        place.x =
            static_cast<float>(static_cast<int>(rect.x + rect.width - static_cast<float>(tw / 2))) - place.width / 2;
        glow->setRect(place);
    }
}
