// The portrait play screen: where the drawer and the panes put their tiles and pictures,
// the transitions between the layout states, and the road of a combination from the touches
// to the record handed to the reaction screen.
#include "PlayFixture.h"
#include "RefusingGames.h"

#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/ZEvent.h"
#include "core/json/Json.h"
#include "goods/CommodityPresenter.h"
#include "play/portrait/GroupsDrawer.h"
#include "play/portrait/LayoutGroups.h"
#include "play/portrait/PortraitGrid.h"
#include "play/portrait/PortraitServices.h"
#include "play/reaction/CombineRoad.h"
#include "play/reaction/ReactionRecord.h"
#include "screens/ZMessageBox.h"
#include "shop/ActionNotification.h"

#include <tinyxml.h>

#include <cmath>

namespace {

using namespace playtest;
using portrait::ColumnFill;

// Joins a command and its parameters with spaces into one line, so a test can compare the whole
// call with a text such as "msg_box no_enough_light".
class CommandLog : public CommandHandler {
public:
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        std::string call = command;
        for (const std::string& param : params)
            call += " " + param;
        calls.push_back(call);
        return true;
    }
    std::vector<std::string> calls;
};

// Keeps the names of the events in order, and beside them the last payload under each name, either
// JSON or plain text. A second event of the same name replaces the payload, while count() still
// sees both.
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
        // A parameter of another type gives null, so both forms are tried and an event with
        // neither leaves only its name.
        if (const auto* json = event->paramAs<Json>())
            json_[event->name] = json->toString();
        if (const auto* text = event->paramAs<std::string>())
            text_[event->name] = *text;
        return false;
    }
    int count(const std::string& name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }
    std::vector<std::string> names;
    std::map<std::string, std::string> json_;
    std::map<std::string, std::string> text_;
};

// Records the layouts asked for without changing any, so the play screen survives its own request
// for the reaction screen and several combinations can follow each other in one test.
class RecordingScreens : public PlayScreenServices {
public:
    void changeLayout(const std::string& name, const std::string& transition) override { requested.push_back(name); }
    std::vector<std::string> requested;
};

// Keeps the texts of each box and the names of the voices played. The last box is owned here and
// can be asked for its price text, which is set on it after it has been returned; the next request
// replaces it.
class PortraitLog : public PortraitServices {
public:
    ZMessageBox* showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2) override
    {
        boxes.push_back({message, button1, button2});
        box = std::make_unique<ZMessageBox>();
        return box.get();
    }
    void playVoice(const std::string& name) override { voices.push_back(name); }
    struct Box {
        std::string message, button1, button2;
    };
    std::vector<Box> boxes;
    std::unique_ptr<ZMessageBox> box;
    std::vector<std::string> voices;
};

// Eight Basics, a Mix pair and the rocks; Fire and Water make Steam, Earth and Fire Lava.
constexpr const char* kElements = R"(<Elements>
  <Element group="Basics">Air</Element>
  <Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element>
  <Element group="Basics">Water</Element>
  <Element group="Basics">Dust</Element>
  <Element group="Basics">Ice</Element>
  <Element group="Basics">Sand</Element>
  <Element group="Basics">Salt</Element>
  <Element group="Basics">Smoke</Element>
  <Element group="Mix">Steam</Element>
  <Element group="Mix">Mud</Element>
  <Element group="Rock">Lava</Element>
  <Element group="Rock">Stone</Element>
</Elements>)";

// Centred across the 400 wide screen, with 80 free on each side, so its middle is at x = 200.
// Expected places in the tests are worked out from this rectangle.
const ofRectangle kField(80.0f, 40.0f, 240.0f, 480.0f);

// Runs a real LayoutGroups with a field of known size and recorders around it. The helpers build
// on each other: show() leaves the opening still to run, open() plays it to the drawer, and
// openBoth() goes on to two open panes. All of them need startGame() first.
class PortraitScreen : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        loadGroups();
        // The text for "Lava" differs from the element's name only in its first letter, so a
        // message with "lava" proves that the name went through the texts.
        useTexts({{"MESSAGEBOX_GHOST_ELEMENT_BUY", "Buy %s?"}, {"Lava", "lava"}});
        PortraitServices::setInstance(&portrait);
        for (const char* name : {"", "cur_layout", "statusbar"})
            CommandHandlerRegistry::instance().registerHandler(name, &commands[name]);
        // The voice count runs down with misses and speaks once it is used up. Ten keeps it out of
        // tests that cause only a few.
        config().setULong(cfg::kVoiceNoCount, 10);
    }
    void TearDown() override
    {
        // Destroyed before the handlers and the services it may call are taken away.
        screen.reset();
        for (const char* name : {"", "cur_layout", "statusbar"})
            CommandHandlerRegistry::instance().unregisterHandler(name, &commands[name]);
        PortraitServices::setInstance(nullptr);
        PlayTest::TearDown();
    }
    // By default four Basics and both of Mix are held, which gives two groups and leaves Rock
    // closed. A second call in one test replaces the flow, so tests that loop destroy their screen
    // first.
    void startGame(const std::vector<std::string>& start = {"Air", "Earth", "Fire", "Water", "Steam", "Mud"},
                   const std::string& type = "main")
    {
        gameflow::PackageText package("a", "unlocked=\"1\"", type);
        package.start = start;
        writeWorld({package});
        // The element table has to be set before the new flow loads.
        device->setFile("data/flow/elements.xml", kElements);
        flow = std::make_unique<GameFlow>();
        flow->load();
        flow->switchToGame("a");
        widgets.flow = flow.get();
    }
    Game& current() { return *flow->getCurrentGame(); }
    // The screen with its field, shown; the opening not yet run.
    void show()
    {
        screen = std::make_unique<LayoutGroups>();
        screen->setRect(ofRectangle(0, 0, 400, 600));
        auto field = std::make_unique<Widget>("field");
        field->setRect(kField);
        screen->addOwnedChild(std::move(field), 1);
        // Showing reads the messages left in the queue, so a test that needs a start list or an
        // element to select must add it before calling show().
        screen->onShow();
    }
    // The screen adds up the frame lengths it is given. A frame of 0 ms is allowed and starts a
    // waiting transition without moving it on.
    void run(int frames, double milliseconds = 50.0)
    {
        for (int i = 0; i < frames; ++i)
            screen->update(ZTime::fromMilliseconds(milliseconds));
    }
    // Shown, and the opening played to the drawer.
    void open()
    {
        show();
        run(5);
        ASSERT_EQ(screen->getState(), GroupsLayoutState::Drawer);
    }
    // Goes the way of the event, with the group and the side as a list of two strings, and then
    // runs 250 ms, enough for the 200 ms transition.
    void openGroupEvent(const std::string& group, const std::string& side)
    {
        std::vector<std::string> params{group, side};
        dispatchNamedEvent("e_open_group", this, &params);
        run(5);
    }
    // Basics on the left, Mix on the right.
    void openBoth()
    {
        // The right pane is opened only after the left has settled, so each step starts from a
        // finished state.
        open();
        openGroupEvent("Basics", "left");
        screen->openRightBeside("Mix");
        run(5);
        ASSERT_EQ(screen->getState(), GroupsLayoutState::BothOpen);
    }
    // The middle of a picture in the coordinates that touches use. If the element is not in the
    // pane, the test is marked as failed and the point of an empty rectangle is returned, so the
    // null pointer is not followed.
    ofPoint centreOf(const GroupPane& pane, const std::string& element)
    {
        const ElementImage* picture = pane.find(element);
        EXPECT_NE(picture, nullptr) << element;
        const ofRectangle r = picture != nullptr ? picture->getRect() : ofRectangle();
        return ofPoint(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f);
    }
    void tap(const ofPoint& point)
    {
        (void)screen->touchDown(point);
        screen->touchUp(point);
    }
    // Moves in a single step and lets no time pass between the touches, so the pictures stay where
    // centreOf() found them.
    void drag(const ofPoint& from, const ofPoint& to)
    {
        (void)screen->touchDown(from);
        screen->touchMoved(to);
        screen->touchUp(to);
    }
    std::vector<std::string>& soundsPlayed() { return recording.sounds; }

    RecordingScreens recording;
    PortraitLog portrait;
    std::map<std::string, CommandLog> commands;
    std::unique_ptr<LayoutGroups> screen;
};

// ---- the tables of the field

TEST(PortraitGrid, OneGroupIsOneTileCentredInTheField)
{
    const ColumnFill fill = portrait::fillColumns(1, portrait::gridShape(1), 128, 128, ofRectangle(0, 100, 600, 800));
    EXPECT_EQ(fill.tileWidth, 89);
    EXPECT_EQ(fill.rows, 1);
    ASSERT_EQ(fill.cells.size(), 1u);
    EXPECT_EQ(fill.cells[0].top, static_cast<int>(100 + (800 - 89) * 0.5f));
}

// Columns are filled from top to bottom, the first one fully. Of seven tiles, 0 to 3 go into the
// first column and 4 to 6 into the second. Each column is centred by its own length: with tiles of
// 60 the tops are (600 - 240) / 2 = 180 and (600 - 180) / 2 = 210.
TEST(PortraitGrid, SevenGroupsFillTwoColumnsTheShorterCentred)
{
    const portrait::GridShape shape = portrait::gridShape(7);
    EXPECT_EQ(shape.columns, 2);
    EXPECT_FLOAT_EQ(shape.scale, 0.6f);
    const ColumnFill fill = portrait::fillColumns(7, shape, 100, 100, ofRectangle(0, 0, 600, 600));
    EXPECT_EQ(fill.rows, 4);
    EXPECT_EQ(fill.cells[3].column, 0);
    EXPECT_EQ(fill.cells[4].column, 1);
    EXPECT_EQ(fill.cells[4].row, 0);
    EXPECT_EQ(fill.cells[0].top, (600 - 4 * 60) / 2);
    EXPECT_EQ(fill.cells[4].top, (600 - 3 * 60) / 2);
}

// Twenty tiles in three columns need seven rows, and the last column is one short: it holds 14 to
// 19, so tile 19 is in row 5. With tiles of 42 the full column starts at 203 and the short one at
// 224.
TEST(PortraitGrid, TwentyGroupsBesideAPaneFillThreeColumnsOfSeven)
{
    const portrait::GridShape shape = portrait::sideShape(20);
    EXPECT_EQ(shape.columns, 3);
    EXPECT_FLOAT_EQ(shape.scale, 0.42f);
    const ColumnFill fill = portrait::fillColumns(20, shape, 100, 100, ofRectangle(0, 0, 400, 700));
    EXPECT_EQ(fill.rows, 7);
    EXPECT_EQ(fill.tileHeight, 42);
    EXPECT_EQ(fill.cells[14].column, 2);
    EXPECT_EQ(fill.cells[19].row, 5);
    EXPECT_EQ(fill.cells[0].top, static_cast<int>((700 - 7 * 42) * 0.5f));
    EXPECT_EQ(fill.cells[14].top, static_cast<int>((700 - 6 * 42) * 0.5f));
}

// The counts stand near the points where a shape changes. Beside an open pane there is less room,
// so the columns or the scale give way earlier: nine groups take three columns in the grid but two
// at the side, and from 27 to 28 only the side scale drops. Zero groups still give one column.
TEST(PortraitGrid, ShapesByCount)
{
    struct Case {
        std::size_t n;
        int gridColumns;
        float gridScale;
        int sideColumns;
        float sideScale;
    };
    const Case cases[] = {{0, 1, 0.7f, 1, 0.7f},   {4, 1, 0.7f, 1, 0.7f},    {5, 2, 0.6f, 2, 0.6f},
                          {9, 3, 0.6f, 2, 0.6f},   {11, 3, 0.6f, 2, 0.5f},   {16, 4, 0.6f, 3, 0.5f},
                          {20, 4, 0.5f, 3, 0.42f}, {27, 4, 0.46f, 3, 0.42f}, {28, 4, 0.46f, 3, 0.38f}};
    for (const Case& c : cases) {
        EXPECT_EQ(portrait::gridShape(c.n).columns, c.gridColumns) << c.n;
        EXPECT_FLOAT_EQ(portrait::gridShape(c.n).scale, c.gridScale) << c.n;
        EXPECT_EQ(portrait::sideShape(c.n).columns, c.sideColumns) << c.n;
        EXPECT_FLOAT_EQ(portrait::sideShape(c.n).scale, c.sideScale) << c.n;
    }
}

// The base price of 50 is multiplied by 1, 2, 3 and then 5. The first three factors each hold for
// two purchases; from the sixth ghost bought the factor stays at 5 in the cases tried.
TEST(PortraitGhostPrice, FactorGrowsWithTheGhostsBought)
{
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 50},  {1, 50},  {2, 100}, {3, 100},
                                                             {4, 150}, {5, 150}, {6, 250}, {9, 250}};
    for (const auto& [bought, price] : cases)
        EXPECT_EQ(CombineRoad::ghostPrice(50, bought), price) << bought;
}

// Each middle line breaks one rule: too few fields, no name, a letter for a number, too many
// fields, a letter after a number, not a number, a value beyond the range of float (about 3.4e38),
// and hexadecimal. A bad line costs only itself. The last line shows that a negative place is
// allowed and that no closing line break is needed.
TEST(PortraitStartList, BadLinesAreSkipped)
{
    const auto list = LayoutGroups::parseStartList("water,24.0000000,310.5000000,96.0000000,96.0000000\n"
                                                   "fire,1,2,3\n"
                                                   ",1,2,3,4\n"
                                                   "earth,1,x,3,4\n"
                                                   "air,1,2,3,4,5\n"
                                                   "fog,1,2,3,4x\n"
                                                   "ice,nan,2,3,4\n"
                                                   "sun,1,2,1e39,4\n"
                                                   "mud,0x10,2,3,4\n"
                                                   "rock,-4,8.5,16,16");
    // Fatal on purpose, since the lines below index into the list.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, "water");
    EXPECT_EQ(list[0].second, ofRectangle(24.0f, 310.5f, 96.0f, 96.0f));
    EXPECT_EQ(list[1].first, "rock");
    EXPECT_EQ(list[1].second, ofRectangle(-4.0f, 8.5f, 16.0f, 16.0f));
}

// ---- the screen

// Read from its layout, the screen carries one of each invisible helper, however often they
// are attached.
TEST_F(PortraitScreen, CarriesOnePresenterAndOneSaleActionWidget)
{
    LayoutGroups read;
    TiXmlDocument document;
    document.Parse("<Widget name=\"groups\"/>");
    read.loadFromXml("layouts/test.xml", document.RootElement());
    for (int round = 0; round < 2; ++round) {
        for (const char* name : {CommodityPresenter::kName, ActionNotification::kName}) {
            int found = 0;
            for (Widget* child : read.getChildren())
                found += child->getName() == name ? 1 : 0;
            EXPECT_EQ(found, 1) << name << ", round " << round;
        }
        CommodityPresenter::attach(&read);
        ActionNotification::attach(&read);
    }
}

// Traces the clock of a transition. The first frame, at 50 ms, starts it and sets the end to 250;
// three more frames reach 200, where it still runs and the state is still None; the next lands
// exactly on 250 and must already count as the end.
TEST_F(PortraitScreen, OpeningFliesTheTilesIntoTheGridAndEndsExactlyAfterATransition)
{
    startGame();
    show();
    EXPECT_EQ(screen->getState(), GroupsLayoutState::None);
    run(1);
    ASSERT_TRUE(screen->isTransitionRunning());
    EXPECT_DOUBLE_EQ(screen->getTransitionEndMs(), 50.0 + 200.0);
    // Off-screen on the left half, on the right half beyond the screen's right edge.
    EXPECT_LT(screen->findGroupTile("Basics")->getRect().x, 0.0f);
    run(3);
    EXPECT_TRUE(screen->isTransitionRunning());
    EXPECT_EQ(screen->getState(), GroupsLayoutState::None);
    run(1);
    EXPECT_FALSE(screen->isTransitionRunning());
    EXPECT_EQ(screen->getState(), GroupsLayoutState::Drawer);
    // Two groups: one column of 0.7 × 32 tiles, centred in the field.
    const int tile = 22;
    // The tile is 32 * 0.7 = 22.4, cut to 22. Two of them in one column give x = 80 + (240 - 22) *
    // 0.5 = 189 and y = 40 + (480 - 44) * 0.5 = 258, with the second tile 22 lower.
    const ofRectangle expected(static_cast<float>(static_cast<int>(kField.x + (kField.width - tile) * 0.5f)),
                               static_cast<float>(static_cast<int>(kField.y + (kField.height - 2 * tile) * 0.5f)), tile,
                               tile);
    EXPECT_EQ(screen->findGroupTile("Basics")->getRect(), expected);
    EXPECT_EQ(screen->findGroupTile("Mix")->getRect().y, expected.y + tile);
}

TEST_F(PortraitScreen, ATransitionInOneLongFrameReachesItsEndInThatFrame)
{
    startGame();
    show();
    // A frame without length only starts the transition, so the next one of 200 ms covers it from
    // start to end. The state has to change in that same frame and not wait for another.
    run(1, 0.0);
    run(1, 200.0);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::Drawer);
}

// The start list overrides where a tile begins its flight. The frame of 0 ms starts the transition
// but moves nothing, so the tile can be seen exactly at its given place. The broken line after it
// must not spoil the good one.
TEST_F(PortraitScreen, StartListPlacesTheTilesWhereTheResultPageLeftThem)
{
    startGame();
    recording.queue.addMessage("GROUPS_INITIAL", "Mix,10.0000000,20.0000000,30.0000000,40.0000000\nbroken line");
    show();
    run(1, 0.0);
    EXPECT_EQ(screen->findGroupTile("Mix")->getRect(), ofRectangle(10, 20, 30, 40));
    // The list serves one opening only and is emptied when used; otherwise a later opening would
    // start from old places.
    EXPECT_TRUE(screen->getStartList().empty());
}

// Six pictures fill the column beside the group tile, and the seventh and eighth go into the space
// above it. Smoke is also in Basics but not held, so it gets no picture and does not shift the
// layout.
TEST_F(PortraitScreen, EightHeldElementsSixBesideTheTileTwoAboveIt)
{
    startGame({"Air", "Earth", "Fire", "Water", "Dust", "Ice", "Sand", "Salt", "Steam"});
    open();
    openGroupEvent("Basics", "left");
    ASSERT_EQ(screen->getState(), GroupsLayoutState::LeftOpen);
    const GroupPane& pane = screen->getLeftPane();
    ASSERT_EQ(pane.pictures.size(), 8u);
    EXPECT_EQ(pane.find("Smoke"), nullptr);
    const int cw = static_cast<int>(atlas.getElementWidth());
    const int ch = static_cast<int>(atlas.getElementHeight());
    // Six pictures one above the other, centred in the height of the field. The places of the
    // other pictures and of the group tile are counted from this top.
    const int top = static_cast<int>(kField.y + (kField.height - 6 * ch) * 0.5f);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pane.pictures[i].second->getRect().x, kField.x + cw) << i;
        EXPECT_EQ(pane.pictures[i].second->getRect().y, top + i * ch) << i;
    }
    EXPECT_EQ(pane.pictures[6].second->getRect(), ofRectangle(kField.x, top, cw, ch));
    EXPECT_EQ(pane.pictures[7].second->getRect(), ofRectangle(kField.x, top + ch, cw, ch));
    // The opened tile is twice the size of a picture and centred on the column of six, so it
    // starts at top + 2 * ch. That is just where the two pictures above it end, so they do not
    // overlap.
    EXPECT_EQ(pane.tile->getRect(), ofRectangle(kField.x - cw, top + (6 * ch - 2 * ch) / 2, 2 * cw, 2 * ch));
    // The other groups stand in the column at the right edge.
    EXPECT_EQ(screen->findGroupTile("Mix")->getRect().x,
              static_cast<float>(static_cast<int>(kField.x + kField.width - 22)));
}

// While the left pane is closing, a touch is refused and can neither select nor begin a drag. The
// back key is answered with true but does nothing, also not later: after the transition the screen
// stands in the drawer and has not gone on to close.
TEST_F(PortraitScreen, NoTouchOrBackKeyHasAnEffectDuringATransition)
{
    startGame();
    open();
    openGroupEvent("Basics", "left");
    screen->closeLeft();
    ASSERT_TRUE(screen->isTransitionRunning());
    const ofPoint fire = centreOf(screen->getLeftPane(), "Fire");
    EXPECT_FALSE(screen->touchDown(fire));
    screen->touchUp(fire);
    EXPECT_TRUE(screen->onBack());
    EXPECT_EQ(screen->getDragPicture(), nullptr);
    EXPECT_EQ(screen->getSelection().first, nullptr);
    run(5);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::Drawer);
}

// The same command can be refused or taken depending on the state: "2groups" has nothing to close
// in the drawer and works once a pane is open.
TEST_F(PortraitScreen, CommandsByState)
{
    startGame();
    open();
    EXPECT_FALSE(screen->processCommand("2groups", {}));
    EXPECT_TRUE(screen->processCommand("location", {}));
    EXPECT_FALSE(screen->processCommand("unknown", {}));
    openGroupEvent("Basics", "right");
    ASSERT_EQ(screen->getState(), GroupsLayoutState::RightOpen);
    EXPECT_TRUE(screen->processCommand("2groups", {}));
    run(5);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::Drawer);
    // The answer is false although the command has its effect: the drawer closes over the next
    // frames, and only at the end, with the state back at None, is "layout back" on record as the
    // last command.
    EXPECT_FALSE(screen->processCommand("back", {}));
    run(5);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::None);
    EXPECT_EQ(commands[""].calls.back(), "layout back");
}

// Four bad forms in turn: the side missing, an unknown side, an unknown group, and a plain string
// in place of a list. None may start a transition.
TEST_F(PortraitScreen, BadOpenGroupParametersAreIgnored)
{
    startGame();
    open();
    std::vector<std::string> noSide{"Basics"};
    dispatchNamedEvent("e_open_group", this, &noSide);
    std::vector<std::string> badSide{"Basics", "middle"};
    dispatchNamedEvent("e_open_group", this, &badSide);
    std::vector<std::string> unknown{"Nowhere", "left"};
    dispatchNamedEvent("e_open_group", this, &unknown);
    std::string text = "Basics";
    dispatchNamedEvent("e_open_group", this, &text);
    EXPECT_FALSE(screen->isTransitionRunning());
    // The same two values as a JSON array are accepted as well. This also proves that the screen
    // was ready to open a group all along, so the refusals above were due to the parameters.
    ZEvent json("e_open_group", this, R"(["Basics","left"])");
    dispatchEvent(&json);
    run(5);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::LeftOpen);
}

// The message waits until the opening is over: the drawer is ready at 250 ms, then Mix opens for
// 200 ms more, and the 600 ms run here covers both. The turned picture shows that the element is
// selected for the eye too.
TEST_F(PortraitScreen, SelectElementOpensItsGroupAndSelectsIt)
{
    startGame();
    recording.queue.addMessage("SELECT_ELEMENT", "Mud");
    show();
    run(12);
    EXPECT_EQ(screen->getState(), GroupsLayoutState::LeftOpen);
    EXPECT_EQ(screen->getLeftPane().groupName(), "Mix");
    EXPECT_TRUE(screen->isSelectedElement("Mud"));
    EXPECT_NE(screen->getLeftPane().find("Mud")->getRotation().degrees(), 0.0f);
}

TEST_F(PortraitScreen, SelectElementNamingAGhostOffersItAndSelectsNothing)
{
    startGame();
    // Opened but not available: this is what makes Lava a ghost, shown to the player but still to
    // be bought. The assertion below makes sure that the setup really gives one.
    current().openElement("Lava", 100, false);
    ASSERT_FALSE(current().isElementAvailable("Lava"));
    recording.queue.addMessage("SELECT_ELEMENT", "Lava");
    show();
    // No frame has been run yet, so the offer comes straight from showing the screen, not at the
    // end of a transition.
    ASSERT_EQ(portrait.boxes.size(), 1u);
    EXPECT_EQ(portrait.boxes[0].message, "Buy lava?");
    EXPECT_EQ(portrait.boxes[0].button1, "MESSAGEBOX_YES");
    EXPECT_EQ(portrait.boxes[0].button2, "MESSAGEBOX_NO");
    run(12);
    EXPECT_FALSE(screen->isSelectedElement("Lava"));
}

// Checks that the offer takes its count from the config each time it is made, and so follows the
// steps of ghostPrice(): no ghosts bought gives 50, four give 150 and six give 250.
TEST_F(PortraitScreen, GhostOfferPriceGrowsWithTheGhostsBought)
{
    startGame();
    current().openElement("Lava", 100, false);
    open();
    const std::pair<unsigned long, std::string> cases[] = {{0, "50"}, {4, "150"}, {6, "250"}};
    for (const auto& [bought, price] : cases) {
        config().setULong(cfg::kGhostElementUnlocksCount, bought);
        screen->askBuyGhost("Lava");
        ASSERT_NE(portrait.box, nullptr);
        EXPECT_EQ(portrait.box->getPriceText(), price) << bought;
    }
    portrait.boxes.clear();
    // A name that belongs to no element must be dropped quietly, without a box.
    screen->askBuyGhost("NoSuchElement");
    EXPECT_TRUE(portrait.boxes.empty());
}

// The text asks for more values than the one name it is given, and a plain printf would go on to
// read arguments that do not exist. Only the start of the message is checked, as rfind() with
// position 0 finds nothing but a prefix. What becomes of the other marks is left open.
TEST_F(PortraitScreen, GhostOfferTextGoesThroughTheCheckedFormatter)
{
    useTexts({{"MESSAGEBOX_GHOST_ELEMENT_BUY", "%s costs %s %d%n"}});
    startGame();
    current().openElement("Lava", 100, false);
    open();
    screen->askBuyGhost("Lava");
    ASSERT_EQ(portrait.boxes.size(), 1u);
    EXPECT_EQ(portrait.boxes[0].message.rfind("Lava costs ", 0), 0u) << portrait.boxes[0].message;
}

// The picture starts to swing on the first frame after the tap, which is why a short frame is run
// before its rotation is read. Deselecting sets it straight at once, without a frame.
TEST_F(PortraitScreen, TapSelectsAndTapAgainDeselects)
{
    startGame();
    openBoth();
    const ofPoint fire = centreOf(screen->getLeftPane(), "Fire");
    tap(fire);
    EXPECT_TRUE(screen->isSelectedElement("Fire"));
    EXPECT_EQ(soundsPlayed().back(), "element_click");
    run(1, 10.0);
    EXPECT_NE(screen->getLeftPane().find("Fire")->getRotation().degrees(), 0.0f);
    tap(fire);
    EXPECT_FALSE(screen->isSelectedElement("Fire"));
    EXPECT_EQ(screen->getLeftPane().find("Fire")->getRotation().degrees(), 0.0f);
}

// The order of the record is the reverse of the taps: Fire was tapped last and comes first. The
// reaction is carried out before the other screen appears, so Lava is already opened in the game
// here.
TEST_F(PortraitScreen, SecondTapCombinesWithTheSecondTappedFirst)
{
    startGame();
    openBoth();
    // Read before the taps, so that it can be compared with the place carried in the record, from
    // which the reaction screen takes over the picture.
    const ofRectangle fireRect = screen->getLeftPane().find("Fire")->getRect();
    tap(centreOf(screen->getLeftPane(), "Earth"));
    tap(centreOf(screen->getLeftPane(), "Fire"));
    ASSERT_EQ(recording.requested, std::vector<std::string>{"Reaction"});
    const ReactionRecord record = ReactionRecord::take(recording.queue);
    ASSERT_EQ(record.elements.size(), 2u);
    EXPECT_EQ(record.elements[0].name, "Fire");
    EXPECT_EQ(record.elements[0].rect, fireRect);
    EXPECT_EQ(record.elements[1].name, "Earth");
    ASSERT_EQ(record.results.size(), 1u);
    EXPECT_EQ(record.results[0], (ReactionRecord::Result{"Lava", true}));
    EXPECT_EQ(record.properties, (std::vector<ReactionRecord::Property>{{"heat", "1", "+"}}));
    EXPECT_TRUE(current().isElementOpened("Lava"));
    EXPECT_FALSE(screen->isSelectedElement("Earth"));
}

// The element under the finger's end comes first, the dragged one second. Steam on Earth makes
// nothing and leaves no record, so taking one gives an empty record; Water on Fire makes Steam.
TEST_F(PortraitScreen, DroppingOnAnotherElementCombinesWithTheTargetFirst)
{
    startGame();
    EventLog events({"event_check_achievement", "event_element_down", "event_element_drag", "event_element_up"});
    openBoth();
    drag(centreOf(screen->getRightPane(), "Steam"), centreOf(screen->getLeftPane(), "Earth"));
    const ReactionRecord fail = ReactionRecord::take(recording.queue);
    EXPECT_TRUE(fail.elements.empty());
    drag(centreOf(screen->getLeftPane(), "Water"), centreOf(screen->getLeftPane(), "Fire"));
    const ReactionRecord record = ReactionRecord::take(recording.queue);
    ASSERT_EQ(record.elements.size(), 2u);
    EXPECT_EQ(record.elements[0].name, "Fire");
    EXPECT_EQ(record.elements[1].name, "Water");
    // Both sources and the result, each followed by a comma, then a line break. The order is again
    // target first.
    EXPECT_EQ(events.text_["event_check_achievement"], "Fire,Water,Steam,\n");
    EXPECT_EQ(events.count("event_element_down"), 2);
    EXPECT_EQ(events.count("event_element_up"), 2);
}

// The finger moves a little but stays on the same picture. An element dropped on itself must count
// as a tap, or an unsteady finger could never select, and it must not be combined with itself.
TEST_F(PortraitScreen, DroppingOnItselfIsATap)
{
    startGame();
    openBoth();
    const ofPoint fire = centreOf(screen->getLeftPane(), "Fire");
    drag(fire, ofPoint(fire.x + 3, fire.y + 2, 0));
    EXPECT_TRUE(screen->isSelectedElement("Fire"));
}

// The point (200, 580) lies below the field, which ends at 520, so nothing is hit. The drag ends
// as usual with its event for the lifted element, but the earlier selection of Fire is neither
// cleared nor combined with Water.
TEST_F(PortraitScreen, DroppingOnNothingKeepsTheSelection)
{
    startGame();
    EventLog events({"event_group_layout_changed", "event_element_up"});
    openBoth();
    tap(centreOf(screen->getLeftPane(), "Fire"));
    const int changed = events.count("event_group_layout_changed");
    drag(centreOf(screen->getLeftPane(), "Water"), ofPoint(200, 580, 0));
    EXPECT_TRUE(screen->isSelectedElement("Fire"));
    EXPECT_TRUE(recording.requested.empty());
    EXPECT_EQ(events.count("event_group_layout_changed"), changed + 1);
    EXPECT_EQ(events.count("event_element_up"), 2);
    EXPECT_EQ(screen->getDragPicture(), nullptr);
}

// Stone is held so that Rock can be opened, and Lava stands beside it as a ghost. Touching the
// ghost makes an offer instead of a drag, and so does dropping a held element on it; the second
// must not be tried as a combination.
TEST_F(PortraitScreen, TouchingAGhostOffersItAndStartsNoDrag)
{
    startGame({"Air", "Earth", "Fire", "Water", "Steam", "Mud", "Stone"});
    current().openElement("Lava", 100, false);
    open();
    openGroupEvent("Rock", "left");
    ASSERT_NE(screen->getLeftPane().find("Lava"), nullptr);
    EXPECT_FALSE(screen->touchDown(centreOf(screen->getLeftPane(), "Lava")));
    EXPECT_EQ(screen->getDragPicture(), nullptr);
    EXPECT_EQ(portrait.boxes.size(), 1u);
    // Dropping on a ghost offers the target.
    drag(centreOf(screen->getLeftPane(), "Stone"), centreOf(screen->getLeftPane(), "Lava"));
    EXPECT_EQ(portrait.boxes.size(), 2u);
    EXPECT_TRUE(recording.requested.empty());
}

// Air dropped on Mud makes nothing. The event names the target first, as a record would. The
// pictures wobble by at most 3 units, and after a little over 600 ms they are back in place.
TEST_F(PortraitScreen, FailureWobblesBothSendsItsJsonAndPlaysWrongClick)
{
    startGame({"Air", "Earth", "Fire", "Water", "Steam", "Mud"});
    EventLog events({"event_element_reaction_failed"});
    openBoth();
    drag(centreOf(screen->getLeftPane(), "Air"), centreOf(screen->getRightPane(), "Mud"));
    EXPECT_EQ(soundsPlayed().back(), "wrong_click");
    const Json failure(events.json_["event_element_reaction_failed"]);
    EXPECT_EQ(failure.get("aspect").toString(), "portrait");
    EXPECT_EQ(failure.get("element1").toString(), "Mud");
    EXPECT_EQ(failure.get("element2").toString(), "Air");
    run(1, 20.0);
    const float offset = screen->wobbleOffset(screen->getRightPane().find("Mud"));
    EXPECT_NE(offset, 0.0f);
    EXPECT_LE(std::fabs(offset), 3.0f);
    run(12, 50.0);
    EXPECT_EQ(screen->wobbleOffset(screen->getRightPane().find("Mud")), 0.0f);
}

// Puts a name with quotes straight into the pane, since no element of the table has one. If the
// event were put together as plain text the quotes would end the string early, and reading it back
// would not give the same name.
TEST_F(PortraitScreen, FailureEventEscapesNamesThroughTheJsonWriter)
{
    startGame();
    openBoth();
    EventLog events({"event_element_reaction_failed"});
    GroupPane& left = screen->getLeftPane();
    left.pictures[0].first = "Say \"hi\"";
    screen->combine(&left, 0, &left, 1);
    Json parsed(events.json_["event_element_reaction_failed"]);
    EXPECT_EQ(parsed.get("element1").toString(), "Say \"hi\"");
    EXPECT_EQ(parsed.get("aspect").toString(), "portrait");
}

// With the good that stops repetitions in stock, the main game refuses a reaction already made,
// while a puzzle carries it out all the same. The status bar flashes the good in both cases.
TEST_F(PortraitScreen, RepetitionsByGameType)
{
    struct Case {
        const char* type;
        bool performed;
    };
    for (const Case& c : {Case{"main", false}, Case{"puzzle", true}}) {
        SCOPED_TRACE(c.type);
        services.goods["disable_repetitions"] = testsupport::FakeCommodity(1);
        startGame({"Air", "Earth", "Fire", "Water", "Steam", "Mud"}, c.type);
        EventLog events({"event_statusbar_item_flash"});
        Game::ReactionInfo made;
        // Assigns only the base part of the sources, the part in which a ReactionSource keeps its
        // pair. The assertion after it makes sure that the game really takes this reaction as
        // done.
        static_cast<ReactionInfoBase&>(made.getSources()) = ReactionSource("Fire", "Water");
        current().addMadeReaction(made);
        ASSERT_TRUE(current().isReactionDone(ReactionSource("Fire", "Water")));
        openBoth();
        recording.requested.clear();
        drag(centreOf(screen->getLeftPane(), "Water"), centreOf(screen->getLeftPane(), "Fire"));
        EXPECT_EQ(events.text_["event_statusbar_item_flash"], "disable_repetitions");
        EXPECT_EQ(!recording.requested.empty(), c.performed);
        if (!c.performed)
            EXPECT_EQ(soundsPlayed().back(), "wrong_click");
        screen.reset();
        // The puzzle round performs its combination and leaves a record. Emptying the queue and
        // dropping the screen lets a further case start without traces of the one before.
        while (recording.queue.hasMessages("REACTION_ELEMENTS"))
            (void)recording.queue.takeMessage("REACTION_ELEMENTS");
    }
}

// A refusal for want of light is not a failed pair: it brings one message box, but no record, no
// change of screen and no wobble. The power is taken away only after the groups are open, so the
// drop is the first thing it affects.
TEST_F(PortraitScreen, NoLightRefusesWithoutChargingOrWobbling)
{
    startGame();
    openBoth();
    flow->getPentagram().setPower(0);
    ASSERT_FALSE(current().hasEnoughLight());
    // The opening may have sent commands of its own. Emptying the list allows the exact comparison
    // with a single call below.
    commands[""].calls.clear();
    drag(centreOf(screen->getLeftPane(), "Water"), centreOf(screen->getLeftPane(), "Fire"));
    EXPECT_EQ(commands[""].calls, std::vector<std::string>{"msg_box no_enough_light"});
    EXPECT_TRUE(recording.requested.empty());
    EXPECT_FALSE(recording.queue.hasMessages("REACTION_ELEMENTS"));
    run(1, 20.0);
    EXPECT_EQ(screen->wobbleOffset(screen->getLeftPane().find("Fire")), 0.0f);
}

// The same refusals on the portrait screen's drop: the current screen is asked, nothing else.
TEST_F(PortraitScreen, HeldElementAndSlotRefusalsGoToTheScreen)
{
    // Registers the game types named in kRefusals, each of which refuses a reaction with its own
    // command. They must be known before startGame() asks for one.
    registerRefusingGames();
    for (const Refusal& refusal : kRefusals) {
        startGame({"Air", "Earth", "Fire", "Water", "Steam", "Mud"}, refusal.gameType);
        openBoth();
        // Read before the drop, so the comparison at the end proves that a refused reaction costs
        // no power.
        const auto power = flow->getPentagram().getPower();
        commands["cur_layout"].calls.clear();
        drag(centreOf(screen->getLeftPane(), "Water"), centreOf(screen->getLeftPane(), "Fire"));
        EXPECT_EQ(commands["cur_layout"].calls, std::vector<std::string>{refusal.command}) << refusal.gameType;
        EXPECT_TRUE(recording.requested.empty());
        EXPECT_FALSE(recording.queue.hasMessages("REACTION_ELEMENTS"));
        EXPECT_EQ(flow->getPentagram().getPower(), power);
        // The next round's startGame() destroys the flow, so the screen built on it has to go
        // first.
        screen.reset();
    }
}

// Air with Earth makes nothing, so each call is a miss. The first takes the count from 1 to 0 and
// stays silent; the second finds it at 0, speaks, and sets a new count. The new count varies, so
// only its range of 5 to 14 is checked.
TEST_F(PortraitScreen, VoiceCommentsAMissWhenTheCountdownRunsOut)
{
    startGame();
    openBoth();
    config().setULong(cfg::kVoiceNoCount, 1);
    GroupPane& left = screen->getLeftPane();
    // Places in the left pane, which follows the order of the element table: Air comes first in
    // Basics and Earth second.
    const int air = 0;
    const int earth = 1;
    screen->combine(&left, air, &left, earth);
    EXPECT_TRUE(portrait.voices.empty());
    EXPECT_EQ(config().getULong(cfg::kVoiceNoCount), 0u);
    screen->combine(&left, air, &left, earth);
    EXPECT_EQ(portrait.voices, std::vector<std::string>{"miss"});
    const unsigned long next = config().getULong(cfg::kVoiceNoCount);
    EXPECT_GE(next, 5u);
    EXPECT_LE(next, 14u);
}

} // namespace
