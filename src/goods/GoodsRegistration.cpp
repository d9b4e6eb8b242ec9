#include "goods/GoodsRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "goods/Chest.h"
#include "goods/CommodityHint.h"
#include "goods/CommodityPresenter.h"
#include "goods/CommodityTypes.h"
#include "goods/FrameItemTimer.h"
#include "goods/GoodsWidgets.h"
#include "goods/ManaWidget.h"

void registerGoodsTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<CommodityMana>("mana");
    registry.registerType<CommodityHint1>("hint1");
    registry.registerType<CommodityHint2>("hint2");
    registry.registerType<CommodityHint3>("hint3");
    registry.registerType<CommodityArtHint1>("ha_fifty_fifty");
    registry.registerType<CommodityArtHint2>("ha_show_group");
    registry.registerType<CommodityArtHint3>("ha_show_ele");
    registry.registerType<CommodityUndo>("undo1");
    registry.registerType<CommodityKey>("key");
    registry.registerType<CommoditySpinFortune>("spin_fortune");
    registry.registerType<CommodityFrameDotted>("dotted");
    registry.registerType<CommodityFrameGray>("gray");
    registry.registerType<CommodityDisableRepetitionsFrame>("disable_repetitions_frame");
    registry.registerType<CommodityLuck>("luck");
    registry.registerType<CommodityDisableRepetitions>("disable_repetitions");
    registry.registerType<CommodityLight1>("light1");
    registry.registerType<CommodityLight2>("light2");
    registry.registerType<CommodityLight3>("light3");
    registry.registerType<CommodityPentagramPower>("pentagram_power");
    registry.registerType<CommodityNoAds>("noads_com");
    registry.registerType<CommodityBonuspack>("bonuspack");
    registry.registerType<FirstVisitBonus>("FirstVisitBonus");
    registry.registerType<ChestButton>("ChestButton");
    registry.registerType<CommodityWidget>("CommodityWidget");
    registry.registerType<BonusPackWidget>("BonusPackWidget");
    registry.registerType<ManaWidget>("ManaWidget");
    registry.registerType<FrameItemTimer>("FrameItemTimer");
}
