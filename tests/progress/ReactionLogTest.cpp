// The reaction and notification log: the order of its rows, where they lie in the view, the
// slots of a reaction row, the notification rows, the count of new notifications, sharing,
// and entries the notification log deletes while the list is shown.
#include "ProgressFixture.h"

#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "game/Game.h"
#include "play/pictures/ElementImage.h"
#include "progress/log/MessageBoxShareReaction.h"
#include "progress/log/NotificationLogItem.h"
#include "progress/log/ReactionLogItem.h"
#include "progress/log/ReactionLogWidget.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "support/FakeNotificationLog.h"

using namespace progresstest;
using gameflow::PackageText;

namespace {

// The view is 400 by 300, and the coordinates in the tests are worked out from that. The two row
// files it names are written by SetUp().
constexpr const char* kLog = R"(<ReactionLogWidget name="log" width="400" height="300" scroll="ver"
    slider_mode="none" reaction_item_xml="reaction_row.xml" notification_item_xml="notification_row.xml"/>)";

// Elements go into the children named by number. Slot 3 sits inside "holder", so it is no direct
// child of the row and its x of 0 counts from the holder. Slot 4 ends at 200 + 40 = 240.
constexpr const char* kReactionRow = R"(<Button name="row" width="400" height="50">
  <Widget name="1" x="0" width="40" height="40"/>
  <Widget name="2" x="50" width="40" height="40"/>
  <Widget name="holder" x="100">
    <Widget name="3" x="0" width="40" height="40"/>
  </Widget>
  <Widget name="4" x="200" width="40" height="40"/>
</Button>)";

// Child 1 takes the icon and child 2 the text. The text ends at 60 + 200 = 260, well short of the
// 400 the row is laid out with.
constexpr const char* kNotificationRow = R"(<Widget name="row" width="400" height="60">
  <Button name="clicker" width="400" height="60"/>
  <Image name="1" x="10" y="10" width="40" height="40"/>
  <Text name="2" x="60" y="0" width="200" height="60"/>
</Widget>)";

// The share box: its reaction row, two network toggles.
constexpr const char* kShareBox = R"(<Dialog name="box" width="500" height="300">
  <ReactionLogItem name="reaction_line" width="400" height="50">
    <Widget name="1" x="0" width="40" height="40"/>
    <Widget name="2" x="50" width="40" height="40"/>
    <Widget name="3" x="100" width="40" height="40"/>
  </ReactionLogItem>
  <Button name="facebook_button"><Image name="ON"/><Image name="OFF"/></Button>
  <Button name="twitter_button"><Image name="ON"/><Image name="OFF"/></Button>
</Dialog>)";

// Makes one log entry; its time is the stamp by which the log orders the rows.
LogicReactionInfo reaction(const std::string& a, const std::string& b, const std::vector<std::string>& results,
                           std::int64_t time)
{
    ReactionResult made;
    for (const std::string& name : results)
        made.add(name);
    LogicReactionInfo info(ReactionSource(a, b), made, {});
    info.setTime(time);
    return info;
}

// Tests fill the game's last reactions and notes, then call list->onShow(), which builds the rows
// from both.
class ReactionLog : public ProgressTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the lines below use device, application and progress.
        ProgressTest::SetUp();
        // Parsed row files are kept process-wide: each test reads its own.
        XmlDocumentCache::instance().clear();
        device->setFile(application->aspectPath("layouts/reaction_row.xml"), kReactionRow);
        device->setFile(application->aspectPath("layouts/notification_row.xml"), kNotificationRow);
        device->setFile(application->aspectPath(MessageBoxShareReaction::kTemplate), kShareBox);
        // kShareBox uses ReactionLogItem as a tag, so the type is registered under that name
        // before a box is built.
        FactoryRegistry::instance().registerType<ReactionLogItem>("ReactionLogItem");
        // NOTE_DAILY is a text key: the row's label shows this sentence, while the notification's
        // message remains the key.
        useTexts({{"NOTE_DAILY", "Your daily bonus is ready"}});
        progress.log = &notes;
        // A plain pointer into the world just started. addReaction() writes through it, so the
        // world has to exist before a test adds entries.
        game = playWorld({PackageText("main_game_1", "unlocked=\"1\"")}).getCurrentGame();
        list = make<ReactionLogWidget>(kLog);
    }
    // The list goes before the base is torn down, while the game, the notes and the images it
    // refers to are still there.
    void TearDown() override
    {
        // Tests that end with the list shown rely on this call. For those that have hidden it
        // themselves it is a second onHide(), which must therefore do nothing more.
        if (list)
            list->onHide();
        list.reset();
        XmlDocumentCache::instance().clear();
        ProgressTest::TearDown();
    }

    // Appends to the game's live list. A list already on screen does not follow; the entry appears
    // with the next onShow().
    void addReaction(const std::string& a, const std::string& b, const std::vector<std::string>& results,
                     std::int64_t time)
    {
        game->getLastReactions().push_back(reaction(a, b, results, time));
    }

    // Each row as "R:<sources> = <results>" or "N:<message>", top to bottom.
    std::vector<std::string> rows() const
    {
        // Reads the row widgets and not the source data, so it tells what the list has built. A
        // child of another type is left out.
        std::vector<std::string> texts;
        for (Widget* row : list->getChildren()) {
            if (const auto* r = dynamic_cast<ReactionLogItem*>(row))
                texts.push_back("R:" + r->getReaction().toString());
            else if (const auto* n = dynamic_cast<NotificationLogItem*>(row))
                texts.push_back("N:" + n->getNotification().getMessage());
        }
        return texts;
    }
    // The row's top and bottom edges in the view's coordinates.
    std::pair<float, float> inView(const Widget* row) const
    {
        // Scrolling moves the content, so its y has to be added to the row's own. A row scrolled
        // out above the view gets a negative top.
        const float top = list->getContent()->getRect().y + row->getRect().y;
        return {top, top + row->getRect().height};
    }
    // The element names in the slot's pictures.
    static std::vector<std::string> pictures(Widget* slot)
    {
        // A missing slot gives the same empty result as a slot without pictures. Only the slot's
        // direct children are looked at.
        std::vector<std::string> names;
        if (slot != nullptr)
            for (Widget* child : slot->getChildren())
                if (const auto* picture = dynamic_cast<ElementImage*>(child))
                    names.push_back(picture->getElementName());
        return names;
    }

    // progress.log points here, and as a member declared before list it also outlives it.
    testsupport::FakeNotificationLog notes;
    Game* game = nullptr;
    std::unique_ptr<ReactionLogWidget> list;
};

// Each case gives the same five entries other stamps. Rows run from the oldest to the newest
// across both kinds.
TEST_F(ReactionLog, RowsInterleaveByTimeAndEqualStampsKeepReactionsFirst)
{
    struct Case {
        const char* name;
        std::vector<std::int64_t> reactionTimes; // Fire+Water, Earth+Water, Air+Fire
        std::vector<std::int64_t> noteTimes;     // NOTE_A, NOTE_B
        std::vector<std::string> expected;
    };
    // In "equal stamps" Steam and NOTE_B share 10, while Mud, Energy and NOTE_A share 20; in both
    // groups the reactions lead. NOTE_B also comes out ahead of NOTE_A although it is added after
    // it, so the stamp decides and not the order of adding.
    const std::vector<Case> cases = {
        {"interleaved",
         {10, 30, 50},
         {20, 40},
         {"R:Fire,Water = Steam", "N:NOTE_A", "R:Earth,Water = Mud", "N:NOTE_B", "R:Air,Fire = Energy"}},
        {"notifications first",
         {30, 40, 50},
         {10, 20},
         {"N:NOTE_A", "N:NOTE_B", "R:Fire,Water = Steam", "R:Earth,Water = Mud", "R:Air,Fire = Energy"}},
        {"equal stamps",
         {10, 20, 20},
         {20, 10},
         {"R:Fire,Water = Steam", "N:NOTE_B", "R:Earth,Water = Mud", "R:Air,Fire = Energy", "N:NOTE_A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The game and the notes last for the whole test, so both are emptied or the rows of the
        // case before would show up again.
        game->getLastReactions().clear();
        notes.entries.clear();
        addReaction("Fire", "Water", {"Steam"}, c.reactionTimes[0]);
        addReaction("Earth", "Water", {"Mud"}, c.reactionTimes[1]);
        addReaction("Air", "Fire", {"Energy"}, c.reactionTimes[2]);
        notes.add("NOTE_A", "", "", "", "", c.noteTimes[0]);
        notes.add("NOTE_B", "", "", "", "", c.noteTimes[1]);
        list->onShow();
        EXPECT_EQ(rows(), c.expected);
        list->onHide();
    }
}

// Rows line up with the bottom edge of the view however many there are: a short list leaves the
// space above it free, a long one runs out at the top.
TEST_F(ReactionLog, NewestRowSitsAtTheBottomOfTheViewAndStaysThere)
{
    struct Case {
        const char* name;
        int reactions;
    };
    // Rows of 50 in a view of 300: two rows are a short list, twenty a long one.
    for (const Case& c : std::vector<Case>{{"short", 2}, {"long", 20}, {"exactly full", 6}}) {
        SCOPED_TRACE(c.name);
        game->getLastReactions().clear();
        // Stamps rise with i, so the reaction added last is the newest and becomes the last child.
        for (int i = 0; i < c.reactions; ++i)
            addReaction("Fire", i % 2 == 0 ? "Water" : "Earth", {"Steam"}, 100 + i);
        list->onShow();
        ASSERT_EQ(list->getChildren().size(), static_cast<std::size_t>(c.reactions));
        // The checks come before update(), so the first round sees the state right after onShow()
        // and the next two what one and two frames make of it.
        for (int frame = 0; frame < 3; ++frame) {
            // The scroll view's own glide must not carry a short list back to the top.
            EXPECT_FLOAT_EQ(inView(list->getChildren().back()).second, 300.0f) << "frame " << frame;
            // The first row's top is 200 for two rows, 0 for six and 300 - 1000 = -700 for twenty.
            EXPECT_FLOAT_EQ(inView(list->getChildren().front()).first, 300.0f - 50.0f * c.reactions)
                << "frame " << frame;
            list->update(kFrame);
        }
        list->onHide();
    }
}

// Sources go into slots 1 and 2, results from slot 3 on. The row is then cut to the right edge of
// the last result slot it filled.
TEST_F(ReactionLog, ReactionRowFillsNumberedSlotsAndEndsAtTheLastResultSlot)
{
    struct Case {
        const char* name;
        std::string a, b;
        std::vector<std::string> results;
        std::vector<std::vector<std::string>> slots; // "1" to "4"
        float width;
    };
    // One result ends in slot 3, so the width is 0 + 40 = 40, without the holder's 100. Two
    // results end in slot 4, 200 + 40 = 240. Sea and Rain land as Rain, Sea, so slots do not
    // follow the order of adding. With three results C finds no slot 5 and is left out, and with
    // none the width is 0.
    const std::vector<Case> cases = {
        // Slot "3" is nested: slots are found among all descendants; its right edge is its
        // own x + width.
        {"two sources, one result", "Fire", "Water", {"Steam"}, {{"Fire"}, {"Water"}, {"Steam"}, {}}, 40.0f},
        {"an element twice", "Water", "Water", {"Sea", "Rain"}, {{"Water"}, {"Water"}, {"Rain"}, {"Sea"}}, 240.0f},
        {"result slot missing", "Fire", "Water", {"A", "B", "C"}, {{"Fire"}, {"Water"}, {"A"}, {"B"}}, 240.0f},
        {"no result slot at all", "Air", "Fire", {}, {{"Air"}, {"Fire"}, {}, {}}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->getLastReactions().clear();
        addReaction(c.a, c.b, c.results, 5);
        list->onShow();
        ASSERT_EQ(list->getChildren().size(), 1u);
        Widget* row = list->getChildren().front();
        // The search has to go through all depths, or slot 3 inside the holder would not be found.
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(pictures(row->findChild(std::to_string(n), true)), c.slots[n - 1]) << "slot " << n;
        EXPECT_FLOAT_EQ(row->getRect().width, c.width);
        list->onHide();
    }
}

// The row has a single slot, which takes the source Fire; Water and Steam have no place to go.
TEST_F(ReactionLog, RowWithoutAnyResultSlotHasWidthZero)
{
    // Replaces the file written by SetUp(), and has to do so before the first onShow(): once
    // parsed, the row file is kept and a later change would not be seen.
    device->setFile(application->aspectPath("layouts/reaction_row.xml"),
                    R"(<Button width="400" height="50"><Widget name="1" width="40" height="40"/></Button>)");
    addReaction("Fire", "Water", {"Steam"}, 5);
    list->onShow();
    ASSERT_EQ(list->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(list->getChildren().front()->getRect().width, 0.0f);
}

// Filling searches through all depths but clear() goes by direct children. Slots 1 and 2 are
// emptied, while Steam stays in slot 3 below the holder.
TEST_F(ReactionLog, ClearingARowEmptiesOnlyTheDirectChildrenOneToFive)
{
    addReaction("Fire", "Water", {"Steam"}, 5);
    list->onShow();
    auto* row = dynamic_cast<ReactionLogItem*>(list->getChildren().front());
    ASSERT_NE(row, nullptr);
    row->clear();
    EXPECT_TRUE(pictures(row->findChild("1", true)).empty());
    EXPECT_TRUE(pictures(row->findChild("2", true)).empty());
    EXPECT_EQ(pictures(row->findChild("3", true)), std::vector<std::string>{"Steam"}) << "nested below \"holder\"";
    // The row's stored reaction is reset as well, not just its pictures.
    EXPECT_TRUE(row->getReaction().getSources().isEmpty());
}

// A path entered in progress.images yields its picture. /icons/none.png is not entered, so the
// second row has to do without an icon although its entry names one.
TEST_F(ReactionLog, NotificationRowCarriesIconTextAndCommand)
{
    // Local to the test, so the list is hidden, and the icon given back, before it goes out of
    // scope.
    ScalingImage icon;
    progress.images["/icons/daily.png"] = &icon;
    notes.add("NOTE_DAILY", "/icons/daily.png", "open_daily", "now", "bonus", 10);
    notes.add("NOTE_PLAIN", "/icons/none.png", "", "", "", 20);
    list->onShow();
    ASSERT_EQ(rows(), (std::vector<std::string>{"N:NOTE_DAILY", "N:NOTE_PLAIN"}));

    Widget* withIcon = list->getChildren()[0];
    EXPECT_EQ(dynamic_cast<ZImage*>(withIcon->findChild("1"))->getTexture(), &icon);
    auto* text = dynamic_cast<Label*>(withIcon->findChild("2"));
    EXPECT_EQ(text->getText(), "Your daily bonus is ready");
    EXPECT_FLOAT_EQ(text->getRect().x, 60.0f);
    EXPECT_FLOAT_EQ(withIcon->getRect().width, 260.0f) << "ends at the text's right edge";
    auto* clicker = dynamic_cast<ZButton*>(withIcon->findChild("clicker"));
    ASSERT_EQ(clicker->getCommands().size(), 1u);
    EXPECT_EQ(clicker->getCommands().front().command, "open_daily");
    // The button shrinks from 400 to the row's new width, so the two stay the same size.
    EXPECT_FLOAT_EQ(clicker->getRect().width, 260.0f);

    // Without its icon the text takes the icon's place.
    Widget* plain = list->getChildren()[1];
    // The text moves to the icon's x of 10 and gains the icon's width: 200 + 40 = 240.
    const ofRectangle moved = plain->findChild("2")->getRect();
    EXPECT_FLOAT_EQ(moved.x, 10.0f);
    EXPECT_FLOAT_EQ(moved.width, 240.0f);
    // An entry without a command leaves the button with no command at all, not with a blank one.
    EXPECT_TRUE(dynamic_cast<ZButton*>(plain->findChild("clicker"))->getCommands().empty());

    list->onHide();
    // The path that gave no image is not released, and the other one appears a single time.
    EXPECT_EQ(progress.released, std::vector<std::string>{"/icons/daily.png"}) << "given back once";
}

// Regression: the log released the icons of notification entries the log had deleted.
TEST_F(ReactionLog, NotificationsDeletedWhileShownAreNeverTouched)
{
    ScalingImage icon;
    progress.images["/icons/daily.png"] = &icon;
    notes.add("NOTE_DAILY", "/icons/daily.png", "", "", "", 10);
    list->onShow();
    // Deletes the entries behind the shown list. From here on the row has only what it copied: the
    // message for its text and the icon path that onHide() gives back.
    notes.clear();
    list->update(kFrame);
    EXPECT_EQ(rows(), std::vector<std::string>{"N:NOTE_DAILY"}) << "the row keeps its own copy";
    list->onHide();
    EXPECT_EQ(progress.released, std::vector<std::string>{"/icons/daily.png"});
}

TEST_F(ReactionLog, ActivationNotShowResetsTheNewCount)
{
    notes.add("NOTE_A");
    notes.add("NOTE_B");
    list->onShow();
    // Showing the list leaves both notifications new; the reset comes with onActivate(), and once
    // only.
    EXPECT_EQ(notes.getNewCount(), 2);
    EXPECT_EQ(notes.resets, 0);
    list->onActivate();
    EXPECT_EQ(notes.getNewCount(), 0);
    EXPECT_EQ(notes.resets, 1);
}

TEST_F(ReactionLog, WithoutACurrentGameTheLogIsEmpty)
{
    addReaction("Fire", "Water", {"Steam"}, 5);
    notes.add("NOTE_A");
    // Without a flow there is no current game, and then NOTE_A gets no row either, although the
    // notification log is still set.
    progress.flow = nullptr;
    list->onShow();
    EXPECT_TRUE(list->getChildren().empty());
}

TEST_F(ReactionLog, ShowCopiesTheReactionsOfTheMoment)
{
    addReaction("Fire", "Water", {"Steam"}, 5);
    list->onShow();
    addReaction("Earth", "Water", {"Mud"}, 6);
    // The game's list now differs at both ends, Mud added and Steam removed, while the shown row
    // must still read Steam.
    game->getLastReactions().pop_front();
    EXPECT_EQ(rows(), std::vector<std::string>{"R:Fire,Water = Steam"});
    ASSERT_EQ(list->getOwnReactions().size(), 1u);
    // Shown again without onHide() in between, so the old row has to be replaced and not joined by
    // a new one.
    list->onShow();
    EXPECT_EQ(rows(), std::vector<std::string>{"R:Earth,Water = Mud"}) << "every show rebuilds";
}

TEST_F(ReactionLog, RowTemplatesAreParsedOnce)
{
    for (int i = 0; i < 30; ++i)
        addReaction("Fire", "Water", {"Steam"}, i);
    notes.add("NOTE_A");
    list->onShow();
    list->onHide();
    list->onShow();
    // Thirty reaction rows over two shows still cost a single read of the file. SetUp() clears the
    // cache, since a file parsed by an earlier test would leave this count at 0.
    EXPECT_EQ(device->readCount(application->aspectPath("layouts/reaction_row.xml")), 1);
    EXPECT_EQ(device->readCount(application->aspectPath("layouts/notification_row.xml")), 1);
}

// Sharing takes both a supported network and a configuration that does not hide it; if either
// fails, a tap makes no box.
TEST_F(ReactionLog, TappedReactionIsOfferedForSharingWhenThePlatformCanShare)
{
    struct Case {
        const char* name;
        bool twitter;
        bool hidden;
        int boxes;
    };
    const std::vector<Case> cases = {
        {"can share", true, false, 1},
        {"no network", false, false, 0},
        {"hidden by configuration", true, true, 0},
    };
    addReaction("Fire", "Water", {"Steam"}, 5);
    addReaction("Earth", "Water", {"Mud"}, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes made and reactions shared are counted anew for each case. shareNetworks and
        // shownShareBoxes run on, and are checked in the one case that shares.
        progress.shareBoxesMade = 0;
        progress.sharedReactions.clear();
        // Both settings are in place before the list is made, and each case gets a list of its
        // own, so a box made for one case cannot serve the next.
        device->twitterSupport = c.twitter;
        application->getConfig()->setULong("social_net_config_hidden", c.hidden ? 1 : 0);
        list = make<ReactionLogWidget>(kLog);
        list->onShow();
        list->onActivate();
        ASSERT_EQ(list->getChildren().size(), 2u);
        // Taps through the list, as the player's finger reaches the rows.
        for (float y : {300.0f - 75.0f, 300.0f - 25.0f}) {
            // The two rows cover y 200 to 250 and 250 to 300, so 225 and 275 hit their middles,
            // the older one first. An x of 20 lies inside the row, which is only 40 wide with its
            // one result in slot 3.
            ASSERT_TRUE(list->touchDown(ofPoint(20.0f, y)));
            list->touchUp(ofPoint(20.0f, y));
        }
        // The first tap makes the box and the second shows the same one again, so one box is made
        // but two showings are counted.
        EXPECT_EQ(progress.shareBoxesMade, c.boxes) << "one box, used again";
        if (c.boxes > 0) {
            EXPECT_EQ(progress.sharedReactions, (std::vector<std::string>{"Fire,Water = Steam", "Earth,Water = Mud"}));
            EXPECT_EQ(progress.shareNetworks, (std::vector<std::string>{"", ""}));
            EXPECT_EQ(progress.shownShareBoxes.size(), 2u);
        }
        list->onHide();
    }
}

} // namespace
