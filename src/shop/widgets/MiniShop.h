#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

class Commodity;
class JsonRef;

// Sells one good for mana on request: its event ("event") carries a Json document naming
// the good ("commodity"), the units ("qty", 0 for the good's own amount) and the question
// ("msg"). With enough mana the player is asked to buy; otherwise the bank is offered.
class MiniShop : public Widget, public EventListener, public DialogDelegate {
public:
    static constexpr unsigned kBuyTag = 1;
    static constexpr unsigned kNoManaTag = 2;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    void showOffer(const JsonRef& request);

    // Mana for `quantity` units of the good (0: one purchase of its own amount).
    static std::uint64_t cost(const Commodity& good, std::uint64_t quantity);

private:
    void showNoMana();

    std::string m_event;
    std::string m_commodity;
    std::uint64_t m_quantity = 0;
};
