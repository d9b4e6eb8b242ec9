#pragma once

#include "game/LogicReactionInfo.h"
#include "progress/log/ReactionShareBox.h"
#include "render/widgets/ZButtonDelegate.h"
#include "render/widgets/containers/ScrollView.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class BaseReactionLogItem;
class NotificationInfo;
class NotificationLogItem;
class TimeHolder;

// The log of the play screens: the current game's last reactions and the in-game
// notifications in one list, oldest first, the newest row at the bottom of the view. Every
// show rebuilds the rows from the row files ("reaction_item_xml", "notification_item_xml");
// activating the log clears the count of new notifications. Without a current game the log
// is empty.
class BaseReactionLogWidget : public ScrollView, public ZButtonDelegate {
public:
    static constexpr int kRowZ = 100;

    BaseReactionLogWidget();
    ~BaseReactionLogWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onActivate() override;
    void onHide() override;
    // Stacks the rows; a list shorter than the view lies at its bottom.
    bool fitToChildren(bool visibleOnly = false) override;
    // A row was tapped.
    void onButtonClicked(ZButton* button) override;

    virtual void onItemClicked(Widget* item) = 0;
    // A row for the reaction; nothing for null (the entry was a notification).
    virtual void addReactionRow(const LogicReactionInfo* reaction) = 0;
    virtual void setupRow(BaseReactionLogItem* row, const LogicReactionInfo& reaction) = 0;

    const std::string& getReactionRowFile() const { return m_reactionRowFile; }
    const std::string& getNotificationRowFile() const { return m_notificationRowFile; }
    // The reactions copied at the last show, oldest first.
    const std::deque<LogicReactionInfo>& getOwnReactions() const { return m_ownReactions; }
    ReactionShareBox* getShareBox() const { return m_shareBox.get(); }

    // Sets the picture of the image into the slot, fitted to the image's proportions, and
    // shows the slot. False when the image is missing (nothing happens without a slot).
    bool fitImageToSlot(Widget* slot, const std::string& imageName);
    // The localized text into the label, shown; the label's right edge (0 without label).
    static float setLocalizedLabelText(Widget* label, const std::string& text);

protected:
    // Offers the reaction of the tapped row for sharing when the platform can share.
    void shareReaction(const LogicReactionInfo& reaction);
    // Appends the row to the content with the rows' z.
    void addRow(std::unique_ptr<Widget> row);

private:
    void releaseIcons();
    void collectReactions(std::vector<const TimeHolder*>& entries);
    void collectNotifications(std::vector<const TimeHolder*>& entries);
    void buildRows(const std::vector<const TimeHolder*>& entries);
    void addNotificationRow(const NotificationInfo& info);
    void fillNotificationRow(NotificationLogItem& row, const NotificationInfo& info);
    void removeRows();

    std::unique_ptr<ReactionShareBox> m_shareBox;
    std::string m_reactionRowFile;
    std::string m_notificationRowFile;
    std::deque<LogicReactionInfo> m_ownReactions;
    // The icons taken for the notification rows, each given back once. Names, not the
    // notification log's entries: those may be deleted while the log is shown.
    std::vector<std::string> m_heldIcons;
};
