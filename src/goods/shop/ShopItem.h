#pragma once

#include "animation/EffectorGroup.h"
#include "core/device/DialogDelegate.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <string>

class Commodity;
class ZButton;
class ZImage;
enum class ShopState : int;

// The discount of "price_shop_discounts" (a JSON object from good to signed percentage) for
// one good, kept within -100..0: a raise is no discount and no price drops below 0. A bad
// text or value is logged and reads 0.
int readPriceShopDiscount(const std::string& json, const std::string& commodity);

// One good sold for mana in the shop ("ShopItem"): reads its good, price and quantity,
// applies the running discounts and shows the button that fits the good's shop state.
class ShopItem : public Widget, public ZButtonDelegate, public DialogDelegate {
public:
    static constexpr unsigned kBuyTag = 0xC0DE;

    ShopItem();
    ~ShopItem() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void update(const ZTime& dt) override;
    void onLoadResources(bool async) override;
    void onUnloadResources() override;
    void onButtonClicked(ZButton* button) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    // Recomputes which button shows and the price look; every frame.
    void refresh();
    void showItemInfo();
    std::string getBuyMessage() const;
    int getPriceShopDiscount() const;

    const std::string& getCommodityName() const { return m_commodityName; }
    const std::string& getImagePath() const { return m_imagePath; }
    unsigned long getPrice() const { return m_price; }
    unsigned long getPriceBeforeDiscount() const { return m_priceBeforeDiscount; }
    int getQuantity() const { return m_quantity; }
    Commodity* getCommodity() const { return m_commodity; }

protected:
    void showBox(unsigned tag, const std::string& message, const std::string& button1, const std::string& button2,
                 bool showPrice);
    void flashIcon();
    ShopState shopState(float& factor, unsigned& count) const;

    std::string m_commodityName;
    std::string m_imagePath;
    int m_quantity = 0;
    unsigned long m_price = 0;
    unsigned long m_priceBeforeDiscount = 0;
    std::string m_buyMessage;
    std::string m_sellMessage;
    std::string m_boughtMessage;
    std::string m_longDesc;
    std::string m_buySound = "hint_buy";
    // Children found on show; not owned.
    ZButton* m_buy = nullptr;
    ZButton* m_sell = nullptr;
    ZButton* m_timer = nullptr;
    ZButton* m_disabled = nullptr;
    ZButton* m_icon = nullptr;
    ZImage* m_glow = nullptr;
    EffectorGroup m_effectors;
    // In the registry; not owned.
    Commodity* m_commodity = nullptr;
    Commodity* m_mana = nullptr;
    std::string m_heldImage;
};

// The entry of the three lights ("SPentagramItem"): tells how many combinations a light
// lasts and asks before a weaker light replaces a stronger one.
class SPentagramItem : public ShopItem {
public:
    static constexpr unsigned kDowngradeTag = 1;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onButtonClicked(ZButton* button) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    void update(const ZTime& dt) override;

    bool isNotDowngrade() const;
    bool isConfirmationPending() const { return m_pending; }

private:
    bool m_pending = false;
};
