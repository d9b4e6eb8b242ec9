#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetRef.h"
#include "render/widgets/ZButtonDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AnimationController;
class PlanetMission;
class TutorialPopup;
class ZButton;

// The planet screen's panel of open missions: one slot button per mission with its target
// element and, for missions with a deadline, a running timer. Arrows point at new missions;
// a tap explains the mission; a complete mission is congratulated once the cinema is idle,
// and closing that box hands out the mission's reward.
class PlanetMissionWidget : public Widget, public EventListener, public ZButtonDelegate, public DialogDelegate {
public:
    static constexpr unsigned kDescriptionTag = 1;
    static constexpr unsigned kCongratulationTag = 2;
    static constexpr char kDescriptionBox[] = "/message_box/message_box_mission.xml";
    static constexpr char kCongratulationBox[] = "/message_box/message_box_mission_congratulation.xml";
    static constexpr char kMissionQueue[] = "mission_id";

    PlanetMissionWidget();
    ~PlanetMissionWidget() override;

    // "direction": the side of the arrows by its first letter (L, R, U, D); L by default.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    void update(const ZTime& dt) override;
    bool processEvent(Event* event) override;
    void onButtonClicked(ZButton* button) override;
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    // Puts the open missions into the slot buttons, in list order, and saves the missions.
    void fill();
    void showDescription(const std::string& missionId);
    void showCongratulation(const std::string& missionId);
    // Every arrow hidden and forgotten.
    void clearPopups();

    // The arrow code of a direction letter: U 4, L 5, R 6, D 7, anything else 0.
    static int directionCode(char letter);
    int getDirection() const { return m_direction; }
    bool isPending() const { return m_pending; }
    std::size_t slotCount() const { return m_slots.size(); }
    // The mission id a slot shows; empty for a free slot or an index past the end.
    std::string slotMission(std::size_t index) const;
    std::size_t popupCount() const { return m_popups.size(); }
    // Whether the arrow of that popup is shown already (its appear animation let go).
    bool isPopupShown(std::size_t index) const;

protected:
    // The arrows of the panel; tests put recording ones in place.
    virtual std::unique_ptr<TutorialPopup> createPopup();

private:
    struct MissionSlot {
        WidgetRefTo<ZButton> button;
        // The target of the shown mission; looked up again each time, as the manager owns it.
        std::string mission;
        std::int64_t shownSeconds = 0;
    };
    struct Popup {
        std::unique_ptr<TutorialPopup> popup;
        WidgetRefTo<ZButton> target;
        // Cleared once the arrow is shown.
        WidgetRefTo<AnimationController> animation;
        bool waiting = true;
        int direction = 0;
    };

    void rebuildSlots();
    void addPopup(ZButton* button, AnimationController* animation);
    void updatePopups();
    void updateSlotTimer(MissionSlot& slot);
    // Hands out the reward of the mission in "mission_id" and deletes the mission; true when
    // goods were applied.
    bool collectReward(Dialog* dialog);
    // The mission id of the box's message list; empty when none is waiting.
    static std::string takeMissionId();
    static void putMissionId(const std::string& missionId);

    int m_direction = 5;
    bool m_pending = false;
    std::vector<Popup> m_popups;
    std::vector<MissionSlot> m_slots;
};

// The element's name in the player's language, without line-break marks.
std::string planetElementText(const std::string& element);
