#pragma once

#include "core/events/EventListener.h"
#include "screens/Layout.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class BaseGroupLandscapeGameWidget;
class LogicReactionInfo;

// The landscape play screen ("LayoutGroupsLandscape"): hosts the play field "game" and its
// toolbar, is the command handler "layout_groups" while shown, turns commands into field
// operations, runs the three hints, decides where a finished episode goes and keeps the
// toolbar and the notification badge up to date.
class LayoutGroupsLandscape : public Layout, public EventListener {
public:
    using Command = std::function<void(LayoutGroupsLandscape&, const std::vector<std::string>&)>;

    LayoutGroupsLandscape();
    ~LayoutGroupsLandscape() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void onUnloadResources() override;
    bool onBack() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    bool processEvent(Event* event) override;

    // The reaction a hint is about (the hint number is not used here).
    virtual void findHintReaction(LogicReactionInfo& info, int hint);
    // Leaves the element for the hint panel under "HINT_ELEMENT".
    virtual void showHintElement(const std::string& element, const LogicReactionInfo& info);
    virtual void useHint(int hint);

    void updateToolbar();
    BaseGroupLandscapeGameWidget* getField() const { return m_field; }
    const std::string& getBadgeImage() const { return m_badgeImage; }

protected:
    void initialize();
    void nextEpisode();
    void refreshBadge();
    void setBadge(const std::string& picture);
    void releaseBadge();
    // Both hinted groups open with the animation and the pair is combined; combined runs once
    // the pair made its reaction. False when the pair is not on the field.
    bool playPossibleReaction(const LogicReactionInfo& info, std::function<void()> combined);
    // The sound "no" and the dead-end box of the game's kind.
    void refuseHint();
    // "use_hint_N" and one good of the hint taken.
    void spendHint(int hint);

private:
    std::map<std::string, Command> m_commands;
    BaseGroupLandscapeGameWidget* m_field = nullptr;
    std::string m_badgeImage;
    bool m_badgeRefresh = true;
    // The notification count the badge shows; none until it is first set, and again once the
    // resources are let go.
    std::optional<std::int32_t> m_badgeCount;
};
