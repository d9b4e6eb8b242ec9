// The counters and indicators of the status bar panes, on a real game flow and goods.
#include "ProgressFixture.h"

#include "animation/AnimationController.h"
#include "core/events/EventNames.h"
#include "core/text/NumberUtils.h"
#include "goods/Commodity.h"
#include "progress/BaseInfo.h"
#include "progress/ProgressText.h"
#include "progress/statusbar/FlashTimer.h"
#include "progress/statusbar/StatusBarActionBox.h"
#include "progress/statusbar/StatusBarArtDescHeader.h"
#include "progress/statusbar/StatusBarElements.h"
#include "progress/statusbar/StatusBarGoal.h"
#include "progress/statusbar/StatusBarGroups.h"
#include "progress/statusbar/StatusBarItem.h"
#include "progress/statusbar/StatusBarProgress.h"
#include "progress/statusbar/StatusBarQuestEndMsg.h"
#include "render/widgets/Label.h"

using namespace progresstest;
using gameflow::PackageText;

namespace {

// Colours are written as alpha, red, green, blue. The green must equal the colour of the label in
// counterXml, because the counters end a flash in the label's own colour.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

// Builds the text expected from the alias "%s/%s". The colour wraps the count and leaves the total
// plain, in eight lowercase hex digits: green with 4 and 9 gives {{color=ff00ff00}}4{{/color}}/9.
std::string coloured(std::uint32_t colour, const std::string& count, const std::string& total)
{
    return "{{color=" + ofFormatString("%08x", static_cast<unsigned>(colour)) + "}}" + count + "{{/color}}/" + total;
}

// The alias is either a text key or, when no text has that key, the format itself, as with
// "%s/%s".
std::string counterXml(const std::string& tag, const std::string& alias)
{
    return "<" + tag + " name=\"counter\" alias=\"" + alias +
           "\"><Text name=\"value\" width=\"100\" height=\"30\" color=\"FF00FF00\"/></" + tag + ">";
}

// Gives null when there is no child called value or when it is not a label.
Label* valueOf(Widget& widget)
{
    return dynamic_cast<Label*>(widget.findChild("value", true));
}

// The flash timers are shared by the counters of a kind and outlive a test, so a flash left
// running by one test would colour the first text of the next.
class Counters : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        // Both counters start from a finished flash.
        for (FlashTimer* timer :
             {&BaseStatusBarElements::sharedFlashTimer(), &BaseStatusBarGroups::sharedFlashTimer()}) {
            // Advancing by the full duration brings the timer to its end whatever state it was
            // left in.
            timer->advance(ZTime::fromSeconds(FlashTimer::kDurationSeconds));
            timer->update(0);
        }
    }
    // Two unlocked games in a chain, so that a test can switch between them and tell the count of
    // one from the count of both.
    GameFlow& mainChain()
    {
        return playWorld({PackageText("main_game_1", "next=\"main_game_2\" unlocked=\"1\""),
                          PackageText("main_game_2", "unlocked=\"1\"")});
    }
};

TEST_F(Counters, ElementsFlashRedAtOnceAndEndInTheirOwnColour)
{
    mainChain();
    auto counter = make<StatusBarElements>(counterXml("StatusBarElements", "%s/%s"));
    counter->onShow();
    Label* value = valueOf(*counter);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getText(), coloured(kGreen, "4", "9")) << "shown once without a flash";

    game("main_game_1").openElement("Steam", 0, false);
    // The event is what starts the flash; showing the counter above did not.
    dispatchNamedEvent(kEventUpdateStatusbar, nullptr);
    struct Moment {
        double advanceMs;
        std::uint32_t colour;
    };
    // The colour swings between red and green with 500 ms each way: red at 0, halfway at 250,
    // green at 500, halfway back at 750, red at 1000, and green at 1500, where the flash ends. The
    // first column is the time added since the previous row and not the time since the start.
    const std::vector<Moment> moments = {
        {0, kRed},     {250, lerpColor(kRed, kGreen, 0.5f)},
        {250, kGreen}, {250, lerpColor(kGreen, kRed, 0.5f)},
        {250, kRed},   {500, kGreen},
    };
    double at = 0;
    for (const Moment& moment : moments) {
        at += moment.advanceMs;
        counter->update(ZTime::fromMilliseconds(moment.advanceMs));
        EXPECT_EQ(value->getText(), coloured(moment.colour, "5", "9")) << "at " << at << " ms";
    }
    // The steps add up to 1500 ms, the whole length of the flash, so the shared timer must have
    // stopped by itself.
    EXPECT_FALSE(BaseStatusBarElements::sharedFlashTimer().isActive());

    // A second event restarts the flash from red.
    dispatchNamedEvent(kEventUpdateStatusbar, nullptr);
    counter->update(ZTime::fromMilliseconds(1000));
    dispatchNamedEvent(kEventUpdateStatusbar, nullptr);
    counter->update(ZTime::zero);
    EXPECT_EQ(value->getText(), coloured(kRed, "5", "9"));
    // One long frame past the end leaves the count in its own colour.
    counter->update(ZTime::fromMilliseconds(1600));
    EXPECT_EQ(value->getText(), coloured(kGreen, "5", "9"));
    counter->onHide();
}

TEST_F(Counters, AliasTextsAndTheAbsentGame)
{
    // The first alias is a proper text key and the second is a text with a wrong placeholder.
    useTexts({{"ELEMENTS_COUNT", "Found %s of %s"}, {"BROKEN", "%d of %s"}});
    mainChain();
    struct Case {
        const char* alias;
        std::string expected;
    };
    // In the last row the count goes to the first "%s", which leaves no place for the total, so
    // the 9 does not appear at all.
    const std::vector<Case> cases = {
        {"ELEMENTS_COUNT", "Found {{color=ff00ff00}}4{{/color}} of 9"},
        {"", ""},
        // A number placeholder gets no text: it is written as it stands.
        {"BROKEN", "%d of " + std::string("{{color=ff00ff00}}4{{/color}}")},
    };
    for (const Case& c : cases) {
        auto counter = make<StatusBarElements>(counterXml("StatusBarElements", c.alias));
        counter->onShow();
        EXPECT_EQ(valueOf(*counter)->getText(), c.expected) << c.alias;
        counter->onHide();
    }

    // Taking the flow away before the counter is shown makes it start without a game; it must show
    // an empty text and not a count of 0.
    progress.flow = nullptr;
    auto counter = make<StatusBarElements>(counterXml("StatusBarElements", "%s/%s"));
    counter->onShow();
    EXPECT_EQ(valueOf(*counter)->getText(), "") << "no game, no count";
    counter->onHide();
}

// The elements counter shows the current game's own count, as its page on the play menu does:
// the second garden does not add what the first one found.
TEST_F(Counters, ElementsCountTheCurrentGameAlone)
{
    GameFlow& chain = mainChain();
    game("main_game_1").openElement("Steam", 0, false);
    // Each game gets its own finds, one in the first and two in the second, so the counts differ
    // and a mix-up shows.
    chain.switchToGame("main_game_2");
    game("main_game_2").openElement("Lava", 0, false);
    game("main_game_2").openElement("Stone", 0, false);
    struct Case {
        const char* current;
        std::string expected;
    };
    // Every game has 4 start elements of 9. The second adds Lava and Stone for 6, the first adds
    // Steam for 5; a count over the whole chain would give 7 for both.
    for (const Case& c :
         std::vector<Case>{{"main_game_2", coloured(kGreen, "6", "9")}, {"main_game_1", coloured(kGreen, "5", "9")}}) {
        // The second game is still the current one from the setup, so the first row needs no
        // switch.
        if (chain.getCurrentGameName() != c.current)
            chain.switchToGame(c.current);
        auto counter = make<StatusBarElements>(counterXml("StatusBarElements", "%s/%s"));
        counter->onShow();
        EXPECT_EQ(valueOf(*counter)->getText(), c.expected) << c.current;
        counter->onHide();
    }
}

// Each game counts its own groups, as its elements counter does: over the chain, the first
// game read the second's groups into its total, and the second the first's into its count.
TEST_F(Counters, GroupsCountTheCurrentGameAlone)
{
    // Each game opens one element of its own, so its count must hold its own new group and not the
    // one of the other game.
    GameFlow& chain = mainChain();
    game("main_game_1").openElement("Steam", 0, false);
    chain.switchToGame("main_game_2");
    game("main_game_2").openElement("Lava", 0, false);
    struct Case {
        const char* current;
        std::string expected;
    };
    for (const Case& c :
         // Over the chain the second game read 3: the first game's Steam group with its own.
         std::vector<Case>{{"main_game_2", coloured(kGreen, "2", "4")}, {"main_game_1", coloured(kGreen, "2", "4")}}) {
        // The counter is built after the switch, so it reads the game that is current when it is
        // shown.
        if (chain.getCurrentGameName() != c.current)
            chain.switchToGame(c.current);
        auto counter = make<StatusBarGroups>(counterXml("StatusBarGroups", "%s/%s"));
        counter->onShow();
        EXPECT_EQ(valueOf(*counter)->getText(), c.expected) << c.current;
        counter->onHide();
    }
}

TEST_F(Counters, ProgressInWholePercent)
{
    // The doubled percent sign in the format comes out as a single one in the text.
    useTexts({{"PROGRESS_FMT", "%s%%"}});
    mainChain();
    auto bar = make<StatusBarProgress>(
        R"(<StatusBarProgress name="p" alias="PROGRESS_FMT"><Text name="value" width="80" height="30"/></StatusBarProgress>)");
    bar->onShow();
    Label* value = valueOf(*bar);
    // Four elements are already open at this point, yet the progress is 0, because the start
    // elements are left out of both the found number and the total.
    EXPECT_EQ(value->getText(), "0%");
    // Of five elements beyond the start ones, one is opened: 20 %.
    game("main_game_1").openElement("Steam", 0, false);
    dispatchNamedEvent(kEventElementOpened, nullptr);
    EXPECT_EQ(value->getText(), "20%");
    // A completed game reads 100 % although one of its five elements is open. No event is sent for
    // this, so the test calls refresh itself.
    game("main_game_1").setCompleted(true);
    bar->refresh();
    EXPECT_EQ(value->getText(), "100%");
    bar->onHide();

    struct Case {
        std::uint32_t found;
        std::uint32_t total;
        std::uint32_t percent;
    };
    // The percentage is cut and not rounded, so 2 of 3 gives 66 and not 67. A total of 0 gives 0
    // and must not lead to a division.
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {1, 3, 33}, {2, 3, 66}, {97, 97, 100}, {0, 1, 0}})
        EXPECT_EQ(progressPercent(c.found, c.total), c.percent) << c.found << "/" << c.total;
}

// The item shows icon_on while there is some of its good and icon_off while there is none. A good
// that does not exist hides the whole item.
TEST_F(Counters, ItemFollowsItsGoodAndHidesWithoutOne)
{
    // The second good is there so that the flash event can name a good other than the item's own.
    useGoods("<Commodities><Commodity name=\"disable_repetitions\"/><Commodity name=\"mana\"/></Commodities>");
    auto item = make<StatusBarItem>(R"(<StatusBarItem name="rep" commodity="disable_repetitions">
        <Widget name="icon_on"/><Widget name="icon_off"/><AnimController name="flash" autoPlay="0"/></StatusBarItem>)");
    item->onShow();
    Widget* on = item->findChild("icon_on", true);
    Widget* off = item->findChild("icon_off", true);
    auto* flash = dynamic_cast<AnimationController*>(item->findChild("flash", true));
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(on->isVisible());
    EXPECT_TRUE(off->isVisible());

    // No event or refresh follows, so the item has to notice the change of the amount by itself.
    goods.getCommodity("disable_repetitions")->add(1, false);
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());

    const std::string other = "mana";
    // The event reaches the items with the name of a good as its parameter, and an item must
    // compare it with its own before it plays the flash.
    dispatchNamedEvent(kEventStatusbarItemFlash, nullptr, &other);
    EXPECT_FALSE(flash->isPlaying());
    const std::string own = "disable_repetitions";
    dispatchNamedEvent(kEventStatusbarItemFlash, nullptr, &own);
    EXPECT_TRUE(flash->isPlaying());
    item->onHide();

    auto unknown = make<StatusBarItem>(R"(<StatusBarItem name="x" commodity="no_such_good"/>)");
    unknown->onShow();
    EXPECT_FALSE(unknown->isVisible());
    unknown->onHide();
}

TEST_F(Counters, OfferCountdownBySeconds)
{
    // The time is formatted first and then put into the alias text, so 10 seconds become "10s" and
    // then "Sale 10s".
    useTexts({{"FORMAT_TIME_SECONDS", "{4}s"}, {"SALE_FMT", "Sale %s"}});
    progress.offersRemaining = 3;
    auto box = make<StatusBarActionBox>(R"(<StatusBarActionBox name="offer">
        <Properties><Property key="alias">SALE_FMT</Property></Properties><Text name="timer"/></StatusBarActionBox>)");
    box->onShow();
    auto* timer = dynamic_cast<Label*>(box->findChild("timer", true));
    // The offsets below count from this moment. The test sets the clock itself, so the countdown
    // does not depend on how long the frames take.
    const std::int64_t start = progress.now;
    struct Second {
        std::int64_t offset;
        std::int64_t remaining;
        bool visible;
    };
    // The remaining time drops when the clock's second changes and not with each frame: the two
    // rows at offset 0 both leave 3. At offset 3 it reaches 0 and the box hides.
    const std::vector<Second> seconds = {
        {0, 3, true}, // the first second after show counts nothing
        {0, 3, true}, {1, 2, true}, {2, 1, true}, {3, 0, false},
    };
    for (const Second& s : seconds) {
        progress.now = start + s.offset;
        box->update(kFrame);
        EXPECT_EQ(box->getRemaining(), s.remaining) << "second " << s.offset;
        EXPECT_EQ(box->isVisible(), s.visible) << "second " << s.offset;
    }
    // The box hid at 0 without writing the label again, so the text is still that of the last
    // visible second.
    EXPECT_EQ(timer->getText(), "Sale 1s");
    // Below 0 the sale timers are asked again: the action now has time left.
    const int asked = progress.saleQueries;
    progress.offersRemaining = 0;
    progress.actionRemaining = 10;
    progress.now = start + 4;
    box->update(kFrame);
    EXPECT_EQ(progress.saleQueries, asked + 1);
    EXPECT_EQ(box->getRemaining(), 10);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(timer->getText(), "Sale 10s");
    box->onHide();

    // Without a running sale the box hides.
    progress.actionRemaining = 0;
    // Showing the box asks for the time again, and with both timers at 0 it must hide although it
    // was visible before.
    box->onShow();
    EXPECT_FALSE(box->isVisible());
    box->onHide();
}

TEST_F(Counters, GoalNamesThePuzzleTarget)
{
    // The element's name is a text key too: Steam is looked up as "steam" first and then placed
    // into the message.
    useTexts({{"PUZ_TARGET_MSG", "Make %s"}, {"Steam", "steam"}});
    PackageText puzzle("puzzle_1", "", "puzzle");
    // The target comes from this property of the game's package, which the second world below
    // lacks.
    puzzle.properties = "<Property key=\"targetElement\">Steam</Property>";
    playWorld({puzzle});
    auto goal =
        make<StatusBarGoal>(R"(<StatusBarGoal name="goal"><Text name="text"/><Image name="icon"/></StatusBarGoal>)");
    goal->onShow();
    EXPECT_EQ(dynamic_cast<Label*>(goal->findChild("text", true))->getText(), "Make steam");
    goal->onHide();

    // An episode without a target leaves the text as laid out.
    playWorld({PackageText("main_game_1")});
    goal->onShow();
    // The same widget is shown a second time, so the text that stays is the one written for the
    // puzzle.
    EXPECT_EQ(dynamic_cast<Label*>(goal->findChild("text", true))->getText(), "Make steam");
    goal->onHide();
}

// The header keeps listening while it is hidden: it stores the name key from the event at once and
// writes the text when it is next shown.
TEST_F(Counters, ArtifactHeaderHearsItsEventWhileHidden)
{
    useTexts({{"ART_HEADER", "Artifact: %s"}, {"ART_RING", "the ring"}});
    auto header = make<StatusBarArtDescHeader>(R"(<StatusBarArtDescHeader name="h">
        <Properties><Property key="alias">ART_HEADER</Property></Properties><Text name="text"/></StatusBarArtDescHeader>)");
    auto* text = dynamic_cast<Label*>(header->findChild("text", true));
    header->onShow();
    EXPECT_FALSE(text->isVisible()) << "no artifact yet";
    header->onHide();

    // The second argument is the text key that the header takes over; its text comes from the
    // table above.
    BaseInfo ring("ring", "ART_RING", "");
    dispatchNamedEvent("set_art_desc_header", nullptr, &ring);
    EXPECT_EQ(header->getNameKey(), "ART_RING");
    // A parameter of another kind is ignored.
    const std::string wrong = "ART_OTHER";
    // The string is passed under the right event name, so the header has to check the parameter's
    // type before reading it. Taking it would replace ART_RING.
    dispatchNamedEvent("set_art_desc_header", nullptr, &wrong);
    header->onShow();
    EXPECT_EQ(text->getText(), "Artifact: the ring");
    EXPECT_TRUE(text->isVisible());
    header->onHide();
}

// Without a status the progress is shown and the text hidden; with one the two swap places.
TEST_F(Counters, QuestEndShowsTheStatusInPlaceOfTheProgress)
{
    playWorld({PackageText("quest_1", "", "quest")});
    auto message = make<StatusBarQuestEndMsg>(
        R"(<StatusBarQuestEndMsg name="q"><Text name="text"/><Widget name="progress"/></StatusBarQuestEndMsg>)");
    message->onShow();
    auto* text = dynamic_cast<Label*>(message->findChild("text", true));
    Widget* bar = message->findChild("progress", true);
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(bar->isVisible());

    game("quest_1").setProperty("game_status", "QUEST_WON");
    // The property holds the status and the event makes the message read it, so the property has
    // to be set first.
    dispatchNamedEvent("game_status_change", nullptr);
    EXPECT_TRUE(text->isVisible());
    // The status is set as a text key, so the label can show a translated text for it. This test
    // loads none, and the key itself comes back.
    EXPECT_TRUE(text->isTextKey());
    EXPECT_EQ(text->getText(), "QUEST_WON");
    EXPECT_FALSE(bar->isVisible());

    // The flow is removed while a status is on display, so refresh has to take the old text away
    // and cope with having no game to ask.
    progress.flow = nullptr;
    message->refresh();
    EXPECT_FALSE(text->isVisible()) << "no game counts as no status";
    message->onHide();
}

} // namespace
