// The shop: one frame's update of a shop screen with 20 entries, each refreshing its
// buttons and price, and one of the hint dialog with a row in each state: hints left, used up
// and recharging, used up for good (goal: under 0.2 ms each); texts are set only when they
// change.
#include "animation/ActionLoader.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "goods/CommodityHint.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "goods/hints/HintDialog.h"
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

// Times one update of a shop screen and one of the hint dialog, both on goods loaded from the
// game's own files. A shared World sets up the device, application, widget registrations and
// commodity manager on first use. The shop is then built from generated XML through the factory
// registry, while the dialog loads its own layout from the device. Each benchmark runs one update
// before the loop, so the timed updates are those of a settled screen. The goods list repeats its
// first three names at the end to reach 20 entries.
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

// Writes the layout as text, with one ShopItem for each name in kGoods. Each item carries the
// buttons, images, texts and discount block as named children.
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
        // Stacks the entries 92 units apart: the first lies at 0, the second at 92 and the
        // twentieth at 1748.
        y += 92;
    }
    return xml + "</Widget></LayoutShop>";
}

// The surroundings both benchmarks need. The order in the constructor matters: the device comes
// first, then the application and its config, then the type registrations, and the goods are
// loaded only after these.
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
        // The portrait set, where the hint dialog's layout lives.
        application.setAspectFolder("768x1024");
        device.addFilesFrom(VY_RESOURCES_DIR "/aspect/768x1024/hint", "hint");
        const std::string layout = device.files().at("hint/hint.xml");
        // The dialog's layout is stored again under the path the application derives for it. That
        // path depends on the aspect folder, so the folder has to be set first. A missing hint.xml
        // makes the lookup above throw.
        device.setFile(application.aspectPath(HintDialog::kDefaultLayout), layout);
    }

    Application application;
    // Declared after the application, so it is destroyed first.
    CommodityManager manager;
};

World& world()
{
    // Built on the first call and kept until the process ends. Amounts and config values set by
    // one benchmark are therefore still there for the next.
    static World made;
    return made;
}

void BM_ShopFrame20Entries(benchmark::State& state)
{
    // Called for its side effects: the tag lookup below needs the registered types, and the items
    // need the loaded goods.
    world();
    const std::string xml = shopXml();
    TiXmlDocument document;
    document.Parse(xml.c_str());
    std::unique_ptr<Widget> made = Widget::createChildByTag(FactoryRegistry::instance(), "LayoutShop");
    made->loadFromXml("layouts/shop/shop.xml", document.RootElement());
    made->onShow();
    const ZTime frame = ZTime::fromMilliseconds(1000.0 / 60.0);
    // The first update may set texts for the first time. Running it here keeps that cost out of
    // the loop, which then measures frames where little changes.
    made->update(frame);
    for (auto _ : state)
        made->update(frame);
    made->onHide();
}
BENCHMARK(BM_ShopFrame20Entries)->Unit(benchmark::kMicrosecond);

void BM_HintDialogFrame(benchmark::State& state)
{
    World& shared = world();
    Config& config = *shared.application.getConfig();
    // One amount for each state of a row: three hints left, none left but recharging, and none
    // left for good. Which of the two empty ones recharges is settled by the reload time below.
    const auto amounts = {std::pair{"hint1", 3}, std::pair{"hint2", 0}, std::pair{"hint3", 0}};
    for (const auto& [name, amount] : amounts) {
        // The amounts are set through CommodityInConfig, so each of these three goods has to be of
        // that type.
        auto* good = dynamic_cast<CommodityInConfig*>(shared.manager.getCommodity(name));
        // Back to zero first, so the result does not depend on what an earlier run left in the
        // shared world.
        good->setAmount(0, true);
        good->setAmount(static_cast<std::uint64_t>(amount), false);
    }
    // Only hint2 is given a reload time here. It is set before the update of that good, so the
    // update already finds it.
    config.setULong("commodity_hint2_reload_time", 3600);
    shared.manager.getCommodity("hint2")->update();
    HintDialog dialog("");
    dialog.onShow();
    const ZTime frame = ZTime::fromMilliseconds(1000.0 / 60.0);
    dialog.update(frame);
    for (auto _ : state)
        dialog.update(frame);
    dialog.onHide();
}
BENCHMARK(BM_HintDialogFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
