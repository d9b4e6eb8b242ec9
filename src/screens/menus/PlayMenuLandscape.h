#pragma once

#include "core/events/EventListener.h"
#include "screens/ChangeWidgetController.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

class ZButton;

// The landscape play menu ("PlayMenuLandscape"): a left column of entry buttons
// ("item_" + sub-screen, in "button_" holders) and a right pane ("right") showing one
// sub-screen of "layouts.xml" at a time, "MainGameMenu" first. The entry of the shown
// sub-screen is in the state "selected"; hiding remembers the sub-screen for next time.
class PlayMenuLandscape : public Layout, public EventListener, public ChangeWidgetControllerDelegate {
public:
    static constexpr char kDefaultSubScreen[] = "MainGameMenu";
    static constexpr char kRightPane[] = "right";
    static constexpr char kHolderPrefix[] = "button_";
    static constexpr char kItemPrefix[] = "item_";
    static constexpr char kSelectedProperty[] = "btn_selected";
    static constexpr char kMessage[] = "PLAY_MENU_RIGHT";

    PlayMenuLandscape();
    ~PlayMenuLandscape() override;

    void onShow() override;
    void onActivate() override;
    void onDeactivate() override { Layout::onDeactivate(); }
    void onHide() override;
    void update(const ZTime& dt) override;
    // "on_right" (sub-screen): switches the right pane unless it shows that one already.
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    // "event_play_menu_left_page_loaded": the remembered sub-screen, "MainGameMenu" while none.
    bool processEvent(Event* event) override;

    void willChange(ChangeWidgetController* controller, const std::string& name) override;
    void didChange(ChangeWidgetController*, const std::string&) override { }
    Widget* findWidget(ChangeWidgetController* controller, const std::string& name) override;
    Widget* acquireWidget(ChangeWidgetController* controller, const std::string& name) override;
    void releaseWidget(ChangeWidgetController* controller, const std::string& name) override;

    const std::string& getCurrentSubScreen() const { return m_current; }
    const std::string& getRememberedSubScreen() const { return m_remembered; }
    const std::vector<ZButton*>& getItemButtons() const { return m_itemButtons; }
    ChangeWidgetController& switcher() { return m_switcher; }

private:
    std::string m_current;
    std::string m_remembered;
    ChangeWidgetController m_switcher;
    std::vector<ZButton*> m_itemButtons;
    // What this screen registered as "cur_sublayout"; compared, never dereferenced.
    CommandHandler* m_subHandler = nullptr;
};
