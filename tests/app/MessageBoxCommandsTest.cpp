/*
 * Drives the application's commands by name and checks which message boxes come up, what each
 * answer does and what reaches the store, the browser, the mail composer and the games. Most tests
 * follow one path: app.processCommand or a box service queues a box, frames() lets the dialog
 * queue bring it up, shownBox() reads it and answer() presses a button. Purchases and restores are
 * recorded in a fake services object, exits, links and mails in a fake device. The fixtures build
 * on each other, so a SetUp calls its base first, and the fake services are unhooked before the
 * base tears down.
 */
#include "CommandsFixture.h"

#include "app/AppGameServices.h"
#include "app/AppGoods.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "game/Game.h"
#include "game/GameFlowServices.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBoxManager.h"
#include "shop/InAppManager.h"
#include "support/FakeApplicationServices.h"

#include <map>
#include <memory>

using namespace commandstest;

namespace {

// Records what a box reports to its delegate.
class RecordingDelegate : public DialogDelegate {
public:
    void dialogShown(Dialog*, unsigned tag) override { shown.push_back(tag); }
    // The tag is recorded for whatever dialog closes, the result only for a ZMessageBox. With
    // another kind of dialog, results would be shorter than closed, so the two lists cannot be
    // matched by index in general.
    void dialogClosed(Dialog* dialog, unsigned tag) override
    {
        closed.push_back(tag);
        if (auto* box = dynamic_cast<ZMessageBox*>(dialog))
            results.push_back(box->getResult());
    }
    std::vector<unsigned> shown;
    std::vector<unsigned> closed;
    std::vector<int> results;
};

class MessageBoxes : public CommandsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the fake services go in last, so that what a test's
        // commands buy or restore lands in services.calls.
        CommandsTest::SetUp();
        visit({"MainMenu"});
        app.setServices(&services);
    }
    void TearDown() override
    {
        // The application holds a plain pointer to the fake, which is a member of this fixture and
        // is destroyed before the base's members. The frame's own services go back in before the
        // base tears down, so nothing is left pointing at a dead object.
        app.setServices(&frame.getGameServices());
        CommandsTest::TearDown();
    }
    // How many boxes are up or waiting.
    std::size_t boxes() { return frame.getDialogManager().queuedCount() + (shownBox() != nullptr ? 1 : 0); }
    // Failures come back as marker texts, so a missing box shows up as a readable mismatch instead
    // of a crash. "(unset)" also keeps a text that was never given apart from one that was set to
    // an empty string.
    std::string text(int index)
    {
        ZMessageBox* box = shownBox();
        if (box == nullptr)
            return "(no box)";
        auto it = box->getTexts().find(index);
        return it != box->getTexts().end() ? it->second : "(unset)";
    }

    testsupport::FakeApplicationServices services;
};

// ---- every box of the vocabulary, closed with each of its buttons

struct AnswerCase {
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of letters, digits and underscores.
    const char* what;
    std::string command;
    std::vector<std::string> params;
    std::string message;                 // text 0 of the box
    // Two entries make the test expect a two-button box. With any other size only entry 0 is read,
    // so the list must not be empty.
    std::vector<std::string> buttonText; // left and right, or the middle one
    std::string button;                  // the one pressed
    std::vector<std::string> calls;      // what reached the other subsystems
    int exitCode;                        // -1: the program goes on
};

class AnsweredBoxes : public MessageBoxes, public ::testing::WithParamInterface<AnswerCase> { };

// For the row buy_yes, "buy_energy2" gets "mana200", the box must ask BUY_THIS_INAPP in button
// mode 2 with the yes and no texts, and pressing "left" must leave exactly "buyInApp mana200" in
// the calls while the exit code stays -1.
TEST_P(AnsweredBoxes, EachButtonGivesItsAnswer)
{
    const AnswerCase& c = GetParam();
    app.processCommand(c.command, c.params);
    frames();
    // Stops the test here when no box came up, since the next lines call methods on it.
    ASSERT_NE(shownBox(), nullptr);
    // Hosted on the application's root widget, over the screen.
    EXPECT_EQ(shownBox()->getParent(), &frame.rootWidget());
    EXPECT_EQ(text(ZMessageBox::kMessage), c.message);
    if (c.buttonText.size() == 2) {
        EXPECT_EQ(shownBox()->getButtonMode(), 2);
        EXPECT_EQ(text(ZMessageBox::kLeftText), c.buttonText[0]);
        EXPECT_EQ(text(ZMessageBox::kRightText), c.buttonText[1]);
    } else {
        EXPECT_EQ(shownBox()->getButtonMode(), 1);
        EXPECT_EQ(text(ZMessageBox::kMiddleText), c.buttonText[0]);
    }
    // After the answer the box must have left the root widget as well as the queue. A box that was
    // merely hidden would still be found as a child of the root.
    answer(c.button);
    EXPECT_EQ(shownBox(), nullptr);
    EXPECT_FALSE(frame.rootHasChildren());
    // The whole list is compared, so a surplus call fails as much as a missing one. The rows
    // answered with no or close rely on this: they expect an empty list.
    EXPECT_EQ(services.calls, c.calls);
    EXPECT_EQ(device->exitCode, c.exitCode);
}

// The order is left, then right, as the test reads entry 0 for the left button and entry 1 for the
// right one.
const std::vector<std::string> kYesNo = {"MESSAGEBOX_YES", "MESSAGEBOX_NO"};
const std::vector<std::string> kRestore = {"MESSAGEBOX_RESTORE_INAPPS_OK", "MESSAGEBOX_RESTORE_INAPPS_CANCEL"};

// The "close" rows of the exit and buy questions expect the same as their "no" rows: closing a
// question never counts as agreeing. The function at the end names each test after its row, as in
// EachButtonGivesItsAnswer/exit_yes.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, AnsweredBoxes,
    ::testing::Values(
        AnswerCase{"msg_box_middle", "msg_box", {"HELLO"}, "HELLO", {"DISMISS"}, "middle", {}, -1},
        AnswerCase{"msg_box_close", "msg_box", {"HELLO"}, "HELLO", {"DISMISS"}, "close", {}, -1},
        AnswerCase{"msg_box_upgrade",
                   "msg_box_upgrade",
                   {"ART_IS_LOCKED_MSG"},
                   "ART_IS_LOCKED_MSG",
                   {"DISMISS"},
                   "middle",
                   {},
                   -1},
        AnswerCase{"exit_yes", "exit", {}, "MESSAGEBOX_EXIT_GAME", kYesNo, "left", {}, 0},
        AnswerCase{"exit_no", "exit", {}, "MESSAGEBOX_EXIT_GAME", kYesNo, "right", {}, -1},
        AnswerCase{"exit_closed", "exit", {}, "MESSAGEBOX_EXIT_GAME", kYesNo, "close", {}, -1},
        AnswerCase{"restore_yes",
                   "restore_inapps",
                   {},
                   "MESSAGEBOX_RESTORE_INAPPS",
                   kRestore,
                   "left",
                   {"restorePurchases"},
                   -1},
        AnswerCase{"restore_no", "restore_inapps", {}, "MESSAGEBOX_RESTORE_INAPPS", kRestore, "right", {}, -1},
        AnswerCase{"buy_yes", "buy_energy2", {"mana200"}, "BUY_THIS_INAPP", kYesNo, "left", {"buyInApp mana200"}, -1},
        AnswerCase{"buy_no", "buy_energy2", {"mana200"}, "BUY_THIS_INAPP", kYesNo, "right", {}, -1},
        AnswerCase{"buy_closed", "buy_energy2", {"mana200"}, "BUY_THIS_INAPP", kYesNo, "close", {}, -1}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.what); });

// No frames run before the count, so the two accepted boxes may still be waiting; boxes() adds the
// waiting ones to the one shown. A refused command that queued a box all the same would push the
// count above 2.
TEST_F(MessageBoxes, CommandsThatNeedTheirParameterShowNothingWithout)
{
    EXPECT_FALSE(app.processCommand("msg_box", {}));
    EXPECT_FALSE(app.processCommand("buy_energy2", {}));
    EXPECT_FALSE(app.processCommand("reset_episode", {}));
    EXPECT_TRUE(app.processCommand("msg_box", {"X"}));
    EXPECT_TRUE(app.processCommand("exit", {}));
    EXPECT_EQ(boxes(), 2u);
}

// The second "exit" comes before any frame has run, so the question has to be known as asked from
// the moment it is queued, not from when it is shown.
TEST_F(MessageBoxes, TheLeaveQuestionIsAskedOnceAtATime)
{
    app.processCommand("exit", {});
    app.processCommand("exit", {});
    frames();
    EXPECT_EQ(boxes(), 1u);
    EXPECT_TRUE(frame.messageBoxes().isExitQuestionUp());
    answer("right");
    EXPECT_FALSE(frame.messageBoxes().isExitQuestionUp());
    // The answer must have cleared the mark. If it stayed set, this command would be ignored and
    // the count below would be 0.
    app.processCommand("exit", {});
    frames();
    EXPECT_EQ(boxes(), 1u);
    // A screen's back key without a back button asks the same question.
    answer("right");
    screenServices().showExitQuestion();
    frames();
    EXPECT_EQ(boxes(), 1u);
    answer("right");
    EXPECT_EQ(device->exitCode, -1);
}

TEST_F(MessageBoxes, APlatformWithItsOwnLeaveQuestionAsksIt)
{
    // With this flag the device asks by itself. The box count of 0 and the device's count of 1
    // together show that the player is asked by one side and not by both.
    device->systemExitDialog = true;
    EXPECT_TRUE(app.processCommand("exit", {}));
    frames();
    EXPECT_EQ(boxes(), 0u);
    EXPECT_EQ(device->systemExitDialogs, 1);
}

// No frame runs and no box is answered: the exit code must go from -1 to 0 within the command
// itself.
TEST_F(MessageBoxes, ForceExitLeavesAtOnce)
{
    EXPECT_TRUE(app.processCommand("force_exit", {}));
    EXPECT_EQ(device->exitCode, 0);
}

// The buttons and the tag reach the delegate of a box shown for another subsystem.
TEST_F(MessageBoxes, TheDelegateHearsTheTagAndTheButton)
{
    // An empty button2 gives the box with a single button, answered by "middle"; a text there
    // gives the one with "left" and "right". Closing must report kClose in both layouts.
    const struct {
        std::string button2;
        std::string button;
        int result;
    } cases[] = {
        {"NO", "left", ZMessageBox::kLeft},   {"NO", "right", ZMessageBox::kRight},
        {"NO", "close", ZMessageBox::kClose}, {"", "middle", ZMessageBox::kMiddle},
        {"", "close", ZMessageBox::kClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button + " of " + (c.button2.empty() ? "one" : "two"));
        // A fresh delegate for each round keeps its lists to one entry. It is passed by address
        // and dies at the end of the loop body, so the box has to be answered before then.
        RecordingDelegate delegate;
        GameFlowServices::instance().showMessageBox(&delegate, 7, "ASK", "YES", c.button2);
        frames();
        EXPECT_EQ(delegate.shown, std::vector<unsigned>{7});
        answer(c.button);
        EXPECT_EQ(delegate.closed, std::vector<unsigned>{7});
        EXPECT_EQ(delegate.results, std::vector<int>{c.result});
    }
    // One pooled box served them all.
    EXPECT_EQ(frame.getMessageBoxManager().freeCount(""), 1u);
    // Each round must give its box back before the next one starts. A box kept back would leave
    // this count above 0 and force the pool to make a second one.
    EXPECT_EQ(frame.getMessageBoxManager().inUseCount(""), 0u);
}

// A box that counts its deletions.
class CountedBox : public ZMessageBox {
public:
    ~CountedBox() override { ++deleted; }
    // Shared by all boxes of this class, and it outlives them, so it can be read after a box has
    // been deleted. A test sets it to 0 before it counts.
    static inline int deleted = 0;
};

// A box made by its caller stays with the application until it has gone, then goes.
TEST_F(MessageBoxes, ABoxMadeByItsCallerIsDeletedOnceItHasGone)
{
    CountedBox::deleted = 0;
    RecordingDelegate delegate;
    // The unique_ptr hands the box over, so from here on the test reaches it through shownBox()
    // only. No tag is passed, which is why the delegate hears tag 0 below.
    GoodsServices::instance().queueMessageBox(std::make_unique<CountedBox>(), &delegate);
    frames();
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(CountedBox::deleted, 0);
    answer("left");
    EXPECT_EQ(delegate.closed, std::vector<unsigned>{0});
    EXPECT_EQ(CountedBox::deleted, 1);

    // One still up when the application ends goes with it (the leak checker sees to that).
    GoodsServices::instance().queueMessageBox(std::make_unique<CountedBox>(), nullptr);
    // This box was queued without a delegate because it stays up beyond the end of the test body,
    // where the local delegate is already gone.
    frames();
    ASSERT_NE(shownBox(), nullptr);
}

TEST_F(MessageBoxes, ResetAnsweredYesResetsEachGameThenPlaysFromTheMenu)
{
    GameFlow& flow = *frame.getGameFlow();
    // Both games get an opened element first, so that the reset has something to undo. openElement
    // works on the current game, hence the switch before it; the check then looks the game up by
    // name.
    for (const char* name : {"quest1", "main1"}) {
        flow.switchToGame(name);
        flow.getCurrentGame()->openElement("Steam", 0, false);
        ASSERT_TRUE(flow.getGame(name)->isElementOpened("Steam"));
    }
    app.processCommand("reset_episode", {"quest1", "main1"});
    frames();
    EXPECT_EQ(text(ZMessageBox::kMessage), "RESET_CONFIRM");
    answer("right");
    EXPECT_TRUE(flow.getGame("quest1")->isElementOpened("Steam"));

    // The refused question is used up, so the command has to be given again to get a second box
    // for the "left" answer.
    app.processCommand("reset_episode", {"quest1", "main1"});
    frames();
    answer("left");
    EXPECT_FALSE(flow.getGame("quest1")->isElementOpened("Steam"));
    EXPECT_FALSE(flow.getGame("main1")->isElementOpened("Steam"));
    // "main_menu_play" with the play menu: before the intro, straight into the start game.
    frames();
    // "MainMenu" is the screen visited in SetUp. The other two come from the answer: the play menu
    // is opened and left behind in the history on the way to "Groups".
    EXPECT_EQ(current(), "Groups");
    EXPECT_EQ(history(), (std::vector<std::string>{"MainMenu", "PlayMenu", "Groups"}));
}

// ---- the buy box

class BuyBox : public MessageBoxes {
protected:
    void SetUp() override
    {
        MessageBoxes::SetUp();
        // The goods file has to be on the device before load() reads it. The pack "mana_pack"
        // holds 200 of "mana", whose short description is the text the goods line is expected to
        // show.
        device->setFile("res/shop/commodities.xml", R"(<Commodities>
              <Commodity name="mana" short_desc="GOODS_MANA_SHORT" icon="shop/icon_mana.png"/>
              <BonusPack name="mana_pack"><Commodity name="mana" amount="200"/></BonusPack>
            </Commodities>)");
        frame.getGameServices().goods().load("res/shop", false);
    }
    // Searches the whole tree below the box. It calls on the box without a check, so a box has to
    // be up.
    Widget* child(const std::string& name) { return shownBox()->findChild(name, true); }
    // "(none)" stands for a missing widget or one that is not a Label. An empty result therefore
    // proves that the label is there and has no text, which the missing price test depends on.
    std::string labelText(const std::string& name)
    {
        auto* label = dynamic_cast<Label*>(child(name));
        return label != nullptr ? label->getText() : "(none)";
    }

    // The shop's in-app manager of the application, with the store's products asked again.
    InAppManager& inapp()
    {
        // The managers are stepped once before the in-app manager is fetched. The null check is an
        // EXPECT because ASSERT macros can be used only in functions that return void.
        frame.getGameServices().updateManagers(ZTime::fromMilliseconds(16));
        InAppManager* manager = frame.getGameServices().getInAppManager();
        EXPECT_NE(manager, nullptr);
        manager->requestProducts();
        return *manager;
    }
};

// A product the store gives no price for shows no price: none is made up.
TEST_F(BuyBox, AMissingPriceIsHiddenAndTheStoresPriceShown)
{
    app.processCommand("buy_energy2", {"mana200"});
    frames();
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_FALSE(child("priceStr")->isVisible());
    EXPECT_EQ(labelText("priceStr"), "");
    answer("right");

    // The same command now finds a product entry, so the price is looked up anew for each box and
    // not kept from the first one.
    services.products["mana200"] = Device::InAppItem{"mana200", "$1.99"};
    app.processCommand("buy_energy2", {"mana200"});
    frames();
    EXPECT_TRUE(child("priceStr")->isVisible());
    EXPECT_EQ(labelText("priceStr"), "$1.99");
    answer("right");

    // The pooled box serves the next message without the price line.
    app.processCommand("msg_box", {"PLAIN"});
    frames();
    EXPECT_FALSE(child("priceStr")->isVisible());
    EXPECT_FALSE(child("inapp")->isVisible());
}

TEST_F(BuyBox, TheOffersBonusPackFillsTheGoodsLine)
{
    // The payments flag, the store's product and the offer are all in place before inapp() asks
    // for the products. The offer ties the key "inapp1" to the product "mana200" and the pack
    // "mana_pack".
    device->payments = true;
    device->storeProducts = {{"mana200", "$1.99"}};
    config().setString("inapp1", R"({"id":"mana200","what":"mana_pack"})");
    ASSERT_NE(inapp().findInAppInfo("inapp1"), nullptr);
    app.processCommand("buy_energy2", {"inapp1"});
    frames();
    ASSERT_NE(shownBox(), nullptr);
    // The command was given the offer's key, and the rest is looked up: "inapp1" leads to
    // "mana_pack", whose single entry gives the amount 200 and, through the commodity "mana", the
    // description.
    EXPECT_EQ(labelText("remain"), "200");
    EXPECT_EQ(labelText("desc"), "GOODS_MANA_SHORT");
    // Without an image manager the icon has no picture: the line keeps the template's look.
    EXPECT_FALSE(child("inapp")->isVisible());
    answer("left");
    // The purchase goes out under the store's product id, not under the offer's key.
    EXPECT_EQ(services.calls, std::vector<std::string>{"buyInApp mana200"});
}

// Unlike "buy_energy2", this command buys at once without a question. It returns false even when
// the purchase went out, so its return value says nothing about success.
TEST_F(BuyBox, BuyEnergyTakesTheProductOfTheOfferKey)
{
    EventLog events({"event_inapp_click"});
    config().setString("offer_bad", "not json");
    const struct {
        std::string param;
        std::string product;
    } cases[] = {
        {"inapp1", "mana200"},      // the default holds {"id":"mana200", ...}
        {"mana1000", "mana1000"},   // no such key: the parameter is the product
        {"offer_bad", "offer_bad"}, // not JSON: the same
    };
    for (const auto& c : cases)
        EXPECT_FALSE(app.processCommand("buy_energy", {c.param}));
    // The size is asserted first because the loop indexes the entries. Each click must report the
    // resolved product, so "inapp1" appears as "mana200" both in the event and in the purchase.
    ASSERT_EQ(events.entries.size(), 3u);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events.entries[i].text, cases[i].product);
        EXPECT_EQ(events.entries[i].sender, &app);
        expected.push_back("buyInApp " + cases[i].product);
    }
    EXPECT_EQ(services.calls, expected);
    EXPECT_FALSE(app.processCommand("buy_energy", {}));
}

TEST_F(MessageBoxes, RestoreWithoutAskingWhenTheConfigurationSaysSo)
{
    // With the question switched off, the command must lead to the same single call as answering
    // yes in the restore_yes row.
    config().setUInt("disable_query_retrive_purchases", 1);
    app.processCommand("restore_inapps", {});
    frames();
    EXPECT_EQ(boxes(), 0u);
    EXPECT_EQ(services.calls, std::vector<std::string>{"restorePurchases"});
}

TEST_F(MessageBoxes, RateGameOpensTheReviewPageAndClosesTheRateQuestion)
{
    config().setUInt("config_should_suggest_rate_and_review", 1);
    RecordingDelegate delegate;
    ZMessageBox* rate = frame.messageBoxes().showMessageBox(&delegate, 5, "RATE_US", "RATE", "LATER");
    // The id marks this box as the rate question. The command is expected to close it without a
    // button being pressed, so the delegate hears kClose.
    rate->setDialogId("RateAndReviewDialog");
    frames();
    ASSERT_EQ(shownBox(), rate);
    EXPECT_FALSE(app.processCommand("rate_game", {}));
    frames();
    EXPECT_EQ(device->reviewPagesOpened, 1);
    EXPECT_EQ(delegate.results, std::vector<int>{ZMessageBox::kClose});
    EXPECT_FALSE(config().getBool("config_should_suggest_rate_and_review"));
}

// ---- links and the invitation

TEST_F(MessageBoxes, UrlOpensLinksAndLinkKeysAndCountsTheMarketLink)
{
    device->links["VOFreeLink"] = "https://free.example/vo";
    device->links["VMLink"] = "https://paid.example/vm";
    EventLog events({"event_check_achievement", "event_full_market_link_clicked"});
    // "voFreeLink" and "vmLink" are opened through the device's links, stored there under
    // "VOFreeLink" and "VMLink". "vgLink" has no entry and is handed on as it stands, like
    // "review" and the market link.
    for (const char* link :
         {"https://x.example/a", "voFreeLink", "vmLink", "vgLink", "review", "full_market_link", "full_market_link"})
        EXPECT_TRUE(app.processCommand("url", {link})) << link;
    EXPECT_EQ(device->openedUrls,
              (std::vector<std::string>{"https://x.example/a", "https://free.example/vo", "https://paid.example/vm",
                                        "vgLink", "review", "full_market_link", "full_market_link"}));
    ASSERT_EQ(events.names(), (std::vector<std::string>{"event_check_achievement", "event_full_market_link_clicked",
                                                        "event_full_market_link_clicked"}));
    EXPECT_EQ(events.entries[0].text, "Reviewer");
    // The event carries the running count, 1 and then 2, and the last value is also kept in the
    // configuration.
    EXPECT_EQ(events.entries[1].count, 1u);
    EXPECT_EQ(events.entries[2].count, 2u);
    EXPECT_EQ(config().getULong("full_market_link_click_counter"), 2u);
    EXPECT_FALSE(app.processCommand("url", {}));

    // The list grows with every opened link, so it is emptied to make the next checks see only
    // this command. Without a configured link nothing may be opened.
    device->openedUrls.clear();
    EXPECT_FALSE(app.processCommand("goto_AllZandrelGames", {}));
    EXPECT_TRUE(device->openedUrls.empty());
    device->links["AllZandrelGamesLink"] = "https://maker.example/games";
    app.processCommand("goto_AllZandrelGames", {});
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{"https://maker.example/games"});
}

TEST(InviteTemplate, EachPlaceholderIsReplacedOnceAndTheSearchMovesOn)
{
    const std::map<std::string, std::string> values = {{"name", "Ann"},
                                                       {"loop", "{loop}"},
                                                       {"a", "{b}"},
                                                       {"b", "B"},
                                                       {"empty", ""}};
    // An unknown symbol resolves to its own name, so it only loses its braces: "{plain} text"
    // becomes "plain text".
    auto resolve = [&values](const std::string& symbol) {
        auto it = values.find(symbol);
        return it != values.end() ? it->second : symbol;
    };
    // In "{a}{b}", "{a}" turns into "{b}" and the search goes on behind that inserted text. The
    // next match is the original "{b}", which gives "B", so the result is "{b}B". A brace left
    // open ends the work with false but keeps what was replaced before it, while a closing brace
    // without an opening one is plain text.
    const struct {
        std::string text;
        std::string result;
        bool balanced;
    } cases[] = {
        {"Hi {name}!", "Hi Ann!", true},
        {"{loop}", "{loop}", true}, // a value naming itself is not read again
        {"{a}{b}", "{b}B", true},
        {"{empty}{name}", "Ann", true},
        {"{plain} text", "plain text", true},
        {"no braces", "no braces", true},
        {"", "", true},
        {"{name} and {open", "Ann and {open", false},
        {"}{name}", "}Ann", true},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(substituteBraces(text, resolve), c.balanced) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST_F(MessageBoxes, InviteMailsTheLanguagesTemplateWithItsSymbolsResolved)
{
    device->setFile("res/localization/EN/interface.xml", R"(<Localization>
          <String name="W8_SHARE_INVITE_DESCRIPTION">Come and play</String></Localization>)");
    device->setFile("res/localization/EN/invite.html",
                    "<p>{$config.invite_name} says: {$config.invite_loop} {$device.getVersion} {hello}</p>");
    // Made after the language files are on the device, so that setLanguage can find them. The
    // global instance points at this local object and is reset to null at the end of the test.
    Localization localization("res/localization", "EN");
    CharsetRetriever charset;
    localization.setLanguage("EN", charset);
    Localization::setInstance(&localization);
    config().setString("invite_name", "Ann");
    config().setString("invite_loop", "{$config.invite_loop}");

    // A host without a mail composer hands the invitation to the platform.
    EXPECT_FALSE(app.processCommand("invite", {}));
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{"invite"});
    EXPECT_TRUE(device->mails.empty());

    device->htmlMail = true;
    app.processCommand("invite", {});
    ASSERT_EQ(device->mails.size(), 1u);
    // The recipient stays empty, and the subject is the text W8_SHARE_INVITE_DESCRIPTION of the
    // current language.
    EXPECT_EQ(device->mails[0].recipient, "");
    EXPECT_EQ(device->mails[0].subject, "Come and play");
    // Each kind of symbol appears once: a configuration value, a value that names itself and is
    // left unread, the device's version, and "{hello}", which nobody knows and which just loses
    // its braces.
    EXPECT_EQ(device->mails[0].body, "<p>Ann says: {$config.invite_loop} 1.0 hello</p>");

    // An unbalanced brace ends the substitution; the mail still goes.
    device->setFile("res/localization/EN/invite.html", "{$config.invite_name} {oops");
    // The parse error goes to standard output, so it is captured around the command. The text
    // before the open brace is still replaced, which gives "Ann {oops".
    testing::internal::CaptureStdout();
    app.processCommand("invite", {});
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(device->mails.size(), 2u);
    EXPECT_EQ(device->mails[1].body, "Ann {oops");
    EXPECT_NE(log.find("error parsing file res/localization/EN/invite.html"), std::string::npos) << log;
    Localization::setInstance(nullptr);
}

} // namespace
