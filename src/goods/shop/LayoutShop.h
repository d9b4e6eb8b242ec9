#pragma once

#include "animation/EffectorChain.h"
#include "core/events/EventListener.h"
#include "screens/Layout.h"

#include <string>

class Label;
class PriceTag;

// The shop screen ("LayoutShop"): keeps the mana tag current, announces running discounts
// once, notes in-app purchases and flies a bought entry's icon into the status bar.
class LayoutShop : public Layout, public EventListener {
public:
    LayoutShop();
    ~LayoutShop() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void arrangeChildren() override;
    void update(const ZTime& dt) override;
    bool processEvent(Event* event) override;

    // Queues the flight of the entry's "anim_icon" into the status bar; false when the
    // entry, its icon, the bar or the target is missing.
    bool playItemFlight(const std::string& entryName);
    const EffectorChain& flights() const { return m_flights; }

private:
    PriceTag* m_manaTag = nullptr; // descendants; not owned
    Label* m_manaLabel = nullptr;
    EffectorChain m_flights;
    std::string m_shownMana;
};
