// The shop: one frame's update of a shop screen with 20 entries, each refreshing its
// buttons and price (goal: under 0.2 ms); texts are set only when they change.
#include "animation/ActionLoader.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "goods/shop/LayoutShop.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "screens/ScreenTypes.h"
#include "support/FakeDevice.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

const char* const kGoods[] = {"hint1",
                              "hint2",
                              "hint3",
                              "light1",
                              "light2",
                              "light3",
                              "ha_fifty_fifty",
                              "ha_show_group",
                              "ha_show_ele",
                              "undo1",
                              "key",
                              "dotted",
                              "gray",
                              "disable_repetitions_frame",
                              "disable_repetitions",
                              "luck",
                              "bonuspack",
                              "hint1",
                              "hint2",
                              "hint3"};

std::string shopXml()
{
    std::string xml = "<LayoutShop name=\"shop\"><Widget name=\"status_bar\"/>"
                      "<Text name=\"mana_amount_label\"/><PriceTag name=\"mana_amount_tag\"/>"
                      "<Widget name=\"scroll_field\">";
    int y = 0;
    for (const char* good : kGoods) {
        xml += std::string("<ShopItem name=\"") + good + "\" commodity=\"" + good + "\" y=\"" + std::to_string(y) +
               "\" buy_message=\"SHOP_BUY_MESSAGE\">"
               "<Button name=\"buy\"/><Button name=\"sell\"/><Button name=\"timer\"/><Button name=\"disabled\"/>"
               "<Button name=\"icon\"/><Image name=\"glow\"/><Image name=\"anim_icon\"/><Text name=\"qty\"/>"
               "<Text name=\"price\"/><Widget name=\"discount\"><Text name=\"d_price\"/><Text name=\"d_old_price\"/>"
               "</Widget></ShopItem>";
        y += 92;
    }
    return xml + "</Widget></LayoutShop>";
}

struct World {
    World()
    {
        testsupport::FakeDevice& device = testsupport::FakeDevice::install();
        device.addFilesFrom(VY_RESOURCES_DIR "/shop", "shop");
        Application::setInstance(&application);
        application.setDocumentsFolder("docs");
        application.createConfig();
        FactoryRegistry& registry = FactoryRegistry::instance();
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerAnimationFactories(registry);
        registerScreenTypes(registry);
        registerGoodsTypes();
        CommodityManager::setInstance(&manager);
        manager.loadAll("shop");
        // A discount on some entries, so both price looks are measured.
        application.getConfig()->setString("price_shop_discounts", "{\"hint2\": -20, \"key\": -50}");
        application.getConfig()->setUInt("price_shop_discounts_announced", 1);
    }

    Application application;
    CommodityManager manager;
};

void BM_ShopFrame20Entries(benchmark::State& state)
{
    static World world;
    const std::string xml = shopXml();
    TiXmlDocument document;
    document.Parse(xml.c_str());
    std::unique_ptr<Widget> made = Widget::createChildByTag(FactoryRegistry::instance(), "LayoutShop");
    made->loadFromXml("layouts/shop/shop.xml", document.RootElement());
    made->onShow();
    const ZTime frame = ZTime::fromMilliseconds(1000.0 / 60.0);
    made->update(frame);
    for (auto _ : state)
        made->update(frame);
    made->onHide();
}
BENCHMARK(BM_ShopFrame20Entries)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
