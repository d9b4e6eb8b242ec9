/*
 * Builds the surroundings that goods tests run in and takes them down again. SetUp installs the
 * global instances and registers the widget and goods types; a test then calls loadGoods, fetches
 * goods by name and moves the clock by hand. The goods come from XML text placed on the fake
 * device, so they pass through the manager's normal reading code.
 */
#pragma once

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "support/FakeDevice.h"
#include "support/FakeGoodsServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// An application with its configuration on a fake device, a goods registry and the fake
// services, under a manual clock and a seeded random source.
class GoodsTest : public testing::Test {
protected:
    static constexpr const char* kAllGoods =
        "<Commodities>"
        "<Commodity name=\"mana\" icon=\"shop/mana.png\" price=\"\"/>"
        "<Commodity name=\"hint1\" price=\"price_shop_hint1\" amount=\"3\"/>"
        "<Commodity name=\"hint2\" price=\"price_shop_hint2\" amount=\"1\"/>"
        "<Commodity name=\"hint3\" price=\"price_shop_hint3\" amount=\"1\"/>"
        "<Commodity name=\"ha_fifty_fifty\"/><Commodity name=\"ha_show_group\"/><Commodity name=\"ha_show_ele\"/>"
        "<Commodity name=\"undo1\"/><Commodity name=\"key\"/><Commodity name=\"spin_fortune\"/>"
        "<Commodity name=\"dotted\"/><Commodity name=\"gray\"/><Commodity name=\"disable_repetitions_frame\"/>"
        "<Commodity name=\"luck\"/><Commodity name=\"disable_repetitions\"/>"
        "<Commodity name=\"light1\"/><Commodity name=\"light2\"/><Commodity name=\"light3\"/>"
        "<Commodity name=\"pentagram_power\"/><Commodity name=\"noads_com\"/><Commodity name=\"bonuspack\"/>"
        "</Commodities>";

    // The application is made the global instance and given its documents folder before the
    // configuration is created. The fixed seed makes random choices repeat from run to run.
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerGoodsTypes();
        CommodityManager::setInstance(&manager);
        Random::seed(7);
    }

    // Goods are cleared while the application and its configuration still exist. Each global
    // pointer set here is emptied before its object is destroyed, so later code cannot reach a
    // dead one.
    void TearDown() override
    {
        manager.clear();
        CommodityManager::setInstance(nullptr);
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    // Valid only between SetUp and TearDown, since the application owns the configuration.
    Config& config() { return *application->getConfig(); }
    // Whole seconds from the millisecond clock, so 1500 gives 1.
    std::int64_t now() const { return clock.now() / 1000; }

    // Reads the goods text as the shop's "commodities.xml".
    void loadGoods(const std::string& text = kAllGoods)
    {
        device->setFile("shop/commodities.xml", text);
        manager.readCommodities("shop/commodities.xml");
    }

    // Ask only for names in the loaded text: a reference cannot express a missing good.
    Commodity& good(const std::string& name)
    {
        Commodity* found = manager.getCommodity(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // Declared first and so destroyed last, after the members below it.
    ManualClock clock;
    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    testsupport::FakeGoodsServices services;
    CommodityManager manager;
};
