#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AchievementsMng;
class ScalingImage;
class ZMessageBox;
struct Achievement;

// The achievements screen: every achievement with its picture, name and description, how
// many are unlocked, a reset of them all, the platform's achievements view, and a box for
// one achievement from which an unlocked one is shared to the chosen networks.
class AchievementsLayout : public Layout, public DialogDelegate, public EventListener, public ZButtonDelegate {
public:
    static constexpr char kBoxTemplate[] = "/message_box/message_box_achievement.xml";
    // The line under a locked achievement's description.
    static constexpr char kLockedKey[] = "ACHIEVEMENT_STILL_LOCKED";
    static constexpr char kProgressKey[] = "ACHIEVEMENTS_PROGRESS";
    // The box of one achievement; the reset question goes without a tag.
    static constexpr unsigned kAchievementTag = 1;

    AchievementsLayout();
    ~AchievementsLayout() override;

    void onShow() override;
    void onHide() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    // The screen hosts dialogs as a Layout and hears of its boxes as their delegate.
    using Layout::dialogShown;
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    bool processEvent(Event* event) override;
    void onButtonClicked(ZButton* button) override;

    // Rebuilds the entries and the progress text from the manager.
    void refresh();

    // The count of unlocked achievements in the label's own colour, as the progress format's
    // first argument.
    static std::string countText(std::uint32_t color, unsigned long unlocked);
    // The picture of the box: "2x/" after the last "/" of the path when asked for.
    static std::string boxPicture(const std::string& image, bool doubleSize);

    ZMessageBox* getBox() const { return m_box.get(); }
    const std::string& getBoxAchievement() const { return m_boxAchievement; }

private:
    AchievementsMng* manager() const;
    Achievement* boxAchievement() const;
    void share(const Achievement& achievement, const std::vector<std::string>& networks) const;

    std::uint32_t m_labelColor = 0xFFFFFFFF;
    // Achievement id to the picture path shown in its entry.
    std::map<std::string, std::string> m_pictures;
    std::unique_ptr<ZMessageBox> m_box;
    // The achievement of the box last set up.
    std::string m_boxAchievement;
    std::string m_boxPicture;
};
