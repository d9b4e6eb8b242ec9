// The three hints of the portrait play screen: what each does to the panes, when a hint
// good is spent, the shop when none is left, the dead end, and hints asked for by event.
#include "PlayFixture.h"

#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/time/Random.h"
#include "game/LightEconomy.h"
#include "game/LogicReactionInfo.h"
#include "goods/hints/HintDialog.h"
#include "play/portrait/LayoutGroups.h"
#include "play/portrait/PortraitServices.h"
#include "play/reaction/ReactionRecord.h"
#include "render/widgets/ZButton.h"
#include "screens/ZMessageBox.h"

#include <optional>

namespace {

using namespace playtest;

// Keeps the name of each command it is given and drops the parameters, so tests can only ask which
// command came, as the search for "msg_box" does. It answers true to every command, known or not.
class Handler : public CommandHandler {
public:
    bool processCommand(const std::string& command, const std::vector<std::string>&) override
    {
        calls.push_back(command);
        return true;
    }
    std::vector<std::string> calls;
};

// Listens to just the event names it is given and keeps them in order of arrival, so one list
// shows both that an event was sent and which came first. Made after open(), it holds nothing from
// the opening of the screen.
class Heard : public EventListener {
public:
    explicit Heard(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    // The destructor body runs before the members are destroyed, so listening ends while names
    // still exists. Tests that loop make a new Heard each round and rely on the old one being
    // gone.
    ~Heard() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        names.push_back(event->name);
        return false;
    }
    std::vector<std::string> names;
};

// Stands in for the change of screen: the name asked for is recorded and no layout changes. The
// play screen therefore stays alive after a combination or a shop request, and its panes can still
// be examined. The message queue that the tests read comes from the base class.
class Screens : public PlayScreenServices {
public:
    void changeLayout(const std::string& name, const std::string&) override { requested.push_back(name); }
    std::vector<std::string> requested;
};

// Records what each message box was asked to show and hands back a real ZMessageBox, since the
// caller gets a pointer to it. The box belongs to this object and is replaced by the next call, so
// a returned pointer is good only until then.
class Boxes : public PortraitServices {
public:
    ZMessageBox* showMessageBox(DialogDelegate* delegate, unsigned, const std::string& message,
                                const std::string& button1, const std::string& button2) override
    {
        // The values must follow the order of the fields in Box. The tag is not kept.
        shown.push_back({delegate, message, button1, button2});
        box = std::make_unique<ZMessageBox>();
        return box.get();
    }
    struct Box {
        DialogDelegate* delegate;
        std::string message, button1, button2;
    };
    std::vector<Box> shown;
    std::unique_ptr<ZMessageBox> box;
};

// Air and Lava lie in different groups, while a pair of Fire with itself lies in one. The hint
// tests need both arrangements: two groups side by side, and one group shown in both panes.
constexpr const char* kElements = R"(<Elements>
  <Element group="Basics">Air</Element>
  <Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element>
  <Element group="Basics">Water</Element>
  <Element group="Mix">Steam</Element>
  <Element group="Mix">Mud</Element>
  <Element group="Rock">Lava</Element>
  <Element group="Rock">Ash</Element>
  <Element group="Rock">Stone</Element>
</Elements>)";

// Each line gives two sources and then the result. The starting elements of a test decide which
// lines can be made: Fire alone allows only the first, Air with Lava only the last, and Air with
// Stone none at all, which is the dead end.
constexpr const char* kReactions = "Fire,Fire,Ash\n"
                                   "Fire,Water,Steam\n"
                                   "Earth,Water,Mud\n"
                                   "Air,Lava,Stone\n";

// Runs a real LayoutGroups on a small world of one package, with recorders in place of message
// boxes, layout changes and commands. A test calls startGame(), then open() or openBoth(), and
// only then asks for a hint, since the screen is built on the flow that startGame() made.
class PortraitHints : public PlayTest {
protected:
    void SetUp() override
    {
        // A skip in the base SetUp returns from that function only, so it has to be asked about
        // here before anything is built on what the base would have prepared.
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        loadGroups();
        PortraitServices::setInstance(&boxes);
        // The registry is given the address of a map entry. Entries of std::map do not move when
        // others are added, so the addresses stay good until TearDown takes them out again.
        for (const char* name : {"", "cur_layout", "statusbar"})
            CommandHandlerRegistry::instance().registerHandler(name, &handlers[name]);
        config().setULong(cfg::kVoiceNoCount, 10);
        // Three of each hint, so that a spent one shows as 2 and an untouched one as 3, and
        // neither runs into the empty stock that leads to the shop.
        for (const char* hint : {"hint1", "hint2", "hint3"})
            services.goods[hint] = testsupport::FakeCommodity(3);
    }
    void TearDown() override
    {
        // The screen goes first, while the handlers and the portrait services it may call are
        // still registered. After a skipped SetUp it is null and the reset does nothing.
        screen.reset();
        for (const char* name : {"", "cur_layout", "statusbar"})
            CommandHandlerRegistry::instance().unregisterHandler(name, &handlers[name]);
        PortraitServices::setInstance(nullptr);
        PlayTest::TearDown();
    }
    // Can be called again within one test to start over with other elements or another game type.
    // The element and reaction tables are set before the new GameFlow loads, and every call gives
    // the same package "a" its own list of starting elements.
    void startGame(const std::vector<std::string>& start, const std::string& type = "main")
    {
        gameflow::PackageText package("a", "unlocked=\"1\"", type);
        package.start = start;
        writeWorld({package});
        device->setFile("data/flow/elements.xml", kElements);
        device->setFile("data/flow/reactions.csv", kReactions);
        flow = std::make_unique<GameFlow>();
        flow->load();
        flow->switchToGame("a");
        // A plain pointer into the flow owned by the fixture. It has to be set again on every
        // call, because assigning the new flow destroys the one it pointed to.
        widgets.flow = flow.get();
    }
    Game& current() { return *flow->getCurrentGame(); }
    // Shown, and the opening played to the drawer.
    void open()
    {
        screen = std::make_unique<LayoutGroups>();
        screen->setRect(ofRectangle(0, 0, 400, 600));
        auto field = std::make_unique<Widget>("field");
        field->setRect(ofRectangle(80.0f, 40.0f, 240.0f, 480.0f));
        screen->addOwnedChild(std::move(field), 1);
        screen->onShow();
        // Five frames of 50 ms are exactly enough: the first one starts the opening at 50 ms, it
        // lasts 200 ms, and the fifth frame lands on its end at 250 ms.
        run(5);
        ASSERT_EQ(screen->getState(), GroupsLayoutState::Drawer);
    }
    // Opens the left group by event and the right one by a direct call. Each gets five frames of
    // its own, 250 ms, so that its transition is over before the next step or the check of the
    // state.
    void openBoth(const std::string& left, const std::string& right)
    {
        open();
        std::vector<std::string> params{left, "left"};
        dispatchNamedEvent("e_open_group", this, &params);
        run(5);
        screen->openRightBeside(right);
        run(5);
        ASSERT_EQ(screen->getState(), GroupsLayoutState::BothOpen);
    }
    // Each update is given the length of one frame and the screen adds them up, so run(12) stands
    // for 600 ms at the default length, whatever the real clock says.
    void run(int frames, double milliseconds = 50.0)
    {
        for (int i = 0; i < frames; ++i)
            screen->update(ZTime::fromMilliseconds(milliseconds));
    }
    std::uint64_t hintsLeft(int n) { return services.goods["hint" + std::to_string(n)].getAmount(); }
    // A combination is recognised by the request for the "Reaction" layout. The list of requests
    // is not emptied between steps, so once true this stays true; tests check for false before the
    // step that should combine.
    bool combined() const
    {
        return std::find(screens.requested.begin(), screens.requested.end(), "Reaction") != screens.requested.end();
    }

    Screens screens;
    Boxes boxes;
    std::map<std::string, Handler> handlers;
    // Declared after the services and the handlers, so it would be destroyed before them even
    // without the reset in TearDown.
    std::unique_ptr<LayoutGroups> screen;
};

TEST_F(PortraitHints, ADeadEndNamesThePuzzleOrNothingToDoAndSpendsNothing)
{
    // The same two elements give a different text by game type: a puzzle is reported as a dead
    // end, while the main game says that nothing can be done.
    const std::pair<const char*, const char*> cases[] = {{"puzzle", "HINT_PUZZLE_DEADEND"},
                                                         {"main", "HINT_NO_ELEMENTS_CANT_DO"}};
    for (const auto& [type, text] : cases) {
        // Both rounds share one fixture. Without this the second round would count six boxes where
        // three are expected.
        boxes.shown.clear();
        // Nothing the two of them make is new.
        startGame({"Air", "Stone"}, type);
        open();
        Heard heard({"use_hint_1", "use_hint_2", "use_hint_3"});
        for (int hint : {1, 2, 3})
            screen->hintSelected(hint);
        ASSERT_EQ(boxes.shown.size(), 3u) << type;
        for (const Boxes::Box& box : boxes.shown) {
            EXPECT_EQ(box.message, text);
            // With no delegate nobody waits for an answer, and the single button fits that: the
            // box only tells the player something.
            EXPECT_EQ(box.delegate, nullptr);
            EXPECT_EQ(box.button1, "DISMISS");
            EXPECT_EQ(box.button2, "");
        }
        // The stock is set once in SetUp and not again between the rounds, so 3 in the second
        // round also proves that the first took nothing.
        for (int hint : {1, 2, 3})
            EXPECT_EQ(hintsLeft(hint), 3u) << type << " " << hint;
        EXPECT_TRUE(heard.names.empty());
        EXPECT_TRUE(screens.requested.empty());
        EXPECT_FALSE(screen->isTransitionRunning());
        EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "hint"), 0);
    }
}

// Fire and Water can make something, so this is not the dead end: it is the empty stock alone that
// sends the player to the shop. The comparison with a list of one also proves that the shop is
// asked for only once.
TEST_F(PortraitHints, NoneLeftOpensTheShopAndUsesNothing)
{
    startGame({"Fire", "Water"});
    open();
    services.goods["hint2"] = testsupport::FakeCommodity(0);
    Heard heard({"use_hint_2", "event_hint_use"});
    screen->hintSelected(2);
    EXPECT_EQ(screens.requested, std::vector<std::string>{"Shop"});
    EXPECT_FALSE(screen->isTransitionRunning());
    EXPECT_TRUE(heard.names.empty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(hintsLeft(2), 0u);
}

// Follows hint 3 through its stages. Asking spends nothing; the next frame has the left pane open;
// the right pane then needs a transition, and the pair is combined after it. Only then are the two
// events sent and the good taken.
TEST_F(PortraitHints, HintThreeOnOneElementTwiceOpensItsGroupInBothPanesAndCombinesItWithItself)
{
    // Fire with Fire is the only pair the player can make.
    startGame({"Fire"});
    open();
    Heard heard({"use_hint_3", "event_hint_use"});
    screen->hintSelected(3);
    EXPECT_TRUE(heard.names.empty()) << "nothing is spent before the pair is combined";
    EXPECT_EQ(hintsLeft(3), 3u);
    // One frame of 16 ms is far shorter than a 200 ms transition, so LeftOpen after it means that
    // the first step does not wait for a full one.
    run(1, 16.0);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::LeftOpen) << "the first step ends on the next frame";
    EXPECT_FALSE(combined());
    // Another 300 ms, which covers the 200 ms transition of the second pane and leaves frames for
    // the combination that follows it.
    run(6);
    ASSERT_TRUE(combined());
    // The order counts: the event naming the hint comes before the general one.
    EXPECT_EQ(heard.names, (std::vector<std::string>{"use_hint_3", "event_hint_use"}));
    EXPECT_EQ(hintsLeft(3), 2u);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::BothOpen);
    EXPECT_EQ(screen->getLeftPane().groupName(), "Basics");
    EXPECT_EQ(screen->getRightPane().groupName(), "Basics");
    const ReactionRecord record = ReactionRecord::take(screens.queue);
    EXPECT_EQ(record.sources, (std::vector<std::string>{"Fire", "Fire"}));
    EXPECT_TRUE(current().getOpenedElements().contains("Ash"));
}

// Air is in the right pane and Lava in the left, the reverse of the order in which the reaction
// names them. The panes must stay as they are, not be reopened the other way round. As no group
// has to open, a single short frame is enough, yet the combination is still not made inside
// hintSelected() itself.
TEST_F(PortraitHints, HintThreeWithBothGroupsOpenCombinesOnTheNextFrame)
{
    startGame({"Air", "Lava"});
    openBoth("Rock", "Basics");
    screen->hintSelected(3);
    EXPECT_FALSE(combined());
    run(1, 16.0);
    EXPECT_TRUE(combined());
    EXPECT_EQ(screen->getLeftPane().groupName(), "Rock");
    EXPECT_EQ(screen->getRightPane().groupName(), "Basics");
    EXPECT_TRUE(current().getOpenedElements().contains("Stone"));
}

// Regression: hints 2 and 3 took their good when asked for, whatever became of their work.
// A pair refused for want of light makes nothing; a screen left before the groups opened
// neither opens them nor combines later. Each keeps its good.
TEST_F(PortraitHints, AHintWhoseWorkIsNotDoneKeepsItsGood)
{
    struct Case {
        const char* label;
        int hint;
        bool noLight;
    };
    for (const Case& c : {Case{"hint 3 without light", 3, true}, Case{"hint 3, screen left", 3, false},
                          Case{"hint 2, screen left", 2, false}}) {
        SCOPED_TRACE(c.label);
        // Made only for the round without light, hence the optional. It is destroyed at the end of
        // that round, so the two later rounds run without it.
        std::optional<LightEconomyOverride> economy;
        if (c.noLight)
            economy.emplace(true);
        startGame({"Air", "Lava"});
        if (c.noLight) {
            config().setULong(cfg::kInitgameParamsLightType, 1);
            // Must follow startGame(), because the pentagram belongs to the flow made there.
            flow->getPentagram().setPower(0);
        }
        open();
        // Emptied after the opening, so a "msg_box" found later can only come from the hint's own
        // attempt to combine.
        handlers[""].calls.clear();
        Heard heard({"use_hint_2", "use_hint_3", "event_hint_use"});
        screen->hintSelected(c.hint);
        if (!c.noLight) {
            // Lets the hint begin its work before the screen is left. Hiding and showing then has
            // to drop the rest of it, which the long run below would otherwise bring out.
            run(1, 16.0);
            screen->onHide();
            screen->onShow();
        }
        // 600 ms is more than the reopening of the drawer needs, and also covers both panes
        // opening in the case without light. A step still waiting would have had time to run.
        run(12);
        EXPECT_FALSE(combined());
        EXPECT_EQ(hintsLeft(c.hint), 3u);
        EXPECT_TRUE(heard.names.empty());
        EXPECT_FALSE(current().getOpenedElements().contains("Stone"));
        if (c.noLight) {
            EXPECT_EQ(screen->getState(), GroupsLayoutState::BothOpen) << "the groups open, the pair is refused";
            EXPECT_NE(std::find(handlers[""].calls.begin(), handlers[""].calls.end(), "msg_box"),
                      handlers[""].calls.end());
        } else {
            EXPECT_EQ(screen->getState(), GroupsLayoutState::Drawer) << "nothing opens on the next showing";
        }
        // The screen is hidden and destroyed before the next round, whose startGame() destroys the
        // flow it was built on.
        screen->onHide();
        screen.reset();
    }
}

// Air's group opens on the left and Lava's on the right, following the order of the pair in the
// reaction. Hint 2 is spent like hint 3, once its work is done, but its work ends with the open
// groups.
TEST_F(PortraitHints, HintTwoOpensThePairsGroupsAndCombinesNothing)
{
    startGame({"Air", "Lava"});
    open();
    Heard heard({"use_hint_2"});
    screen->hintSelected(2);
    run(12);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::BothOpen);
    EXPECT_EQ(screen->getLeftPane().groupName(), "Basics");
    EXPECT_EQ(screen->getRightPane().groupName(), "Rock");
    EXPECT_FALSE(combined());
    EXPECT_EQ(heard.names, std::vector<std::string>{"use_hint_2"});
    EXPECT_EQ(hintsLeft(2), 2u);
    // Only the groups open: nothing is picked for the player.
    EXPECT_FALSE(screen->isSelectedElement("Air"));
    EXPECT_FALSE(screen->isSelectedElement("Lava"));
}

// Both elements of the pair in one group: that group opens in both panes, nothing is picked.
TEST_F(PortraitHints, HintTwoWithThePairInOneGroupOpensItInBothPanes)
{
    startGame({"Fire"});
    open();
    screen->hintSelected(2);
    run(12);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::BothOpen);
    EXPECT_EQ(screen->getLeftPane().groupName(), "Basics");
    EXPECT_EQ(screen->getRightPane().groupName(), "Basics");
    EXPECT_FALSE(combined());
    EXPECT_FALSE(screen->isSelectedElement("Fire"));
}

// No frame is run between the request and the checks: hint 1 has no groups to open, so it is spent
// at once. The name travels to the hint screen as a message in the queue.
TEST_F(PortraitHints, HintOneNamesTheFirstResultNotYetOpenedOnTheHintScreen)
{
    startGame({"Air", "Lava"});
    open();
    Heard heard({"use_hint_1"});
    screen->hintSelected(1);
    EXPECT_EQ(screens.queue.takeMessage("HINT_ELEMENT"), "Stone");
    EXPECT_EQ(screens.requested, std::vector<std::string>{"Hint1"});
    EXPECT_EQ(heard.names, std::vector<std::string>{"use_hint_1"});
    EXPECT_EQ(hintsLeft(1), 2u);
}

// The results are added as Stone, Ash, Lava, but the expected answers go by name: Ash first, then
// Lava once Ash is opened. If all are opened, one is drawn at random.
TEST(PortraitHintElement, FirstUnopenedResultInOrderElseOneAtRandom)
{
    LogicReactionInfo reaction;
    for (const char* name : {"Stone", "Ash", "Lava"})
        reaction.getResults().add(name);
    // Makes the test for an opened element from a set of names. The inner function holds its own
    // copy of the set, as the parameter is gone by the time it is called.
    const auto opened = [](std::set<std::string> names) {
        return [names](const std::string& name) { return names.contains(name); };
    };
    EXPECT_EQ(LayoutGroups::pickHintElement(reaction, opened({})), "Ash");
    EXPECT_EQ(LayoutGroups::pickHintElement(reaction, opened({"Ash"})), "Lava");
    const std::vector<std::string> sorted{"Ash", "Lava", "Stone"};
    std::set<std::string> picked;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Random::seed(seed);
        // The expected name is worked out with the first draw after seeding, and the seed is set
        // again so that pickHintElement() starts from the same draw. A draw of 7, for example,
        // gives 7 % 3 = 1, which is "Lava". An extra draw inside the function would break the
        // match.
        const std::string expected = sorted[Random::next() % 3];
        Random::seed(seed);
        const std::string name = LayoutGroups::pickHintElement(reaction, opened({"Ash", "Lava", "Stone"}));
        EXPECT_EQ(name, expected) << seed;
        picked.insert(name);
    }
    // Six seeds have to lead to at least two names. Otherwise a function that kept returning the
    // same one could pass unnoticed.
    EXPECT_GT(picked.size(), 1u);
    // With no results there is nothing to draw from, and a remainder by a size of zero is
    // undefined, so this case has to be answered before any draw.
    EXPECT_EQ(LayoutGroups::pickHintElement(LogicReactionInfo(), opened({})), "");
}

// The event takes its hint as a string parameter. Tried first are a name outside the three, a
// number in place of a string, and no parameter at all; none of them may open, spend or show
// anything.
TEST_F(PortraitHints, HintsAskedForByEventTakeOnlyTheirThreeNames)
{
    startGame({"Air", "Lava"});
    open();
    Heard heard({"use_hint_1", "use_hint_2", "use_hint_3"});
    std::string unknown = "hint4";
    dispatchNamedEvent("event_artifact_use_hint", this, &unknown);
    // The number 2 would point at a real hint, so it is the type of the parameter that makes this
    // one fail.
    std::int32_t number = 2;
    dispatchNamedEvent("event_artifact_use_hint", this, &number);
    dispatchNamedEvent("event_artifact_use_hint", this);
    EXPECT_TRUE(heard.names.empty());
    EXPECT_TRUE(screens.requested.empty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(screen->isTransitionRunning());

    // The accepted form, sent on the same screen, shows that the silence above was not due to an
    // event nobody listens to.
    std::string second = "hint2";
    dispatchNamedEvent("event_artifact_use_hint", this, &second);
    // Spent once its groups are open.
    run(12);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::BothOpen);
    EXPECT_EQ(heard.names, std::vector<std::string>{"use_hint_2"});
    EXPECT_EQ(hintsLeft(2), 2u);
}

// ---- the dialog

// A dialog 200 wide whose anchor, at the tail's tip, lies in the middle of its bottom edge.
constexpr const char* kDialog = R"(<Dialog name="hint_dialog" width="200" height="120">
  <Widget name="bkg" width="200" height="100" />
  <Widget name="bkg_tail" x="90" y="96" width="20" height="24" />
  <Widget name="anchor" x="100" y="120" width="1" height="1" />
</Dialog>)";

// Adds the dialog's layout to the hint fixture and starts the game already in SetUp, so its tests
// begin with openWithButtonAt().
class PortraitHintDialog : public PortraitHints {
protected:
    void SetUp() override
    {
        PortraitHints::SetUp();
        if (IsSkipped())
            return;
        device->setFile(application->aspectPath(HintDialog::kDefaultLayout), kDialog);
        // The same as the width of the screen that open() makes, so positions in the dialog tests
        // can be worked out in one set of units.
        widgets.virtualWidth = 400.0f;
        startGame({"Air", "Lava"});
    }
    // The drawer open, with the hints button at x in the toolbar at the bottom.
    void openWithButtonAt(float x)
    {
        open();
        auto toolbar = std::make_unique<Widget>("toolbar");
        toolbar->setRect(ofRectangle(0, 540, 400, 60));
        auto button = std::make_unique<Widget>("hints");
        button->setRect(ofRectangle(x, 10, 40, 40));
        // The button's place is relative to the toolbar. At x = 180 its top centre on the screen
        // is 180 + 20 = 200 across and 540 + 10 = 550 down.
        toolbar->addOwnedChild(std::move(button));
        screen->addOwnedChild(std::move(toolbar), 60);
    }
    // Usable only after the dialog has been made on first use, as getHintDialog() is null before
    // that. Tests therefore assert isHintDialogShown() first.
    const Widget& dialog() const { return *screen->getHintDialog(); }
    // The tail's place inside the dialog, not on the screen. The const_cast lets findChild() be
    // called through the const reference.
    float tailX() const { return const_cast<Widget&>(dialog()).findChild("bkg_tail")->getRect().x; }
};

TEST_F(PortraitHintDialog, ShowHintsPutsTheAnchorOnTheButtonsTopCentreAndClosesAgain)
{
    openWithButtonAt(180.0f);
    EXPECT_EQ(screen->getHintDialog(), nullptr) << "made on first use";
    EXPECT_TRUE(screen->processCommand("show_hints", {}));
    ASSERT_TRUE(screen->isHintDialogShown());
    EXPECT_EQ(dialog().getParent(), screen.get());
    EXPECT_EQ(dialog().getZOrder(), 105);
    // The anchor at (100, 120) has to land on the button's top centre at (200, 550), which puts
    // the dialog at (100, 430). The height of 121 matches the anchor's lower edge, 120 + 1.
    EXPECT_EQ(dialog().getRect(), ofRectangle(100, 430, 200, 121));
    EXPECT_EQ(tailX(), 90.0f);
    EXPECT_EQ(dynamic_cast<const HintDialog&>(dialog()).getHintUser(), screen.get());

    // The same command closes an open dialog, and neither showing nor closing it changes the state
    // of the screen.
    EXPECT_TRUE(screen->processCommand("show_hints", {}));
    EXPECT_FALSE(screen->isHintDialogShown());
    EXPECT_EQ(screen->getState(), GroupsLayoutState::Drawer);
}

// When the dialog is held back from its wished place, the tail moves inside it to keep pointing at
// the button. For the button at 0 the wish is 20 - 100 = -80 and the dialog stops at -10, 70
// further right, so the tail goes 70 left, from 90 to 20.
TEST_F(PortraitHintDialog, NearTheEdgesTheDialogStaysOnScreenAndTheTailSlides)
{
    struct Case {
        float buttonX;
        float dialogX;
        float tailX;
    };
    // Button centres 20 and 380: the dialog would stand at -80 and 280.
    const Case cases[] = {{0.0f, -10.0f, 20.0f}, {360.0f, 210.0f, 170.0f}};
    for (const Case& c : cases) {
        // Each round builds a new screen, and with it a new dialog, so the second case does not
        // start from the tail position of the first.
        openWithButtonAt(c.buttonX);
        screen->toggleHintDialog();
        ASSERT_TRUE(screen->isHintDialogShown());
        EXPECT_EQ(dialog().getRect().x, c.dialogX) << c.buttonX;
        EXPECT_EQ(dialog().getRect().y, 430.0f) << c.buttonX;
        EXPECT_EQ(tailX(), c.tailX) << c.buttonX;
    }
}

TEST_F(PortraitHintDialog, KillEventBackKeyAndAShowingOfTheScreenCloseIt)
{
    openWithButtonAt(180.0f);
    screen->toggleHintDialog();
    dispatchNamedEvent("event_kill_hint_dialog", this);
    EXPECT_FALSE(screen->isHintDialogShown());

    // With a pause button on the screen, the back key must still go to the open dialog first:
    // onBack() answers true and the dialog closes.
    auto pause = std::make_unique<ZButton>();
    pause->setName("pause");
    pause->setRect(ofRectangle(360, 0, 40, 40));
    screen->addOwnedChild(std::move(pause), 60);
    screen->toggleHintDialog();
    ASSERT_TRUE(screen->isHintDialogShown());
    EXPECT_TRUE(screen->onBack());
    EXPECT_FALSE(screen->isHintDialogShown());

    screen->toggleHintDialog();
    // Leaving the screen with the dialog open must remove it altogether, not just hide it, which
    // is why the pointer itself is checked here.
    screen->onHide();
    screen->onShow();
    EXPECT_EQ(screen->getHintDialog(), nullptr) << "a new one is made on the next use";
}

// The touch lands on the middle of a group tile, which would normally open. The dialog takes the
// touch, closes and passes nothing on. The second half repeats the same tap without the dialog, to
// prove that the point really hits the tile.
TEST_F(PortraitHintDialog, ATouchOutsideOnlyClosesIt)
{
    openWithButtonAt(180.0f);
    screen->toggleHintDialog();
    const ofRectangle tile = screen->findGroupTile("Basics")->getRect();
    const ofPoint onTile(tile.x + tile.width * 0.5f, tile.y + tile.height * 0.5f, 0.0f);
    EXPECT_TRUE(screen->touchDown(onTile));
    screen->touchUp(onTile);
    EXPECT_FALSE(screen->isHintDialogShown());
    // Long enough for a group to open, had the tap reached the tile.
    run(5);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::Drawer) << "the tile under the touch did not open";

    // Without the dialog the same tap opens the group.
    (void)screen->touchDown(onTile);
    screen->touchUp(onTile);
    run(5);
    EXPECT_NE(screen->getState(), GroupsLayoutState::Drawer);
}

} // namespace
