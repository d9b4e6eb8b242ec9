/*
 * Drives the mission panel and the new-mission badge through the calls and events the game would
 * send. onShow() hides the slots, the event e_appear_anim_finish fills them with open missions,
 * and each update() then moves arrows, timers and waiting congratulations along. Message boxes are
 * not opened but recorded in services.boxes, and a test plays the user's part by calling
 * dialogShown() and dialogClosed() itself. Missions live in the PlanetMissionMng singleton, which
 * panel, badge and tests share, so what one of them marks or removes is seen by the others.
 */
#include "PlanetPanelFixture.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/MessageQueue.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "planet/PlanetCinemaState.h"
#include "planet/PlanetMission.h"
#include "planet/PlanetMissionWidget.h"
#include "planet/PlanetNewMissionBadge.h"
#include "planet/PlanetRegistrations.h"
#include "play/pictures/ElementWidget.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"
#include "support/FakeDeviceServices.h"
#include "support/FakeGameFlowServices.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using planettest::PlanetPanelTest;
using planettest::RecordingPopup;

// Its arrows record what they were asked to show.
class RecordingPanel : public PlanetMissionWidget {
public:
    // The popups write into this list, so the panel has to be alive while a test reads it.
    std::vector<RecordingPopup::Shown> shown;

protected:
    // The panel gets its arrows from this virtual method, so its own timing and bookkeeping run
    // unchanged while only the arrow is replaced.
    std::unique_ptr<TutorialPopup> createPopup() override { return std::make_unique<RecordingPopup>(shown); }
};

std::string slot(int index, bool animated = true)
{
    const std::string animation =
        animated ? R"(<AnimController name="ani" autoPlay="0"><EfxWait duration="0.5" /></AnimController>)" : "";
    return "<Button name=\"slot_" + std::to_string(index) + "\" x=\"" + std::to_string(index * 120) +
           R"(" y="0" width="100" height="100"><ElementWidget name="element" width="80" height="80" />)" +
           R"(<Text name="timer" width="100" height="20" color="FF112233" />)" + animation + "</Button>";
}

// Builds a panel from XML for each test. Names are given only for A and B, so tests that check
// message texts use these two.
class PanelTest : public PlanetPanelTest {
protected:
    void SetUp() override
    {
        PlanetPanelTest::SetUp();
        registerPlanetFactories();
        // Without this entry the RecordingPanel tag in the XML could not be turned into an object.
        registry().registerType<RecordingPanel>("RecordingPanel");
        useTexts({{"MISSION_ELEMENT_DESC", "Find %s"},
                  {"MISSION_ELEMENT_CONGRATULATION", "Done: %s"},
                  {"MISSION_ELEMENT_NAME", "Mission %s"},
                  {"A", "Alpha"},
                  {"B", "Beta"}});
        // The busy state is set through a free function and does not belong to the panel, so it is
        // cleared before and after each test.
        setPlanetCinemaBusy(false);
    }
    void TearDown() override
    {
        // The panel goes first, while the services and events of the base fixture still exist.
        panel.reset();
        setPlanetCinemaBusy(false);
        PlanetPanelTest::TearDown();
    }
    static FactoryRegistry& registry() { return FactoryRegistry::instance(); }

    // A panel of three slots (a fourth past a gap is not one) shown on the screen.
    RecordingPanel& showPanel(const std::string& direction = "R", bool animated = true)
    {
        // The assignment destroys the panel of an earlier call, so a reference returned before
        // becomes invalid.
        panel = make<RecordingPanel>("<RecordingPanel name=\"missions\" direction=\"" + direction + "\">" +
                                     slot(0, animated) + slot(1, animated) + slot(2, animated) + slot(4, animated) +
                                     "</RecordingPanel>");
        panel->onShow();
        return *panel;
    }

    // Passing true gives the mission a reaction number and with it a reward pack. The reference is
    // valid until the mission is removed, and the target must not be empty, since the lookup would
    // then give null.
    PlanetMission& addMission(const std::string& target)
    {
        PlanetMissionMng& missions = PlanetMissionMng::instance();
        missions.addMission(target, true);
        return *missions.findMission(target);
    }

    ZButton* slotButton(int index) { return childAs<ZButton>(panel.get(), "slot_" + std::to_string(index)); }
    Label* timer(int index) { return childAs<Label>(slotButton(index), "timer"); }
    std::uint64_t mana() const { return goods.getCommodity("mana")->getAmount(); }
    std::uint64_t completeCount() const { return application->getConfig()->getULong(cfg::kCompleteMissionCount); }
    // In seconds, the unit of mission deadlines; the clock itself counts milliseconds.
    std::int64_t now() const { return clock.now() / 1000; }

    std::unique_ptr<RecordingPanel> panel;
};

// Only the first letter counts and only in upper case: "Left" gives 5 like "L", but "down" gives 0
// like the unknown "X". An empty or absent direction means left, 5.
TEST_F(PanelTest, ArrowSideComesFromTheFirstLetterOfTheDirection)
{
    const std::vector<std::pair<std::string, int>> cases = {{"L", 5}, {"Left", 5}, {"R", 6}, {"U", 4},
                                                            {"D", 7}, {"down", 0}, {"X", 0}, {"", 5}};
    for (const auto& [direction, code] : cases)
        EXPECT_EQ(showPanel(direction).getDirection(), code) << direction;
    panel = make<RecordingPanel>("<RecordingPanel name=\"missions\" />");
    EXPECT_EQ(panel->getDirection(), 5);
}

// Four open missions and three slots: the first three in list order; complete missions and
// missions past their deadline never take a slot.
TEST_F(PanelTest, SlotsTakeTheOpenMissionsInListOrder)
{
    // A is complete and C is one second past its deadline, so B, D, E and F are left for three
    // slots and F has to wait.
    addMission("A").checkTarget("A");
    addMission("B");
    addMission("C").setEndTime(now() - 1);
    addMission("D");
    addMission("E");
    addMission("F");
    RecordingPanel& missions = showPanel();
    // The slots stay hidden after onShow() and nothing is pending until the appear animation of
    // the interface has ended.
    for (int index = 0; index < 3; ++index)
        EXPECT_FALSE(slotButton(index)->isVisible()) << index;
    EXPECT_FALSE(missions.isPending());
    dispatchNamedEvent("e_appear_anim_finish", nullptr);

    ASSERT_EQ(missions.slotCount(), 3u);
    const std::vector<std::string> expected = {"B", "D", "E"};
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(missions.slotMission(index), expected[index]) << index;
        ZButton* button = slotButton(static_cast<int>(index));
        // The mission id is also stored on the button itself, and the panel is its delegate, so a
        // tap reaches the panel together with the mission it belongs to.
        EXPECT_EQ(button->getString("mission", ""), expected[index]);
        EXPECT_EQ(button->getDelegate(), &missions);
        EXPECT_EQ(childAs<ElementWidget>(button, "element")->getElementName(), expected[index]);
        // These missions have no deadline, so there is no time to show.
        EXPECT_FALSE(timer(static_cast<int>(index))->isVisible());
    }
    // A is complete, and its congratulation waits for a later update().
    EXPECT_TRUE(missions.isPending());
    // Shown missions are no longer new; the one waiting for a slot still is.
    PlanetMissionMng& manager = PlanetMissionMng::instance();
    EXPECT_EQ(manager.countNewMissions(), 2); // C (expired, never shown) and F
    EXPECT_TRUE(manager.findMission("F")->isNew());
    EXPECT_FALSE(manager.findMission("B")->isNew());
    // Filling the slots also saves, so missions that have been shown do not count as new after a
    // restart.
    EXPECT_NE(savedText(PlanetMissionMng::kSaveFile).find("id=\"B\""), std::string::npos);
    // One arrow for each mission shown for the first time.
    EXPECT_EQ(missions.popupCount(), 3u);
}

// One mission for three slots. Without an ani child there is nothing to wait for, so the button is
// visible right after the event, with no update() in between.
TEST_F(PanelTest, FreeSlotsStayHiddenAndWithoutAnimationTheButtonShowsAtOnce)
{
    addMission("A");
    showPanel("L", false);
    dispatchNamedEvent("e_appear_anim_finish", nullptr);
    EXPECT_TRUE(slotButton(0)->isVisible());
    EXPECT_FALSE(slotButton(1)->isVisible());
    EXPECT_FALSE(slotButton(2)->isVisible());
}

// The arrow of a new mission waits for the slot's appear animation and for a running
// tutorial, and is shown once.
TEST_F(PanelTest, NewMissionArrowWaitsForTheAnimationAndForTutorials)
{
    // The appear animation needs 0.5 seconds. After 0.2 it still runs; after 0.7 it has ended, but
    // the tutorial holds the arrow back. Once the tutorial stops, the next short update shows it.
    addMission("A");
    RecordingPanel& missions = showPanel();
    dispatchNamedEvent("e_appear_anim_finish", nullptr);
    ASSERT_EQ(missions.popupCount(), 1u);
    missions.update(ZTime::fromSeconds(0.2));
    EXPECT_TRUE(missions.shown.empty());
    TurorialMng::tutorialStarted();
    missions.update(ZTime::fromSeconds(0.5));
    EXPECT_TRUE(missions.shown.empty());
    TurorialMng::tutorialStopped();
    missions.update(ZTime::fromSeconds(0.02));
    ASSERT_EQ(missions.shown.size(), 1u);
    EXPECT_EQ(missions.shown[0].id, "slot_0_popup");
    EXPECT_EQ(missions.shown[0].text, "NEW_MISSION_AVAILABLE");
    // 6 is the code for "R", the default direction of showPanel().
    EXPECT_EQ(missions.shown[0].direction, 6);
    EXPECT_EQ(missions.shown[0].target, slotButton(0));
    EXPECT_TRUE(missions.isPopupShown(0));
    // A further update must not show the same arrow again, although the popup still exists.
    missions.update(ZTime::fromSeconds(0.02));
    EXPECT_EQ(missions.shown.size(), 1u);
}

// A tap on a slot whose arrow still waits removes the arrow for good and explains the mission.
TEST_F(PanelTest, TappingASlotRemovesItsArrowAndExplainsTheMission)
{
    addMission("A");
    addMission("B");
    RecordingPanel& missions = showPanel();
    dispatchNamedEvent("e_appear_anim_finish", nullptr);
    ASSERT_EQ(missions.popupCount(), 2u);
    // Calls the delegate method directly with the button, as a tap would.
    missions.onButtonClicked(slotButton(0));
    EXPECT_EQ(missions.popupCount(), 1u);
    // One second is more than the 0.5 of the animation, so both arrows would have come by now;
    // only the one of slot 1 does.
    missions.update(ZTime::fromSeconds(1.0));
    ASSERT_EQ(missions.shown.size(), 1u);
    EXPECT_EQ(missions.shown[0].id, "slot_1_popup");

    ASSERT_EQ(services.boxes.size(), 1u);
    const auto& box = services.boxes[0];
    EXPECT_EQ(box.templatePath, PlanetMissionWidget::kDescriptionBox);
    // As delegate the panel hears of the box appearing and closing, and the tag tells it which
    // kind of box it was.
    EXPECT_EQ(box.delegate, &missions);
    EXPECT_EQ(box.tag, PlanetMissionWidget::kDescriptionTag);
    EXPECT_EQ(box.message, "Find Alpha");
    EXPECT_EQ(box.button1, "MESSAGEBOX_CONTINUE");
    EXPECT_EQ(box.button2, "");
    // The mission id travels to the box through the message queue.
    EXPECT_EQ(screenServices().messageQueue().takeMessage(PlanetMissionWidget::kMissionQueue), "A");
}

// The description box gets the title, the target and the reward pack of its mission.
TEST_F(PanelTest, TheDescriptionBoxShowsTitleTargetAndReward)
{
    // showDescription() remembers which mission the box is for, and dialogShown() then fills the
    // box's children by name. The order matters, because dialogShown() is given only the box and
    // the tag.
    const PlanetMission& mission = addMission("A");
    RecordingPanel& missions = showPanel();
    std::unique_ptr<Dialog> box =
        make<Dialog>(R"(<Dialog name="box"><Text name="title" /><ElementWidget name="element" />
<BonusPackWidget name="box" visible="0"><Widget name="small"><Text name="mana" /></Widget></BonusPackWidget></Dialog>)");
    missions.showDescription("A");
    missions.dialogShown(box.get(), PlanetMissionWidget::kDescriptionTag);
    EXPECT_EQ(childAs<Label>(box.get(), "title")->getText(), "Mission Alpha");
    EXPECT_EQ(childAs<ElementWidget>(box.get(), "element")->getElementName(), "A");
    // The expected amount is read from the goods, so the test holds when reward amounts change.
    const BonusPack* pack = goods.getBonusPack(mission.getRewardPackName());
    ASSERT_NE(pack, nullptr);
    // The pack widget starts hidden in the XML and is switched on when there is a reward to show.
    EXPECT_TRUE(box->findChild("box", true)->isVisible());
    EXPECT_EQ(childAs<Label>(box.get(), "mana")->getText(), "+" + std::to_string(pack->getAmount("mana")));
    // An empty id shows nothing.
    missions.showDescription("");
    // Still the one box from the call for A.
    EXPECT_EQ(services.boxes.size(), 1u);
}

// Texts used as formats go through the checked formatter: a conversion that does not fit
// the one text argument is written as it stands.
TEST_F(PanelTest, MissionTextsAreCheckedFormats)
{
    // %d does not fit a text and stays, without using up the argument. The first %s takes "Alpha",
    // the second finds nothing left and stays, and of %n only the letter remains. In plain printf,
    // %n would write to memory through an argument.
    useTexts({{"MISSION_ELEMENT_DESC", "Find %d and %s %s %n"}, {"A", "Alpha"}});
    addMission("A");
    showPanel().showDescription("A");
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].message, "Find %d and Alpha %s n");
}

// A complete mission is congratulated after the next appear animation, once the cinema is idle.
TEST_F(PanelTest, CongratulationWaitsForTheCinema)
{
    // checkTarget() with the mission's own target completes it before the panel is shown.
    addMission("A").checkTarget("A");
    RecordingPanel& missions = showPanel();
    setPlanetCinemaBusy(true);
    // The event has not come yet, so this update may not open a box, whatever the cinema does.
    missions.update(ZTime::fromSeconds(0.1));
    EXPECT_TRUE(services.boxes.empty());
    dispatchNamedEvent("e_appear_anim_finish", nullptr);
    missions.update(ZTime::fromSeconds(0.1));
    EXPECT_TRUE(services.boxes.empty());
    // The busy cinema only delays the box: the panel stays pending and tries again at the next
    // update.
    EXPECT_TRUE(missions.isPending());
    setPlanetCinemaBusy(false);
    missions.update(ZTime::fromSeconds(0.1));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].templatePath, PlanetMissionWidget::kCongratulationBox);
    EXPECT_EQ(services.boxes[0].tag, PlanetMissionWidget::kCongratulationTag);
    EXPECT_EQ(services.boxes[0].message, "Done: Alpha");
    EXPECT_EQ(services.boxes[0].button1, "MESSAGEBOX_CONTINUE");
    EXPECT_EQ(services.boxes[0].button2, "");
    EXPECT_FALSE(missions.isPending());
    // Mission A is still in the list, because its box has not been closed. The cleared pending
    // state keeps a second box from opening.
    missions.update(ZTime::fromSeconds(0.1));
    EXPECT_EQ(services.boxes.size(), 1u);
}

// The second button appears when there is an ad manager and a video is available; in the test
// above, with neither set up, its text is empty.
TEST_F(PanelTest, WithARewardedVideoTheCongratulationOffersToDoubleIt)
{
    testsupport::FakeDeviceServices deviceServices;
    deviceServices.adManagerExists = true;
    deviceServices.videoAvailable = true;
    device->setServices(&deviceServices);
    addMission("A").checkTarget("A");
    showPanel().showCongratulation("A");
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].button1, "MESSAGEBOX_CONTINUE");
    EXPECT_EQ(services.boxes[0].button2, "NEEDED_FACTORS");
    // The device was given a pointer to a local object, and TearDown() runs after that object is
    // gone, so the pointer is cleared here.
    device->setServices(nullptr);
}

// Closing the congratulation applies the reward once and counts once; the next complete
// mission's box follows at once. A box with no mission behind it counts nothing.
TEST_F(PanelTest, ClosingTheCongratulationPaysOnceAndCountsOnce)
{
    // The pack name is copied because closing the box destroys the mission.
    const std::string packA = addMission("A").getRewardPackName();
    addMission("B").checkTarget("B");
    PlanetMissionMng::instance().findMission("A")->checkTarget("A");
    const int rewardA = goods.getBonusPack(packA)->getAmount("mana");
    ASSERT_GT(rewardA, 0);
    // Has to exist before the box is closed, since it records only events sent while it is
    // listening.
    planettest::EventRecorder events({"event_report_score"});
    RecordingPanel& missions = showPanel();
    const std::uint64_t before = mana();

    missions.showCongratulation("A");
    missions.dialogClosed(services.messageBoxClosedWith(ZMessageBox::kMiddle), PlanetMissionWidget::kCongratulationTag);
    // Closing with the middle button pays the plain amount once, not doubled.
    EXPECT_EQ(mana(), before + static_cast<std::uint64_t>(rewardA));
    EXPECT_EQ(completeCount(), 1u);
    ASSERT_EQ(events.names.size(), 1u);
    EXPECT_EQ(events.senders[0], &missions);
    // Paying, counting and removing happen in the same call, and the save is rewritten too, so a
    // restart cannot pay for A again.
    EXPECT_EQ(PlanetMissionMng::instance().findMission("A"), nullptr);
    EXPECT_EQ(savedText(PlanetMissionMng::kSaveFile).find("id=\"A\""), std::string::npos);
    // B's box came at once.
    ASSERT_EQ(services.boxes.size(), 2u);
    EXPECT_EQ(services.boxes[1].message, "Done: Beta");

    // Closed twice, or closed after its mission vanished: nothing more is paid or counted.
    missions.dialogClosed(services.messageBoxClosedWith(ZMessageBox::kMiddle), PlanetMissionWidget::kCongratulationTag);
    const std::uint64_t afterB = mana();
    EXPECT_EQ(completeCount(), 2u);
    // B's box was closed by the call before, so this one finds no mission to pay for.
    missions.dialogClosed(services.messageBoxClosedWith(ZMessageBox::kMiddle), PlanetMissionWidget::kCongratulationTag);
    addMission("A").checkTarget("A");
    missions.showCongratulation("A");
    // Takes the mission away while its box is open, which means the panel has to look it up again
    // on closing.
    PlanetMissionMng::instance().removeMission("A");
    missions.dialogClosed(services.messageBoxClosedWith(ZMessageBox::kMiddle), PlanetMissionWidget::kCongratulationTag);
    EXPECT_EQ(mana(), afterB);
    EXPECT_EQ(completeCount(), 2u);
    // One score event each for A and B; the closes that found no mission sent none.
    EXPECT_EQ(events.names.size(), 2u);
    // The description box's close pays nothing.
    addMission("B").checkTarget("B");
    missions.showDescription("B");
    missions.dialogClosed(services.messageBoxClosedWith(ZMessageBox::kMiddle), PlanetMissionWidget::kDescriptionTag);
    EXPECT_EQ(mana(), afterB);
}

// A congratulation box whose mission vanished before it appeared is dismissed.
TEST_F(PanelTest, ACongratulationForAVanishedMissionIsDismissed)
{
    class CountingDialog : public Dialog {
    public:
        // Counts instead of closing, so the box on the stack can still be passed to dialogClosed()
        // afterwards.
        void dismiss() override { ++dismissed; }
        int dismissed = 0;
    };
    addMission("A").checkTarget("A");
    RecordingPanel& missions = showPanel();
    CountingDialog box;
    missions.showCongratulation("A");
    PlanetMissionMng::instance().removeMission("A");
    missions.dialogShown(&box, PlanetMissionWidget::kCongratulationTag);
    EXPECT_EQ(box.dismissed, 1);
    // A dismissed box reports its closing like any other; with the mission gone, nothing is
    // counted.
    missions.dialogClosed(&box, PlanetMissionWidget::kCongratulationTag);
    EXPECT_EQ(completeCount(), 0u);
}

// The timer label is written only when the remaining seconds change; at the deadline the
// mission leaves its slot and the save.
TEST_F(PanelTest, DeadlineTimerFollowsTheSecondsAndExpires)
{
    // The deadline follows the clock, while the animation follows the time given to update(), so
    // the test moves both by the same amount.
    addMission("A").setEndTime(now() + 3);
    RecordingPanel& missions = showPanel();
    dispatchNamedEvent("e_appear_anim_finish", nullptr);
    missions.update(ZTime::fromSeconds(0.01));
    ASSERT_TRUE(timer(0)->isVisible());
    const std::string first = timer(0)->getText();
    EXPECT_FALSE(first.empty());
    // A marker text: it survives as long as the panel does not write the label.
    timer(0)->setText(false, "untouched");
    clock.advance(400);
    missions.update(ZTime::fromSeconds(0.4));
    EXPECT_EQ(timer(0)->getText(), "untouched");
    // 1100 milliseconds have passed in all, so the remaining time has dropped from 3 to 2 seconds
    // and the label is written again.
    clock.advance(700);
    missions.update(ZTime::fromSeconds(0.7));
    EXPECT_NE(timer(0)->getText(), "untouched");
    // Now 3100 milliseconds have passed and nothing remains. The panel removes the mission in
    // update() and saves, without waiting for a reaction.
    clock.advance(2000);
    missions.update(ZTime::fromSeconds(2.0));
    EXPECT_FALSE(slotButton(0)->isVisible());
    EXPECT_EQ(missions.slotMission(0), "");
    EXPECT_EQ(PlanetMissionMng::instance().findMission("A"), nullptr);
    EXPECT_EQ(savedText(PlanetMissionMng::kSaveFile).find("id=\"A\""), std::string::npos);
}

// Hiding the interface tells the game and takes every arrow away; leaving stops listening.
TEST_F(PanelTest, HidingTheInterfaceClearsTheArrows)
{
    addMission("A");
    planettest::EventRecorder events({"event_play_in_planet"});
    RecordingPanel& missions = showPanel();
    dispatchNamedEvent("e_appear_anim_finish", nullptr);
    missions.update(ZTime::fromSeconds(1.0));
    // The arrow has been shown by now and still counts; hiding the interface removes shown and
    // waiting arrows alike.
    ASSERT_EQ(missions.popupCount(), 1u);
    dispatchNamedEvent("e_ui_hide", nullptr);
    EXPECT_EQ(events.names, std::vector<std::string>{"event_play_in_planet"});
    // The event is sent without a sender, unlike the score event, which names the panel.
    EXPECT_EQ(events.senders[0], nullptr);
    EXPECT_EQ(missions.popupCount(), 0u);
    missions.onDeactivate();
    dispatchNamedEvent("e_ui_hide", nullptr);
    // After onDeactivate() the second hide passes unnoticed and the recorder still holds one
    // event.
    EXPECT_EQ(events.names.size(), 1u);
}

// The badge counts the missions not shown yet at each show; none hides it.
TEST_F(PanelTest, BadgeCountsNewMissionsAtEachShow)
{
    // Three pictures stand for one, two and three new missions, with the index one below the
    // count. Four missions still show the last picture, index 2, and -1 means that none is shown.
    auto badge = make<PlanetNewMissionBadge>(R"(<PlanetNewMissionBadge name="badge">
<File>interface/badge_1.png</File><File>interface/badge_2.png</File><File>interface/badge_3.png</File>
</PlanetNewMissionBadge>)");
    ASSERT_NE(badge, nullptr);
    badge->onShow();
    EXPECT_EQ(badge->getShownIndex(), -1);
    addMission("A");
    badge->onShow();
    EXPECT_EQ(badge->getShownIndex(), 0);
    addMission("B");
    addMission("C");
    addMission("D");
    badge->onShow();
    EXPECT_EQ(badge->getShownIndex(), 2);
    // Marks the missions directly, with no panel involved; the badge notices at its next onShow().
    for (const auto& mission : PlanetMissionMng::instance().getMissions())
        mission->markShown();
    badge->onShow();
    EXPECT_EQ(badge->getShownIndex(), -1);
}

} // namespace
