/*
 * Binds text names to C++ classes in the process-wide factory registry, so that objects can be
 * made from a name. Widget names repeat their class names, with one alias, while goods use
 * lower-case ids that need not resemble the class. The names are plain strings matched at run
 * time, so the compiler cannot notice a mistyped id or a forgotten entry.
 */
#include "goods/GoodsRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "goods/Chest.h"
#include "goods/CommodityHint.h"
#include "goods/CommodityPresenter.h"
#include "goods/CommodityTypes.h"
#include "goods/FrameItemTimer.h"
#include "goods/GoodsWidgets.h"
#include "goods/ManaWidget.h"
#include "goods/hints/HintDialog.h"
#include "goods/hints/HintItem.h"
#include "goods/hints/StaticHintItem.h"
#include "goods/partner/MessageBoxDigitalStar.h"
#include "goods/shop/AdditionalControll.h"
#include "goods/shop/LayoutShop.h"
#include "goods/shop/ShopItem.h"
#include "goods/shop/ShopToolbarButton.h"

// GoodsRuntime::load calls this before it reads the goods files, so the names are known by the
// time loading starts.
void registerGoodsTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    // The widgets first, then the goods, each in the order of the registration list.
    registry.registerType<HintItem>("HintItem");
    registry.registerType<BonusPackWidget>("BonusPackWidget");
    registry.registerType<CommodityWidget>("CommodityWidget");
    registry.registerType<FirstVisitBonus>("FirstVisitBonus");
    registry.registerType<StaticHintItem>("StaticHintItem");
    registry.registerType<ManaWidget>("ManaWidget");
    registry.registerType<FrameItemTimer>("FrameItemTimer");
    registry.registerType<ChestButton>("ChestButton");
    registry.registerType<MessageBoxDigitalStar>("MessageBoxDigitalStar");
    // A second name for the class registered just above; both must stay as long as either spelling
    // is in use.
    registry.registerType<MessageBoxDigitalStar>("DigitalStar");
    registry.registerType<ShopItem>("ShopItem");
    registry.registerType<SPentagramItem>("SPentagramItem");
    registry.registerType<LayoutShop>("LayoutShop");
    registry.registerType<AdditionalControll>("AdditionalControll");
    registry.registerType<HintDialog>("HintDialog");
    registry.registerType<ShopToolbarButton>("ShopToolbarButton");
    registry.registerType<CommoditySpinFortune>("spin_fortune");
    // "mana" is also looked up by this exact string in ManaWidget and in
    // BonusPackWidget::showMana.
    registry.registerType<CommodityMana>("mana");
    registry.registerType<CommodityHint1>("hint1");
    registry.registerType<CommodityHint2>("hint2");
    registry.registerType<CommodityHint3>("hint3");
    registry.registerType<CommodityFrameDotted>("dotted");
    registry.registerType<CommodityFrameGray>("gray");
    registry.registerType<CommodityDisableRepetitions>("disable_repetitions");
    registry.registerType<CommodityDisableRepetitionsFrame>("disable_repetitions_frame");
    // CommodityWidget::setCommodity compares good names with the literals light1, light2 and
    // light3, so these ids and that test have to change together.
    registry.registerType<CommodityLight1>("light1");
    registry.registerType<CommodityLight2>("light2");
    registry.registerType<CommodityLight3>("light3");
    registry.registerType<CommodityUndo>("undo1");
    registry.registerType<CommodityBonuspack>("bonuspack");
    registry.registerType<CommodityKey>("key");
    registry.registerType<CommodityLuck>("luck");
    registry.registerType<CommodityNoAds>("noads_com");
    registry.registerType<CommodityPentagramPower>("pentagram_power");
    // The artifact hints of the goods files.
    registry.registerType<CommodityArtHint1>("ha_fifty_fifty");
    registry.registerType<CommodityArtHint2>("ha_show_group");
    registry.registerType<CommodityArtHint3>("ha_show_ele");
}
