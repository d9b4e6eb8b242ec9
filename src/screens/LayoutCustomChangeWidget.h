#pragma once

#include "screens/ChangeWidgetController.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

// A screen that shows other screens of "layouts.xml" inside one of its own widgets, one at
// a time: "on_right"/"on_left" (sub-screen, container) put one in, "back" leaves. The shown
// sub-screen is the command handler "cur_sublayout".
class LayoutCustomChangeWidget : public Layout, public ChangeWidgetControllerDelegate {
public:
    // The name of no sub-screen.
    static const std::string kNone;

    LayoutCustomChangeWidget();
    ~LayoutCustomChangeWidget() override;

    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void willChange(ChangeWidgetController* controller, const std::string& name) override;
    void didChange(ChangeWidgetController*, const std::string&) override { }
    Widget* findWidget(ChangeWidgetController* controller, const std::string& name) override;
    Widget* acquireWidget(ChangeWidgetController* controller, const std::string& name) override;
    void releaseWidget(ChangeWidgetController* controller, const std::string& name) override;
    virtual void setHiddenWidgetsVisible(bool visible);

    void update(const ZTime& dt) override;
    void onHide() override;

    void addHiddenWidget(Widget* widget) { m_hiddenWidgets.push_back(widget); }
    const std::vector<Widget*>& getHiddenWidgets() const { return m_hiddenWidgets; }
    const std::string& getCurrentSubScreen() const { return m_currentSub; }
    ChangeWidgetController& switcher() { return m_switcher; }

private:
    void openSubScreen(const std::string& name, const std::string& container);

    std::vector<Widget*> m_hiddenWidgets;
    std::string m_currentSub = kNone;
    std::string m_containerName;
    ChangeWidgetController m_switcher;
    // What this screen registered as "cur_sublayout"; compared, never dereferenced.
    CommandHandler* m_subHandler = nullptr;
};
