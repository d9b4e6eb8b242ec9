/*
 * Checks how packs of goods are laid out on screen. The tests build a widget tree with the child
 * names the widgets look up, hand over a BonusPack and read back which view is visible and what
 * its labels and tiles hold. One item leads to the small view and two to the big one, while a
 * doubled bonus and a daily pack have views of their own. The goods in a pack are pointers owned
 * by the fixture's manager, so loadGoods has to run first.
 */
#include "GoodsFixture.h"

#include "goods/GoodsWidgets.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"

namespace {

// A CommodityWidget with its image and amount label.
std::unique_ptr<CommodityWidget> goodView(const std::string& name)
{
    auto view = std::make_unique<CommodityWidget>();
    view->setName(name);
    // The names are part of the contract: setCommodity puts the icon into "img" and the number
    // into "amount".
    view->addOwnedChild(std::make_unique<ZImage>("img"));
    view->addOwnedChild(std::make_unique<Label>("amount"));
    return view;
}

// small: mana label and bonus; big: mana label, bonus1, bonus2; x2box with x2mana.
class PackWidgetTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        auto smallView = std::make_unique<Widget>("small");
        smallView->addOwnedChild(std::make_unique<Label>("mana"));
        smallView->addOwnedChild(goodView("bonus"));
        // The widget owns the view from here on; the returned pointer is kept just for the checks
        // and lives as long as the widget.
        small = widget.addOwnedChild(std::move(smallView));
        auto bigView = std::make_unique<Widget>("big");
        bigView->addOwnedChild(std::make_unique<Label>("mana"));
        bigView->addOwnedChild(goodView("bonus1"));
        bigView->addOwnedChild(goodView("bonus2"));
        big = widget.addOwnedChild(std::move(bigView));
        auto x2 = std::make_unique<Widget>("x2box");
        x2->addOwnedChild(std::make_unique<Label>("x2mana"));
        x2box = widget.addOwnedChild(std::move(x2));
        // Starts hidden, so finding it visible later proves that showDoubleBonus turned it on.
        x2box->setVisible(false);
    }

    BonusPack pack(std::initializer_list<std::pair<const char*, int>> items, const std::string& text = "")
    {
        BonusPack made;
        made.text = text;
        for (const auto& [name, amount] : items)
            made.items.push_back({manager.getCommodity(name), amount, true});
        return made;
    }

    // The child must exist and be a Label: neither the lookup nor the cast is checked.
    std::string text(Widget* view, const char* name) { return static_cast<Label*>(view->findChild(name))->getText(); }
    bool shown(Widget* view, const char* name) { return view->findChild(name)->isVisible(); }
    CommodityWidget* goodIn(Widget* view, const char* name)
    {
        return static_cast<CommodityWidget*>(view->findChild(name));
    }

    BonusPackWidget widget;
    Widget* small = nullptr;
    Widget* big = nullptr;
    Widget* x2box = nullptr;
};

// One pack with the view it should open. With mana as the first item, firstGood and firstAmount
// describe the second item.
struct PackCase {
    const char* what;
    std::vector<std::pair<const char*, int>> items;
    std::string text;
    bool small, big;
    const char* manaText;  // "" when the mana label is hidden
    const char* firstGood; // the good of bonus (one item) or bonus1 / bonus2 (two)
    int firstAmount;
};

TEST_F(PackWidgetTest, PackViews)
{
    // Mana goes to the label with a plus sign, and an amount of -1 reads as "?". A pack text takes
    // the label over, so "STARTER" appears in place of the two hints.
    const PackCase cases[] = {
        {"mana only", {{"mana", 200}}, "", true, false, "+200", nullptr, 0},
        {"unknown mana", {{"mana", -1}}, "", true, false, "?", nullptr, 0},
        {"one good", {{"hint1", 2}}, "", true, false, "", "hint1", 2},
        {"two goods", {{"hint1", 2}, {"hint2", 1}}, "", false, true, "", "hint1", 2},
        {"mana first", {{"mana", 100}, {"hint1", 2}}, "", false, true, "+100", "hint1", 2},
        {"text", {{"hint1", 2}}, "STARTER", true, false, "STARTER", nullptr, 0},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same widget serves all cases, and "one good" leaves the small mana label hidden.
        // Both labels start visible again, so a hidden one is the work of this call.
        small->findChild("mana")->setVisible(true);
        big->findChild("mana")->setVisible(true);
        BonusPack made;
        made.text = c.text;
        for (const auto& [name, amount] : c.items)
            made.items.push_back({manager.getCommodity(name), amount, true});
        widget.setBonusPack(&made, true);
        EXPECT_TRUE(widget.isVisible());
        EXPECT_EQ(small->isVisible(), c.small);
        EXPECT_EQ(big->isVisible(), c.big);
        // Exactly one of the two views is expected in each case, so this is the one on screen.
        Widget* view = c.small ? small : big;
        if (*c.manaText != '\0') {
            EXPECT_TRUE(shown(view, "mana"));
            EXPECT_EQ(text(view, "mana"), c.manaText);
        } else {
            EXPECT_FALSE(shown(view, "mana"));
        }
        if (c.firstGood != nullptr && c.small) {
            EXPECT_EQ(goodIn(view, "bonus")->getCommodity(), manager.getCommodity(c.firstGood));
            EXPECT_EQ(goodIn(view, "bonus")->getAmount(), c.firstAmount);
        }
        // Item two sits in bonus2 in both layouts. For mana 100 and hint1 2, the label reads
        // "+100", bonus1 is hidden and bonus2 holds hint1 with 2; without mana, bonus1 takes the
        // first item.
        if (c.firstGood != nullptr && c.big) {
            CommodityWidget* second = goodIn(view, "bonus2");
            const bool manaFirst = c.items[0].first == std::string("mana");
            EXPECT_EQ(second->getCommodity(), manager.getCommodity(c.items[1].first));
            if (!manaFirst) {
                EXPECT_EQ(goodIn(view, "bonus1")->getCommodity(), manager.getCommodity(c.firstGood));
                EXPECT_EQ(goodIn(view, "bonus1")->getAmount(), c.firstAmount);
            } else {
                EXPECT_FALSE(shown(view, "bonus1"));
                EXPECT_EQ(second->getAmount(), c.firstAmount);
            }
        }
        // A label in the small view leaves no room for the tile, whether the label shows mana or
        // the pack text.
        if (c.small && c.manaText[0] != '\0') {
            EXPECT_FALSE(shown(small, "bonus"));
        }
    }
    widget.setBonusPack(nullptr, true);
    EXPECT_FALSE(widget.isVisible());
}

TEST_F(PackWidgetTest, DoubleBonusShowsTheDoubledBox)
{
    // The amount is shown as passed, 300 as "+300": doubling it is up to the caller.
    widget.showDoubleBonus(300, true);
    EXPECT_TRUE(widget.isVisible());
    EXPECT_FALSE(small->isVisible());
    EXPECT_FALSE(big->isVisible());
    EXPECT_TRUE(x2box->isVisible());
    EXPECT_EQ(text(x2box, "x2mana"), "+300");
    // With false the whole widget goes away, whatever the amount.
    widget.showDoubleMana(10, false);
    EXPECT_FALSE(widget.isVisible());
}

TEST_F(PackWidgetTest, DailyPackFillsAsManyTilesAsItems)
{
    // This widget has just a daily view, so setDailyPack must manage without the small and big
    // ones.
    BonusPackWidget daily;
    auto tile = std::make_unique<Widget>("daily");
    tile->setVisible(false);
    for (const char* name : {"c1", "c2", "c3"}) {
        auto view = goodView(name);
        // The tiles start in opposite states: c1 and c2 must be turned on by the call, while c3
        // must stay visible and empty because two items do not reach it.
        view->setVisible(name == std::string("c3"));
        tile->addOwnedChild(std::move(view));
    }
    Widget* dailyView = daily.addOwnedChild(std::move(tile));
    BonusPack two = pack({{"hint1", 2}, {"key", 1}});
    daily.setDailyPack(&two);
    EXPECT_TRUE(dailyView->isVisible());
    EXPECT_TRUE(shown(dailyView, "c1"));
    EXPECT_EQ(goodIn(dailyView, "c2")->getCommodity(), manager.getCommodity("key"));
    EXPECT_EQ(goodIn(dailyView, "c3")->getCommodity(), nullptr); // left as it was
    EXPECT_TRUE(shown(dailyView, "c3"));

    auto view = goodView("v");
    view->setCommodity(manager.getCommodity("mana"), 5);
    EXPECT_EQ(static_cast<Label*>(view->findChild("amount"))->getText(), "5");
    EXPECT_EQ(static_cast<ZImage*>(view->findChild("img"))->getImagePath(), "shop/mana.png");
    // Hiding drops the good, so the view has to be given its commodity again before it is next
    // used.
    view->onHide();
    EXPECT_EQ(view->getCommodity(), nullptr);
}

} // namespace
