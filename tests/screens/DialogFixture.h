/*
 * Shared ground for the dialog tests: a screen whose dialog manager is driven one fixed frame at a
 * time, and a log that mixes delegate calls with dialog events so that tests can compare their
 * order. The screen is made the current layout in SetUp, because the manager does not bring up a
 * dialog without one.
 */
#pragma once

#include "ScreenFixture.h"

#include "core/events/EventListener.h"
#include "screens/Layout.h"

#include <string>

namespace screentest {

// Logs the delegate calls and the "e_dialog_*" events together, in order.
class DialogLog : public DialogDelegate, public EventListener {
public:
    DialogLog()
    {
        for (const char* name : {"e_dialog_show", "e_dialog_hide", "e_dialog_dismiss"})
            listen(name);
    }
    void dialogShown(Dialog* dialog, unsigned tag) override { log.push_back("shown " + name(dialog, tag)); }
    void dialogClosed(Dialog* dialog, unsigned tag) override { log.push_back("closed " + name(dialog, tag)); }
    bool processEvent(Event* event) override
    {
        auto* widget = static_cast<Widget*>(event->sender);
        // The dismiss event is logged without a name, so its sender is not read as a dialog.
        const bool fromDialog = event->name != "e_dialog_dismiss";
        log.push_back(event->name + (fromDialog && widget ? " " + widget->getName() : ""));
        return false;
    }
    // The tag tells which enqueue call an entry belongs to: "first" queued with 1 becomes
    // "first#1".
    static std::string name(Dialog* d, unsigned tag) { return d->getName() + "#" + std::to_string(tag); }
    CallLog log;
};

class Dialogs : public ScreenFixture {
protected:
    // Four frames make 200 ms and three make 150 ms, which the tests with animated dialogs count
    // on.
    static constexpr ZTime kFrame = ZTime::fromMilliseconds(50.0);

    void SetUp() override
    {
        ScreenFixture::SetUp();
        widgets.currentLayout = &screen;
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            screen.update(kFrame);
    }
    DialogManager& manager() { return screen.getDialogManager(); }

    Layout screen;
    DialogLog delegate;
};

} // namespace screentest
