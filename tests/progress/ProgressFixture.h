#pragma once

#include "../game/GameFlowFixture.h"

#include "animation/ActionLoader.h"
#include "core/app/FactoryRegistry.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "progress/ProgressRegistration.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "screens/ScreenTypes.h"
#include "support/FakeGoodsServices.h"
#include "support/FakeProgressServices.h"
#include "support/FakeWidgetServices.h"
#include "support/LayoutText.h"

#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace progresstest {

inline constexpr ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

// The game flow fixture with every widget, screen, animation, goods and progress type
// registered, the fake services of the status bar, a goods registry and English texts of
// the keys the tests use.
class ProgressTest : public gameflow::GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        FactoryRegistry& registry = FactoryRegistry::instance();
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerAnimationFactories(registry);
        registerScreenTypes(registry);
        registerGoodsTypes();
        registerProgressTypes();
        CommodityManager::setInstance(&goods);
        progress.now = clock.now() / 1000;
    }

    void TearDown() override
    {
        Localization::setInstance(nullptr);
        localization.reset();
        goods.clear();
        CommodityManager::setInstance(nullptr);
        progress.flow = nullptr;
        GameFlowTest::TearDown();
    }

    // The world of GameFlowTest, current game first in the list, made current.
    GameFlow& playWorld(const std::vector<gameflow::PackageText>& packages)
    {
        GameFlow& loaded = loadWorld(packages);
        progress.flow = &loaded;
        loaded.switchToGame(packages.front().name);
        return loaded;
    }

    // English texts from the key and text pairs.
    void useTexts(const std::map<std::string, std::string>& texts)
    {
        localization = testsupport::installEnglishTexts(*device, charset, {texts.begin(), texts.end()});
    }

    // The goods of the text as the shop's "commodities.xml".
    void useGoods(const std::string& text)
    {
        device->setFile("shop/commodities.xml", text);
        goods.readCommodities("shop/commodities.xml");
    }

    // A widget read from the XML text by its root element's tag, as a layout reads it.
    template <class T> std::unique_ptr<T> make(const std::string& xml)
    {
        return testsupport::makeFromXml<T>(xml, "layouts/test.xml");
    }

    testsupport::FakeProgressServices progress;
    testsupport::FakeWidgetServices widgets;
    testsupport::FakeGoodsServices goodsServices;
    CommodityManager goods;
    CharsetRetriever charset;
    std::unique_ptr<Localization> localization;
};

// Records the events of the names it listens to, without consuming them.
class EventLog : public EventListener {
public:
    explicit EventLog(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    bool processEvent(Event* event) override
    {
        names.push_back(event->name);
        const auto* list = event->paramAs<std::vector<std::string>>();
        params.push_back(list != nullptr ? *list : std::vector<std::string>{});
        senders.push_back(event->sender);
        return false;
    }
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> params;
    std::vector<void*> senders;
};

} // namespace progresstest
