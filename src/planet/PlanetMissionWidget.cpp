/*
 * Shows the manager's missions on slot buttons and leads a completed one through its message box
 * to the reward. Showing the panel only collects and hides the slots; the appear event fills them
 * and arms one check for a completed mission, which update makes once the cinema is idle. Slots
 * keep ids instead of pointers, because timers and rewards delete missions from the manager. The
 * id also travels through a message queue: put there before a box is set up, taken when the box
 * shows and, for a congratulation, put back for the closing step that pays out.
 */
#include "planet/PlanetMissionWidget.h"

#include "animation/AnimationController.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/time/TimeFormat.h"
#include "game/GameFlowServices.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/FactorsBonus.h"
#include "goods/GoodsServices.h"
#include "goods/GoodsWidgets.h"
#include "planet/PlanetCinemaState.h"
#include "planet/PlanetMission.h"
#include "planet/PlanetMissionMng.h"
#include "play/pictures/ElementWidget.h"
#include "progress/tutorial/TurorialMng.h"
#include "progress/tutorial/TutorialPopup.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "screens/Dialog.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

constexpr char kAppearFinished[] = "e_appear_anim_finish";
constexpr char kUiHide[] = "e_ui_hide";
// Set on each filled button; a click reads it back to find the mission to explain and the arrows
// to remove.
constexpr char kMissionProperty[] = "mission";
constexpr char kNewMissionText[] = "NEW_MISSION_AVAILABLE";
constexpr char kContinue[] = "MESSAGEBOX_CONTINUE";
constexpr char kNeededFactors[] = "NEEDED_FACTORS";

// The mission texts are data: a format that does not fit one text argument is written as it stands.
std::string missionText(const std::string& key, const std::string& element)
{
    return ofFormatStringChecked(Localization::translate(key).c_str(), planetElementText(element));
}

void showTarget(Widget* root, const std::string& element)
{
    if (auto* picture = childAs<ElementWidget>(root, "element")) {
        picture->setElementName(element);
        picture->refreshFromElement();
    }
}

// Null when there is no goods manager; collectReward treats null like a pack that is not
// registered.
const BonusPack* rewardPackOf(const PlanetMission& mission)
{
    CommodityManager* goods = CommodityManager::instance();
    return goods != nullptr ? goods->getBonusPack(mission.getRewardPackName()) : nullptr;
}

void showRewardPack(Widget* root, const PlanetMission& mission)
{
    if (auto* box = childAs<BonusPackWidget>(root, "box"))
        box->setBonusPack(rewardPackOf(mission), false);
}

} // namespace

std::string planetElementText(const std::string& element)
{
    return stripBreakMarks(Localization::translate(element));
}

PlanetMissionWidget::PlanetMissionWidget() = default;

PlanetMissionWidget::~PlanetMissionWidget()
{
    clearPopups();
    // A box still up must not call back into a panel that has gone.
    GoodsServices::instance().forgetDialogDelegate(this);
}

int PlanetMissionWidget::directionCode(char letter)
{
    switch (letter) {
    case 'U':
        return TutorialPopup::kUp;
    case 'L':
        return TutorialPopup::kLeft;
    case 'R':
        return TutorialPopup::kRight;
    case 'D':
        return TutorialPopup::kDown;
    default:
        return 0;
    }
}

void PlanetMissionWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    const char* direction = element->Attribute("direction");
    // Only the first letter counts, and its case matters: "Right" gives 6, while "right" matches
    // no case and gives 0. A missing or empty attribute is read as L, which gives 5.
    m_direction = directionCode(direction != nullptr && direction[0] != '\0' ? direction[0] : 'L');
}

void PlanetMissionWidget::onShow()
{
    Widget::onShow();
    // Clears a check left from an earlier showing, so no congratulation opens before the slots are
    // filled again.
    m_pending = false;
    rebuildSlots();
    // The buttons stay hidden until the appear animation reports its end and fill decides which of
    // them are used.
    for (MissionSlot& slot : m_slots)
        setShown(slot.button.get(), false);
    listen(kAppearFinished);
    listen(kUiHide);
}

void PlanetMissionWidget::onDeactivate()
{
    // Drops the subscriptions made in onShow, so an inactive panel is not filled by these events.
    unlistenAll();
    Widget::onDeactivate();
}

bool PlanetMissionWidget::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    if (event->name == kAppearFinished) {
        fill();
        // The box is not opened here but in update, which can wait for the cinema to end.
        m_pending = true;
    } else if (event->name == kUiHide) {
        dispatchNamedEvent("event_play_in_planet", nullptr);
        clearPopups();
    }
    return false;
}

// Looks for slot_0, slot_1 and so on and stops at the first name without a button, so with slot_0,
// slot_1 and slot_3 only two slots are used. Starting from an empty list also forgets the shown
// ids and seconds.
void PlanetMissionWidget::rebuildSlots()
{
    m_slots.clear();
    for (int index = 0;; ++index) {
        auto* button = dynamic_cast<ZButton*>(findChild(ofFormatString("slot_%d", index), true));
        if (button == nullptr)
            break;
        MissionSlot slot;
        slot.button.reset(button);
        m_slots.push_back(std::move(slot));
    }
}

void PlanetMissionWidget::fill()
{
    rebuildSlots();
    // Only missions with a deadline show a timer. The rebuilt slots have shownSeconds at 0, so
    // updateSlotTimer writes the text and shows the label again for those that need it.
    for (MissionSlot& slot : m_slots)
        setShown(slot.button->findChild("timer", true), false);

    PlanetMissionMng& missions = PlanetMissionMng::instance();
    auto slot = m_slots.begin();
    for (const std::unique_ptr<PlanetMission>& mission : missions.getMissions()) {
        if (slot == m_slots.end())
            break;
        // Complete and expired missions are passed over without using up a slot, so the filled
        // slots have no gaps. Nothing is removed from the manager's list here.
        if (mission->isComplete() || (mission->hasDeadline() && mission->remainingTime() == 0))
            continue;
        ZButton* button = slot->button.get();
        slot->mission = mission->getId();
        showTarget(button, mission->getId());
        button->setProperty(kMissionProperty, mission->getId());
        button->setDelegate(this);
        auto* animation = childAs<AnimationController>(button, "ani");
        if (animation != nullptr) {
            // The appear animation brings the button in.
            button->setVisible(false);
            animation->play(true);
        } else {
            button->setVisible(true);
        }
        // isNew depends on the last show time still being 0, so it is asked before markShown; the
        // other way round no arrow would be added.
        if (mission->isNew())
            addPopup(button, animation);
        mission->markShown();
        ++slot;
    }
    for (; slot != m_slots.end(); ++slot)
        slot->button->setVisible(false);
    // Written once after the loop, when the shown missions have been marked.
    missions.save();
}

void PlanetMissionWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    // The flag falls whether or not a completed mission is found, so each appear event leads to
    // one check. Further completed missions are chained by collectReward.
    if (m_pending && !planetCinemaBusy()) {
        m_pending = false;
        if (const PlanetMission* complete = PlanetMissionMng::instance().findCompletedMission())
            showCongratulation(complete->getId());
    }
    updatePopups();
    for (MissionSlot& slot : m_slots)
        updateSlotTimer(slot);
}

std::unique_ptr<TutorialPopup> PlanetMissionWidget::createPopup()
{
    return std::make_unique<TutorialPopup>();
}

// The entry owns the arrow but only refers to the button and the animation. Without an animation
// the arrow no longer has to wait for one and can show at the next update.
void PlanetMissionWidget::addPopup(ZButton* button, AnimationController* animation)
{
    Popup popup;
    popup.popup = createPopup();
    popup.target.reset(button);
    popup.animation.reset(animation);
    popup.direction = m_direction;
    m_popups.push_back(std::move(popup));
}

void PlanetMissionWidget::updatePopups()
{
    // While a tutorial runs the arrows keep waiting and are tried again on later updates.
    if (TurorialMng::getInstance().isTutorialRunning() != 0)
        return;
    for (Popup& popup : m_popups) {
        if (!popup.waiting)
            continue;
        const AnimationController* animation = popup.animation.get();
        if (animation != nullptr && animation->isPlaying())
            continue;
        // Cleared before the arrow is shown, so an entry is handled once, and one whose button has
        // gone stops waiting too.
        popup.waiting = false;
        popup.animation.reset();
        if (ZButton* target = popup.target.get())
            popup.popup->show(target->getName() + "_popup", kNewMissionText, popup.direction, target,
                              ofPoint(0.0f, 0.0f, 0.0f));
    }
}

bool PlanetMissionWidget::isPopupShown(std::size_t index) const
{
    return index < m_popups.size() && !m_popups[index].waiting;
}

void PlanetMissionWidget::clearPopups()
{
    // The arrows are hidden while their entries still exist, as clearing the list destroys them.
    for (Popup& popup : m_popups)
        popup.popup->hideAll();
    m_popups.clear();
}

void PlanetMissionWidget::updateSlotTimer(MissionSlot& slot)
{
    ZButton* button = slot.button.get();
    if (button == nullptr || slot.mission.empty())
        return;
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    // Looked up by id on each update, because the mission may have been deleted since the slot was
    // filled.
    const PlanetMission* mission = missions.findMission(slot.mission);
    if (mission == nullptr || !mission->hasDeadline())
        return;
    const std::int64_t remaining = mission->remainingTime();
    if (remaining <= 0) {
        button->setVisible(false);
        // The returned mission is not kept, so this deletes it and the local pointer must not be
        // used afterwards. The id is passed by reference and is therefore cleared only after the
        // call; once empty, it makes later updates leave at the first test.
        missions.removeMission(slot.mission);
        slot.mission.clear();
        missions.save();
        return;
    }
    // The time is in whole seconds, so while 42 seconds remain the text is built once, not on each
    // update.
    if (remaining == slot.shownSeconds)
        return;
    if (auto* timer = childAs<Label>(button, "timer")) {
        timer->setText(false, formatTimeSpan(timeFormat, remaining, timer->getTextColor()));
        timer->setVisible(true);
    }
    slot.shownSeconds = remaining;
}

std::string PlanetMissionWidget::slotMission(std::size_t index) const
{
    return index < m_slots.size() ? m_slots[index].mission : std::string();
}

void PlanetMissionWidget::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    const std::string missionId = button->getString(kMissionProperty, "");
    // Arrows are matched by the mission id on their button and hidden before their entry is
    // erased. An entry whose button has gone is left for clearPopups.
    std::erase_if(m_popups, [&](Popup& popup) {
        const ZButton* target = popup.target.get();
        if (target == nullptr || target->getString(kMissionProperty, "") != missionId)
            return false;
        popup.popup->hideAll();
        return true;
    });
    showDescription(missionId);
}

std::string PlanetMissionWidget::takeMissionId()
{
    return screenServices().messageQueue().takeMessage(kMissionQueue);
}

void PlanetMissionWidget::putMissionId(const std::string& missionId)
{
    MessageQueue& queue = screenServices().messageQueue();
    // Clearing first keeps at most one id waiting, so one left by an earlier box is not taken for
    // the new mission.
    queue.clearMessages(kMissionQueue);
    queue.addMessage(kMissionQueue, missionId);
}

void PlanetMissionWidget::showDescription(const std::string& missionId)
{
    if (missionId.empty())
        return;
    // The id has to be in the queue before the box is set up, since dialogShown takes it from
    // there.
    putMissionId(missionId);
    GameFlowServices::instance().setupMessageBox(kDescriptionBox, this, kDescriptionTag,
                                                 missionText("MISSION_ELEMENT_DESC", missionId), kContinue, "");
}

void PlanetMissionWidget::showCongratulation(const std::string& missionId)
{
    if (missionId.empty())
        return;
    putMissionId(missionId);
    Device* device = Device::instance();
    // The right button gets a text only when a video is available; collectReward later asks
    // whether that button closed the box.
    const bool video = device != nullptr && device->hasVideoAvail();
    GameFlowServices::instance().setupMessageBox(kCongratulationBox, this, kCongratulationTag,
                                                 missionText("MISSION_ELEMENT_CONGRATULATION", missionId), kContinue,
                                                 video ? kNeededFactors : "");
}

void PlanetMissionWidget::dialogShown(Dialog* dialog, unsigned tag)
{
    if (dialog == nullptr)
        return;
    if (tag == kDescriptionTag) {
        // Taken and not put back, as closing a description needs no id.
        const std::string missionId = takeMissionId();
        const PlanetMission* mission = PlanetMissionMng::instance().findMission(missionId);
        if (mission == nullptr)
            return;
        if (auto* title = childAs<Label>(dialog, "title"))
            title->setText(false, missionText("MISSION_ELEMENT_NAME", missionId));
        showTarget(dialog, missionId);
        showRewardPack(dialog, *mission);
    } else if (tag == kCongratulationTag) {
        const std::string missionId = takeMissionId();
        const PlanetMission* mission = PlanetMissionMng::instance().findMission(missionId);
        // The id is not put back on this path, so closing the dismissed box finds an empty queue
        // and collects nothing.
        if (mission == nullptr) {
            dialog->dismiss();
            return;
        }
        showRewardPack(dialog, *mission);
        showTarget(dialog, missionId);
        // Taking the id above emptied the queue, and collectReward needs it again when the box
        // closes.
        putMissionId(missionId);
    }
}

void PlanetMissionWidget::dialogClosed(Dialog* dialog, unsigned tag)
{
    // The tag is tested first because collectReward pays goods and deletes a mission, which
    // closing a description must not do.
    if (tag != kCongratulationTag || !collectReward(dialog))
        return;
    // Counted only for a reward handed out: a box dismissed for a vanished mission gave none.
    if (Config* config = Application::currentConfig())
        config->setULong(cfg::kCompleteMissionCount, config->getULong(cfg::kCompleteMissionCount) + 1);
    dispatchNamedEvent("event_report_score", this);
}

bool PlanetMissionWidget::collectReward(Dialog* dialog)
{
    const std::string missionId = takeMissionId();
    if (missionId.empty())
        return false;
    // The pack is looked up before the mission that names it is deleted.
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    // Only a pointer into the manager's list: it serves to find the pack and for the warning
    // below, and is invalid once the mission is removed.
    const PlanetMission* mission = missions.findMission(missionId);
    if (mission == nullptr) {
        ofLog(OF_WARNING, "Planet missions: the congratulated mission \"%s\" is gone; no reward.", missionId.c_str());
        return false;
    }
    const BonusPack* pack = rewardPackOf(*mission);
    if (pack != nullptr) {
        pack->apply(false);
        // The goods are applied whichever button was pressed; the right one also hands the pack to
        // the factors bonus.
        if (GameFlowServices::instance().getMessageBoxResult(dialog) == ZMessageBox::kRight)
            FactorsBonus::instance().setBonusPack(*pack, 1);
    } else {
        ofLog(OF_WARNING, "Planet missions: the reward pack \"%s\" of \"%s\" is not registered; no goods.",
              mission->getRewardPackName().c_str(), missionId.c_str());
    }
    // Done even when the pack is missing, so the mission is not congratulated again. missionId is
    // a local copy and outlives the mission.
    missions.removeMission(missionId);
    missions.save();
    // Searched after the removal, or the same mission would be found again. Its id goes into the
    // queue that was emptied at the start, and closing its box comes back here, so completed
    // missions are paid one box at a time.
    if (const PlanetMission* next = missions.findCompletedMission())
        showCongratulation(next->getId());
    // Depends on this mission's pack alone, not on whether another box was opened.
    return pack != nullptr;
}
