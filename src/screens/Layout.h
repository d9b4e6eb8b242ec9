#pragma once

#include "core/app/CommandHandler.h"
#include "screens/Dialog.h"

#include <string>
#include <vector>

// A screen: a widget tree filling the virtual screen, read from its own XML file, a command
// receiver ("cur_layout" while current) and the host of the dialogs of its own queue, which
// capture its touches while they are up.
class Layout : public Widget, public CommandHandler, public DialogLayoutDelegate {
public:
    // Dialogs hosted by a screen sit over everything of it.
    static constexpr int kDialogZ = 2001;

    Layout();
    // Leaves the handler names it may hold ("cur_layout", "cur_sublayout").
    ~Layout() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void update(const ZTime& dt) override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool hover(const ofPoint& point) override;
    bool scrollWheel(float delta) override;

    virtual void plainTouchUp(const ofPoint& point) { Widget::touchUp(point); }
    void dialogShown(Dialog* dialog, std::int64_t tag) override;
    void dialogHidden(Dialog* dialog, std::int64_t tag) override;
    virtual void onLostFocus() { }
    virtual void onGotFocus() { }
    virtual void takePendingLayout(std::string& name);
    // The back key: presses "back_main" or "back", or asks whether to leave the game.
    virtual bool onBack();

    // Null while a dialog of the screen's own queue is up (the back key then does nothing).
    bool handleBack();

    void setName(const std::string& name) override;
    const std::string& getLayoutName() const { return m_layoutName; }
    void setPendingLayout(const std::string& name) { m_pendingLayout = name; }
    DialogManager& getDialogManager() { return m_dialogManager; }
    const std::vector<Widget*>& getModalDialogs() const { return m_modalDialogs; }
    // The last touch up went to a dialog.
    bool wasReleaseHandledByChild() const { return m_releaseHandledByChild; }

private:
    Widget* topDialog() const { return m_modalDialogs.empty() ? nullptr : m_modalDialogs.back(); }
    ofPoint toDialogSpace(Widget* dialog, const ofPoint& point) const;

    std::string m_pendingLayout;
    std::vector<Widget*> m_modalDialogs;
    DialogManager m_dialogManager;
    std::string m_layoutName;
    bool m_releaseHandledByChild = false;
};
