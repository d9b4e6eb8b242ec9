/*
 * Extends the goods fixture into one on which shop widgets can be built from XML text and bought
 * from. SetUp() registers the factories, gives the light goods a price key and hint1 a title by
 * editing the goods XML, loads it, and stores the prices under those keys. Tests then build an
 * entry from entryXml() through make(), with setMana() fixing the balance and, where texts matter,
 * useTexts() called before the widget is made.
 */
#pragma once

#include "GoodsFixture.h"

#include "animation/ActionLoader.h"
#include "core/app/FactoryRegistry.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "screens/ScreenTypes.h"
#include "support/FakeWidgetServices.h"
#include "support/LayoutText.h"

#include <tinyxml.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace shoptest {

// One frame at 60 per second, about 16.67 ms; 70 of them make roughly 1.17 s.
inline constexpr ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

// The goods fixture with every widget, animation and screen type, the shop's goods and
// prices, and a maker of widgets from XML text as a layout reads them.
class ShopTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // The factories must be known before make() is called, as it builds widgets from their XML
        // tags.
        FactoryRegistry& registry = FactoryRegistry::instance();
        registerAnimationFactories(registry);
        registerScreenTypes(registry);
        std::string goods = kAllGoods;
        for (const char* light : {"light1", "light2", "light3"}) {
            const std::string plain = std::string("<Commodity name=\"") + light + "\"/>";
            // The search text must match kAllGoods character for character: if find() returns
            // npos, replace() throws std::out_of_range and SetUp() fails.
            goods.replace(goods.find(plain), plain.size(),
                          std::string("<Commodity name=\"") + light + "\" price=\"price_shop_" + light + "\"/>");
        }
        const std::string hint = "<Commodity name=\"hint1\"";
        // Just the start of the tag is replaced, so the other attributes of hint1 stay as they
        // are.
        goods.replace(goods.find(hint), hint.size(), hint + " title=\"GOODS_HINT1_TITLE\"");
        loadGoods(goods);
        config().setULong("price_shop_hint1", 200);
        config().setULong("price_shop_light1", 200);
        config().setULong("price_shop_light2", 300);
        config().setULong("price_shop_light3", 1000);
    }

    void TearDown() override
    {
        // The global instance is cleared before the object is destroyed, so it never points to a
        // destroyed Localization. Without a call of useTexts() both steps do nothing harmful.
        Localization::setInstance(nullptr);
        localization.reset();
        GoodsTest::TearDown();
    }

    // English texts of the keys the shop tests use, or of the keys given.
    void useTexts(std::initializer_list<std::pair<const char*, const char*>> texts = {
                      {"SHOP_LIGHT_DESC", "%s combinations"},
                      {"SHOP_BUY", "Buy %s?"},
                      {"GOODS_HINT1_TITLE", "Hint"},
                      {"SHOP_BAD_FORMAT", "Buy %d %s %n?"},
                  })
    {
        localization = testsupport::installEnglishTexts(*device, charset, {texts.begin(), texts.end()});
    }

    template <class T> std::unique_ptr<T> make(const std::string& xml)
    {
        return testsupport::makeFromXml<T>(xml, "layouts/shop.xml");
    }

    // An entry of the tag for the good with every child the entry looks up.
    static std::string entryXml(const std::string& tag, const std::string& good, const std::string& extra = "")
    {
        return "<" + tag + " name=\"" + good + "\" commodity=\"" + good +
               "\" buy_message=\"SHOP_BUY\" sell_message=\"SHOP_SELL\" " + extra +
               ">"
               "<Button name=\"buy\"/><Button name=\"sell\"/><Button name=\"timer\"/>"
               "<Button name=\"disabled\"/><Button name=\"icon\"/><Image name=\"glow\"/>"
               "<Image name=\"anim_icon\" width=\"40\" height=\"40\"/><Text name=\"qty\"/><Text name=\"price\"/>"
               "<Text name=\"title\"/><Text name=\"description\"/>"
               "<Widget name=\"discount\"><Text name=\"d_price\"/><Text name=\"d_old_price\"/></Widget>"
               "</" +
               tag + ">";
    }

    void setMana(std::uint64_t amount)
    {
        auto& mana = static_cast<CommodityInConfig&>(good("mana"));
        // The amount set with true is the paid mana and the one set with false the free mana.
        // Emptying the first makes the total exactly amount, whatever an earlier step left.
        mana.setAmount(0, true);
        mana.setAmount(amount, false);
    }

    testsupport::FakeWidgetServices widgets;
    // Declared before localization and therefore destroyed after it.
    CharsetRetriever charset;
    std::unique_ptr<Localization> localization;
};

} // namespace shoptest
