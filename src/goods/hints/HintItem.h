#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <cstdint>
#include <string>

class Commodity;
class Label;
class ProgressBarWidget;
class ZButton;

// A hint row of the artifact screens ("HintItem"): the amount of its good, the recharge
// countdown and a video offer when used up. "use" asks the artifact screen to use the hint,
// "buy" and "use_d" ask it to offer more for mana; the row answers the boxes it shows.
class HintItem : public Widget, public ZButtonDelegate, public DialogDelegate, public EventListener {
public:
    static constexpr unsigned long kDefaultPrice = 50;
    static constexpr int kDefaultQuantity = 10;
    // The tags of the artifact screen's boxes.
    static constexpr unsigned kBuyOfferTag = 1;
    static constexpr unsigned kNoManaTag = 2;
    static constexpr unsigned kNoStoreTag = 3;

    // Earned video hints go to the artifact screens from now on.
    HintItem();
    ~HintItem() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void onButtonClicked(ZButton* button) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    // Never consumes the event.
    bool processEvent(Event* event) override;

    void refresh();
    bool isAdOffered();
    // Takes the price from the mana and adds the quantity as free goods; refused (logged)
    // when the mana does not cover the price.
    bool buyForMana();

    const std::string& getCommodityName() const { return m_commodityName; }
    Commodity* getCommodity() const { return m_commodity; }
    unsigned long getPrice() const { return m_price; }
    int getQuantity() const { return m_quantity; }
    const std::string& getBuyMessage() const { return m_buyMessage; }
    const std::string& getNoManaMessage() const { return m_noManaMessage; }
    const std::string& getDescription() const { return m_description; }
    bool isVideoPresent() const { return m_videoPresent; }

private:
    void findChildren();

    std::string m_commodityName;
    // In the registry, found on show; not owned.
    Commodity* m_commodity = nullptr;
    unsigned long m_price = kDefaultPrice;
    int m_quantity = kDefaultQuantity;
    std::string m_buyMessage;
    std::string m_noManaMessage;
    std::string m_description;
    bool m_videoPresent = false;
    // Children found on show; not owned.
    ZButton* m_use = nullptr;
    ZButton* m_useD = nullptr;
    ZButton* m_buy = nullptr;
    Widget* m_useDisable = nullptr;
    Label* m_remain = nullptr;
    Label* m_timer = nullptr;
    Label* m_text = nullptr;
    Widget* m_borderEnable = nullptr;
    Widget* m_borderDisable = nullptr;
    ProgressBarWidget* m_bar = nullptr;
};
