// The hint rows of the artifact screens: what they read from their layout, their buttons and
// the boxes they answer.
#include "HintFixture.h"

#include "goods/hints/HintItem.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

using namespace hinttest;
using testsupport::EventRecorder;

namespace {

class HintItemTest : public HintTest {
protected:
    // Builds a row from layout text, with the given attributes placed inside the opening tag. They
    // must not repeat name or commodity, since XML allows an attribute once per element. There is
    // no video panel here; a test that needs one adds it.
    std::unique_ptr<HintItem> item(const std::string& attributes)
    {
        auto made = make<HintItem>("<HintItem name=\"1\" commodity=\"hint1\" " + attributes +
                                   "><Button name=\"use\"/><Button name=\"use_d\"/><Button name=\"buy\"/>"
                                   "<Widget name=\"use_disable\"/><Text name=\"remain\"/><Text name=\"desc\"/>"
                                   "<Text name=\"timer\"/><Text name=\"text\"/><Widget name=\"border_enable\"/>"
                                   "<Widget name=\"border_disable\"/></HintItem>");
        return made;
    }
};

TEST_F(HintItemTest, PriceAndQuantityComeFromTheLayout)
{
    config().setULong("price_art_hint", 120);
    // The price attribute is a configuration key, not a number. A missing or empty one gives 50,
    // but a key nobody has set reads as 0. A quantity that is missing, empty or negative falls
    // back to 10.
    const struct {
        const char* attributes;
        unsigned long price;
        int quantity;
    } cases[] = {
        {"", 50, 10},
        {"price=\"\" qty=\"\"", 50, 10},
        {"price=\"price_art_hint\" qty=\"4\"", 120, 4},
        {"price=\"price_nobody_set\"", 0, 10},
        {"qty=\"-3\"", 50, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto row = item(std::string(c.attributes) + " msg_buy=\"BUY_IT\" msg_no_mana=\"NO_MANA\" desc=\"DESC\"");
        EXPECT_EQ(row->getPrice(), c.price);
        EXPECT_EQ(row->getQuantity(), c.quantity);
        EXPECT_EQ(row->getCommodityName(), "hint1");
        EXPECT_EQ(row->getBuyMessage(), "BUY_IT");
        EXPECT_EQ(row->getNoManaMessage(), "NO_MANA");
    }
}

TEST_F(HintItemTest, MakingARowSendsEarnedHintsToTheArtifactScreens)
{
    HintUser user;
    AdHintListener::instance().setHintUser(&user);
    // Building the row is enough to take the listener's hint user away; onShow is not needed. With
    // no user set, an earned hint is announced to the artifact screens by event.
    auto row = item("");
    EXPECT_EQ(AdHintListener::instance().getHintUser(), nullptr);
}

TEST_F(HintItemTest, ShowsTheAmountAndAsksTheArtifactScreen)
{
    setHints("hint1", 2);
    auto row = item("desc=\"GOODS_HINT1_LONG\"");
    row->onShow();
    EXPECT_EQ(static_cast<Label*>(row->findChild("remain"))->getText(), "2");
    EXPECT_EQ(static_cast<Label*>(row->findChild("desc"))->getText(), "GOODS_HINT1_LONG");
    EXPECT_TRUE(row->findChild("use")->isVisible());
    EXPECT_FALSE(row->findChild("use_d")->isVisible());
    EXPECT_TRUE(row->findChild("border_enable")->isVisible());
    EXPECT_FALSE(row->findChild("border_disable")->isVisible());

    // The visible row follows the good by itself: no second onShow or update comes between the
    // change and the checks.
    setHints("hint1", 0);
    EXPECT_EQ(static_cast<Label*>(row->findChild("remain"))->getText(), "0");
    EXPECT_FALSE(row->findChild("use")->isVisible());
    EXPECT_TRUE(row->findChild("use_disable")->isVisible());

    // click() reaches a button even when it is hidden, so "use" still sends its event at amount 0.
    // Both "buy" and "use_d" ask for a purchase.
    EventRecorder heard({"event_artifact_use_hint", "event_artifact_need_buy_hint"});
    static_cast<ZButton*>(row->findChild("use"))->click();
    static_cast<ZButton*>(row->findChild("buy"))->click();
    static_cast<ZButton*>(row->findChild("use_d"))->click();
    ASSERT_EQ(heard.names(), (std::vector<std::string>{"event_artifact_use_hint", "event_artifact_need_buy_hint",
                                                       "event_artifact_need_buy_hint"}));
    // The use event carries the hint's name as text, while the purchase event carries the row as
    // its sender, so the receiver can tell which row asked.
    EXPECT_EQ(heard.heard_[0].text, "hint1");
    EXPECT_EQ(heard.heard_[1].sender, static_cast<void*>(row.get()));
    row->onHide();
}

TEST_F(HintItemTest, TheBoxesItAnswers)
{
    // Each case closes one box and lists the state afterwards. The price covers the whole bundle:
    // 500 - 120 = 380 mana buys 4 hints, not one. With 100 mana the accepted offer changes
    // nothing, because the balance is checked when the box closes.
    const struct {
        const char* name;
        unsigned tag;
        int result;
        std::uint64_t mana;
        bool steam;
        std::uint64_t manaAfter;
        std::uint64_t hintsAfter;
        std::vector<std::string> commands;
        // How many times the row should ask for the purchase again; this happens just for the
        // missing-store box with the platform's own store switched on.
        int buyAgain;
    } cases[] = {
        {"buy offer accepted", HintItem::kBuyOfferTag, ZMessageBox::kLeft, 500, false, 380, 4, {}, 0},
        {"buy offer declined", HintItem::kBuyOfferTag, ZMessageBox::kRight, 500, false, 500, 0, {}, 0},
        {"too little mana when closed", HintItem::kBuyOfferTag, ZMessageBox::kLeft, 100, false, 100, 0, {}, 0},
        {"no mana: the bank", HintItem::kNoManaTag, ZMessageBox::kLeft, 10, false, 10, 0, {"show_bank crossfade"}, 0},
        {"no store", HintItem::kNoStoreTag, ZMessageBox::kMiddle, 10, false, 10, 0, {}, 0},
        {"no store, the platform's own", HintItem::kNoStoreTag, ZMessageBox::kMiddle, 10, true, 10, 0, {}, 1},
    };
    config().setULong("price_art_hint", 120);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setHints("hint1", 0);
        setMana(c.mana);
        // Written in every round, because the configuration outlives the row and would carry the
        // flag into the next case.
        config().setUInt("steam_inapp_enable", c.steam ? 1 : 0);
        services.commands.clear();
        auto row = item("price=\"price_art_hint\" qty=\"4\"");
        row->onShow();
        EventRecorder heard({"event_artifact_need_buy_hint", "event_inapp_config_change"});
        ZMessageBox* box = services.openMessageBox(row.get(), c.tag, "MSG", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        // The click needs the button's name, while the table holds the result that the box reports
        // for it.
        const char* button =
            c.result == ZMessageBox::kLeft ? "left" : (c.result == ZMessageBox::kRight ? "right" : "middle");
        box->onButtonClicked(box->getButton(button));
        // The test reports the closing to the row itself, after the click has set the result. The
        // purchase or the way to the bank follows from this call.
        row->dialogClosed(box, c.tag);
        EXPECT_EQ(good("mana").getAmount(), c.manaAfter);
        EXPECT_EQ(good("hint1").getAmount(), c.hintsAfter);
        EXPECT_EQ(services.commands, c.commands);
        EXPECT_EQ(heard.count("event_artifact_need_buy_hint"), c.buyAgain);
        // Both missing-store cases announce the configuration change, with or without the
        // platform's own store.
        EXPECT_EQ(heard.count("event_inapp_config_change"), c.tag == HintItem::kNoStoreTag ? 1 : 0);
        row->onHide();
    }
}

TEST_F(HintItemTest, AVideoRowHearsItsOwnAnswerOnly)
{
    // Has to exist before the row is shown: the question is sent as an event and answered within
    // that same dispatch, so nobody would hear it otherwise.
    PresenceAnswer presence;
    presence.available = true;
    auto row = item("");
    // The panel's name ends in the row's own name, here "1".
    auto panel = std::make_unique<Widget>("hint_for_ad_1");
    panel->addOwnedChild(std::make_unique<ZButton>("ad_button"));
    row->addOwnedChild(std::move(panel));
    row->onShow();
    EXPECT_TRUE(row->isVideoPresent());
    EXPECT_TRUE(row->findChild("hint_for_ad_1")->isVisible());
    EXPECT_FALSE(row->findChild("use_d")->isVisible());
    // An answer for placement "2" that says no video. If the row took any answer as its own, it
    // would lose the offer it already has.
    AdPresenceQuery other{"2", false};
    dispatchNamedEvent("EVENT_AD_PRESENCE_RESPONSE", nullptr, &other);
    EXPECT_TRUE(row->isVideoPresent());
    EventRecorder heard({"event_ad_hint_clicked"});
    // The button sits inside the panel, so the search has to go below the direct children.
    static_cast<ZButton*>(row->findChild("ad_button", true))->click();
    ASSERT_EQ(heard.heard_.size(), 1u);
    EXPECT_EQ(heard.heard_[0].text, "hint1");
    row->onHide();
}

} // namespace
