// The puzzle's undo button: which button shows, the count, undo through the command with
// the screen change, and the undo allowance in both modes, with its sale for mana.

#include "play/landscape/PuzzleUndoWidget.h"
#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "play/reaction/ReactionRecord.h"
#include "render/widgets/Label.h"
#include "support/FakeGameFlowServices.h"
#include "support/FakeGoodsServices.h"
#include "support/PuzzleFixture.h"

#include <tinyxml.h>

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Runs the widget against a real game, Application and Config, while the fakes record what it asks
// of the outside: layouts, sounds, message boxes and commands. Tests change the stock, mode or
// texts first and call makeWidget() after, so the widget starts from the state under test.
class PuzzleUndoWidgetTest : public puzzle::PuzzleTest {
protected:
    void SetUp() override
    {
        PuzzleTest::SetUp();
        application = std::make_unique<Application>();
        // The global instance must be set for as long as the widget and game may look it up;
        // TearDown clears it before the object goes.
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        // Price of a single undo, reached through the attribute price="price_undo". With the
        // default quantity of 10 an offer costs 3 * 10 = 30 mana, well within the 100 below.
        application->getConfig()->setULong("price_undo", 3);
        device->bundle["puzzle_undo"] = "counted";
        flowServices.goods["mana"] = testsupport::FakeCommodity(100);
        flowServices.goods["undo1"] = testsupport::FakeCommodity(2);
        puzzle::PuzzleText text;
        text.start = {{"Cloud", 1}, {"Fire", 1}};
        text.filtered = "Cloud,Fire,Rainbow\n";
        startPuzzle(text);
        services.currentGame = game.get();
    }
    // Takes things down from the user to the used: the widget goes before the puzzle fixture, and
    // the application last. Both global pointers are cleared while their objects still live, so
    // neither is left dangling for the next test.
    void TearDown() override
    {
        Localization::setInstance(nullptr);
        widget.reset();
        PuzzleTest::TearDown();
        Application::setInstance(nullptr);
        application.reset();
    }

    // The widget as a screen's XML gives it, with both buttons and their count labels.
    void makeWidget(const std::string& attributes = R"(price="price_undo" msg_buy="UNDO_BUY" msg_no_mana="NO_MANA")")
    {
        widget = std::make_unique<PuzzleUndoWidget>("undo_widget");
        TiXmlDocument document;
        // The attributes are pasted into the element as they stand, so callers must pass
        // well-formed XML attributes; an empty string gives a widget with defaults only.
        document.Parse(("<PuzzleUndoWidget " + attributes + "/>").c_str());
        widget->loadFromXml("layouts/test.xml", document.RootElement());
        for (const char* name : {"undo", "undo_d"}) {
            Widget* button = widget->addOwnedChild(std::make_unique<Widget>(name));
            button->addOwnedChild(std::make_unique<Label>("count"));
        }
        // Comes after the buttons are added, since showing the widget is what first sets their
        // visibility and counts; the tests read both without calling refresh().
        widget->onShow();
    }
    Widget* button(const char* name) { return widget->findChild(name); }
    // Has no null check, so it works only after makeWidget() and with "undo" or "undo_d".
    std::string count(const char* name) { return static_cast<Label*>(button(name)->findChild("count"))->getText(); }
    bool command(const std::string& name)
    {
        // The last argument is the key the handler is registered under, the same one
        // handler("undo") looks up. Any command name given here therefore reaches the widget.
        return CommandHandlerRegistry::instance().dispatch(CommandBinding(name, {}, "undo"));
    }
    std::uint64_t amount(const char* good) { return flowServices.goods[good].getAmount(); }
    // Our texts hold "UNDO_BUY" with the format given.
    void useBuyText(const std::string& format)
    {
        // The file must be in place before setLanguage() reads it. The format goes in unescaped,
        // so it may hold % but not < or &.
        device->setFile("loc/EN/interface.xml",
                        "<Localization><String name=\"UNDO_BUY\">" + format + "</String></Localization>");
        texts = std::make_unique<Localization>("loc", "EN");
        CharsetRetriever charset;
        texts->setLanguage("EN", charset);
        // The global only borrows the pointer; texts keeps ownership until after TearDown has
        // cleared it.
        Localization::setInstance(texts.get());
    }

    std::unique_ptr<Application> application;
    testsupport::FakeGameFlowServices flowServices;
    testsupport::FakeGoodsServices goods;
    std::unique_ptr<PuzzleUndoWidget> widget;
    std::unique_ptr<Localization> texts;
};

TEST_F(PuzzleUndoWidgetTest, ButtonsFollowWhetherAnUndoIsPossible)
{
    makeWidget();
    EXPECT_FALSE(button("undo")->isVisible());
    EXPECT_TRUE(button("undo_d")->isVisible());
    // The count is written to the hidden button too, so it is already right when the buttons swap.
    EXPECT_EQ(count("undo"), "2");
    react("Cloud", "Fire");
    widget->refresh();
    EXPECT_TRUE(button("undo")->isVisible());
    EXPECT_FALSE(button("undo_d")->isVisible());
    // Another game than a puzzle: nothing to undo.
    services.currentGame = nullptr;
    widget->refresh();
    EXPECT_FALSE(button("undo")->isVisible());
}

TEST_F(PuzzleUndoWidgetTest, UndoSpendsOneAndShowsTheUndoScreen)
{
    makeWidget();
    react("Cloud", "Fire");
    testsupport::EventRecorder events({"event_puzzle_undo_use", "event_hint_use"});
    EXPECT_TRUE(command("undo"));
    EXPECT_FALSE(game->isCompleted());
    EXPECT_EQ(game->getProgress(false, false, false), std::make_pair(14u, 15u));
    EXPECT_EQ(amount("undo1"), 1u);
    // The only reaction has been taken back, so the disabled button is the one showing, with 2 - 1
    // = 1 left.
    EXPECT_EQ(count("undo_d"), "1");
    // ElementsAre checks order as well: the general hint event comes before the puzzle's own.
    EXPECT_THAT(events.names(), ElementsAre("event_hint_use", "event_puzzle_undo_use"));
    EXPECT_THAT(goods.layouts, ElementsAre("UndoLayout"));
    EXPECT_THAT(goods.sounds, ElementsAre("hint"));
    // The undo screen reads the reversed reaction.
    const ReactionRecord record = ReactionRecord::take(application->getMessageQueue());
    EXPECT_TRUE(record.isUndo);
    // An undo is recorded as the reaction run backwards: the product is the source and the two
    // ingredients are the results.
    EXPECT_THAT(record.sources, ElementsAre("Rainbow"));
    EXPECT_EQ(record.results, (std::vector<ReactionRecord::Result>{{"Cloud", false}, {"Fire", false}}));
    // Nothing left to undo, undos left: no box.
    EXPECT_TRUE(command("undo"));
    EXPECT_TRUE(goods.shown.empty());
}

TEST_F(PuzzleUndoWidgetTest, UnlimitedShowsOneAndSpendsNothing)
{
    device->bundle["puzzle_undo"] = "unlimited";
    // With no such good in stock, the "1" on the label cannot have come from a stored amount.
    flowServices.goods.erase("undo1");
    makeWidget();
    EXPECT_EQ(count("undo_d"), "1");
    react("Cloud", "Fire");
    testsupport::EventRecorder events({"event_hint_use"});
    EXPECT_TRUE(command("undo"));
    EXPECT_EQ(count("undo_d"), "1");
    EXPECT_EQ(events.count("event_hint_use"), 0);
    EXPECT_THAT(goods.layouts, ElementsAre("UndoLayout"));
}

TEST_F(PuzzleUndoWidgetTest, NoUndoLeftSellsPriceTimesQty)
{
    flowServices.goods["undo1"] = testsupport::FakeCommodity(0);
    useBuyText("Buy %d undos?");
    makeWidget();
    react("Cloud", "Fire");
    EXPECT_TRUE(command("undo"));
    ASSERT_EQ(goods.shown.size(), 1u);
    // The number in the text is the quantity, not the price: 10 undos at 3 mana each, with the 30
    // shown apart in the price text.
    EXPECT_EQ(goods.shown[0].message, "Buy 10 undos?");
    EXPECT_EQ(goods.shown[0].tag, PuzzleUndoWidget::kBuyTag);
    EXPECT_EQ(goods.shown[0].box->getPriceText(), "30");
    // The command only opened the offer; the reaction is still there to be undone.
    EXPECT_TRUE(game->canUndo());
    goods.answer("left");
    // "left" is the accepting answer. It adds 10 undos and takes 100 - 30 = 70 mana, but does not
    // go on to undo, or one of the ten would be gone.
    EXPECT_EQ(amount("undo1"), 10u);
    EXPECT_EQ(amount("mana"), 70u);
    EXPECT_EQ(count("undo"), "10");
}

TEST_F(PuzzleUndoWidgetTest, ManaSpentWhileAskingIsCheckedAtTheAnswer)
{
    flowServices.goods["undo1"] = testsupport::FakeCommodity(0);
    makeWidget();
    // No reaction has been made here, yet the offer opens: an empty stock decides that, not
    // whether there is something to undo.
    EXPECT_TRUE(command("undo"));
    // The offer was made with 100 mana in hand. Taking 80 while the box is open leaves 20, short
    // of the 30 needed, so the answer must buy nothing.
    flowServices.goods["mana"].subtract(80);
    goods.answer("left");
    EXPECT_EQ(amount("undo1"), 0u);
    EXPECT_EQ(amount("mana"), 20u);
    // Offered again, now as the question for the mana shop.
    ASSERT_EQ(goods.shown.size(), 2u);
    EXPECT_EQ(goods.shown[1].tag, PuzzleUndoWidget::kNoManaTag);
}

TEST_F(PuzzleUndoWidgetTest, ShortOfManaLeadsToTheBank)
{
    flowServices.goods["undo1"] = testsupport::FakeCommodity(0);
    // One mana below the price of 30, the nearest amount that must be refused.
    flowServices.goods["mana"] = testsupport::FakeCommodity(29);
    makeWidget();
    EXPECT_TRUE(command("undo"));
    ASSERT_EQ(goods.shown.size(), 1u);
    EXPECT_EQ(goods.shown[0].message, "NO_MANA");
    goods.answer("left");
    EXPECT_THAT(goods.commands, ElementsAre("show_bank crossfade"));
    EXPECT_EQ(amount("mana"), 29u);
    // "No" buys nothing and sends nowhere.
    EXPECT_TRUE(command("undo"));
    goods.answer("right");
    // Still the one command from the first answer.
    EXPECT_EQ(goods.commands.size(), 1u);
}

// The buy text comes from the translations: a format that wants more than the one number
// is written as it stands rather than read past its argument.
TEST_F(PuzzleUndoWidgetTest, BuyTextGoesThroughTheCheckedFormatter)
{
    flowServices.goods["undo1"] = testsupport::FakeCommodity(0);
    useBuyText("Buy %d undos for %s?");
    makeWidget();
    EXPECT_TRUE(command("undo"));
    ASSERT_EQ(goods.shown.size(), 1u);
    // The %d is filled with the quantity while the unmatched %s stays in the text.
    EXPECT_EQ(goods.shown[0].message, "Buy 10 undos for %s?");
}

// One set of XML attributes with the price and quantity the widget should read from it. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct AttributeCase {
    const char* name;
    const char* attributes;
    std::uint64_t price;
    int qty;
};

class PuzzleUndoAttributeTest : public PuzzleUndoWidgetTest, public testing::WithParamInterface<AttributeCase> { };

TEST_P(PuzzleUndoAttributeTest, PriceAndQtyFromTheScreen)
{
    // A key that exists but holds no number gives price 0, unlike a missing price attribute, which
    // gives 1.
    application->getConfig()->setString("price_words", "many");
    makeWidget(GetParam().attributes);
    EXPECT_EQ(widget->getPrice(), GetParam().price);
    EXPECT_EQ(widget->getQty(), GetParam().qty);
}

// Quantities out of range, such as -5 or 99999999, fall back to the default 10 rather than being
// clamped to a nearest limit.
INSTANTIATE_TEST_SUITE_P(Attributes, PuzzleUndoAttributeTest,
                         testing::Values(AttributeCase{"Defaults", "", 1, 10},
                                         AttributeCase{"PriceKey", R"(price="price_undo" qty="4")", 3, 4},
                                         AttributeCase{"KeyWithoutNumber", R"(price="price_words")", 0, 10},
                                         AttributeCase{"NegativeQty", R"(qty="-5")", 1, 10},
                                         AttributeCase{"HugeQty", R"(qty="99999999")", 1, 10}),
                         [](const testing::TestParamInfo<AttributeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PuzzleUndoWidgetTest, NothingToUndoSaysSoAndLeavesTheCommandOpen)
{
    makeWidget();
    // False tells the dispatcher the command was not used up, though the widget has already played
    // the sound and shown its box.
    EXPECT_FALSE(command("noting_undo"));
    EXPECT_THAT(goods.sounds, ElementsAre("no"));
    ASSERT_EQ(goods.shown.size(), 1u);
    EXPECT_EQ(goods.shown[0].message, "PUZ_NOTING_UNDO");
    // With no delegate the box is a plain notice, and its answer does not come back to the widget.
    EXPECT_EQ(goods.shown[0].delegate, nullptr);
}

TEST_F(PuzzleUndoWidgetTest, HiddenWidgetGivesUpTheCommand)
{
    makeWidget();
    widget->onHide();
    // The registry is shared by the whole process, so a handler left behind would still receive
    // "undo" after the widget is gone.
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("undo"), nullptr);
}

} // namespace
